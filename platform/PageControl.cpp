#include "PageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

namespace {

// Tabs that light up under the pointer; the selected tab already stands out.
class THotTrackTabBar : public QTabBar
{
public:
    explicit THotTrackTabBar(QWidget *parent) : QTabBar(parent) { setMouseTracking(true); }

protected:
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
}
