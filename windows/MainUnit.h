#pragma once

#include <QMainWindow>
#include <QString>

#include "Distortion.h"
#include "SaveDialog.h"
#include "StatusBar.h"
#include "WaveFile.h"
#include "ui_MainUnit.h"

class QChar;
class QCloseEvent;
class QPainter;
class QSessionManager;
class TFilePage;
struct TMessage;

/// The main window: the three pages, the image buttons, the loaded recording.
class TMainForm : public QMainWindow, private Ui::TMainForm
{
    Q_OBJECT
    friend class TMainFormProbe;

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    QString ProgramDir;  // ends in the separator
    TWaveData Wave;      // DataSize 0: nothing loaded

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void FormCreate();
    void FormDestroy();
    void FormCloseQuery(bool &CanClose);
    void sessionCloseQuery(QSessionManager &manager);

    // image buttons
    void EndeBtnClick();
    void EndeBtnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void EndeBtnMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void EndeBtnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ueberbtnClick();
    void ueberbtnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ueberbtnMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void ueberbtnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ueberBtn2Click();
    void GoBtn1Click();
    void GoBtn1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GoBtn1MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void GoBtn1MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void wwwBtnClick();

    // the progress panel
    void StatusBar1DrawPanel(TStatusBar *StatusBar, int Panel, const QRect &Rect,
                             QPainter *canvas);

    // the open page and the play page
    void FilterComboBox1Change();
    void JamShellList1DblClick();
    void JamShellList1KeyPress(QChar &Key);
    void FilterComboBox2Change();
    void JamShellList2DblClick();
    void JamShellList2KeyPress(QChar &Key);

private:
    void connectHandlers();
    void connectProgressPanel();
    void showAboutBox();
    void SBarPaintMore();
    void SetProStatus(qint32 value);
    void WMUser(TMessage &message);
    static void pressImageButton(TImage *released, TImage *pressed, bool &flag);
    static void followImageButton(TImage *released, TImage *pressed, bool flag, int x, int y);
    static void releaseImageButton(TImage *released, TImage *pressed, bool &flag);
    void setUpFilePages();
    void loadFile(const QString &path);
    void playFile(const QString &path);

    TPitchMode chosenPitch() const;
    TSpeedMode chosenSpeed() const;

    TFilePage *m_openPage = nullptr;  // with JamShellTree1, JamShellList1 and their link
    TFilePage *m_playPage = nullptr;  // with JamShellTree2, JamShellList2 and their link
    TSaveDialog SaveDialog1;

    TRect ProRect;        // the progress panel as last drawn, right and bottom exclusive
    qint32 ProStatus = 0; // the percentage the bar shows, kept as sent

    bool GoBtn1Pressed = false;
    bool ueberbtnPressed = false;
    bool EndeBtnPressed = false;
};

/// The main window, set at start-up and valid for the whole run.
extern TMainForm *MainForm;
