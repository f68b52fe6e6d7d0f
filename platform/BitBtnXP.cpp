/*
 * Lets a click end the dialog around the button: the constructor ties clicked to endModal, which
 * hands a non-zero result to QDialog::done.
 */
#include "BitBtnXP.h"

#include <QDialog>
#include <QStyle>

namespace {
const char *const OkCaption = "OK";
constexpr int ModalResultOk = 1;
}

TBitBtnXP::TBitBtnXP(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TBitBtnXP::endModal);
}

void TBitBtnXP::setKind(TButtonKind kind)
{
    m_kind = kind;
    if (kind != bkOK)
        return;
    setText(QString::fromUtf8(OkCaption));
    setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    setDefault(true);
    m_modalResult = ModalResultOk;
}

void TBitBtnXP::endModal()
{
    if (m_modalResult == 0)
        return;
    // In a window that is not a QDialog the cast gives null and nothing closes.
    if (auto *dialog = qobject_cast<QDialog *>(window()))
        dialog->done(m_modalResult);
}
