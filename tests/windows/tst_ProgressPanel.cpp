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

// Pixels are compared with this exact colour, so a blended edge would lower the counts.
const QRgb Navy = qRgb(0, 0, 128);

// Keeps the regions of every paint of the watched widget.
class TPaintRecorder : public QObject
{
public:
    QList<QRegion> Regions;

protected:
    // Passes the event on to the base class, which does not swallow it, so the watched widget
    // still paints as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Regions.append(static_cast<QPaintEvent *>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

// The bounds are inclusive because QRect's bottom() and right() name the last row and column
// inside. For an empty default QRect both are -1, so the count is 0. The rectangle must lie within
// the image.
int NavyPixels(const QImage &image, const QRect &within)
{
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += image.pixel(x, y) == Navy;
    return count;
}

// TRect leaves out its Right and Bottom edges, while a QRect made from two points includes both,
// so 1 comes off each. {250, 3, 600, 17} becomes columns 250 to 599 and rows 3 to 16, which is 350
// by 14.
QRect ToQRect(const TRect &rect)
{
    return QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
}

// The expected bar for a percentage: as wide as its share of the panel, never beyond it.
QRect ExpectedBar(const TRect &panel, qint64 percent)
{
    const qint64 width = panel.Right - panel.Left;
    // The division drops the fraction: 350 columns at 33 percent give 11550 / 100 = 115. Clamping
    // comes after it, so 101 percent gives 353 and is cut to 350, and -1 percent gives -3 and is
    // raised to 0.
    const qint64 columns = std::clamp<qint64>(width * percent / 100, 0, width);
    // An empty QRect has width and height 0, so the callers' width times height expects no bar
    // pixels at all.
    if (columns == 0)
        return {};
    return QRect(panel.Left, panel.Top, int(columns), panel.Bottom - panel.Top);
}

// Starts the program with Changes in its environment and lets it run a while. Returns whether
// it was still running then, and what it wrote to its error output.
bool ProgramKeepsRunning(const QProcessEnvironment &changes, QString *errors)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted last, so a change wins over both the inherited environment and the platform set
    // above.
    environment.insert(changes);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KNAUTSCHER_PROGRAM), QStringList());
    if (!program.waitForStarted(5000))
        return false;
    // Waiting with qWait keeps this process's event loop going, so its own window can still handle
    // events while the other program starts.
    QTest::qWait(1500);
    // Read before kill(), after which the state would say nothing about the program's own fate.
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(5000);
    *errors = QString::fromLocal8Bit(program.readAllStandardError());
    return stillRunning;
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
    void Send(qint64 value) { SendMessage(Form.get(), WM_USER, value, 0); }
};

// Gives back the object path and the service name that a test may have claimed, so that the next
// test's window can claim them again.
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
    // grabWindow takes coordinates within the window, so the status bar's corner is mapped to the
    // form first.
    const QPoint at = Form->StatusBar1->mapTo(Form.get(), QPoint(0, 0));
    return Form->screen()
            ->grabWindow(Form->winId(), at.x(), at.y(), Form->StatusBar1->width(),
                         Form->StatusBar1->height())
            .toImage();
}

int TMainFormTest::BarPixelsOnScreen() const
{
    const QImage shot = Screen();
    return NavyPixels(shot, shot.rect());
}

void TMainFormTest::newWindowShowsEmptyPanels()
{
    QCOMPARE(Form->ProStatus, 0);
    // ProRect gets its value when the panel is drawn, so it is still empty before the window is
    // shown.
    QCOMPARE(Form->ProRect, TRect());
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));

    const QList<TStatusPanel> &panels = Form->StatusBar1->panels();
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels[0].Width, 250);
    QCOMPARE(panels[0].Style, psText);
    QVERIFY(panels[0].Text.isEmpty());
    QCOMPARE(panels[1].Style, psOwnerDraw);
    QCOMPARE(Form->StatusBar1->height(), 19);
    QCOMPARE(Form->ProRect, TRect::fromQRect(Form->StatusBar1->panelRect(1)));
    QCOMPARE(Form->ProRect.Left, 251);
    QCOMPARE(BarPixelsOnScreen(), 0);
}

