#pragma once

#include <QString>

// The save dialog of the distortion run: opens a folder whose name is typed, asks before an
// existing file is replaced, adds the default extension to a name typed without one (taking the
// file of that name in another letter case where the folder has one), and shows its filter's
// files in any letter case. The name chosen last stays in FileName and is offered again next
// time.
class TSaveDialog
{
public:
    QString DefaultExt = QStringLiteral("WAV");
    QString Filter = QStringLiteral("WAV-Dateien (*.WAV)");
    QString InitialDir;
    QString FileName;

    // Shows the dialog modally over the active window; true when the user confirmed a name.
    bool Execute();
};
