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

void TModalDriver::Plan(const TAnswer &Answer)
{
    Answers.append(Answer);
}

namespace {

void ClickRole(QWidget *Modal, QMessageBox::ButtonRole Role)
{
    auto *Box = qobject_cast<QMessageBox *>(Modal);
    if (!Box)
        return;
    for (QAbstractButton *Button : Box->buttons())
        if (Box->buttonRole(Button) == Role) {
            Button->click();
            return;
        }
}

} // namespace

void TModalDriver::PlanOk()
{
    Plan([](QWidget *Modal) { ClickRole(Modal, QMessageBox::AcceptRole); });
}

void TModalDriver::PlanCancel()
{
    Plan([](QWidget *Modal) { ClickRole(Modal, QMessageBox::RejectRole); });
}

void TModalDriver::PlanYes()
{
    Plan([](QWidget *Modal) { ClickRole(Modal, QMessageBox::YesRole); });
}

void TModalDriver::PlanNo()
{
    Plan([](QWidget *Modal) { ClickRole(Modal, QMessageBox::NoRole); });
}

void TModalDriver::PlanEscape()
{
    Plan([](QWidget *Modal) { QTest::keyClick(Modal, Qt::Key_Escape); });
}

void TModalDriver::PlanCloseButton()
{
    Plan([](QWidget *Modal) { Modal->close(); });
}

void TModalDriver::PlanEnter()
{
    Plan([](QWidget *Modal) { QTest::keyClick(Modal, Qt::Key_Return); });
}

void TModalDriver::PlanAnswer(const QString &Answer)
{
    if (Answer == QStringLiteral("ok"))
        PlanOk();
    else if (Answer == QStringLiteral("cancel"))
        PlanCancel();
    else if (Answer == QStringLiteral("escape"))
        PlanEscape();
    else if (Answer == QStringLiteral("close"))
        PlanCloseButton();
    else if (Answer == QStringLiteral("enter"))
        PlanEnter();
    else
        QFAIL(qPrintable(QStringLiteral("no such answer: ") + Answer));
}

void TModalDriver::PlanSaveAs(const QString &Name)
{
    Plan([Name](QWidget *Modal) {
        auto *Dialog = qobject_cast<QFileDialog *>(Modal);
        auto *Edit = Dialog ? Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!Edit)
            return;
        Edit->setText(Name);
        QTest::keyClick(Edit, Qt::Key_Return);
    });
}

void TModalDriver::PlanCancelDialog()
{
    Plan([](QWidget *Modal) {
        if (auto *Dialog = qobject_cast<QDialog *>(Modal))
            Dialog->reject();
    });
}

void TModalDriver::Leave(QWidget *Modal)
{
    Left.append(Modal);
}

int TModalDriver::Unplanned() const
{
    int Count = 0;
    for (const TSeen &S : Seen)
        Count += S.Planned ? 0 : 1;
    return Count;
}

QStringList TModalDriver::Texts() const
{
    QStringList Result;
    for (const TSeen &S : Seen)
        Result << S.Text;
    return Result;
}

TModalDriver::TSeen TModalDriver::Describe(QWidget *Modal) const
{
    TSeen S;
    S.Caption = Modal->windowTitle();
    if (auto *Box = qobject_cast<QMessageBox *>(Modal)) {
        S.Kind = QStringLiteral("box");
        S.Text = Box->text();
        S.Icon = Box->icon();
        for (QAbstractButton *Button : Box->buttons())
            S.Buttons << Button->text();
    } else if (qobject_cast<QFileDialog *>(Modal)) {
        S.Kind = QStringLiteral("save");
    } else {
        S.Kind = QString::fromLatin1(Modal->metaObject()->className());
    }
    return S;
}

QWidget *TModalDriver::Showing(int Number) const
{
    for (const TShowing &S : Showings)
        if (S.Number == Number)
            return S.Modal;
    return nullptr;
}

// A showing ends when its modal hides; shown again, the same modal is a new showing.
bool TModalDriver::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Hide)
        Showings.removeIf([Watched](const TShowing &S) { return S.Modal == Watched; });
    return QObject::eventFilter(Watched, Event);
}

void TModalDriver::Poll()
{
    Showings.removeIf([](const TShowing &S) { return !S.Modal; });
    QWidget *Modal = QApplication::activeModalWidget();
    if (!Modal || !Modal->isVisible() || Left.contains(Modal))
        return;
    for (const TShowing &S : Showings)
        if (S.Modal == Modal)
            return;
    const int Number = ++ShowingCount;
    Showings.append({Modal, Number});
    Modal->installEventFilter(this);
    TSeen S = Describe(Modal);
    S.Planned = !Answers.isEmpty();
    Seen.append(S);
    if (S.Planned) {
        if (OnShow)
            OnShow();
        // Answered from a timer of its own: an answer may open a further modal, and Qt does not
        // fire this polling timer again while its handler runs.
        QTimer::singleShot(0, this, [this, Number, Answer = Answers.takeFirst()] {
            if (QWidget *Shown = Showing(Number))
                Answer(Shown);
        });
    }
    // Whatever is still shown a little later is closed: no box outlives a failed check.
    QTimer::singleShot(S.Planned ? 3000 : 50, this, [this, Number] {
        QWidget *Shown = Showing(Number);
        if (!Shown || QApplication::activeModalWidget() != Shown)
            return;
        if (auto *Dialog = qobject_cast<QDialog *>(Shown))
            Dialog->reject();
        else
            Shown->close();
    });
}
