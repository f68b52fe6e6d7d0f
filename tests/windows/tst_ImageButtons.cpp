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
TLook Seen(const TPair &P)
{
    if (P.Released->isVisibleTo(P.Released->parentWidget()))
        return ReleasedLook;
    return P.Pressed->isVisibleTo(P.Pressed->parentWidget()) ? PressedLook : NoLook;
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
    TPair Pair(const QString &Name);
    QList<TPair> AllPairs();
    QPoint InWindow(TImage *Picture, int X, int Y) const;
};

TPair TMainFormTest::Pair(const QString &Name)
{
    if (Name == QStringLiteral("Ende"))
        return {Form->EndeBtn, Form->EndeBtnDown, &Form->EndeBtnPressed};
    if (Name == QStringLiteral("ueber"))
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

QPoint TMainFormTest::InWindow(TImage *Picture, int X, int Y) const
{
    return Picture->mapTo(Form.get(), QPoint(X, Y));
}

void TMainFormTest::stateTable_data()
{
    // Steps, separated by ";": "P<button> x,y" press, "M x,y" move, "R<button> x,y" release,
    // "B<button> x,y" release while a modal box blocks the window, so that it never arrives,
    // each followed by the state it leads to: U up, I held inside, O held outside. Clicks
    // count those of both pictures.
    QTest::addColumn<QString>("Steps");
    QTest::addColumn<int>("Clicks");
    const QList<std::pair<const char *, const char *>> Scenarios = {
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
    const int Clicks[] = {0, 1, 1, 0, 1, 0, 0, 0, 0, 1};
    for (const char *Name : {"Ende", "ueber", "Go"})
        for (int I = 0; I < Scenarios.size(); ++I)
            QTest::addRow("%s: %s", Name, Scenarios[I].first)
                << QStringLiteral("%1|%2").arg(QLatin1String(Name), QLatin1String(Scenarios[I].second))
                << Clicks[I];
}

void TMainFormTest::stateTable()
{
    QFETCH(QString, Steps);
    QFETCH(int, Clicks);
    const QString Name = Steps.section(QLatin1Char('|'), 0, 0);
    const TPair P = Pair(Name);
    QSignalSpy ClickSpy(P.Released, &TImage::Click);
    QSignalSpy PressedClickSpy(P.Pressed, &TImage::Click);
    TModalDriver Driver;  // answers what a click starts: Cancel to the close question, OK else
    if (Name == QStringLiteral("Ende"))
        for (int I = 0; I < Clicks; ++I)
            Driver.PlanCancel();

    QWindow *Window = Form->windowHandle();
    const QList<TPair> Others = [&] {
        QList<TPair> L;
        for (const TPair &O : AllPairs())
            if (O.Released != P.Released)
                L << O;
        return L;
    }();
    for (const QString &Step : Steps.section(QLatin1Char('|'), 1).split(QLatin1Char(';'))) {
        const QStringList Parts = Step.trimmed().split(QLatin1Char(' '));
        QCOMPARE(Parts.size(), 3);
        const QStringList Xy = Parts[1].split(QLatin1Char(','));
        const QPoint At = InWindow(P.Released, Xy[0].toInt(), Xy[1].toInt());
        const QChar Kind = Parts[0][0];
        const Qt::MouseButton Button = Parts[0].size() < 2 ? Qt::NoButton
            : Parts[0][1] == QLatin1Char('L')               ? Qt::LeftButton
            : Parts[0][1] == QLatin1Char('R')               ? Qt::RightButton
                                                            : Qt::MiddleButton;
        if (Kind == QLatin1Char('P')) {
            QTest::mousePress(Window, Button, {}, At);
        } else if (Kind == QLatin1Char('R')) {
            QTest::mouseRelease(Window, Button, {}, At);
        } else if (Kind == QLatin1Char('B')) {
            QDialog Box(Form.get());
            Box.setWindowModality(Qt::ApplicationModal);
            Driver.Leave(&Box);
            Box.show();
            QTest::mouseRelease(Window, Button, {}, At);
            Box.hide();
        } else {
            QTest::mouseMove(Window, At);
        }

        const QChar State = Parts[2][0];
        const bool Held = State != QLatin1Char('U');
        QVERIFY2(Seen(P) == (State == QLatin1Char('I') ? PressedLook : ReleasedLook),
                 qPrintable(Step));
        QVERIFY2(*P.Flag == Held, qPrintable(Step));
        for (const TPair &O : Others) {
            QVERIFY2(Seen(O) == ReleasedLook, qPrintable(Step));
            QVERIFY2(!*O.Flag, qPrintable(Step));
        }
    }
    QCOMPARE(ClickSpy.count() + PressedClickSpy.count(), Clicks);
    if (Name == QStringLiteral("Ende"))
        QCOMPARE(Driver.Seen.size(), Clicks);
    QVERIFY(Form->isVisible());
}

// The released picture is back before the question shows; Cancel keeps the window, OK closes.
void TMainFormTest::exitClickAsksWithTheButtonUp()
{
    TModalDriver Driver;
    bool UpWhenAsked = false;
    Driver.OnShow = [&] {
        UpWhenAsked = Seen(Pair(QStringLiteral("Ende"))) == ReleasedLook && !Form->EndeBtnPressed;
    };
    Driver.PlanCancel();
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(Form->EndeBtn, 50, 15));
    QVERIFY(UpWhenAsked);
    QVERIFY(Form->isVisible());
    QCOMPARE(Driver.Seen.size(), 1);
    QCOMPARE(Driver.Seen.first().Caption, QStringLiteral("Programm beenden"));

    Driver.PlanOk();
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(Form->EndeBtn, 50, 15));
    QCOMPARE(Driver.Seen.size(), 2);
    QVERIFY(!Form->isVisible());
}

