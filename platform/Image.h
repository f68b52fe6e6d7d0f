#pragma once

#include <QLabel>
#include <QPointer>

class QMouseEvent;
class QWindow;

// The picture control of the image buttons. A press starts a capture: the press's moves
// and its release reach this picture's MouseMove and MouseUp, in its own coordinates, even
// when the MouseDown handler has hidden it. A left press released inside the picture raises
// Click, before MouseUp. A capture whose release is lost (a modal window took it) ends as the
// modal window opens, at the next press, or at a move with no button held.
class TImage : public QLabel
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

signals:
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Click();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    void StartCapture(Qt::MouseButton Button);
    void EndCapture();
    void EndStaleCapture(QMouseEvent *Event);
    void CapturedMove(QMouseEvent *Event);
    void CapturedRelease(QMouseEvent *Event);

    QPointer<QWindow> CaptureWindow;  // set while a press lasts
    bool LeftPressed = false;
};
