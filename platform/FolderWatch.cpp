/*
 * Reports changes in one folder through inotify: the notifier calls ReadEvents when the descriptor
 * has data, which emits Changed for events of the watch SetFolder placed last.
 */
#include "FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>

namespace {
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
    | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
}

TFolderWatch::TFolderWatch(QObject *parent)
    : QObject(parent)
    , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TFolderWatch::ReadEvents);
}

TFolderWatch::~TFolderWatch()
{
    // The notifier goes first, since it must not poll a descriptor that is already closed.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TFolderWatch::SetFolder(const QString &Path)
{
    if (m_fd < 0)
        return;
    if (m_watch >= 0)
        inotify_rm_watch(m_fd, m_watch);
    // IN_ONLYDIR makes a path that is not a folder fail with -1, the same value as watching
    // nothing.
    m_watch = Path.isEmpty() ? -1
                             : inotify_add_watch(m_fd, QFile::encodeName(Path).constData(),
                                                 WatchedEvents | IN_ONLYDIR);
}

void TFolderWatch::ReadEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Records vary in length: a 16-byte header with a name padded to 16 bytes makes a step
            // of 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // Events of a folder watched before may still be queued.
            if (event->wd == m_watch && !(event->mask & IN_IGNORED))
                changed = true;
        }
    }
    // The non-blocking reads have emptied the queue by now, so one signal stands for the whole
    // burst.
    if (changed)
        emit Changed();
}
