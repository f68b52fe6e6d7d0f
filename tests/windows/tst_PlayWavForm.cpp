/*
 * Checks the sound dialog's layout, its focus order and the ways it can end, sending key presses
 * and clicks to the window. Because exec() blocks, the modal tests queue their input on a zero
 * timer beforehand, and a second timer ends the dialog with stillOpen if the input left it open.
 * That value, 99, differs from QDialog's Accepted and Rejected, so the return of exec() tells both
 * whether the dialog closed by itself and how.
 */
#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "MediaPlayer.h"
#include "PlayWavFUnit.h"

class TestPlayWavForm : public QObject
{
    Q_OBJECT

private slots:
    void layoutAsDescribed();
    void opensCentredWithThePlayerFirstInTabOrder();
    void onlyOkAndTheCloseButtonEndIt_data();
    void onlyOkAndTheCloseButtonEndIt();
    void everyShowingStartsOnThePlayer_data();
    void everyShowingStartsOnThePlayer();
};

void TestPlayWavForm::layoutAsDescribed()
{
    TPlayWavForm form;
    QCOMPARE(form.windowTitle(), QString("WAV-Datei abspielen..."));
    QCOMPARE(form.size(), QSize(308, 87));
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags()
              & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    QCOMPARE(form.MediaPlayer1->geometry(), QRect(16, 8, 253, 30));
    QCOMPARE(form.BitBtn1->geometry(), QRect(97, 56, 113, 25));
    QCOMPARE(form.BitBtn1->text(), QString("OK"));
    QVERIFY(form.BitBtn1->isDefault());
    QVERIFY(!form.BitBtn1->icon().isNull());
    QCOMPARE(form.MediaPlayer1->Mode(), mpNotReady);
    QVERIFY(form.MediaPlayer1->FileName().isEmpty());
}

void TestPlayWavForm::opensCentredWithThePlayerFirstInTabOrder()
{
    // This window sits near the screen's corner, so a form placed relative to it would miss the
    // centre checked below.
    QWidget elsewhere;
    elsewhere.setGeometry(10, 10, 200, 100);
    elsewhere.show();
    TPlayWavForm form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QPoint centre = form.screen()->availableGeometry().center();
    // One pixel off in both directions adds up to 2, which leaves room for rounding when halving
    // odd sizes.
    QVERIFY2((form.frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QString("centre %1,%2").arg(form.frameGeometry().center().x())
                            .arg(form.frameGeometry().center().y())));
    QCOMPARE(QApplication::focusWidget(), form.MediaPlayer1);
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.BitBtn1);
    // The second Tab wraps round to the player, which shows that the player and OK are the only
    // stops in the tab order.
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.MediaPlayer1);
}

enum class TEnding { EnterKey, OkClick, CloseButton, EscapeKey };

void TestPlayWavForm::onlyOkAndTheCloseButtonEndIt_data()
{
    QTest::addColumn<TEnding>("ending");
    QTest::addColumn<int>("result");  // -1: still open, closed by the test afterwards
    QTest::newRow("Enter presses OK") << TEnding::EnterKey << int(QDialog::Accepted);
    QTest::newRow("OK clicked") << TEnding::OkClick << int(QDialog::Accepted);
    QTest::newRow("title bar close button") << TEnding::CloseButton << int(QDialog::Rejected);
    QTest::newRow("Escape does not close") << TEnding::EscapeKey << -1;
}

