// The play page's action on a file.
#include "MainUnit.h"

#include <exception>

#include "Application.h"
#include "MediaPlayer.h"
#include "PlayWavFUnit.h"

// In this order only: the file before the open, the open before the dialog, the stop before
// the close. A file that cannot be opened goes to the application's error box, and the
// dialog stays hidden and the player closed.
void TMainForm::PlayFile(const QString &Path)
{
    TMediaPlayer *Player = PlayWavForm->MediaPlayer1;
    Player->setFileName(Path);
    try {
        Player->Open();
    } catch (const std::exception &Error) {
        // WORKAROUND: reported here, not thrown on to the application object: Qt's event
        // delivery in between is built without exceptions, and unwinding through it skips
        // its clean-up.
        Application->ShowException(Error);
        return;
    }
    PlayWavForm->exec();
    Player->Stop();
    Player->Close();
}
