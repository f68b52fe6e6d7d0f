// The progress panel of the main window's status bar, set by the progress message.
#include <climits>

#include <QDBusConnection>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTest>

#include "MainFormFixture.h"
#include "SessionBus.h"
#include "StatusBar.h"
#include "TestMain.h"
#include "WindowMessages.h"

namespace {

const QRgb Navy = qRgb(0, 0, 128);

// Keeps the regions of every paint of the watched widget.
class TPaintRecorder : public QObject
{
public:
    QList<QRegion> Regions;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Regions.append(static_cast<QPaintEvent *>(Event)->region());
        return QObject::eventFilter(Watched, Event);
    }
};

int NavyPixels(const QImage &Image, const QRect &Within)
{
    int Count = 0;
    for (int Y = Within.top(); Y <= Within.bottom(); ++Y)
        for (int X = Within.left(); X <= Within.right(); ++X)
            Count += Image.pixel(X, Y) == Navy;
    return Count;
}

QRect ToQRect(const TRect &Rect)
{
    return QRect(QPoint(Rect.Left, Rect.Top), QPoint(Rect.Right - 1, Rect.Bottom - 1));
}

// The expected bar for a percentage: as wide as its share of the panel, never beyond it.
QRect ExpectedBar(const TRect &Panel, qint64 Percent)
{
    const qint64 Width = Panel.Right - Panel.Left;
    const qint64 Columns = std::clamp<qint64>(Width * Percent / 100, 0, Width);
    if (Columns == 0)
        return {};
    return QRect(Panel.Left, Panel.Top, int(Columns), Panel.Bottom - Panel.Top);
}

// Starts the program with Changes in its environment and lets it run a while. Returns whether
// it was still running then, and what it wrote to its error output.
bool ProgramKeepsRunning(const QProcessEnvironment &Changes, QString *Errors)
{
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Environment.insert(Changes);
    Program.setProcessEnvironment(Environment);
    Program.start(QStringLiteral(KNAUTSCHER_PROGRAM), QStringList());
    if (!Program.waitForStarted(5000))
        return false;
    QTest::qWait(1500);
    const bool StillRunning = Program.state() == QProcess::Running;
    Program.kill();
    Program.waitForFinished(5000);
    *Errors = QString::fromLocal8Bit(Program.readAllStandardError());
    return StillRunning;
}

} // namespace

// Each test shows the window itself: a message may come before the first paint.
class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

public:
    TMainFormTest() : TMainFormFixture(TShow::No) {}

private slots:
    void newWindowShowsEmptyPanels();
    void repaintsOnlyWhatTheNewValueNeeds_data();
    void repaintsOnlyWhatTheNewValueNeeds();
    void barFollowsTheWorkedExample();
    void valuesOutsideRangeStayInsidePanel_data();
    void valuesOutsideRangeStayInsidePanel();
    void messageBeforeFirstPaintWaitsForIt();
    void resizeKeepsThePercentage();
    void messagesFromOtherThreads();
    void busCallsSetTheBar();
    void secondCopyRunsWithoutTheName();
    void runsQuietlyWithoutASessionBus();

private:
    void AfterClose() override;
    QImage Screen() const;
    int BarPixelsOnScreen() const;
    void Send(qint64 Value) { SendMessage(Form.get(), WM_USER, Value, 0); }
};

void TMainFormTest::AfterClose()
{
    if (QDBusConnection::sessionBus().isConnected()) {
        QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(MessageBusPath));
        QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(MessageBusService));
    }
}

// What the status bar shows on screen now, partial paints included (a grab would paint anew).
QImage TMainFormTest::Screen() const
{
    const QPoint At = Form->StatusBar1->mapTo(Form.get(), QPoint(0, 0));
    return Form->screen()
            ->grabWindow(Form->winId(), At.x(), At.y(), Form->StatusBar1->width(),
                         Form->StatusBar1->height())
            .toImage();
}

int TMainFormTest::BarPixelsOnScreen() const
{
    const QImage Shot = Screen();
    return NavyPixels(Shot, Shot.rect());
}

