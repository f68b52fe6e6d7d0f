#include "AboutBoxUnit.h"

#include <QDate>
#include <QKeyEvent>
#include <QShowEvent>

#include "Application.h"
#include "FormPosition.h"
#include "ShellExecute.h"
#include "WebPage.h"

TAboutBox *AboutBox = nullptr;

namespace {
const QString YearPlaceholder = QStringLiteral("XXXX");
}

QString InsertYear(const QString &notice, int year)
{
    QString text = notice;
    const qsizetype at = text.indexOf(YearPlaceholder, 0, Qt::CaseSensitive);
    const QString digits = QString::number(year);
    if (at < 0)
        return digits + text;
    return text.replace(at, YearPlaceholder.size(), digits);
}

TAboutBox::TAboutBox(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    // A dialog frame of fixed size: title and close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Labels that size themselves to their text.
    for (QLabel *label : {ProductName, Copyright, Label1, Label2})
        label->adjustSize();
    connect(BitBtnXP1, &QPushButton::clicked, this, &TAboutBox::BitBtnXP1Click);
    // A dialog left to itself gives its default button the focus when the first button in
    // tab order is another push button; here the web button, first in tab order, keeps it.
    BitBtnXP1->setFocus(Qt::OtherFocusReason);
    FormCreate();
}

void TAboutBox::FormCreate()
{
    Copyright->setText(InsertYear(Copyright->text(), QDate::currentDate().year()));
    Copyright->adjustSize();
}

void TAboutBox::BitBtnXP1Click()
{
    ShellOpen(QString::fromLatin1(WebPageAddress));
}

void TAboutBox::reject()
{
    done(mrCancel);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Escape does nothing here.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// In the middle of the screen; a dialog left to itself would centre on its owner.
void TAboutBox::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        CentreFrame(this, poScreenCenter);
    QDialog::showEvent(event);
}
