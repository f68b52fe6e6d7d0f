#pragma once

#include <QString>

// The save dialog of the distortion run: asks before an existing file is replaced, adds the
// default extension to a name typed without one, and shows its filter's files in any letter
// case. The name chosen last stays in FileName and is offered again next time.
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
