// The About image button and the web page button.
#include "MainUnit.h"

#include "AboutBoxUnit.h"
#include "ShellExecute.h"
#include "WebPage.h"

void TMainForm::ueberbtnClick()
{
    ShowAboutBox();
}

void TMainForm::ueberBtn2Click()
{
    ShowAboutBox();
}

// A new dialog for every click, so that the notice shows the year of this opening.
void TMainForm::ShowAboutBox()
{
    AboutBox = new TAboutBox(this);
    ReleaseImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
    AboutBox->exec();
    delete AboutBox;
    AboutBox = nullptr;
}

void TMainForm::wwwBtnClick()
{
    ShellOpen(QString::fromLatin1(WebPageAddress));
}
