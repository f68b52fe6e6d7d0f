#include "FormPosition.h"

#include <QEvent>
#include <QList>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the window manager put around the last window seen; none before the first.
QMargins lastFrame;

QRect area(const QWidget *window, TPosition position)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return {};
    return position == poDesktopCenter ? screen->virtualGeometry() : screen->geometry();
}

void place(QWidget *window, TPosition position, const QMargins &frame)
{
    const QRect within = area(window, position);
    if (within.isEmpty())
        return;
    const QSize outer = window->size().grownBy(frame);
    const QPoint frameAt(within.x() + (within.width() - outer.width()) / 2,
                         within.y() + (within.height() - outer.height()) / 2);
    window->setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), window->size()));
}

// A window's own frame is known only once the window manager has framed it, that is by the
// time the window is first exposed; then the window is centred again if its frame differs
// from the one assumed.
class TFrameWatch : public QObject
{
public:
    TFrameWatch(QWidget *window, TPosition position, const QMargins &assumed)
        : QObject(window), m_window(window), m_position(position), m_assumed(assumed)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWindow *handle = m_window->windowHandle();
        if (watched != handle || event->type() != QEvent::Expose || !handle->isExposed())
            return false;
        // No frame known even now (no window manager): the place taken stands.
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull()) {
            lastFrame = frame;
            if (frame != m_assumed)
                place(m_window, m_position, frame);
        }
        handle->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget *m_window;  // the watch's parent
    TPosition m_position;
    QMargins m_assumed;
};

} // namespace

void centreFrame(QWidget *window, TPosition position)
{
    if (!window->windowHandle())
        window->winId();  // the native window, whose frame is to be watched
    // A watch still waiting from a showing that never reached the screen gives way.
    QList<TFrameWatch *> earlier;
    for (QObject *child : window->children())
        if (auto *watch = dynamic_cast<TFrameWatch *>(child))
            earlier << watch;
    qDeleteAll(earlier);
    QMargins assumed = window->windowHandle()->frameMargins();
    if (assumed.isNull())
        assumed = lastFrame;
    place(window, position, assumed);
    new TFrameWatch(window, position, assumed);
}
