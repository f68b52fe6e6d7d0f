#include "RxLabel.h"

#include <QPainter>
#include <QStyle>

TRxLabel::TRxLabel(QWidget *parent)
    : QLabel(parent)
{
}

void TRxLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int flags = QStyle::visualAlignment(layoutDirection(), alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Light));
    // The shadow sits one pixel up and left of the text, inside the label.
    const QRect textArea = area.adjusted(1, 1, 0, 0);
    painter.drawText(textArea.translated(-1, -1), flags, text());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(textArea, flags, text());
}