// A release that never reaches the window (another program grabbed the pointer meanwhile):
// the next move comes with no button held; the pair stays down and ignores the pointer.
void TMainFormTest::lostReleaseLeavesThePairDown()
{
    QWindow *Window = Form->windowHandle();
    QTest::mousePress(Window, Qt::LeftButton, {}, InWindow(Form->EndeBtn, 50, 15));
    for (const QPoint &At : {InWindow(Form->EndeBtn, -30, 15), InWindow(Form->EndeBtn, 50, 15)}) {
        QMouseEvent Move(QEvent::MouseMove, At, Window->mapToGlobal(At), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window, &Move);
        QCOMPARE(Seen(Pair(QStringLiteral("Ende"))), PressedLook);
        QVERIFY(Form->EndeBtnPressed);
    }
    QTest::mouseRelease(Window, Qt::LeftButton, {}, InWindow(Form->EndeBtn, -30, 15));
    QCOMPARE(Seen(Pair(QStringLiteral("Ende"))), PressedLook);
}

void TMainFormTest::pressedPictureLeftDownStillClicks_data()
{
    QTest::addColumn<QString>("Name");
    QTest::newRow("Ende") << QStringLiteral("Ende");
    QTest::newRow("ueber") << QStringLiteral("ueber");
    QTest::newRow("Go") << QStringLiteral("Go");
}

// Should a press ever end without its release reaching the pair, the pressed picture stays
// seen; a click on it still works the button and brings the pair up.
void TMainFormTest::pressedPictureLeftDownStillClicks()
{
    QFETCH(QString, Name);
    const TPair P = Pair(Name);
    P.Pressed->show();
    P.Released->hide();
    *P.Flag = true;
    TModalDriver Driver;
    if (Name == QStringLiteral("Ende"))
        Driver.PlanCancel();  // the close question
    else if (Name == QStringLiteral("Go"))
        Driver.PlanOk();  // the box of the run with nothing loaded
    else
        Driver.PlanCloseButton();  // the information dialog
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, InWindow(P.Pressed, 50, 15));
    QCOMPARE(Seen(P), ReleasedLook);
    QVERIFY(!*P.Flag);
    QVERIFY(Form->isVisible());
    QCOMPARE(Driver.Seen.size(), 1);
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_ImageButtons.moc"