void TMainFormTest::repaintsOnlyWhatTheNewValueNeeds_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // True where the new bar is shorter than the old one: the leftover columns to its right go
    // away only if the background is painted again. A bar of equal or greater length covers the
    // old one, so drawing over it is enough.
    QTest::addColumn<bool>("whole");

    QTest::newRow("30 then 60: drawn over") << 30 << 60 << false;
    QTest::newRow("same value: drawn over itself") << 60 << 60 << false;
    QTest::newRow("0 then 100: drawn over") << 0 << 100 << false;
    QTest::newRow("60 then 30: whole bar") << 60 << 30 << true;
    QTest::newRow("60 then 0: whole bar") << 60 << 0 << true;
    QTest::newRow("100 then 99: whole bar") << 100 << 99 << true;
}

void TMainFormTest::repaintsOnlyWhatTheNewValueNeeds()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, whole);
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Send(before);
    // Lets paints left over from the first value happen now, before the recorder starts to listen.
    QCoreApplication::processEvents();

    TPaintRecorder paints;
    Form->StatusBar1->installEventFilter(&paints);
    Send(after);
    // No events are processed between Send and this line, so the recorder holds just the paints
    // made inside the call. A shrinking bar therefore has to be repainted at once, not by a later
    // paint event.
    Form->StatusBar1->removeEventFilter(&paints);

    const QRect bar = ExpectedBar(Form->ProRect, after);
    if (whole) {
        QCOMPARE(paints.Regions.size(), 1);
        QVERIFY(paints.Regions.first().contains(Form->StatusBar1->rect()));
    } else {
        // Drawing over may come without a paint event or with one, but that one must stay inside
        // the new bar.
        QVERIFY(paints.Regions.size() <= 1);
        for (const QRegion &region : paints.Regions)
            QVERIFY(region.subtracted(bar).isEmpty());
    }
    QCOMPARE(Form->ProStatus, after);
    const QImage shot = Screen();
    // This count covers the whole status bar and the next one the expected rectangle. Both being
    // equal to its area means that the bar is completely filled and that no navy lies outside it.
    QCOMPARE(NavyPixels(shot, shot.rect()), bar.width() * bar.height());
    if (!bar.isEmpty())
        QCOMPARE(NavyPixels(shot, bar), bar.width() * bar.height());
}

