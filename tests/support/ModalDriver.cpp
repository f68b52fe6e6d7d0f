/*
 * Watches for modal windows from a 10 ms timer while the code under test is blocked inside them.
 * Plans queue up as functions; Poll() notices a new showing, records it in Seen, takes the next
 * plan and runs it from the event loop. Each showing gets a number, and the delayed steps look
 * their modal up by that number, so they do nothing once the showing has ended. Plans are used up
 * in order whatever kind of window appears, so a test must queue them before it provokes the
 * modals.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

TModalDriver::TModalDriver()
{
    connect(&Timer, &QTimer::timeout, this, &TModalDriver::Poll);
    Timer.start(10);
}

TModalDriver::~TModalDriver()
{
    Timer.stop();
}

void TModalDriver::Plan(const TAnswer &answer)
{
    Answers.append(answer);
}

namespace {

// Picks the button by role, not by caption, so translated texts do not matter. If the modal is no
// message box or has no such button, nothing is clicked and the later timer in Poll() ends the
// showing.
void ClickRole(QWidget *modal, QMessageBox::ButtonRole role)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return;
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == role) {
            button->click();
            return;
        }
}

} // namespace

void TModalDriver::PlanOk()
{
    Plan([](QWidget *modal) { ClickRole(modal, QMessageBox::AcceptRole); });
}

void TModalDriver::PlanCancel()
{
    Plan([](QWidget *modal) { ClickRole(modal, QMessageBox::RejectRole); });
}

void TModalDriver::PlanYes()
{
    Plan([](QWidget *modal) { ClickRole(modal, QMessageBox::YesRole); });
}

void TModalDriver::PlanNo()
{
    Plan([](QWidget *modal) { ClickRole(modal, QMessageBox::NoRole); });
}

void TModalDriver::PlanEscape()
{
    Plan([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
}

void TModalDriver::PlanCloseButton()
{
    Plan([](QWidget *modal) { modal->close(); });
}

void TModalDriver::PlanEnter()
{
    Plan([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
}

void TModalDriver::PlanAnswer(const QString &answer)
{
    // An unknown name fails the running test and adds nothing to the queue.
    if (answer == QStringLiteral("ok"))
        PlanOk();
    else if (answer == QStringLiteral("cancel"))
        PlanCancel();
    else if (answer == QStringLiteral("escape"))
        PlanEscape();
    else if (answer == QStringLiteral("close"))
        PlanCloseButton();
    else if (answer == QStringLiteral("enter"))
        PlanEnter();
    else
        QFAIL(qPrintable(QStringLiteral("no such answer: ") + answer));
}

void TModalDriver::PlanSaveAs(const QString &name)
{
    // The name is captured by value because the plan runs long after this call has returned.
    // "fileNameEdit" is the object name inside Qt's own file dialog; a dialog without such a field
    // is left unanswered.
    Plan([name](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *edit = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit)
            return;
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

void TModalDriver::PlanCancelDialog()
{
    Plan([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
}

void TModalDriver::Leave(QWidget *modal)
{
    // Has to be called before the modal shows, or the next poll may already take it. The list
    // holds QPointers, so the entry of a deleted widget turns null and does not match a new widget
    // at the same address.
    Left.append(modal);
}

int TModalDriver::Unplanned() const
{
    int count = 0;
    for (const TSeen &s : Seen)
        count += s.Planned ? 0 : 1;
    return count;
}

QStringList TModalDriver::Texts() const
{
    QStringList result;
    for (const TSeen &s : Seen)
        result << s.Text;
    return result;
}

TModalDriver::TSeen TModalDriver::Describe(QWidget *modal) const
{
    // Copies everything out now, since the modal may be gone when the test reads Seen.
    TSeen s;
    s.Caption = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        s.Kind = QStringLiteral("box");
        s.Text = box->text();
        s.Icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            s.Buttons << button->text();
    } else if (qobject_cast<QFileDialog *>(modal)) {
        s.Kind = QStringLiteral("save");
    } else {
        s.Kind = QString::fromLatin1(modal->metaObject()->className());
    }
    return s;
}

QWidget *TModalDriver::Showing(int number) const
{
    for (const TShowing &s : Showings)
        if (s.Number == number)
            return s.Modal;
    return nullptr;
}

// A showing ends when its modal hides; shown again, the same modal is a new showing.
bool TModalDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        Showings.removeIf([watched](const TShowing &s) { return s.Modal == watched; });
    return QObject::eventFilter(watched, event);
}

void TModalDriver::Poll()
{
    // A destroyed modal leaves a null pointer behind; its entry goes before the list is searched.
    Showings.removeIf([](const TShowing &s) { return !s.Modal; });
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || Left.contains(modal))
        return;
    for (const TShowing &s : Showings)
        if (s.Modal == modal)
            return;
    // A dialog shown twice gets, say, 1 and then 2: a timer still pending for 1 finds nothing and
    // leaves showing 2 alone.
    const int number = ++ShowingCount;
    Showings.append({modal, number});
    // For a dialog shown again this does not double the filter: Qt keeps one entry per filter
    // object.
    modal->installEventFilter(this);
    TSeen s = Describe(modal);
    // With two plans and three boxes, the third is recorded as unplanned, is closed after 50 ms,
    // and Unplanned() returns 1.
    s.Planned = !Answers.isEmpty();
    Seen.append(s);
    if (s.Planned) {
        if (OnShow)
            OnShow();
        // Answered from a timer of its own: an answer may open a further modal, and Qt does not
        // fire this polling timer again while its handler runs.
        QTimer::singleShot(0, this, [this, number, answer = Answers.takeFirst()] {
            if (QWidget *shown = Showing(number))
                answer(shown);
        });
    }
    // Whatever is still shown a little later is closed: no box outlives a failed check.
    QTimer::singleShot(s.Planned ? 3000 : 50, this, [this, number] {
        // Looked up afresh: an answered modal has hidden by now, which removed its entry in
        // eventFilter().
        QWidget *shown = Showing(number);
        if (!shown || QApplication::activeModalWidget() != shown)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(shown))
            dialog->reject();
        else
            shown->close();
    });
}
