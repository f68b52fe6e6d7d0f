/*
 * Paints the picture of a media button from a few plain shapes onto a transparent pixmap and wraps
 * it in an icon. The outline pen is set once for all shapes, while draw picks the fill and the
 * shapes by button. A value that draw does not list leaves the picture empty.
 */
#include "MediaGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

constexpr int GlyphSize = 16;

void triangle(QPainter &p, qreal left, qreal right, bool pointsRight)
{
    // The tip sits halfway down at y 8, and pointsRight decides its side: left 4, right 9.5 and
    // false put the tip at x 4 and the base at x 9.5.
    const qreal tip = pointsRight ? right : left;
    const qreal base = pointsRight ? left : right;
    p.drawPolygon(QPolygonF({QPointF(base, 3), QPointF(tip, 8), QPointF(base, 13)}));
}

void bar(QPainter &p, qreal left, qreal width) { p.drawRect(QRectF(left, 3, width, 10)); }

void draw(QPainter &p, TMPBtnType button)
{
    switch (button) {
    case btPlay:
        p.setBrush(QColor(0, 160, 0));
        triangle(p, 4, 13, true);
        break;
    case btPause:
        p.setBrush(QColor(224, 176, 0));
        bar(p, 4, 3);
        bar(p, 9, 3);
        break;
    case btStop:
        p.setBrush(QColor(208, 0, 0));
        p.drawRect(QRectF(4, 4, 8, 8));
        break;
    case btNext:
        p.setBrush(QColor(0, 64, 192));
        triangle(p, 1, 6.5, true);
        triangle(p, 6.5, 12, true);
        bar(p, 12.5, 2);
        break;
    case btPrev:
        p.setBrush(QColor(0, 64, 192));
        bar(p, 1.5, 2);
        triangle(p, 4, 9.5, false);
        triangle(p, 9.5, 15, false);
        break;
    case btStep:
        p.setBrush(QColor(0, 128, 160));
        triangle(p, 4, 10, true);
        bar(p, 10.5, 2);
        break;
    case btBack:
        p.setBrush(QColor(0, 128, 160));
        bar(p, 3.5, 2);
        triangle(p, 6, 12, false);
        break;
    case btRecord:
        p.setBrush(QColor(208, 0, 0));
        p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
        break;
    case btEject:
        p.setBrush(QColor(128, 0, 128));
        p.drawPolygon(QPolygonF({QPointF(2.5, 9), QPointF(8, 3), QPointF(13.5, 9)}));
        p.drawRect(QRectF(2.5, 11, 11, 2));
        break;
    }
}

} // namespace

QIcon mediaButtonGlyph(TMPBtnType button)
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.8));
    draw(p, button);
    // Painting has to end before the pixmap is handed on, as the painter is active on it until
    // then.
    p.end();
    return QIcon(pixmap);
}
