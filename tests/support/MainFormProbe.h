#pragma once

#include "MainUnit.h"

// The main window as its tests see it: the window itself, with the components and the state
// they check made reachable. The window names this class as its one friend; a test that needs
// more of its inside adds the name here.
class TMainFormProbe : public TMainForm
{
public:
    // the image buttons and what they hold while pressed
    using TMainForm::EndeBtn;
    using TMainForm::EndeBtnDown;
    using TMainForm::EndeBtnPressed;
    using TMainForm::ueberbtn;
    using TMainForm::ueberBtn2;
    using TMainForm::ueberbtnPressed;
    using TMainForm::ueberBtn2Click;
    using TMainForm::GoBtn1;
    using TMainForm::GoBtn1Down;
    using TMainForm::GoBtn1Pressed;
    using TMainForm::wwwBtn;

    // the pages
    using TMainForm::PageControl2;
    using TMainForm::TabSheet1;
    using TMainForm::TabSheet2;
    using TMainForm::TabSheet3;

    // the open page and the play page, laid out alike
    using TMainForm::Panel1;
    using TMainForm::Panel2;
    using TMainForm::Panel3;
    using TMainForm::Panel4;
    using TMainForm::Panel5;
    using TMainForm::Panel6;
    using TMainForm::Panel11;
    using TMainForm::Panel12;
    using TMainForm::Panel13;
    using TMainForm::Panel14;
    using TMainForm::Panel15;
    using TMainForm::Panel18;
    using TMainForm::RxLabel1;
    using TMainForm::RxLabel2;
    using TMainForm::RxLabel3;
    using TMainForm::RxLabel8;
    using TMainForm::Image1;
    using TMainForm::Image2;
    using TMainForm::Image3;
    using TMainForm::JamShellTree1;
    using TMainForm::JamShellTree2;
    using TMainForm::JamShellList1;
    using TMainForm::JamShellList2;
    using TMainForm::FilterComboBox1;
    using TMainForm::FilterComboBox2;

    // the distortion page and its run
    using TMainForm::RadioButton1;
    using TMainForm::RadioButton2;
    using TMainForm::RadioButton3;
    using TMainForm::RadioButton4;
    using TMainForm::RadioButton5;
    using TMainForm::RadioButton6;
    using TMainForm::SaveDialog1;

    // the progress panel
    using TMainForm::StatusBar1;
    using TMainForm::StatusBar1DrawPanel;
    using TMainForm::ProRect;
    using TMainForm::ProStatus;
};
