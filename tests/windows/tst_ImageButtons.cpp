// The image buttons under input routed through the window, as real mouse input is: a press
// hides the released picture, and its moves and release must still reach the pair.
#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include "MainFormFixture.h"
#include "ModalDriver.h"
#include "TestMain.h"

namespace {

struct TPair {
    TImage *Released;
    TImage *Pressed;
    bool *Flag;
};

enum TLook { ReleasedLook, PressedLook, NoLook };

// The released picture lies above the pressed one, so it is seen whenever it is shown.
TLook Seen(const TPair &p)
{
    if (p.Released->isVisibleTo(p.Released->parentWidget()))
        return ReleasedLook;
    return p.Pressed->isVisibleTo(p.Pressed->parentWidget()) ? PressedLook : NoLook;
}

} // namespace

class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void exitClickAsksWithTheButtonUp();
    void lostReleaseLeavesThePairDown();
    void pressedPictureLeftDownStillClicks_data();
    void pressedPictureLeftDownStillClicks();

private:
    TPair Pair(const QString &name);
    QList<TPair> AllPairs();
    QPoint InWindow(TImage *picture, int X, int Y) const;
};

TPair TMainFormTest::Pair(const QString &name)
{
    if (name == QStringLiteral("Ende"))
        return {Form->EndeBtn, Form->EndeBtnDown, &Form->EndeBtnPressed};
    if (name == QStringLiteral("ueber"))
        return {Form->ueberbtn, Form->ueberBtn2, &Form->ueberbtnPressed};
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    return {Form->GoBtn1, Form->GoBtn1Down, &Form->GoBtn1Pressed};
}

QList<TPair> TMainFormTest::AllPairs()
{
    return {{Form->EndeBtn, Form->EndeBtnDown, &Form->EndeBtnPressed},
            {Form->ueberbtn, Form->ueberBtn2, &Form->ueberbtnPressed},
            {Form->GoBtn1, Form->GoBtn1Down, &Form->GoBtn1Pressed}};
}

QPoint TMainFormTest::InWindow(TImage *picture, int X, int Y) const
{
    return picture->mapTo(Form.get(), QPoint(X, Y));
}

void TMainFormTest::stateTable_data()
{
    // Steps, separated by ";": "P<button> x,y" press, "M x,y" move, "R<button> x,y" release,
    // "B<button> x,y" release while a modal box blocks the window, so that it never arrives,
    // each followed by the state it leads to: U up, I held inside, O held outside. Clicks
    // count those of both pictures.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("clicks");
    const QList<std::pair<const char *, const char *>> scenarios = {
        {"move with no button held", "M 50,15 U; M -30,15 U; M 50,15 U"},
        {"press and release inside", "PL 50,15 I; RL 50,15 U"},
        {"out and back in, released inside", "PL 50,15 I; M -30,15 O; M 60,20 I; RL 60,20 U"},
        {"released outside", "PL 50,15 I; M -30,15 O; RL -30,15 U"},
        {"edges: last pixels inside", "PL 0,0 I; M 100,29 I; M 0,29 I; RL 100,29 U"},
        {"edges: one past is outside", "PL 50,15 I; M 101,15 O; M 50,15 I; M 50,30 O; M 50,15 I;"
                                       " M -1,15 O; M 50,15 I; M 50,-1 O; RL 50,-1 U"},
        {"released one past the edge", "PL 50,15 I; RL 101,15 U"},
        {"right button shows pressed, never clicks", "PR 50,15 I; M -30,15 O; M 50,15 I; RR 50,15 U"},
        {"middle button shows pressed, never clicks", "PM 50,15 I; RM 50,15 U"},
        {"release lost to a modal box, then a click on the pressed picture",
         "PL 50,15 I; BL 50,15 I; PL 50,15 I; RL 50,15 U"},
    };
    const int clicks[] = {0, 1, 1, 0, 1, 0, 0, 0, 0, 1};
    for (const char *name : {"Ende", "ueber", "Go"})
        for (int i = 0; i < scenarios.size(); ++i)
            QTest::addRow("%s: %s", name, scenarios[i].first)
                << QStringLiteral("%1|%2").arg(QLatin1String(name), QLatin1String(scenarios[i].second))
                << clicks[i];
}

