#include "SessionBus.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "WindowMessages.h"

QString CallOverBus(qint64 WParam, qint64 LParam)
{
    QProcess Gdbus;
    Gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QString::fromLatin1(MessageBusService), QStringLiteral("--object-path"),
                 QString::fromLatin1(MessageBusPath), QStringLiteral("--method"),
                 QString::fromLatin1(MessageBusInterface) + QStringLiteral(".WMUser"),
                 QStringLiteral("--"), QString::number(WParam), QString::number(LParam)});
    // The answer comes from this thread's event loop, so keep it running while gdbus waits.
    QDeadlineTimer Deadline(10000);
    while (Gdbus.state() != QProcess::NotRunning && !Deadline.hasExpired())
        QTest::qWait(10);
    return QString::fromUtf8(Gdbus.readAllStandardOutput()).trimmed();
}