void TMainFormTest::newWindowShowsEmptyPanels()
{
    QCOMPARE(Form->ProStatus, 0);
    QCOMPARE(Form->ProRect, TRect());
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));

    const QList<TStatusPanel> &Panels = Form->StatusBar1->panels();
    QCOMPARE(Panels.size(), 2);
    QCOMPARE(Panels[0].Width, 250);
    QCOMPARE(Panels[0].Style, psText);
    QVERIFY(Panels[0].Text.isEmpty());
    QCOMPARE(Panels[1].Style, psOwnerDraw);
    QCOMPARE(Form->StatusBar1->height(), 19);
    QCOMPARE(Form->ProRect, TRect::fromQRect(Form->StatusBar1->panelRect(1)));
    QCOMPARE(Form->ProRect.Left, 251);
    QCOMPARE(BarPixelsOnScreen(), 0);
}

void TMainFormTest::repaintsOnlyWhatTheNewValueNeeds_data()
{
    QTest::addColumn<int>("Before");
    QTest::addColumn<int>("After");
    QTest::addColumn<bool>("Whole");

    QTest::newRow("30 then 60: drawn over") << 30 << 60 << false;
    QTest::newRow("same value: drawn over itself") << 60 << 60 << false;
    QTest::newRow("0 then 100: drawn over") << 0 << 100 << false;
    QTest::newRow("60 then 30: whole bar") << 60 << 30 << true;
    QTest::newRow("60 then 0: whole bar") << 60 << 0 << true;
    QTest::newRow("100 then 99: whole bar") << 100 << 99 << true;
}

void TMainFormTest::repaintsOnlyWhatTheNewValueNeeds()
{
    QFETCH(int, Before);
    QFETCH(int, After);
    QFETCH(bool, Whole);
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Send(Before);
    QCoreApplication::processEvents();

    TPaintRecorder Paints;
    Form->StatusBar1->installEventFilter(&Paints);
    Send(After);
    Form->StatusBar1->removeEventFilter(&Paints);

    const QRect Bar = ExpectedBar(Form->ProRect, After);
    if (Whole) {
        QCOMPARE(Paints.Regions.size(), 1);
        QVERIFY(Paints.Regions.first().contains(Form->StatusBar1->rect()));
    } else {
        QVERIFY(Paints.Regions.size() <= 1);
        for (const QRegion &Region : Paints.Regions)
            QVERIFY(Region.subtracted(Bar).isEmpty());
    }
    QCOMPARE(Form->ProStatus, After);
    const QImage Shot = Screen();
    QCOMPARE(NavyPixels(Shot, Shot.rect()), Bar.width() * Bar.height());
    if (!Bar.isEmpty())
        QCOMPARE(NavyPixels(Shot, Bar), Bar.width() * Bar.height());
}

void TMainFormTest::barFollowsTheWorkedExample()
{
    QImage Canvas(700, 20, QImage::Format_RGB32);
    Canvas.fill(Qt::white);
    Form->ProStatus = 33;
    {
        QPainter Painter(&Canvas);
        Form->StatusBar1DrawPanel(Form->StatusBar1, 1, QRect(QPoint(250, 3), QPoint(599, 16)),
                                  &Painter);
    }
    // X2 = 250 + 350 * 33 div 100 = 365: columns 250 to 364, rows 3 to 16.
    const QRect Expected(QPoint(250, 3), QPoint(364, 16));
    QCOMPARE(NavyPixels(Canvas, Canvas.rect()), Expected.width() * Expected.height());
    QCOMPARE(NavyPixels(Canvas, Expected), Expected.width() * Expected.height());
    QCOMPARE(Form->ProRect, (TRect{250, 3, 600, 17}));
}

void TMainFormTest::valuesOutsideRangeStayInsidePanel_data()
{
    QTest::addColumn<qint64>("WParam");
    QTest::addColumn<int>("Kept");
    QTest::addColumn<int>("Shown");

    QTest::newRow("just below") << qint64(-1) << -1 << 0;
    QTest::newRow("just above") << qint64(101) << 101 << 100;
    QTest::newRow("far above: product beyond 32 bits") << qint64(INT_MAX) << INT_MAX << 100;
    QTest::newRow("far below: product beyond 32 bits") << qint64(INT_MIN) << INT_MIN << 0;
    QTest::newRow("high bits of WParam ignored") << Q_INT64_C(0x700000032) << 50 << 50;
    QTest::newRow("low 32 bits read signed") << Q_INT64_C(0xFFFFFFFF) << -1 << 0;
}

