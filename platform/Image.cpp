#include "Image.h"

#include <QMouseEvent>
#include <QWindow>

TImage::TImage(QWidget *parent)
    : QLabel(parent)
{
    // Moves without a button held reach MouseMove as well.
    setMouseTracking(true);
}

TImage::~TImage()
{
    endCapture();
}

// Hiding a widget in its own press handler ends Qt's implicit grab, and a hidden widget
// cannot grab the mouse. So the capture listens on the top-level window itself, which the
// windowing system keeps sending the pointer's events to while the button is held.
void TImage::startCapture(Qt::MouseButton button)
{
    endCapture();
    m_leftPressed = button == Qt::LeftButton;
    QWidget *topLevel = window();
    m_captureWindow = topLevel ? topLevel->windowHandle() : nullptr;
    if (m_captureWindow)
        m_captureWindow->installEventFilter(this);
}

void TImage::endCapture()
{
    if (m_captureWindow)
        m_captureWindow->removeEventFilter(this);
    m_captureWindow = nullptr;
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_captureWindow)
        startCapture(event->button());
    else if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    const QPoint pos = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_captureWindow)
        return;  // the capture has delivered it already
    const QPoint pos = event->position().toPoint();
    emit MouseMove(event->modifiers(), pos.x(), pos.y());
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();  // the capture delivers releases
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click has arrived as a press already.
    event->accept();
}

bool TImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_captureWindow)
        return QLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        endStaleCapture(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::WindowBlocked:
        // A modal window now takes the pointer: this press's release will not come here.
        endCapture();
        break;
    case QEvent::MouseMove:
        capturedMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        capturedRelease(static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    // Qt routes the event on as usual, so its own bookkeeping of the press stays right.
    return false;
}

// A first button going down starts a new press, so the one this capture follows has ended
// with its release lost; left open, the capture would take the new press's release as well
// and click a second time.
void TImage::endStaleCapture(QMouseEvent *event)
{
    if ((event->buttons() & ~event->button()) == Qt::NoButton)
        endCapture();
}

void TImage::capturedMove(QMouseEvent *event)
{
    // No button held: the press ended where its release never reached this window. The
    // capture ends, and the pair stays as the press left it, for a click to bring it back.
    if (event->buttons() == Qt::NoButton) {
        endCapture();
        return;
    }
    const QPoint pos = mapFromGlobal(event->globalPosition().toPoint());
    emit MouseMove(event->modifiers(), pos.x(), pos.y());
}

void TImage::capturedRelease(QMouseEvent *event)
{
    const QPoint pos = mapFromGlobal(event->globalPosition().toPoint());
    const bool clicked = event->button() == Qt::LeftButton && m_leftPressed && rect().contains(pos);
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    // The capture ends before the handlers run: a click may open a modal box that must get
    // the mouse.
    if (event->buttons() == Qt::NoButton)
        endCapture();
    const QPointer<TImage> self(this);
    if (clicked)
        emit Click();
    if (self)
        emit MouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}
