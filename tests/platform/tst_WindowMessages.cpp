/*
 * Exercises messages to a QObject acting as a window: posted ones wait for the event loop of its
 * thread, sent ones bring the handler's Result back, and calls over the session bus end in the
 * same kind of handler. Several cases use a recording target whose handler doubles WParam, so a
 * result shows that the handler really ran. The bus cases skip themselves without a session bus,
 * and cleanup gives up the bus object and name between tests.
 */
#include <atomic>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "SessionBus.h"
#include "WindowMessages.h"

namespace {

// A window that keeps every message it takes, with the thread it took it on. Like any real
// window it has children of its own, among which the messages' bookkeeping must find its own.
struct TRecordingWindow
{
    QObject window;
    QList<TMessage> taken;
    // Grows in step with taken: entry i is the thread that handled message i. There is no lock, so
    // another thread may look only while no message is being handled.
    QList<QThread *> threads;

    TRecordingWindow()
    {
        // Created before the handler is set, so whatever setMessageHandler adds as a child comes
        // after these two in children().
        new QObject(&window);
        new QTimer(&window);
        setMessageHandler(&window, WM_USER, [this](TMessage &message) {
            taken.append(message);
            threads.append(QThread::currentThread());
            message.Result = message.WParam * 2;
        });
    }
};

bool haveSessionBus()
{
    return QDBusConnection::sessionBus().isConnected();
}

}

class TWindowMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void postFromThreadsArrivesOnWindowThreadInOrder();
    void sendWaitsForResultFromAnyThread();
    void messageWithoutHandlerIsDropped();
    void postedMessageOutlivedByWindowIsDropped();
    void busCallReachesWindowAndAnswersZero();
    void nameTakenByAnotherProgramLeavesWindowWorking();
};

// Runs after each test, including those that exported nothing. The session bus connection is
// shared by the whole process, so a name left registered would last into the next test and keep
// the second connection there from taking it.
void TWindowMessagesTest::cleanup()
{
    if (!haveSessionBus())
        return;
    QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(MessageBusPath));
    QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(MessageBusService));
}

void TWindowMessagesTest::postFromThreadsArrivesOnWindowThreadInOrder()
{
    TRecordingWindow target;
    QThread *sender = QThread::create([&target] {
        for (qint64 i = 0; i < 50; ++i)
            PostMessage(&target.window, WM_USER, i, -i);
        // Needs more than 32 bits; cut to 32 it would arrive as 0x23456789.
        PostMessage(&target.window, WM_USER, Q_INT64_C(0x123456789), 7);
    });
    sender->start();
    // wait() blocks this thread without running its event loop, so nothing can be delivered before
    // the emptiness check. QTRY_COMPARE then runs the loop.
    QVERIFY(sender->wait(5000));
    delete sender;
    QVERIFY(target.taken.isEmpty());   // queued, not run on the sender's thread
    QTRY_COMPARE(target.taken.size(), 51);
    for (qint64 i = 0; i < 50; ++i) {
        QCOMPARE(target.taken[i].WParam, i);
        QCOMPARE(target.taken[i].LParam, -i);
        QCOMPARE(target.taken[i].Msg, WM_USER);
    }
    QCOMPARE(target.taken.last().WParam, Q_INT64_C(0x123456789));
    for (QThread *thread : target.threads)
        QCOMPARE(thread, QThread::currentThread());
}

void TWindowMessagesTest::sendWaitsForResultFromAnyThread()
{
    TRecordingWindow target;
    // On the window thread the handler runs at once, with no event loop needed.
    QCOMPARE(SendMessage(&target.window, WM_USER, 21, 0), 42);
    QCOMPARE(target.taken.size(), 1);

    // Atomic because the sender thread writes them and this one reads them.
    std::atomic<qint64> result = -1;
    std::atomic<int> seenBeforeReturn = -1;
    QThread *sender = QThread::create([&] {
        result = SendMessage(&target.window, WM_USER, 50, 0);
        // Expects 2, the direct call above plus this one: the handler has finished by the time
        // SendMessage returns.
        seenBeforeReturn = int(target.taken.size());
    });
    sender->start();
    // Must keep processing events here. The handler runs on this thread, so a plain wait() would
    // leave both threads waiting for each other.
    QTRY_VERIFY(sender->isFinished());
    delete sender;
    QCOMPARE(result.load(), 100);
    QCOMPARE(seenBeforeReturn.load(), 2);
    QCOMPARE(target.threads.last(), QThread::currentThread());
}

void TWindowMessagesTest::messageWithoutHandlerIsDropped()
{
    TRecordingWindow target;
    // Two ways to have no handler: one set for another message number, and none at all. Both
    // answer 0, where the recording handler would have given 10.
    QCOMPARE(SendMessage(&target.window, WM_USER + 1, 5, 5), 0);
    QObject bare;
    QCOMPARE(SendMessage(&bare, WM_USER, 5, 5), 0);
    QVERIFY(target.taken.isEmpty());
}

void TWindowMessagesTest::postedMessageOutlivedByWindowIsDropped()
{
    // Declared outside the block because the handler holds a reference to it. The window dies with
    // its message still queued, and processEvents() then gives a stray delivery its chance to
    // show.
    bool handled = false;
    {
        QObject window;
        setMessageHandler(&window, WM_USER, [&handled](TMessage &) { handled = true; });
        PostMessage(&window, WM_USER, 1, 0);
    }
    QCoreApplication::processEvents();
    QVERIFY(!handled);
}

void TWindowMessagesTest::busCallReachesWindowAndAnswersZero()
{
    if (!haveSessionBus())
        QSKIP("no session bus");
    QObject window;
    QList<qint64> taken;
    setMessageHandler(&window, WM_USER, [&taken](TMessage &message) {
        taken.append(message.WParam);
    });
    QVERIFY(exportOnSessionBus(&window));

    QCOMPARE(CallOverBus(30, 0), QStringLiteral("(int64 0,)"));
    // Negative and below the 32-bit minimum of -2147483648, so both sign and full width have to
    // survive the bus.
    QCOMPARE(CallOverBus(Q_INT64_C(-5000000000), 99), QStringLiteral("(int64 0,)"));
    QCOMPARE(taken, (QList<qint64>{30, Q_INT64_C(-5000000000)}));
}

void TWindowMessagesTest::nameTakenByAnotherProgramLeavesWindowWorking()
{
    if (!haveSessionBus())
        QSKIP("no session bus");
    const QString otherName = QStringLiteral("other program");
    {
        // A connection of its own makes the bus see a second client, so the name is taken from the
        // view of sessionBus().
        QDBusConnection other =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, otherName);
        QVERIFY(other.registerService(QString::fromLatin1(MessageBusService)));

        TRecordingWindow target;
        // A refused export must leave no object behind at the path either, while messages posted
        // within the process still arrive.
        QVERIFY(!exportOnSessionBus(&target.window));
        QVERIFY(!QDBusConnection::sessionBus().objectRegisteredAt(
                QString::fromLatin1(MessageBusPath)));
        PostMessage(&target.window, WM_USER, 12, 0);
        QTRY_COMPARE(target.taken.size(), 1);
        QCOMPARE(target.taken.first().WParam, 12);
    }
    // Comes after the block because a connection closes only once its last QDBusConnection copy is
    // gone, and other is one.
    QDBusConnection::disconnectFromBus(otherName);
}

QTEST_MAIN(TWindowMessagesTest)
#include "tst_WindowMessages.moc"
