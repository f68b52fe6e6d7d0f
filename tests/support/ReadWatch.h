#pragma once

#include <QString>
#include <QStringList>

// Tells which files were opened or read while it watched. The files of a folder are watched
// with inotify, which needs no rights, so the folder should be the test's own; a single file
// outside the test's reach (such as /proc/kmsg) with fanotify, which needs root and tells this
// process's own opens from those of any other program.
class TReadWatch
{
public:
    TReadWatch();
    ~TReadWatch();
    TReadWatch(const TReadWatch &) = delete;
    TReadWatch &operator=(const TReadWatch &) = delete;

    bool WatchFolder(const QString &folder);  // its files, not its subfolders
    bool WatchFile(const QString &file);      // false without the right to

    // What was opened or read since the last call, as "opened NAME" and "read NAME", each
    // once, in the order they first happened: a watched folder's files by name, a watched
    // file by its path. Folders do not count: listing them is what a view does.
    QStringList Touched();

private:
    void ReadFolderEvents(QStringList &touched);
    void ReadFileEvents(QStringList &touched);

    int m_inotify = -1;
    int m_fanotify = -1;
};