void TMainFormTest::stateTable()
{
    QFETCH(QString, steps);
    QFETCH(int, clicks);
    const QString name = steps.section(QLatin1Char('|'), 0, 0);
    const TPair p = Pair(name);
    QSignalSpy clickSpy(p.Released, &TImage::Click);
    QSignalSpy pressedClickSpy(p.Pressed, &TImage::Click);
    TModalDriver driver;  // answers what a click starts: Cancel to the close question, OK else
    if (name == QStringLiteral("Ende"))
        for (int i = 0; i < clicks; ++i)
            driver.PlanCancel();

    QWindow *window = Form->windowHandle();
    const QList<TPair> others = [&] {
        QList<TPair> l;
        for (const TPair &o : AllPairs())
            if (o.Released != p.Released)
                l << o;
        return l;
    }();
    for (const QString &step : steps.section(QLatin1Char('|'), 1).split(QLatin1Char(';'))) {
        const QStringList parts = step.trimmed().split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        const QStringList xy = parts[1].split(QLatin1Char(','));
        const QPoint at = InWindow(p.Released, xy[0].toInt(), xy[1].toInt());
        const QChar kind = parts[0][0];
        const Qt::MouseButton button = parts[0].size() < 2 ? Qt::NoButton
            : parts[0][1] == QLatin1Char('L')               ? Qt::LeftButton
            : parts[0][1] == QLatin1Char('R')               ? Qt::RightButton
                                                            : Qt::MiddleButton;
        if (kind == QLatin1Char('P')) {
            QTest::mousePress(window, button, {}, at);
        } else if (kind == QLatin1Char('R')) {
            QTest::mouseRelease(window, button, {}, at);
        } else if (kind == QLatin1Char('B')) {
            QDialog box(Form.get());
            box.setWindowModality(Qt::ApplicationModal);
            driver.Leave(&box);
            box.show();
            QTest::mouseRelease(window, button, {}, at);
            box.hide();
        } else {
            QTest::mouseMove(window, at);
        }

        const QChar state = parts[2][0];
        const bool held = state != QLatin1Char('U');
        QVERIFY2(Seen(p) == (state == QLatin1Char('I') ? PressedLook : ReleasedLook),
                 qPrintable(step));
        QVERIFY2(*p.Flag == held, qPrintable(step));
        for (const TPair &o : others) {
            QVERIFY2(Seen(o) == ReleasedLook, qPrintable(step));
            QVERIFY2(!*o.Flag, qPrintable(step));
        }
    }
    QCOMPARE(clickSpy.count() + pressedClickSpy.count(), clicks);
    if (name == QStringLiteral("Ende"))
        QCOMPARE(driver.Seen.size(), clicks);
    QVERIFY(Form->isVisible());
}

// The released picture is back before the question shows; Cancel keeps the window, OK closes.
void TMainFormTest::exitClickAsksWithTheButtonUp()
{
    TModalDriver driver;
    bool upWhenAsked = false;
    driver.OnShow = [&] {
        upWhenAsked = Seen(Pair(QStringLiteral("Ende"))) == ReleasedLook && !Form->EndeBtnPressed;
    };
    driver.PlanCancel();
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(Form->EndeBtn, 50, 15));
    QVERIFY(upWhenAsked);
    QVERIFY(Form->isVisible());
    QCOMPARE(driver.Seen.size(), 1);
    QCOMPARE(driver.Seen.first().Caption, QStringLiteral("Programm beenden"));

    driver.PlanOk();
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(Form->EndeBtn, 50, 15));
    QCOMPARE(driver.Seen.size(), 2);
    QVERIFY(!Form->isVisible());
}

// A release that never reaches the window (another program grabbed the pointer meanwhile):
// the next move comes with no button held; the pair stays down and ignores the pointer.
void TMainFormTest::lostReleaseLeavesThePairDown()
{
    QWindow *window = Form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(Form->EndeBtn, 50, 15));
    for (const QPoint &at : {InWindow(Form->EndeBtn, -30, 15), InWindow(Form->EndeBtn, 50, 15)}) {
        QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QCOMPARE(Seen(Pair(QStringLiteral("Ende"))), PressedLook);
        QVERIFY(Form->EndeBtnPressed);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(Form->EndeBtn, -30, 15));
    QCOMPARE(Seen(Pair(QStringLiteral("Ende"))), PressedLook);
}

void TMainFormTest::pressedPictureLeftDownStillClicks_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Ende") << QStringLiteral("Ende");
    QTest::newRow("ueber") << QStringLiteral("ueber");
    QTest::newRow("Go") << QStringLiteral("Go");
}

// Should a press ever end without its release reaching the pair, the pressed picture stays
// seen; a click on it still works the button and brings the pair up.
void TMainFormTest::pressedPictureLeftDownStillClicks()
{
    QFETCH(QString, name);
    const TPair p = Pair(name);
    p.Pressed->show();
    p.Released->hide();
    *p.Flag = true;
    TModalDriver driver;
    if (name == QStringLiteral("Ende"))
        driver.PlanCancel();  // the close question
    else if (name == QStringLiteral("Go"))
        driver.PlanOk();  // the box of the run with nothing loaded
    else
        driver.PlanCloseButton();  // the information dialog
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(p.Pressed, 50, 15));
    QCOMPARE(Seen(p), ReleasedLook);
    QVERIFY(!*p.Flag);
    QVERIFY(Form->isVisible());
    QCOMPARE(driver.Seen.size(), 1);
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_ImageButtons.moc"
