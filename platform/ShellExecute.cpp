/*
 * Parses address text for the desktop's URL handler.
 */
#include "ShellExecute.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void shellOpen(const QString &address)
{
    // QUrl's default tolerant parsing percent-encodes stray spaces.
    QDesktopServices::openUrl(QUrl(address));
}
