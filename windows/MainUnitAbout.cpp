// The About image button and the web page button.
#include "MainUnit.h"

void TMainForm::ueberbtnClick()
{
    ReleaseImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
}

void TMainForm::ueberBtn2Click()
{
    ReleaseImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
}

void TMainForm::wwwBtnClick()
{
}
