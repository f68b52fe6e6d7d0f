/*
 * Checks how description strings turn into status bar panels, where those panels land, and when an
 * owner-drawn one is handed out for painting. The description cases run from a data table and are
 * read back through a second bar. The geometry and painting cases share one two-panel layout, ask
 * panelRect for positions and listen to drawPanel, which they provoke by grabbing the bar into an
 * image or repainting a chosen rectangle.
 */
#include <QPainter>
#include <QSizeGrip>
#include <QtTest>

#include "StatusBar.h"

namespace {

// Panel 0 is text and panel 1 owner-drawn, so 1 is the index drawPanel has to report. The 250
// fixes where the second panel starts.
const QStringList TwoPanels = {QStringLiteral("250 psText pbLowered"),
                               QStringLiteral("50 psOwnerDraw pbLowered")};

struct TDrawCall
{
    int panel;
    QRect rect;
};

}

Q_DECLARE_METATYPE(TStatusPanel)

class TStatusBarTest : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsBecomePanels_data();
    void descriptionsBecomePanels();
    void panelsSitSideBySideAndLastReachesEnd_data();
    void panelsSitSideBySideAndLastReachesEnd();
    void ownerDrawnPanelIsPaintedThroughSignal();
    void paintTouchingOnlyTextPanelSkipsOwnerDraw();
};

void TStatusBarTest::descriptionsBecomePanels_data()
{
    // Enum values travel as int, so their columns need no metatype and the test body casts before
    // comparing.
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("bevel");
    QTest::addColumn<QString>("text");

    QTest::newRow("text panel") << "250 psText pbLowered" << 250 << int(psText) << int(pbLowered)
                                << "";
    QTest::newRow("owner drawn") << "50 psOwnerDraw pbLowered" << 50 << int(psOwnerDraw)
                                 << int(pbLowered) << "";
    // Everything after the bevel word is text, inner space included.
    QTest::newRow("raised with text") << "80 psText pbRaised Bereit jetzt" << 80 << int(psText)
                                      << int(pbRaised) << "Bereit jetzt";
    // "Hallo" stands where a bevel could, is none, and so becomes the text while the bevel stays
    // pbLowered.
    QTest::newRow("bevel left out") << "120 psText Hallo" << 120 << int(psText) << int(pbLowered)
                                    << "Hallo";
    QTest::newRow("no bevel") << "10 psOwnerDraw pbNone" << 10 << int(psOwnerDraw) << int(pbNone)
                              << "";
    QTest::newRow("bad width keeps default") << "breit psText" << 50 << int(psText)
                                             << int(pbLowered) << "";
    QTest::newRow("negative width keeps default") << "-5 psText" << 50 << int(psText)
                                                  << int(pbLowered) << "";
    QTest::newRow("empty") << "" << 50 << int(psText) << int(pbLowered) << "";
}

void TStatusBarTest::descriptionsBecomePanels()
{
    QFETCH(QString, description);
    TStatusBar bar;
    bar.setPanels(QStringList{description});
    QCOMPARE(bar.panels().size(), 1);
    const TStatusPanel &panel = bar.panels().first();
    QTEST(panel.Width, "width");
    QTEST(int(panel.Style), "style");
    QTEST(int(panel.Bevel), "bevel");
    QTEST(panel.Text, "text");

    // What it reads back describes the same panel.
    TStatusBar copy;
    // Descriptions are compared with each other, not with the input: "-5 psText" yields width 50,
    // so it can't come back word for word.
    copy.setPanels(bar.panelDescriptions());
    QCOMPARE(copy.panelDescriptions(), bar.panelDescriptions());
}

void TStatusBarTest::panelsSitSideBySideAndLastReachesEnd_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<bool>("grip");
    QTest::newRow("design width, grip") << 622 << true;
    QTest::newRow("wide, grip") << 1000 << true;
    QTest::newRow("design width, no grip") << 622 << false;
}

