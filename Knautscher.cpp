/*
 * Builds the application and its two windows on main's stack, publishes each window through a
 * global pointer and clears both pointers before the windows are destroyed.
 */
#include "Application.h"
#include "MainUnit.h"
#include "PlayWavFUnit.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    app.Title = QStringLiteral("Sprach-Knautscher 1.0");

    TMainForm mainWindow;
    MainForm = &mainWindow;
    app.setMainForm(&mainWindow);
    TPlayWavForm playWindow;  // hidden until a file is played
    PlayWavForm = &playWindow;

    mainWindow.show();
    const int result = app.exec();
    PlayWavForm = nullptr;
    MainForm = nullptr;
    return result;
}