void TestPlayWavForm::onlyOkAndTheCloseButtonEndIt()
{
    QFETCH(TEnding, ending);
    QFETCH(int, result);
    constexpr int stillOpen = 99;

    TPlayWavForm form;
    // A failed QVERIFY returns from this lambda only; the timer below still ends the dialog. The
    // wait for activation counts against that timer's 500 ms, as both start before exec().
    QTimer::singleShot(0, &form, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWindow *window = form.windowHandle();
        switch (ending) {
        case TEnding::EnterKey: QTest::keyClick(window, Qt::Key_Return); break;
        case TEnding::EscapeKey: QTest::keyClick(window, Qt::Key_Escape); break;
        case TEnding::OkClick:
            QTest::mouseClick(window, Qt::LeftButton, {},
                              form.BitBtn1->mapTo(&form, form.BitBtn1->rect().center()));
            break;
        case TEnding::CloseButton: window->close(); break;
        }
    });
    // Whatever the keys did, the dialog ends here.
    QTimer::singleShot(500, &form, [&] {
        if (form.isVisible())
            form.done(stillOpen);
    });
    const int ended = form.exec();
    // The Escape row holds -1, which becomes 99 here: the test passes when the fallback timer had
    // to close the dialog.
    QCOMPARE(ended, result == -1 ? stillOpen : result);
}

enum class TFirstEnding { OkClicked, TabThenSpaceOnOk, OkFocusedThenCloseButton, EnterKey };
Q_DECLARE_METATYPE(TFirstEnding)

void TestPlayWavForm::everyShowingStartsOnThePlayer_data()
{
    QTest::addColumn<TFirstEnding>("firstEnding");
    QTest::newRow("after a click on OK") << TFirstEnding::OkClicked;
    QTest::newRow("after Tab to OK and Space") << TFirstEnding::TabThenSpaceOnOk;
    QTest::newRow("after the close button with OK focused")
        << TFirstEnding::OkFocusedThenCloseButton;
    QTest::newRow("after Enter on the player") << TFirstEnding::EnterKey;
}

// The dialog is one object shown again and again: what had the focus when it closed must not
// have it when it opens next, or the space bar presses OK instead of the player's button.
void TestPlayWavForm::everyShowingStartsOnThePlayer()
{
    QFETCH(TFirstEnding, firstEnding);
    constexpr int stillOpen = 99;
    TPlayWavForm form;
    QWindow *window = nullptr;
    // Shows the form once, runs act when the window is active and returns what exec() gave. The
    // form has no native window before its first showing, so window is filled in here, and the
    // acts read it through their reference.
    auto showing = [&](const std::function<void()> &act) {
        QTimer::singleShot(0, &form, [&, act] {
            QVERIFY(QTest::qWaitForWindowActive(&form));
            window = form.windowHandle();
            act();
        });
        QTimer::singleShot(1000, &form, [&] {
            if (form.isVisible())
                form.done(stillOpen);
        });
        return form.exec();
    };

    const int first = showing([&] {
        QCOMPARE(QApplication::focusWidget(), form.MediaPlayer1);
        const QPoint ok = form.BitBtn1->mapTo(&form, form.BitBtn1->rect().center());
        switch (firstEnding) {
        case TFirstEnding::OkClicked: QTest::mouseClick(window, Qt::LeftButton, {}, ok); break;
        case TFirstEnding::TabThenSpaceOnOk:
            QTest::keyClick(window, Qt::Key_Tab);
            QTest::keyClick(window, Qt::Key_Space);
            break;
        case TFirstEnding::OkFocusedThenCloseButton:
            QTest::keyClick(window, Qt::Key_Tab);
            window->close();
            break;
        case TFirstEnding::EnterKey: QTest::keyClick(window, Qt::Key_Return); break;
        }
    });
    // The chosen ending must have closed the dialog itself, or the second showing would prove
    // nothing about it.
    QVERIFY(first != stillOpen);

    QWidget *focusOnOpen = nullptr;
    const int second = showing([&] {
        // Read before the key press, which goes to whatever has the focus, and compared after
        // exec() has returned.
        focusOnOpen = QApplication::focusWidget();
        QTest::keyClick(window, Qt::Key_Space);
    });
    QCOMPARE(focusOnOpen, form.MediaPlayer1);
    // Space on the player leaves the dialog open, so the timer has to end it; Accepted would mean
    // that Space pressed OK.
    QCOMPARE(second, stillOpen);
}

QTEST_MAIN(TestPlayWavForm)
#include "tst_PlayWavForm.moc"
