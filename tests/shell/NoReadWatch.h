#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Tells which files of one folder were opened or read while it watched, from the kernel's own
// notifications. A view that only lists the folder and shows its entries' types must leave
// nothing here. Folders do not count: listing them is what a view does.
class TNoReadWatch {
public:
    explicit TNoReadWatch(const QString &Folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(Folder).constData(),
                                        IN_OPEN | IN_ACCESS);
    }
    ~TNoReadWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TNoReadWatch(const TNoReadWatch &) = delete;
    TNoReadWatch &operator=(const TNoReadWatch &) = delete;

    bool IsValid() const { return m_watch >= 0; }

    // "opened NAME" and "read NAME", each once, in the order they first happened.
    QStringList Touched()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0 || (event->mask & IN_ISDIR))
                    continue;
                const QString name = QFile::decodeName(event->name);
                if (event->mask & IN_OPEN)
                    Note(QStringLiteral("opened ") + name);
                if (event->mask & IN_ACCESS)
                    Note(QStringLiteral("read ") + name);
            }
        }
        return m_touched;
    }

private:
    void Note(const QString &What)
    {
        if (!m_touched.contains(What))
            m_touched << What;
    }

    int m_fd = -1;
    int m_watch = -1;
    QStringList m_touched;
};
