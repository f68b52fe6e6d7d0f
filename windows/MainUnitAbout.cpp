// The About image button and the web page button.
#include "MainUnit.h"

#include "AboutBoxUnit.h"
#include "ShellExecute.h"
#include "WebPage.h"

void TMainForm::ueberbtnClick()
{
    showAboutBox();
}

void TMainForm::ueberBtn2Click()
{
    showAboutBox();
}

// A new dialog for every click, so that the notice shows the year of this opening.
void TMainForm::showAboutBox()
{
    AboutBox = new TAboutBox(this);
    releaseImageButton(ueberbtn, ueberBtn2, ueberbtnPressed);
    AboutBox->exec();
    delete AboutBox;
    AboutBox = nullptr;
}

void TMainForm::wwwBtnClick()
{
    shellOpen(QString::fromLatin1(WebPageAddress));
}
