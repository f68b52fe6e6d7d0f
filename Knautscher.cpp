#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Application.h"
#include "Fonts.h"
#include "MainUnit.h"
#include "PlayWavFUnit.h"
#include "WindowMessages.h"

namespace {

// Qt's own texts (file dialog, buttons) in the desktop's language; the program's own are German.
void LoadQtTranslations(TApplication &App)
{
    auto *Translator = new QTranslator(&App);
    if (Translator->load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        App.installTranslator(Translator);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication App(argc, argv);
    App.Title = QStringLiteral("Sprach-Knautscher 1.0");
    App.setDesktopFileName(QStringLiteral("knautscher"));
    LoadQtTranslations(App);
    InstallFontSubstitutes();

    TMainForm MainWindow;
    MainForm = &MainWindow;
    // The taskbar entry reads the application's title; the title bar, the window's caption.
    MainWindow.setWindowIconText(App.Title);
    // Boxes and dialogs carry the program's icon too.
    App.setWindowIcon(MainWindow.windowIcon());
    TPlayWavForm PlayWindow;  // hidden until a file is played
    PlayWavForm = &PlayWindow;
    ExportOnSessionBus(&MainWindow);
    MainWindow.show();
    const int Result = App.exec();
    PlayWavForm = nullptr;
    MainForm = nullptr;
    return Result;
}