void TStatusBarTest::panelsSitSideBySideAndLastReachesEnd()
{
    QFETCH(int, barWidth);
    QFETCH(bool, grip);
    QWidget window;
    auto *bar = new TStatusBar(&window);
    bar->setSizeGripEnabled(grip);
    bar->setPanels(TwoPanels);
    bar->setGeometry(0, 0, barWidth, 19);
    window.resize(barWidth, 19);
    window.show();
    // The grip's width is read below, so the window has to be shown and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect text = bar->panelRect(0);
    const QRect progress = bar->panelRect(1);
    // Inside lowered bevels: rows 3 to 16 of a 19-pixel bar.
    QCOMPARE(text.top(), 3);
    QCOMPARE(text.bottom(), 16);
    QCOMPARE(progress.top(), text.top());
    QCOMPARE(progress.bottom(), text.bottom());
    QCOMPARE(text.left(), 1);
    // QRect::right() is the last column inside, so panel 0 keeps within columns 0 to 249. Panel 1
    // starts at 250 and its bevel takes one pixel, hence 251.
    QVERIFY(text.right() < 250);
    QCOMPARE(progress.left(), 251);
    // The last panel ignores its own width and runs to the grip or to the end.
    const int end = grip ? barWidth - bar->findChild<QSizeGrip *>()->width() : barWidth;
    // Without a grip a 622-pixel bar has 621 as its last column, so right() may be 619 to 621.
    QVERIFY(progress.right() >= end - 3);
    QVERIFY(progress.right() < end);
    // An index past the last panel gives a null rectangle.
    QCOMPARE(bar->panelRect(2), QRect());
}

void TStatusBarTest::ownerDrawnPanelIsPaintedThroughSignal()
{
    TStatusBar bar;
    // With no grip laid over the right end, the corner pixels sampled below show the panel itself.
    bar.setSizeGripEnabled(false);
    bar.setPanels(TwoPanels);
    bar.resize(622, 19);
    QList<TDrawCall> calls;
    connect(&bar, &TStatusBar::drawPanel,
            [&](TStatusBar *sender, int panel, const QRect &rect, QPainter *painter) {
                // A failing QCOMPARE returns only from this lambda; the call then goes unrecorded
                // and the size check below fails as well.
                QCOMPARE(sender, &bar);
                calls.append({panel, rect});
                painter->fillRect(rect, QColor(0, 0, 128));
            });
    // grab() paints before it returns and needs no shown window, so calls is complete on the next
    // line.
    const QImage shot = bar.grab().toImage();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().panel, 1);
    QCOMPARE(calls.first().rect, bar.panelRect(1));
    const QRect drawn = bar.panelRect(1);
    // Sampling the image at widget coordinates relies on a device pixel ratio of 1.
    QCOMPARE(shot.pixelColor(drawn.topLeft()), QColor(0, 0, 128));
    QCOMPARE(shot.pixelColor(drawn.bottomRight()), QColor(0, 0, 128));
    // The painter is clipped to the panel: the bevel around it stays.
    QVERIFY(shot.pixelColor(drawn.topLeft() - QPoint(1, 1)) != QColor(0, 0, 128));
    QVERIFY(shot.pixelColor(drawn.bottomRight() + QPoint(1, 1)) != QColor(0, 0, 128));
}

void TStatusBarTest::paintTouchingOnlyTextPanelSkipsOwnerDraw()
{
    QWidget window;
    auto *bar = new TStatusBar(&window);
    bar->setPanels(TwoPanels);
    bar->setGeometry(0, 0, 622, 19);
    window.resize(622, 19);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int draws = 0;
    // Connected only after the window is exposed, so the paints of its first showing aren't
    // counted.
    connect(bar, &TStatusBar::drawPanel, [&draws] { ++draws; });
    // repaint() paints at once, so the counter can be read straight after. Columns 10 to 109 lie
    // in panel 0; 300 to 309 below lie in panel 1.
    bar->repaint(QRect(10, 5, 100, 5));
    QCOMPARE(draws, 0);
    bar->repaint(QRect(300, 5, 10, 5));
    QCOMPARE(draws, 1);
}

QTEST_MAIN(TStatusBarTest)
#include "tst_StatusBar.moc"
