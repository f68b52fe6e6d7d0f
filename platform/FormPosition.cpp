#include "FormPosition.h"

#include <QEvent>
#include <QList>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the window manager put around the last window seen; none before the first.
QMargins LastFrame;

QRect Area(const QWidget *Window, TPosition Position)
{
    const QScreen *Screen = Window->screen();
    if (!Screen)
        return {};
    return Position == poDesktopCenter ? Screen->virtualGeometry() : Screen->geometry();
}

void Place(QWidget *Window, TPosition Position, const QMargins &Frame)
{
    const QRect Within = Area(Window, Position);
    if (Within.isEmpty())
        return;
    const QSize Outer = Window->size().grownBy(Frame);
    const QPoint FrameAt(Within.x() + (Within.width() - Outer.width()) / 2,
                         Within.y() + (Within.height() - Outer.height()) / 2);
    Window->setGeometry(QRect(FrameAt + QPoint(Frame.left(), Frame.top()), Window->size()));
}

// A window's own frame is known only once the window manager has framed it, that is by the
// time the window is first exposed; then the window is centred again if its frame differs
// from the one assumed.
class TFrameWatch : public QObject
{
public:
    TFrameWatch(QWidget *Window, TPosition Position, const QMargins &Assumed)
        : QObject(Window), Window(Window), Position(Position), Assumed(Assumed)
    {
        Window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        QWindow *Handle = Window->windowHandle();
        if (Watched != Handle || Event->type() != QEvent::Expose || !Handle->isExposed())
            return false;
        // No frame known even now (no window manager): the place taken stands.
        const QMargins Frame = Handle->frameMargins();
        if (!Frame.isNull()) {
            LastFrame = Frame;
            if (Frame != Assumed)
                Place(Window, Position, Frame);
        }
        Handle->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget *Window;  // the watch's parent
    TPosition Position;
    QMargins Assumed;
};

} // namespace

void CentreFrame(QWidget *Window, TPosition Position)
{
    if (!Window->windowHandle())
        Window->winId();  // the native window, whose frame is to be watched
    // A watch still waiting from a showing that never reached the screen gives way.
    QList<TFrameWatch *> Earlier;
    for (QObject *Child : Window->children())
        if (auto *Watch = dynamic_cast<TFrameWatch *>(Child))
            Earlier << Watch;
    qDeleteAll(Earlier);
    QMargins Assumed = Window->windowHandle()->frameMargins();
    if (Assumed.isNull())
        Assumed = LastFrame;
    Place(Window, Position, Assumed);
    new TFrameWatch(Window, Position, Assumed);
}
