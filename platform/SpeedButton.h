#pragma once

#include <QToolButton>

// A flat button with its glyph beside its caption, the two centred together. Where they do
// not fit side by side, the gap between them narrows first; only then is the caption cut
// short with an ellipsis.
class TSpeedButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *Event) override;
};
