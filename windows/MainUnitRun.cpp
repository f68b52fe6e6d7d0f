// The distortion run behind the Go button.
#include "MainUnit.h"

#include <cstdint>
#include <memory>

#include "Application.h"
#include "FilePath.h"

namespace {

const QString NothingLoadedText = QStringLiteral("Es ist noch keine WAV-Datei geöffnet!");
const QString SavedText = QStringLiteral("WAV-Datei wurde erfolgreich gespeichert!");
const QString SavedCaption = QStringLiteral("Erfolg");
const QString NotSavedText = QStringLiteral("Konnte Datei nicht speichern!");
const QString FailedText = QStringLiteral("Es ist ein Fehler aufgetreten...");

} // namespace

TPitchMode TMainForm::chosenPitch() const
{
    if (RadioButton1->isChecked())
        return pmHigher;
    if (RadioButton3->isChecked())
        return pmLower;
    return pmNormal;
}

TSpeedMode TMainForm::chosenSpeed() const
{
    if (RadioButton4->isChecked())
        return smSlower;
    if (RadioButton6->isChecked())
        return smFaster;
    return smNormal;
}

// Runs on the window thread and blocks the window until the file is written; the loaded
// recording is only read. Every error ends in one message, and the new block never outlives
// the run.
void TMainForm::GoBtn1Click()
{
    releaseImageButton(GoBtn1, GoBtn1Down, GoBtn1Pressed);
    try {
        if (Wave.DataSize == 0) {
            Application->MessageBox(NothingLoadedText, QString(), MB_OK | MB_ICONERROR);
            return;
        }
        if (!SaveDialog1.Execute())
            return;
        const TPitchMode pitch = chosenPitch();
        const TSpeedMode speed = chosenSpeed();
        std::unique_ptr<std::uint8_t[]> OutData;
        std::int32_t OutSize = 0;
        DistortWave(Wave, pitch, speed, OutData, OutSize);
        const bool saved = SaveWaveFile(fileSystemPath(SaveDialog1.FileName), OutData.get(),
                                        OutSize, Wave.SampleRate, Wave.Channels,
                                        Wave.BitsPerSample);
        OutData.reset();
        if (saved)
            Application->MessageBox(SavedText, SavedCaption, MB_OK | MB_ICONINFORMATION);
        else
            Application->MessageBox(NotSavedText, QString(), MB_OK | MB_ICONERROR);
    } catch (...) {
        Application->MessageBox(FailedText, QString(), MB_OK | MB_ICONERROR);
    }
}
