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

int TextWidth(const QFontMetricsF &Metrics, const QString &Text)
{
    return qCeil(Metrics.horizontalAdvance(Text));
}

} // namespace

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QStylePainter Painter(this);
    QStyleOptionToolButton Option;
    initStyleOption(&Option);
    // The style draws the face alone; the style's label would not centre the pair nor cut
    // the caption short.
    QStyleOptionToolButton Face = Option;
    Face.text.clear();
    Face.icon = QIcon();
    Painter.drawComplexControl(QStyle::CC_ToolButton, Face);

    QRect Area = rect();
    if (Option.state & (QStyle::State_Sunken | QStyle::State_On))
        Area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this));
    const QSize GlyphSize = iconSize();
    const QFontMetricsF Metrics(font());
    const int Room = Area.width() - GlyphSize.width();
    const int Gap = qBound(NarrowestSpacing, Room - TextWidth(Metrics, text()), Spacing);
    const QString Caption = Metrics.elidedText(text(), Qt::ElideRight, Room - Gap);
    const int CaptionWidth = TextWidth(Metrics, Caption);
    const int Left = Area.left() + (Area.width() - GlyphSize.width() - Gap - CaptionWidth) / 2;

    const QIcon::Mode Mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    Painter.drawPixmap(Left, Area.top() + (Area.height() - GlyphSize.height()) / 2,
                       icon().pixmap(GlyphSize, Mode));
    const QRect CaptionArea(Left + GlyphSize.width() + Gap, Area.top(), CaptionWidth,
                            Area.height());
    Painter.drawItemText(CaptionArea, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                         Caption, QPalette::ButtonText);
}
