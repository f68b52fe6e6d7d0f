// The two file pages share one mechanism: the filter box sets the list's mask, and a
// double-click or Enter on an entry opens a folder or hands a file to the page's action.
#include "MainUnit.h"

#include <exception>
#include <filesystem>

#include <QDir>
#include <QFile>

#include "Application.h"
#include "FilePath.h"

namespace {

const QString LoadedText = QStringLiteral("WAV-Datei wurde erfolgreich geöffnet!");
const QString LoadedCaption = QStringLiteral("Erfolg");
const QString NotLoadedText = QStringLiteral("Konnte Datei nicht öffnen");

constexpr QChar CarriageReturn(13);

} // namespace

void TMainForm::FilterChoice(TFilterComboBox *Box, TJamShellList *List)
{
    List->SetFilter(Box->Mask());
}

void TMainForm::ActivateItem(TJamShellTree *Tree, TJamShellList *List, FileAction Action)
{
    if (List->SelCount() == 0)
        return;
    TShellBrowser &Browser = List->ShellBrowser();
    Browser.SetItem(List->FirstSelected());
    if (Browser.IsFolder()) {
        List->InvokeCommandOnSelected(QStringLiteral("default"));
        return;
    }
    // With no folder to build on the path stays empty, and the action reports a failure.
    QString Path = Tree->SelectedFolder();
    if (!Path.isEmpty()) {
        if (!Path.endsWith(QDir::separator()))
            Path += QDir::separator();
        Path += Browser.ObjectName();
    }
    // What the action lets escape (a file the player cannot open, no memory for the samples)
    // goes to the application's error box here: exceptions must not unwind through Qt's
    // signal delivery.
    try {
        (this->*Action)(Path);
    } catch (const std::exception &Error) {
        Application->ShowException(Error);
    }
}

void TMainForm::EnterKey(TJamShellList *List, QChar &Key, void (TMainForm::*Activate)())
{
    if (List->IsEditing())
        return;
    if (Key == CarriageReturn) {
        (this->*Activate)();
        Key = QChar(0);
    }
}

void TMainForm::LoadFile(const QString &Path)
{
    const bool Loaded = !Path.isEmpty()
        && LoadWaveFile(FileSystemPath(Path), Wave.Data, Wave.DataSize, Wave.SampleRate,
                        Wave.Channels, Wave.BitsPerSample);
    if (Loaded)
        Application->MessageBox(LoadedText, LoadedCaption, MB_OK | MB_ICONINFORMATION);
    else
        Application->MessageBox(NotLoadedText, QString(), MB_OK | MB_ICONERROR);
}

void TMainForm::FilterComboBox1Change()
{
    FilterChoice(FilterComboBox1, JamShellList1);
}

void TMainForm::JamShellList1DblClick()
{
    ActivateItem(JamShellTree1, JamShellList1, &TMainForm::LoadFile);
}

void TMainForm::JamShellList1KeyPress(QChar &Key)
{
    EnterKey(JamShellList1, Key, &TMainForm::JamShellList1DblClick);
}

void TMainForm::FilterComboBox2Change()
{
    FilterChoice(FilterComboBox2, JamShellList2);
}

void TMainForm::JamShellList2DblClick()
{
    ActivateItem(JamShellTree2, JamShellList2, &TMainForm::PlayFile);
}

void TMainForm::JamShellList2KeyPress(QChar &Key)
{
    EnterKey(JamShellList2, Key, &TMainForm::JamShellList2DblClick);
}
