// The play page's action on a file.
#include "MainUnit.h"

#include "MediaPlayer.h"
#include "PlayWavFUnit.h"

// In this order only: the file before the open, the open before the dialog, the stop before
// the close. A file that cannot be opened throws from the open: the dialog stays hidden and
// the player closed.
void TMainForm::PlayFile(const QString &Path)
{
    TMediaPlayer *Player = PlayWavForm->MediaPlayer1;
    Player->setFileName(Path);
    Player->Open();
    PlayWavForm->exec();
    Player->Stop();
    Player->Close();
}
