/*
 * Gathers open and read events from two kernel queues, inotify for folders and fanotify for single
 * files, and turns them into short lines of text. The watch functions add marks to a queue;
 * Touched() then empties the folder queue and after it the file queue. Both descriptors are
 * non-blocking, so reading stops when a queue is empty instead of waiting for the next event.
 */
#include "ReadWatch.h"

#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>

TReadWatch::TReadWatch()
{
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

TReadWatch::~TReadWatch()
{
    if (m_inotify >= 0)
        close(m_inotify);
    if (m_fanotify >= 0)
        close(m_fanotify);
}

bool TReadWatch::WatchFolder(const QString &folder)
{
    return m_inotify >= 0
           && inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(),
                                IN_OPEN | IN_ACCESS)
                  >= 0;
}

bool TReadWatch::WatchFile(const QString &file)
{
    // Opened at the first file watched, so watching folders alone needs no special rights.
    // O_RDONLY is the mode in which the kernel opens the descriptors it hands over with the
    // events.
    if (m_fanotify < 0)
        m_fanotify = fanotify_init(FAN_CLASS_NOTIF | FAN_NONBLOCK | FAN_CLOEXEC, O_RDONLY);
    return m_fanotify >= 0
           && fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_OPEN | FAN_ACCESS, AT_FDCWD,
                            QFile::encodeName(file).constData())
                  == 0;
}

namespace {

void Note(QStringList &touched, const QString &what)
{
    if (!touched.contains(what))
        touched << what;
}

} // namespace

QStringList TReadWatch::Touched()
{
    QStringList result;
    ReadFolderEvents(result);
    ReadFileEvents(result);
    return result;
}

void TReadWatch::ReadFolderEvents(QStringList &touched)
{
    alignas(inotify_event) char buffer[16384];
    ssize_t got;
    while (m_inotify >= 0 && (got = read(m_inotify, buffer, sizeof buffer)) > 0) {
        for (char *at = buffer; at < buffer + got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // Events vary in length: a 16-byte header, then `len` bytes of padded name. With a
            // name field of 16 bytes the step is 32. The step comes before the checks, so that a
            // skipped event is passed over too.
            at += sizeof(inotify_event) + event->len;
            // Without a name the event concerns the watched folder itself; IN_ISDIR marks a
            // subfolder.
            if (event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            const QString name = QFile::decodeName(event->name);
            if (event->mask & IN_OPEN)
                Note(touched, QStringLiteral("opened ") + name);
            if (event->mask & IN_ACCESS)
                Note(touched, QStringLiteral("read ") + name);
        }
    }
}

// Only this process's own opens and reads count; the event's descriptor names the file.
void TReadWatch::ReadFileEvents(QStringList &touched)
{
    alignas(fanotify_event_metadata) char buffer[16384];
    ssize_t got;
    while (m_fanotify >= 0 && (got = read(m_fanotify, buffer, sizeof buffer)) > 0) {
        const auto *event = reinterpret_cast<const fanotify_event_metadata *>(buffer);
        for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            // An event without a descriptor, such as the notice that the queue overflowed, names
            // no file.
            if (event->fd < 0)
                continue;
            if (event->pid == getpid()) {
                char path[4096];
                const QByteArray link = "/proc/self/fd/" + QByteArray::number(event->fd);
                // readlink() writes no terminating zero, so the path is built from the returned
                // length.
                const ssize_t length = readlink(link.constData(), path, sizeof path - 1);
                const QString file = length > 0 ? QFile::decodeName(QByteArray(path, int(length)))
                                                : QStringLiteral("?");
                if (event->mask & FAN_OPEN)
                    Note(touched, QStringLiteral("opened ") + file);
                if (event->mask & FAN_ACCESS)
                    Note(touched, QStringLiteral("read ") + file);
            }
            // Each event brings an open descriptor that belongs to the reader. It is closed for
            // other programs' events as well, or the process would run out of descriptors.
            close(event->fd);
        }
    }
}
