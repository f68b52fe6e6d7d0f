/*
 * Runs gdbus as a separate process to call this program's own bus method, and keeps the event loop
 * turning until the tool ends or ten seconds have passed.
 */
#include "SessionBus.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "WindowMessages.h"

QString CallOverBus(qint64 wParam, qint64 lParam)
{
    QProcess gdbus;
    // The "--" ends gdbus's options, so a negative number is taken as an argument.
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QString::fromLatin1(MessageBusService), QStringLiteral("--object-path"),
                 QString::fromLatin1(MessageBusPath), QStringLiteral("--method"),
                 QString::fromLatin1(MessageBusInterface) + QStringLiteral(".WMUser"),
                 QStringLiteral("--"), QString::number(wParam), QString::number(lParam)});
    // The answer comes from this thread's event loop, so keep it running while gdbus waits.
    QDeadlineTimer deadline(10000);
    while (gdbus.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    // Errors go to the other stream, so a failed call gives an empty string.
    return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
}
