/*
 * Turns panel descriptions into panel records and back, works out where each panel lies and paints
 * it. Replacing the list schedules a repaint; paintEvent then walks the panels and paints those
 * that meet the damaged region. Geometry is not stored but worked out at each call from the
 * widths, the bar's size and the size grip, so painting and panelRect agree. The outer frame
 * carries the bevel, and the rectangle inside it holds the text or goes to drawPanel.
 */
#include "StatusBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {
// The gap between two panels and the bar's margin above them, as a desktop status bar shows.
constexpr int PanelGap = 2;
constexpr int TopMargin = 2;
constexpr int BottomMargin = 1;

TStatusPanel parsePanel(const QString &description)
{
    TStatusPanel panel;
    QStringList words = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
        bool ok = false;
        // The first word is used up even when it is no valid width, and the default of 50 then
        // stays.
        const int width = words.takeFirst().toInt(&ok);
        if (ok && width >= 0)
            panel.Width = width;
    }
    if (!words.isEmpty() && words.first() == QLatin1String("psOwnerDraw"))
        panel.Style = psOwnerDraw;
    if (!words.isEmpty() && words.first().startsWith(QLatin1String("ps")))
        words.removeFirst();
    // describePanel writes style and bevel every time, so a text that itself begins with ps or pb
    // survives the round trip; without those words it would be taken for one.
    if (!words.isEmpty() && words.first().startsWith(QLatin1String("pb"))) {
        const QString bevel = words.takeFirst();
        if (bevel == QLatin1String("pbNone"))
            panel.Bevel = pbNone;
        else if (bevel == QLatin1String("pbRaised"))
            panel.Bevel = pbRaised;
    }
    panel.Text = words.join(QLatin1Char(' '));
    return panel;
}

QString describePanel(const TStatusPanel &panel)
{
    // Indexed by the TStatusPanelBevel value, so the order must follow that enum.
    static const char *const bevels[] = {"pbNone", "pbLowered", "pbRaised"};
    QString text = QString::number(panel.Width)
            + (panel.Style == psOwnerDraw ? QLatin1String(" psOwnerDraw") : QLatin1String(" psText"))
            + QLatin1Char(' ') + QLatin1String(bevels[panel.Bevel]);
    if (!panel.Text.isEmpty())
        text += QLatin1Char(' ') + panel.Text;
    return text;
}
}

TStatusBar::TStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
}

void TStatusBar::setPanels(const QList<TStatusPanel> &panels)
{
    m_panels = panels;
    update();
}

void TStatusBar::setPanels(const QStringList &descriptions)
{
    QList<TStatusPanel> panels;
    for (const QString &description : descriptions)
        panels.append(parsePanel(description));
    setPanels(panels);
}

QStringList TStatusBar::panelDescriptions() const
{
    QStringList descriptions;
    for (const TStatusPanel &panel : m_panels)
        descriptions.append(describePanel(panel));
    return descriptions;
}

int TStatusBar::panelsRightEnd() const
{
    const auto *grip = findChild<QSizeGrip *>();
    if (grip && grip->isVisibleTo(this))
        return grip->geometry().left();
    return width();
}

QRect TStatusBar::panelFrame(int index) const
{
    if (index < 0 || index >= m_panels.size())
        return {};
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_panels[i].Width;
    // With widths 100, 50 and 80, panel 1 starts at 100 and right is 100 + 50 - 2 = 148, so its
    // last pixel column is 147.
    int right = left + m_panels[index].Width - PanelGap;
    if (index == m_panels.size() - 1)
        right = panelsRightEnd();
    if (right <= left)
        return {};
    return QRect(QPoint(left, TopMargin), QPoint(right - 1, height() - 1 - BottomMargin));
}

QRect TStatusBar::panelRect(int index) const
{
    const QRect frame = panelFrame(index);
    // An index out of range gives an empty frame, so that test must come before m_panels is
    // indexed.
    if (frame.isEmpty() || m_panels[index].Bevel == pbNone)
        return frame;
    return frame.adjusted(1, 1, -1, -1);
}

void TStatusBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    for (int i = 0; i < m_panels.size(); ++i) {
        if (event->region().intersects(panelFrame(i)))
            paintPanel(painter, i);
    }
}

void TStatusBar::paintPanel(QPainter &painter, int index)
{
    const TStatusPanel &panel = m_panels[index];
    const QRect frame = panelFrame(index);
    if (frame.isEmpty())
        return;
    if (panel.Bevel != pbNone)
        qDrawShadeRect(&painter, frame, palette(), panel.Bevel == pbLowered);
    const QRect inner = panelRect(index);
    painter.save();
    painter.setClipRect(inner, Qt::IntersectClip);
    if (panel.Style == psOwnerDraw)
        emit drawPanel(this, index, inner, &painter);
    else if (!panel.Text.isEmpty())
        painter.drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, panel.Text);
    // Undoes the clip, and any pen or font a drawPanel slot set, before the next panel is painted.
    painter.restore();
}
