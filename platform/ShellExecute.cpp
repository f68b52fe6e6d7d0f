#include "ShellExecute.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void ShellOpen(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}
