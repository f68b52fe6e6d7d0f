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

// The dialog is shown again and again; each showing starts on the player, first in the tab
// order, not on the control that had the focus when it last closed (after OK that would be
// OK, and the space bar would close the dialog instead of pressing the player's button).
void TPlayWavForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        MediaPlayer1->setFocus(Qt::TabFocusReason);
    QDialog::setVisible(visible);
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
