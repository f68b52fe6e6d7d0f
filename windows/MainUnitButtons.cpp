// The image buttons: a released and a pressed picture at one place, swapped while held.
#include "MainUnit.h"

namespace {

void showPressed(TImage *released, TImage *pressed)
{
    // The picture to be seen is shown before the other is hidden, so nothing flickers.
    pressed->show();
    released->hide();
}

void showReleased(TImage *released, TImage *pressed)
{
    released->show();
    pressed->hide();
}

} // namespace

// The flag is passed by reference and belongs to one picture pair. While it is set, mouse moves
// may swap that pair's pictures.
void TMainForm::pressImageButton(TImage *released, TImage *pressed, bool &flag)
{
    showPressed(released, pressed);
    flag = true;
}

// During a press the pressed picture shows exactly where a release would click.
void TMainForm::followImageButton(TImage *released, TImage *pressed, bool flag, int x, int y)
{
    // A move without a held press must leave the pictures alone; otherwise mere hovering would
    // show the pressed one.
    if (!flag)
        return;
    // Coordinates count from the released picture's top left corner, with the right and bottom
    // edges exclusive: at width 80, x = 79 is inside, while 80 and -1 are outside.
    const bool outside = x < 0 || x >= released->width() || y < 0 || y >= released->height();
    if (outside)
        showReleased(released, pressed);
    else
        showPressed(released, pressed);
}

// Repeating this changes nothing further, so a mouse-up and a click may both call it, in either
// order.
void TMainForm::releaseImageButton(TImage *released, TImage *pressed, bool &flag)
{
    showReleased(released, pressed);
    flag = false;
}

void TMainForm::EndeBtnMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    pressImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed);
}

void TMainForm::EndeBtnMouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    followImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed, X, Y);
}

void TMainForm::EndeBtnMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    releaseImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed);
}

void TMainForm::EndeBtnClick()
{
    // The released picture is put back before closing, because closeEvent may ask and the user may
    // cancel, which leaves the window open. Clicks on EndeBtnDown arrive here too.
    releaseImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed);
    close();
}

void TMainForm::ueberbtnMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    pressImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
}

void TMainForm::ueberbtnMouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    followImageButton(ueberbtn, ueberBtn2, ueberbtnPressed, X, Y);
}

void TMainForm::ueberbtnMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    releaseImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
}

void TMainForm::GoBtn1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    pressImageButton(GoBtn1, GoBtn1Down, GoBtn1Pressed);
}

void TMainForm::GoBtn1MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    followImageButton(GoBtn1, GoBtn1Down, GoBtn1Pressed, X, Y);
}

void TMainForm::GoBtn1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    releaseImageButton(GoBtn1, GoBtn1Down, GoBtn1Pressed);
}
