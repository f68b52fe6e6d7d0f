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
    EndCapture();
}

// Hiding a widget in its own press handler ends Qt's implicit grab, and a hidden widget
// cannot grab the mouse. So the capture listens on the top-level window itself, which the
// windowing system keeps sending the pointer's events to while the button is held.
void TImage::StartCapture(Qt::MouseButton Button)
{
    EndCapture();
    LeftPressed = Button == Qt::LeftButton;
    QWidget *TopLevel = window();
    CaptureWindow = TopLevel ? TopLevel->windowHandle() : nullptr;
    if (CaptureWindow)
        CaptureWindow->installEventFilter(this);
}

void TImage::EndCapture()
{
    if (CaptureWindow)
        CaptureWindow->removeEventFilter(this);
    CaptureWindow = nullptr;
}

void TImage::mousePressEvent(QMouseEvent *Event)
{
    Event->accept();
    if (!CaptureWindow)
        StartCapture(Event->button());
    else if (Event->button() == Qt::LeftButton)
        LeftPressed = true;
    const QPoint Pos = Event->position().toPoint();
    emit MouseDown(Event->button(), Event->modifiers(), Pos.x(), Pos.y());
}

void TImage::mouseMoveEvent(QMouseEvent *Event)
{
    Event->accept();
    if (CaptureWindow)
        return;  // the capture has delivered it already
    const QPoint Pos = Event->position().toPoint();
    emit MouseMove(Event->modifiers(), Pos.x(), Pos.y());
}

void TImage::mouseReleaseEvent(QMouseEvent *Event)
{
    Event->accept();  // the capture delivers releases
}

void TImage::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // The second press of a double click has arrived as a press already.
    Event->accept();
}

bool TImage::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != CaptureWindow)
        return QLabel::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        EndStaleCapture(static_cast<QMouseEvent *>(Event));
        break;
    case QEvent::WindowBlocked:
        // A modal window now takes the pointer: this press's release will not come here.
        EndCapture();
        break;
    case QEvent::MouseMove:
        CapturedMove(static_cast<QMouseEvent *>(Event));
        break;
    case QEvent::MouseButtonRelease:
        CapturedRelease(static_cast<QMouseEvent *>(Event));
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
void TImage::EndStaleCapture(QMouseEvent *Event)
{
    if ((Event->buttons() & ~Event->button()) == Qt::NoButton)
        EndCapture();
}

void TImage::CapturedMove(QMouseEvent *Event)
{
    // No button held: the press ended where its release never reached this window. The
    // capture ends, and the pair stays as the press left it, for a click to bring it back.
    if (Event->buttons() == Qt::NoButton) {
        EndCapture();
        return;
    }
    const QPoint Pos = mapFromGlobal(Event->globalPosition().toPoint());
    emit MouseMove(Event->modifiers(), Pos.x(), Pos.y());
}

void TImage::CapturedRelease(QMouseEvent *Event)
{
    const QPoint Pos = mapFromGlobal(Event->globalPosition().toPoint());
    const bool Clicked = Event->button() == Qt::LeftButton && LeftPressed && rect().contains(Pos);
    if (Event->button() == Qt::LeftButton)
        LeftPressed = false;
    // The capture ends before the handlers run: a click may open a modal box that must get
    // the mouse.
    if (Event->buttons() == Qt::NoButton)
        EndCapture();
    const QPointer<TImage> Self(this);
    if (Clicked)
        emit Click();
    if (Self)
        emit MouseUp(Event->button(), Event->modifiers(), Pos.x(), Pos.y());
}
