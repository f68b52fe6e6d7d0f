#include "PageControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace {

// Tabs 23 high, the pages 2 below them and 4 from the other edges: a page control of
// 622 x 416 has pages of 614 x 387.
constexpr int TabHeight = 23;
constexpr int BelowTabs = 2;
constexpr int PageBorder = 4;

// Places the pages by those measures instead of the style's own margins; the tabs stand on
// top, as they always do here.
class TPageControlStyle : public QProxyStyle
{
public:
    // The application's style in all else.
    TPageControlStyle() : QProxyStyle(QApplication::style()->name()) {}

    QRect subElementRect(SubElement Element, const QStyleOption *Option,
                         const QWidget *Widget) const override
    {
        if (Element != SE_TabWidgetTabContents)
            return QProxyStyle::subElementRect(Element, Option, Widget);
        const QRect Tabs = QProxyStyle::subElementRect(SE_TabWidgetTabBar, Option, Widget);
        QRect Pages = Option->rect.adjusted(PageBorder, 0, -PageBorder, -PageBorder);
        Pages.setTop(Tabs.bottom() + 1 + BelowTabs);
        return Pages;
    }
};

// Tabs that light up under the pointer; the selected tab already stands out.
class THotTrackTabBar : public QTabBar
{
public:
    explicit THotTrackTabBar(QWidget *parent) : QTabBar(parent) { setMouseTracking(true); }

protected:
    QSize tabSizeHint(int index) const override
    {
        return {QTabBar::tabSizeHint(index).width(), TabHeight};
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        SetHot(tabAt(event->position().toPoint()));
        QTabBar::mouseMoveEvent(event);
    }

    void leaveEvent(QEvent *event) override
    {
        SetHot(-1);
        QTabBar::leaveEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QTabBar::paintEvent(event);
        if (m_hot < 0 || m_hot >= count() || m_hot == currentIndex() || !isTabEnabled(m_hot))
            return;
        QColor glow = palette().color(QPalette::Highlight);
        glow.setAlpha(48);
        QPainter painter(this);
        // Inside the tab's outline, which the style has drawn.
        painter.fillRect(tabRect(m_hot).adjusted(2, 2, -2, -1), glow);
    }

private:
    void SetHot(int index)
    {
        if (index == m_hot)
            return;
        m_hot = index;
        update();
    }

    int m_hot = -1;
};

} // namespace

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBar(new THotTrackTabBar(this));
    auto *Style = new TPageControlStyle;
    Style->setParent(this);
    setStyle(Style);
}
