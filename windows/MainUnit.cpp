#include "MainUnit.h"

#include <exception>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QRadioButton>
#include <QSessionManager>

#include "Application.h"
#include "FormPosition.h"

TMainForm *MainForm = nullptr;

namespace {

const QString CloseQuestionText =
    QStringLiteral("Hiermit beenden Sie das Programm! Alle nicht gespeicherten Daten gehen verloren!");
const QString CloseQuestionCaption = QStringLiteral("Programm beenden");

// Keyboard focus enters a group of radio buttons at its checked button. Qt on its own makes
// the button that last had the focus the group's tab stop, which before any focus is every
// button of the group.
void KeepTabStopOnChecked(QGroupBox *Group)
{
    const QList<QRadioButton *> Buttons = Group->findChildren<QRadioButton *>();
    auto Follow = [Buttons] {
        for (QRadioButton *Button : Buttons)
            Button->setFocusPolicy(Button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton *Button : Buttons)
        QObject::connect(Button, &QAbstractButton::toggled, Group, Follow);
    Follow();
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
{
    // The frame has no minimum size: what no longer fits is cut off at its edges.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setupUi(this);
    // Centred on the screen when first shown.
    CentreFrame(this, poScreenCenter);
    setUpFilePages();
    KeepTabStopOnChecked(GroupBox1);
    KeepTabStopOnChecked(GroupBox2);
    ConnectHandlers();
    try {
        FormCreate();
    } catch (const std::exception &E) {
        Application->ShowException(E);
    }
}

TMainForm::~TMainForm()
{
    try {
        FormDestroy();
    } catch (const std::exception &E) {
        Application->ShowException(E);
    }
}

void TMainForm::ConnectHandlers()
{
    connect(EndeBtn, &TImage::Click, this, &TMainForm::EndeBtnClick);
    connect(EndeBtnDown, &TImage::Click, this, &TMainForm::EndeBtnClick);
    connect(EndeBtn, &TImage::MouseDown, this, &TMainForm::EndeBtnMouseDown);
    connect(EndeBtn, &TImage::MouseMove, this, &TMainForm::EndeBtnMouseMove);
    connect(EndeBtn, &TImage::MouseUp, this, &TMainForm::EndeBtnMouseUp);
    connect(ueberbtn, &TImage::Click, this, &TMainForm::ueberbtnClick);
    connect(ueberbtn, &TImage::MouseDown, this, &TMainForm::ueberbtnMouseDown);
    connect(ueberbtn, &TImage::MouseMove, this, &TMainForm::ueberbtnMouseMove);
    connect(ueberbtn, &TImage::MouseUp, this, &TMainForm::ueberbtnMouseUp);
    connect(ueberBtn2, &TImage::Click, this, &TMainForm::ueberBtn2Click);
    connect(GoBtn1, &TImage::Click, this, &TMainForm::GoBtn1Click);
    // Like the other pressed pictures, so that a pair left down still works as a button.
    connect(GoBtn1Down, &TImage::Click, this, &TMainForm::GoBtn1Click);
    connect(GoBtn1, &TImage::MouseDown, this, &TMainForm::GoBtn1MouseDown);
    connect(GoBtn1, &TImage::MouseMove, this, &TMainForm::GoBtn1MouseMove);
    connect(GoBtn1, &TImage::MouseUp, this, &TMainForm::GoBtn1MouseUp);
    connect(wwwBtn, &QToolButton::clicked, this, &TMainForm::wwwBtnClick);
    ConnectProgressPanel();

    connect(FilterComboBox1, &TFilterComboBox::Change, this, &TMainForm::FilterComboBox1Change);
    connect(JamShellList1, &TJamShellList::DblClick, this, &TMainForm::JamShellList1DblClick);
    connect(JamShellList1, &TJamShellList::KeyPress, this, &TMainForm::JamShellList1KeyPress,
            Qt::DirectConnection);
    connect(FilterComboBox2, &TFilterComboBox::Change, this, &TMainForm::FilterComboBox2Change);
    connect(JamShellList2, &TJamShellList::DblClick, this, &TMainForm::JamShellList2DblClick);
    connect(JamShellList2, &TJamShellList::KeyPress, this, &TMainForm::JamShellList2KeyPress,
            Qt::DirectConnection);

    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::SessionCloseQuery);
}

void TMainForm::FormCreate()
{
    ProgramDir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!ProgramDir.endsWith(QDir::separator()))
        ProgramDir += QDir::separator();
    SaveDialog1.InitialDir = ProgramDir;
    JamShellTree1->SetSelectedFolder(ProgramDir);
    JamShellTree2->SetSelectedFolder(ProgramDir);
}

void TMainForm::FormDestroy()
{
    Wave.Data.reset();
    Wave.DataSize = 0;
}

void TMainForm::FormCloseQuery(bool &CanClose)
{
    CanClose = Application->MessageBox(CloseQuestionText, CloseQuestionCaption,
                                       MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

void TMainForm::closeEvent(QCloseEvent *Event)
{
    bool CanClose = true;
    if (!Application->Terminating())
        FormCloseQuery(CanClose);
    Event->setAccepted(CanClose);
}

// Logging off asks the same question, once: OK lets the session end the program when it says
// so, Cancel refuses the log-off. A session that allows no question ends the program unasked.
void TMainForm::SessionCloseQuery(QSessionManager &Manager)
{
    if (!Manager.allowsInteraction())
        return;
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (CanClose)
        Manager.release();
    else
        Manager.cancel();
}
