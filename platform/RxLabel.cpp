#include "RxLabel.h"

#include <QPainter>
#include <QStyle>

TRxLabel::TRxLabel(QWidget *parent)
    : QLabel(parent)
{
}

void TRxLabel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    const QRect Area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int Flags = QStyle::visualAlignment(layoutDirection(), alignment());
    if (wordWrap())
        Flags |= Qt::TextWordWrap;
    Painter.setFont(font());
    Painter.setPen(palette().color(QPalette::Light));
    // The shadow sits one pixel up and left of the text, inside the label.
    const QRect TextArea = Area.adjusted(1, 1, 0, 0);
    Painter.drawText(TextArea.translated(-1, -1), Flags, text());
    Painter.setPen(palette().color(foregroundRole()));
    Painter.drawText(TextArea, Flags, text());
}
