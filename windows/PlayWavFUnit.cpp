#include "PlayWavFUnit.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QStyle>

#include "FormPosition.h"

TPlayWavForm *PlayWavForm = nullptr;

TPlayWavForm::TPlayWavForm(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    // A fixed dialog frame whose title bar carries only the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Only OK and the title bar's close button end the dialog; Escape does not.
void TPlayWavForm::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Centred on the desktop each time it is shown, not on the window that shows it.
void TPlayWavForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CentreFrame(this, poDesktopCenter);
}
