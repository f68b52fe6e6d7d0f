#pragma once

#include <QPushButton>

/// A push button with a glyph, drawn by the desktop's style. The glyph is the button's icon;
/// its disabled look is the icon's Disabled mode. Kind bkOK makes it the dialog's OK button.
class TBitBtnXP : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(TButtonKind Kind READ Kind WRITE setKind)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)

public:
    enum TButtonKind { bkCustom, bkOK };
    Q_ENUM(TButtonKind)

    explicit TBitBtnXP(QWidget *parent = nullptr);

    TButtonKind Kind() const { return m_kind; }
    void setKind(TButtonKind kind);

    /// A result other than 0 ends the modal showing of the button's dialog with it.
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

private:
    void endModal();

    TButtonKind m_kind = bkCustom;
    int m_modalResult = 0;
};
