// The image buttons: a released and a pressed picture at one place, swapped while held.
#include "MainUnit.h"

namespace {

void ShowPressed(TImage *Released, TImage *Pressed)
{
    // The picture to be seen is shown before the other is hidden, so nothing flickers.
    Pressed->show();
    Released->hide();
}

void ShowReleased(TImage *Released, TImage *Pressed)
{
    Released->show();
    Pressed->hide();
}

} // namespace

void TMainForm::PressImageButton(TImage *Released, TImage *Pressed, bool &Flag)
{
    ShowPressed(Released, Pressed);
    Flag = true;
}

// During a press the pressed picture shows exactly where a release would click.
void TMainForm::FollowImageButton(TImage *Released, TImage *Pressed, bool Flag, int X, int Y)
{
    if (!Flag)
        return;
    const bool Outside = X < 0 || X >= Released->width() || Y < 0 || Y >= Released->height();
    if (Outside)
        ShowReleased(Released, Pressed);
    else
        ShowPressed(Released, Pressed);
}

void TMainForm::ReleaseImageButton(TImage *Released, TImage *Pressed, bool &Flag)
{
    ShowReleased(Released, Pressed);
    Flag = false;
}

void TMainForm::EndeBtnMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PressImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed);
}

void TMainForm::EndeBtnMouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    FollowImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed, X, Y);
}

void TMainForm::EndeBtnMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    ReleaseImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed);
}

void TMainForm::EndeBtnClick()
{
    ReleaseImageButton(EndeBtn, EndeBtnDown, EndeBtnPressed);
    close();
}

void TMainForm::ueberbtnMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PressImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
}

void TMainForm::ueberbtnMouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    FollowImageButton(ueberbtn, ueberBtn2, ueberbtnPressed, X, Y);
}

void TMainForm::ueberbtnMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    ReleaseImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
}

void TMainForm::GoBtn1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PressImageButton(GoBtn1, GoBtn1Down, GoBtn1Pressed);
}

void TMainForm::GoBtn1MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    FollowImageButton(GoBtn1, GoBtn1Down, GoBtn1Pressed, X, Y);
}

void TMainForm::GoBtn1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    ReleaseImageButton(GoBtn1, GoBtn1Down, GoBtn1Pressed);
}
