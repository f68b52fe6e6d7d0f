#pragma once

#include <filesystem>

#include <QFile>
#include <QString>

/// A path from the windows as the file routines take it: the bytes the file system holds, so
/// that any name the folder list shows can be opened.
inline std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}
