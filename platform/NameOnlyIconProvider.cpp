#include "NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {
bool IsPlainFile(const QFileInfo &info)
{
    return info.isFile() && !info.isRoot();
}

// From the name as a string: handed the file itself, the database would stat it once more on
// the window thread, and a stat blocks on a stalled mount just as a read does.
QMimeType MimeTypeByName(const QFileInfo &info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}
}

NameOnlyIconProvider::NameOnlyIconProvider()
{
    // A folder's own icon would be read from a file inside it.
    setOptions(DontUseCustomDirectoryIcons);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    if (!IsPlainFile(info))
        return QFileIconProvider::icon(info.isRoot() ? Drive : Folder);
    const QMimeType mimeType = MimeTypeByName(info);
    QIcon themed = QIcon::fromTheme(mimeType.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(mimeType.genericIconName());
    return themed.isNull() ? QFileIconProvider::icon(File) : themed;
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (!IsPlainFile(info))
        return QFileIconProvider::type(info);  // drive, folder or link: no content involved
    const QMimeType mimeType = MimeTypeByName(info);
    return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
}

NameOnlyIconProvider *NameOnlyIconProvider::instance()
{
    static NameOnlyIconProvider provider;
    return &provider;
}
