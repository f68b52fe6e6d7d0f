#pragma once

#include <QLabel>
#include <QPointer>

class QMouseEvent;
class QWindow;

/// The picture control of the image buttons. A press starts a capture: the press's moves
/// and its release reach this picture's MouseMove and MouseUp, in its own coordinates, even
/// when the MouseDown handler has hidden it. A left press released inside the picture raises
/// Click, before MouseUp. A capture whose release is lost (a modal window took it) ends as the
/// modal window opens, at the next press, or at a move with no button held.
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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void startCapture(Qt::MouseButton button);
    void endCapture();
    void endStaleCapture(QMouseEvent *event);
    void capturedMove(QMouseEvent *event);
    void capturedRelease(QMouseEvent *event);

    QPointer<QWindow> m_captureWindow;  // set while a press lasts
    bool m_leftPressed = false;
};
