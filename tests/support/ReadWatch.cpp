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

bool TReadWatch::WatchFolder(const QString &Folder)
{
    return m_inotify >= 0
           && inotify_add_watch(m_inotify, QFile::encodeName(Folder).constData(),
                                IN_OPEN | IN_ACCESS)
                  >= 0;
}

bool TReadWatch::WatchFile(const QString &File)
{
    if (m_fanotify < 0)
        m_fanotify = fanotify_init(FAN_CLASS_NOTIF | FAN_NONBLOCK | FAN_CLOEXEC, O_RDONLY);
    return m_fanotify >= 0
           && fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_OPEN | FAN_ACCESS, AT_FDCWD,
                            QFile::encodeName(File).constData())
                  == 0;
}

namespace {

void Note(QStringList &Touched, const QString &What)
{
    if (!Touched.contains(What))
        Touched << What;
}

} // namespace

QStringList TReadWatch::Touched()
{
    QStringList Result;
    ReadFolderEvents(Result);
    ReadFileEvents(Result);
    return Result;
}

void TReadWatch::ReadFolderEvents(QStringList &Touched)
{
    alignas(inotify_event) char Buffer[16384];
    ssize_t Got;
    while (m_inotify >= 0 && (Got = read(m_inotify, Buffer, sizeof Buffer)) > 0) {
        for (char *At = Buffer; At < Buffer + Got;) {
            const auto *Event = reinterpret_cast<const inotify_event *>(At);
            At += sizeof(inotify_event) + Event->len;
            if (Event->len == 0 || (Event->mask & IN_ISDIR))
                continue;
            const QString Name = QFile::decodeName(Event->name);
            if (Event->mask & IN_OPEN)
                Note(Touched, QStringLiteral("opened ") + Name);
            if (Event->mask & IN_ACCESS)
                Note(Touched, QStringLiteral("read ") + Name);
        }
    }
}

// Only this process's own opens and reads count; the event's descriptor names the file.
void TReadWatch::ReadFileEvents(QStringList &Touched)
{
    alignas(fanotify_event_metadata) char Buffer[16384];
    ssize_t Got;
    while (m_fanotify >= 0 && (Got = read(m_fanotify, Buffer, sizeof Buffer)) > 0) {
        const auto *Event = reinterpret_cast<const fanotify_event_metadata *>(Buffer);
        for (ssize_t Left = Got; FAN_EVENT_OK(Event, Left); Event = FAN_EVENT_NEXT(Event, Left)) {
            if (Event->fd < 0)
                continue;
            if (Event->pid == getpid()) {
                char Path[4096];
                const QByteArray Link = "/proc/self/fd/" + QByteArray::number(Event->fd);
                const ssize_t Length = readlink(Link.constData(), Path, sizeof Path - 1);
                const QString File = Length > 0 ? QFile::decodeName(QByteArray(Path, int(Length)))
                                                : QStringLiteral("?");
                if (Event->mask & FAN_OPEN)
                    Note(Touched, QStringLiteral("opened ") + File);
                if (Event->mask & FAN_ACCESS)
                    Note(Touched, QStringLiteral("read ") + File);
            }
            close(Event->fd);
        }
    }
}