void TMainFormTest::valuesOutsideRangeStayInsidePanel()
{
    QFETCH(qint64, WParam);
    QFETCH(int, Kept);
    QFETCH(int, Shown);
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Send(30);
    QCOMPARE(SendMessage(Form.get(), WM_USER, WParam, Q_INT64_C(0x7777)), qint64(0));
    QCOMPARE(Form->ProStatus, Kept);

    const QRect Bar = ExpectedBar(Form->ProRect, Shown);
    const QImage Shot = Screen();
    QCOMPARE(NavyPixels(Shot, Shot.rect()), Bar.width() * Bar.height());
    // After a full repaint just the same: the bar never leaves its panel.
    Form->StatusBar1->repaint();
    QCOMPARE(BarPixelsOnScreen(), Bar.width() * Bar.height());
}

void TMainFormTest::messageBeforeFirstPaintWaitsForIt()
{
    TPaintRecorder Paints;
    Form->StatusBar1->installEventFilter(&Paints);
    Send(60);
    QCOMPARE(Form->ProStatus, 60);
    QCOMPARE(Form->ProRect, TRect());
    QVERIFY(Paints.Regions.isEmpty());
    Form->StatusBar1->removeEventFilter(&Paints);

    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    const QRect Bar = ExpectedBar(Form->ProRect, 60);
    QVERIFY(!Bar.isEmpty());
    QCOMPARE(BarPixelsOnScreen(), Bar.width() * Bar.height());
}

void TMainFormTest::resizeKeepsThePercentage()
{
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Send(50);
    const TRect Narrow = Form->ProRect;
    Form->resize(Form->width() + 300, Form->height());
    QTRY_VERIFY(Form->ProRect.Right == Narrow.Right + 300);
    const QRect Bar = ExpectedBar(Form->ProRect, 50);
    QCOMPARE(BarPixelsOnScreen(), Bar.width() * Bar.height());
}

void TMainFormTest::messagesFromOtherThreads()
{
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    qint64 SentResult = -1;
    TMainForm *Target = Form.get();
    QThread *Sender = QThread::create([Target, &SentResult] {
        for (int Value = 10; Value <= 70; Value += 10)
            PostMessage(Target, WM_USER, Value, 0);
        SentResult = SendMessage(Target, WM_USER, 40, 0);
    });
    Sender->start();
    QTRY_VERIFY(Sender->isFinished());
    delete Sender;
    QCOMPARE(SentResult, qint64(0));
    QCOMPARE(Form->ProStatus, 40);
    const QRect Bar = ExpectedBar(Form->ProRect, 40);
    QCOMPARE(BarPixelsOnScreen(), Bar.width() * Bar.height());
}

void TMainFormTest::busCallsSetTheBar()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    QVERIFY(exportOnSessionBus(Form.get()));
    for (const int Value : {0, 30, 60, 30, 100}) {
        QCOMPARE(CallOverBus(Value, 12345), QStringLiteral("(int64 0,)"));
        QCOMPARE(Form->ProStatus, Value);
        const QRect Bar = ExpectedBar(Form->ProRect, Value);
        QCOMPARE(BarPixelsOnScreen(), Bar.width() * Bar.height());
    }
    // 100 fills the whole panel.
    const QRect Panel = ToQRect(Form->ProRect);
    QCOMPARE(NavyPixels(Screen(), Panel), Panel.width() * Panel.height());
}

void TMainFormTest::secondCopyRunsWithoutTheName()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    QVERIFY(exportOnSessionBus(Form.get()));

    QString Errors;
    QVERIFY2(ProgramKeepsRunning(QProcessEnvironment(), &Errors), qPrintable(Errors));

    // The name stayed ours: the call reaches this window.
    QCOMPARE(CallOverBus(70, 0), QStringLiteral("(int64 0,)"));
    QCOMPARE(Form->ProStatus, 70);
}

void TMainFormTest::runsQuietlyWithoutASessionBus()
{
    QProcessEnvironment NoBus;
    NoBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 QStringLiteral("unix:path=/nonexistent/knautscher-bus"));
    QString Errors;
    QVERIFY2(ProgramKeepsRunning(NoBus, &Errors), qPrintable(Errors));
    QVERIFY2(!Errors.contains(QLatin1String("bus"), Qt::CaseInsensitive), qPrintable(Errors));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_ProgressPanel.moc"
