// The two file pages and the open page's action: the handlers of both pages delegate to the
// page they belong to.
#include "MainUnit.h"

#include "Application.h"
#include "FilePage.h"
#include "FilePath.h"

namespace {

const QString LoadedText = QStringLiteral("WAV-Datei wurde erfolgreich geöffnet!");
const QString LoadedCaption = QStringLiteral("Erfolg");
const QString NotLoadedText = QStringLiteral("Konnte Datei nicht öffnen");

} // namespace

// Needs the widgets from setupUi and must run before a handler can fire, since the handlers use
// the page pointers unchecked. The window, as parent, deletes both pages.
void TMainForm::setUpFilePages()
{
    m_openPage = new TFilePage(JamShellTree1, JamShellList1, FilterComboBox1, Splitter3,
                               QStringLiteral("JamShellLink1"),
                               [this](const QString &path) { loadFile(path); }, this);
    m_playPage = new TFilePage(JamShellTree2, JamShellList2, FilterComboBox2, Splitter1,
                               QStringLiteral("JamShellLink2"),
                               [this](const QString &path) { playFile(path); }, this);
}

void TMainForm::loadFile(const QString &path)
{
    // An empty path, passed on when the tree has no folder, skips the loader and ends in the error
    // box. A standard exception from the loader travels up to the page's activateItem, which
    // reports it.
    const bool loaded = !path.isEmpty()
        && LoadWaveFile(FileSystemPath(path), Wave.Data, Wave.DataSize, Wave.SampleRate,
                        Wave.Channels, Wave.BitsPerSample);
    if (loaded)
        Application->MessageBox(LoadedText, LoadedCaption, MB_OK | MB_ICONINFORMATION);
    else
        Application->MessageBox(NotLoadedText, QString(), MB_OK | MB_ICONERROR);
}

void TMainForm::FilterComboBox1Change()
{
    m_openPage->chooseFilter();
}

void TMainForm::JamShellList1DblClick()
{
    m_openPage->activateItem();
}

void TMainForm::JamShellList1KeyPress(QChar &Key)
{
    // Enter is cleared to 0 through the reference, so the sender sees the change; this relies on
    // the direct connection.
    if (m_openPage->takeEnterKey(Key))
        JamShellList1DblClick();
}

void TMainForm::FilterComboBox2Change()
{
    m_playPage->chooseFilter();
}

void TMainForm::JamShellList2DblClick()
{
    m_playPage->activateItem();
}

void TMainForm::JamShellList2KeyPress(QChar &Key)
{
    // With nothing selected, activateItem returns early and Enter is still consumed.
    if (m_playPage->takeEnterKey(Key))
        JamShellList2DblClick();
}
