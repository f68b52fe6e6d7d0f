#include "SpeedButton.h"

#include <QFontMetricsF>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QtMath>

namespace {

// Between glyph and caption: the usual gap where there is room for it, and never less than
// the narrowest that still keeps the two apart.
constexpr int Spacing = 4;
constexpr int NarrowestSpacing = 2;

int textWidth(const QFontMetricsF &metrics, const QString &text)
{
    return qCeil(metrics.horizontalAdvance(text));
}

} // namespace

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style draws the face alone; the style's label would not centre the pair nor cut
    // the caption short.
    QStyleOptionToolButton face = option;
    face.text.clear();
    face.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, face);

    QRect area = rect();
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QSize glyphSize = iconSize();
    const QFontMetricsF metrics(font());
    const int room = area.width() - glyphSize.width();
    const int gap = qBound(NarrowestSpacing, room - textWidth(metrics, text()), Spacing);
    const QString caption = metrics.elidedText(text(), Qt::ElideRight, room - gap);
    const int captionWidth = textWidth(metrics, caption);
    const int left = area.left() + (area.width() - glyphSize.width() - gap - captionWidth) / 2;

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    painter.drawPixmap(left, area.top() + (area.height() - glyphSize.height()) / 2,
                       icon().pixmap(glyphSize, mode));
    const QRect captionArea(left + glyphSize.width() + gap, area.top(), captionWidth,
                            area.height());
    painter.drawItemText(captionArea, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                         caption, QPalette::ButtonText);
}
