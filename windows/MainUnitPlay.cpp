// The play page's action on a file.
#include "MainUnit.h"

void TMainForm::PlayFile(const QString &)
{
}
