#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

// Files whose open or read does not come back, as on a stalled network mount.

// While it lives, anyone who opens the file waits for the kernel's lease-break time (45 s by
// default): the process holds a write lease and ignores the signal that asks it to let go.
class TOpenBlocker {
public:
    explicit TOpenBlocker(const QString &path)
    {
        ::signal(SIGIO, SIG_IGN);
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        m_held = m_fd >= 0 && ::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~TOpenBlocker()
    {
        if (m_held)
            ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TOpenBlocker(const TOpenBlocker &) = delete;
    TOpenBlocker &operator=(const TOpenBlocker &) = delete;

    bool IsHeld() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// A link to the kernel's log, whose read waits for the next message once the log is drained.
// Only root may open it, so only root can be caught by it.
inline bool LinkToKernelLog(const QString &link)
{
    const QString log = QStringLiteral("/proc/kmsg");
    return ::geteuid() == 0 && QFileInfo(log).isFile() && QFile::link(log, link);
}

// The rows of a test of both kinds of blocking file: the column "kernelLog" tells which.
inline void AddBlockingFileRows()
{
    QTest::addColumn<bool>("kernelLog");  // a link to the kernel's log, else a leased file

    QTest::newRow("file whose open waits") << false;
    QTest::newRow("link to the kernel's log") << true;
}

// A blocking file of the row's kind at Path while it lives; a leased one holds Bytes.
class TBlockingFile {
public:
    TBlockingFile(const QString &path, bool kernelLog, const QByteArray &bytes)
    {
        if (kernelLog) {
            m_made = LinkToKernelLog(path);
            m_unavailable = !m_made;
            return;
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
            file.close();
            m_blocker = std::make_unique<TOpenBlocker>(path);
            m_made = m_blocker->IsHeld();
        }
    }

    // Only root can make the kernel's log block it: the test skips elsewhere.
    bool Unavailable() const { return m_unavailable; }
    bool IsMade() const { return m_made; }

private:
    std::unique_ptr<TOpenBlocker> m_blocker;
    bool m_made = false;
    bool m_unavailable = false;
};

// Ends the process with a message unless it is destroyed within the time given. A window
// thread that blocks in a read gives nothing in the process a chance to fail the test.
class TWindowThreadDeadline {
public:
    TWindowThreadDeadline(std::chrono::seconds limit, const char *what)
        : m_thread([this, limit, what] {
            std::unique_lock lock(m_mutex);
            if (!m_ended.wait_for(lock, limit, [this] { return m_done; })) {
                std::fprintf(stderr, "FAIL! the window thread did not answer within %llds: %s\n",
                             static_cast<long long>(limit.count()), what);
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        })
    {
    }
    ~TWindowThreadDeadline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    TWindowThreadDeadline(const TWindowThreadDeadline &) = delete;
    TWindowThreadDeadline &operator=(const TWindowThreadDeadline &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;  // last: it starts once the members above exist
};
