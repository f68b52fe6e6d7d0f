#pragma once

#include <functional>

#include <QtGlobal>

class QObject;

// Numbered messages to a window, handled on the window's thread, from any thread of the
// program and, for the progress message, from any program on the session bus.

constexpr quint32 WM_USER = 0x400;

struct TMessage
{
    quint32 Msg = 0;
    qint64 WParam = 0;
    qint64 LParam = 0;
    qint64 Result = 0;
};

using TMessageHandler = std::function<void(TMessage &)>;

/// Binds handler to message number msg of window; call it on the window's thread. A message
/// that has no handler is dropped with the result 0.
void setMessageHandler(QObject *window, quint32 msg, TMessageHandler handler);

/// Queues the message for the window's thread and returns at once. The window must outlive the
/// call; a message still queued when the window goes is dropped.
void PostMessage(QObject *window, quint32 msg, qint64 wParam, qint64 lParam);

/// Hands the message to the window's thread and waits for its result. Called on that thread
/// itself it runs the handler directly. The window's thread must be running its event loop and
/// must not be waiting for the caller.
qint64 SendMessage(QObject *window, quint32 msg, qint64 wParam, qint64 lParam);

/// The session bus name, object path and interface under which the main window takes the
/// progress message from other programs.
inline constexpr char MessageBusService[] = "example.wendrox.Knautscher";
inline constexpr char MessageBusPath[] = "/MainForm";
inline constexpr char MessageBusInterface[] = "example.wendrox.Knautscher.MainForm";

/// Offers window's WM_USER on the session bus as the method WMUser(x WParam, x LParam) -> x.
/// Returns false, and leaves nothing behind, when there is no session bus or another program
/// already owns the name: the program then runs without it.
bool exportOnSessionBus(QObject *window);
