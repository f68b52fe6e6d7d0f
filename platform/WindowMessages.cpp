/*
 * Keeps each window's handlers in a map object that is its direct child and runs them on the
 * window's thread. Posting queues a call to dispatch, while sending runs it directly or waits for
 * it; dispatch finds the handler by number and returns the Result it left. A call from the session
 * bus enters through the bus object's slot and takes the sending path with WM_USER.
 */
#include "WindowMessages.h"

#include <string_view>

#include <QDBusConnection>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace {

// Lives as a child of the window, so it shares the window's thread and lifetime.
class TMessageMap : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    QHash<quint32, TMessageHandler> handlers;
};

qint64 dispatch(QObject *window, quint32 msg, qint64 wParam, qint64 lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    auto *map = window->findChild<TMessageMap *>(QString(), Qt::FindDirectChildrenOnly);
    if (map) {
        const auto handler = map->handlers.constFind(msg);
        // An empty std::function throws when called, so it counts as no handler and the result
        // stays 0.
        if (handler != map->handlers.constEnd() && *handler)
            (*handler)(message);
    }
    return message.Result;
}

// The progress message as a method on the bus; it arrives on the window's thread.
// moc takes the interface name only as a literal.
static_assert(std::string_view(MessageBusInterface) == "example.wendrox.Knautscher.MainForm");
class TMainFormBusObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.wendrox.Knautscher.MainForm")

public:
    explicit TMainFormBusObject(QObject *window)
        : QObject(window)
        , m_window(window)
    {
    }

public slots:
    Q_SCRIPTABLE qint64 WMUser(qint64 WParam, qint64 LParam)
    {
        return SendMessage(m_window, WM_USER, WParam, LParam);
    }

private:
    QObject *m_window;
};

}

void setMessageHandler(QObject *window, quint32 msg, TMessageHandler handler)
{
    auto *map = window->findChild<TMessageMap *>(QString(), Qt::FindDirectChildrenOnly);
    if (!map)
        map = new TMessageMap(window);
    // Replaces an earlier handler for the same number.
    map->handlers.insert(msg, std::move(handler));
}

void PostMessage(QObject *window, quint32 msg, qint64 wParam, qint64 lParam)
{
    QMetaObject::invokeMethod(
            window, [window, msg, wParam, lParam] { dispatch(window, msg, wParam, lParam); },
            Qt::QueuedConnection);
}

qint64 SendMessage(QObject *window, quint32 msg, qint64 wParam, qint64 lParam)
{
    // A blocking queued call to the caller's own thread would deadlock, so that case runs
    // directly.
    if (QThread::currentThread() == window->thread())
        return dispatch(window, msg, wParam, lParam);
    qint64 result = 0;
    QMetaObject::invokeMethod(
            window, [window, msg, wParam, lParam] { return dispatch(window, msg, wParam, lParam); },
            Qt::BlockingQueuedConnection, &result);
    return result;
}

bool exportOnSessionBus(QObject *window)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto *busObject = new TMainFormBusObject(window);
    if (!bus.registerObject(QString::fromLatin1(MessageBusPath), busObject,
                            QDBusConnection::ExportScriptableSlots)) {
        delete busObject;
        return false;
    }
    // The name is claimed last, so a program that finds it also finds the object behind it; on
    // failure the object is withdrawn again before it is deleted.
    if (!bus.registerService(QString::fromLatin1(MessageBusService))) {
        bus.unregisterObject(QString::fromLatin1(MessageBusPath));
        delete busObject;
        return false;
    }
    return true;
}

#include "WindowMessages.moc"