void TMainFormTest::barFollowsTheWorkedExample()
{
    QImage canvas(700, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    Form->ProStatus = 33;
    {
        // The inner scope ends the painter before the canvas is read.
        QPainter painter(&canvas);
        Form->StatusBar1DrawPanel(Form->StatusBar1, 1, QRect(QPoint(250, 3), QPoint(599, 16)),
                                  &painter);
    }
    // X2 = 250 + 350 * 33 div 100 = 365: columns 250 to 364, rows 3 to 16.
    const QRect expected(QPoint(250, 3), QPoint(364, 16));
    QCOMPARE(NavyPixels(canvas, canvas.rect()), expected.width() * expected.height());
    QCOMPARE(NavyPixels(canvas, expected), expected.width() * expected.height());
    // The inclusive corner (599, 16) is stored as the exclusive edges 600 and 17.
    QCOMPARE(Form->ProRect, (TRect{250, 3, 600, 17}));
}

void TMainFormTest::valuesOutsideRangeStayInsidePanel_data()
{
    QTest::addColumn<qint64>("wParam");
    // ProStatus keeps the value as received, even out of range; the limit applies to the drawn
    // bar.
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("shown");

    QTest::newRow("just below") << qint64(-1) << -1 << 0;
    QTest::newRow("just above") << qint64(101) << 101 << 100;
    // Multiplied by the panel's width, this value no longer fits into 32 bits; a wrapped product
    // could draw a bar of the wrong length.
    QTest::newRow("far above: product beyond 32 bits") << qint64(INT_MAX) << INT_MAX << 100;
    QTest::newRow("far below: product beyond 32 bits") << qint64(INT_MIN) << INT_MIN << 0;
    // The low 32 bits are 0x32, which is 50.
    QTest::newRow("high bits of WParam ignored") << Q_INT64_C(0x700000032) << 50 << 50;
    QTest::newRow("low 32 bits read signed") << Q_INT64_C(0xFFFFFFFF) << -1 << 0;
}

void TMainFormTest::valuesOutsideRangeStayInsidePanel()
{
    QFETCH(qint64, wParam);
    QFETCH(int, kept);
    QFETCH(int, shown);
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    // Starts with a visible bar, so the rows that expect an empty panel also show that the old bar
    // is removed.
    Send(30);
    QCOMPARE(SendMessage(Form.get(), WM_USER, wParam, Q_INT64_C(0x7777)), qint64(0));
    QCOMPARE(Form->ProStatus, kept);

    const QRect bar = ExpectedBar(Form->ProRect, shown);
    const QImage shot = Screen();
    QCOMPARE(NavyPixels(shot, shot.rect()), bar.width() * bar.height());
    // After a full repaint just the same: the bar never leaves its panel.
    Form->StatusBar1->repaint();
    QCOMPARE(BarPixelsOnScreen(), bar.width() * bar.height());
}

void TMainFormTest::messageBeforeFirstPaintWaitsForIt()
{
    TPaintRecorder paints;
    Form->StatusBar1->installEventFilter(&paints);
    Send(60);
    QCOMPARE(Form->ProStatus, 60);
    QCOMPARE(Form->ProRect, TRect());
    // With no panel rectangle known yet, the message may only store its value; the first paint
    // then draws the bar from it.
    QVERIFY(paints.Regions.isEmpty());
    Form->StatusBar1->removeEventFilter(&paints);

    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    const QRect bar = ExpectedBar(Form->ProRect, 60);
    QVERIFY(!bar.isEmpty());
    QCOMPARE(BarPixelsOnScreen(), bar.width() * bar.height());
}

void TMainFormTest::resizeKeepsThePercentage()
{
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Send(50);
    const TRect narrow = Form->ProRect;
    Form->resize(Form->width() + 300, Form->height());
    // ProRect changes when the panel is drawn at its new size, which needs the event loop, hence
    // the check with retries.
    QTRY_VERIFY(Form->ProRect.Right == narrow.Right + 300);
    const QRect bar = ExpectedBar(Form->ProRect, 50);
    QCOMPARE(BarPixelsOnScreen(), bar.width() * bar.height());
}

void TMainFormTest::messagesFromOtherThreads()
{
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    qint64 sentResult = -1;
    TMainForm *target = Form.get();
    QThread *sender = QThread::create([target, &sentResult] {
        for (int value = 10; value <= 70; value += 10)
            PostMessage(target, WM_USER, value, 0);
        // Sent after the seven posted values and expected to be handled after them: had it
        // overtaken them, ProStatus would end at 70, not 40.
        sentResult = SendMessage(target, WM_USER, 40, 0);
    });
    sender->start();
    // The sender's last call waits for this thread to handle its message, so a blocking wait on
    // the thread here would leave both stuck. The retry loop keeps handling events.
    QTRY_VERIFY(sender->isFinished());
    delete sender;
    QCOMPARE(sentResult, qint64(0));
    QCOMPARE(Form->ProStatus, 40);
    const QRect bar = ExpectedBar(Form->ProRect, 40);
    QCOMPARE(BarPixelsOnScreen(), bar.width() * bar.height());
}

void TMainFormTest::busCallsSetTheBar()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    QVERIFY(exportOnSessionBus(Form.get()));
    // The order makes the bar grow, shrink and grow again, so both ways of repainting are used.
    for (const int value : {0, 30, 60, 30, 100}) {
        QCOMPARE(CallOverBus(value, 12345), QStringLiteral("(int64 0,)"));
        QCOMPARE(Form->ProStatus, value);
        const QRect bar = ExpectedBar(Form->ProRect, value);
        QCOMPARE(BarPixelsOnScreen(), bar.width() * bar.height());
    }
    // 100 fills the whole panel.
    const QRect panel = ToQRect(Form->ProRect);
    QCOMPARE(NavyPixels(Screen(), panel), panel.width() * panel.height());
}

void TMainFormTest::secondCopyRunsWithoutTheName()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus");
    // This window takes the name first, so the program started below finds it in use and has to go
    // on without it.
    QVERIFY(exportOnSessionBus(Form.get()));

    QString errors;
    QVERIFY2(ProgramKeepsRunning(QProcessEnvironment(), &errors), qPrintable(errors));

    // The name stayed ours: the call reaches this window.
    QCOMPARE(CallOverBus(70, 0), QStringLiteral("(int64 0,)"));
    QCOMPARE(Form->ProStatus, 70);
}

void TMainFormTest::runsQuietlyWithoutASessionBus()
{
    QProcessEnvironment noBus;
    // A well-formed address with no socket behind it makes the connection fail. Merely removing
    // the variable could still let the D-Bus library find a default bus.
    noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 QStringLiteral("unix:path=/nonexistent/knautscher-bus"));
    QString errors;
    QVERIFY2(ProgramKeepsRunning(noBus, &errors), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("bus"), Qt::CaseInsensitive), qPrintable(errors));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_ProgressPanel.moc"
