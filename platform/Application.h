#pragma once

#include <exception>

#include <QApplication>
#include <QString>

class QEvent;
class QObject;
class QWidget;

// Results and flags of the application's message box, with the values the program's windows
// were written against.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONINFORMATION = 0x40;

// Modal results of the program's dialogs: OK, and the close box or Alt+F4.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The application object: its title, the message box every window uses, and the default
// error box for an exception that an event handler lets escape. Creating it prepares what
// every window needs: Qt's own texts in the desktop's language and the fonts the window
// descriptions name.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Caption of the default error box; also what the desktop shows for the program.
    QString Title;

    // The window whose closing ends the program: boxes and dialogs take its icon, and other
    // programs reach it with the progress message.
    void setMainForm(QWidget *form);

    // A modal box owned by the active window; an empty caption shows "Fehler".
    // Returns IDOK or IDCANCEL (Escape and the close button of an OK/Cancel box: IDCANCEL).
    int MessageBox(const QString &text, const QString &caption, int flags);

    // The default error box: the exception's text under the title, with the error icon.
    void ShowException(const std::exception &error);

    bool notify(QObject *receiver, QEvent *event) override;

    // True while the application as a whole is being ended (the session's end): the windows
    // are closed then without asking again.
    bool Terminating() const { return m_terminating; }

protected:
    bool event(QEvent *event) override;

private:
    void loadQtTranslations();
    void showErrorText(const QString &text);

    bool m_terminating = false;
};

// The one application object, valid while it lives.
extern TApplication *Application;
