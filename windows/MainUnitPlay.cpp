// The play page's action on a file.
#include "MainUnit.h"

#include "MediaPlayer.h"
#include "PlayWavFUnit.h"

// In this order only: the file before the open, the open before the dialog, the stop before
// the close. A file that cannot be opened throws from the open: the dialog stays hidden and
// the player closed.
void TMainForm::playFile(const QString &path)
{
    TMediaPlayer *player = PlayWavForm->MediaPlayer1;
    player->setFileName(path);
    player->Open();
    PlayWavForm->exec();
    player->Stop();
    player->Close();
}
