// The About image button and the main window's web page button.
#include <functional>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "AboutBoxUnit.h"
#include "MainFormFixture.h"
#include "ModalDriver.h"
#include "TestMain.h"
#include "UrlCatcher.h"
#include "WebPage.h"

namespace {

// What the running dialog looked like, seen from inside its modal loop.
struct TSeen
{
    // QPointer turns null by itself when the dialog is destroyed, so the test can ask after the
    // close whether it is gone without touching freed memory.
    QPointer<TAboutBox> Dialog;
    QObject *Owner = nullptr;
    bool Modal = false;
    // This and the other starting values are the ones the test rejects, so a dialog that never
    // appeared cannot pass for a good one.
    bool ReleasedShown = false;
    bool PressedShown = true;
    bool Flag = true;
    int UrlsAfterWebClick = 0;
};

} // namespace

class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

private slots:
    void wwwBtnHandsOverAddressEachClick();
    void eachAboutClickShowsNewDialogAndDestroysIt_data();
    void eachAboutClickShowsNewDialogAndDestroysIt();

private:
    // The catcher has to be running before the window can be clicked; AfterClose stops it again.
    void BeforeShow() override;
    void AfterClose() override;
    TSeen ClickAboutAndClose(const std::function<void()> &click);
    QPoint InWindow(QWidget *widget) const
    {
        // Clicks are sent to the window, not to the widget, so the widget's centre is needed in
        // the form's coordinates.
        return widget->mapTo(Form.get(), widget->rect().center());
    }

    TUrlCatcher Catcher;
};

void TMainFormTest::BeforeShow()
{
    Catcher.Start();
}

void TMainFormTest::AfterClose()
{
    Catcher.Stop();
}

// The count must equal the click number each time, so a swallowed click and one that hands over
// two addresses both fail. Focus must end where it was, as the button takes none.
void TMainFormTest::wwwBtnHandsOverAddressEachClick()
{
    QCOMPARE(Form->wwwBtn->text(), QUrl(QString::fromLatin1(WebPageAddress)).host());
    QCOMPARE(Form->wwwBtn->focusPolicy(), Qt::NoFocus);
    QWidget *focusBefore = QApplication::focusWidget();
    for (int click = 1; click <= 3; ++click) {
        QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          InWindow(Form->wwwBtn));
        QCOMPARE(Catcher.Urls.size(), click);
        QCOMPARE(Catcher.Urls.last(), QUrl(QString::fromLatin1(WebPageAddress)));
    }
    QCOMPARE(QApplication::focusWidget(), focusBefore);
    QVERIFY(Form->isVisible());
}

// The plan is made before the click because the click does not return until the dialog's modal
// loop ends. The plan runs inside that loop and fills the result through a reference, so it is
// complete when the click returns.
TSeen TMainFormTest::ClickAboutAndClose(const std::function<void()> &click)
{
    TSeen seen;
    // Whatever goes wrong in here, the driver closes the dialog.
    TModalDriver driver;
    driver.Plan([this, &seen](QWidget *) {
        seen.Dialog = AboutBox;
        if (!AboutBox)
            return;
        seen.Owner = AboutBox->parent();
        seen.Modal = QApplication::activeModalWidget() == AboutBox;
        seen.ReleasedShown = Form->ueberbtn->isVisible();
        seen.PressedShown = Form->ueberBtn2->isVisible();
        seen.Flag = Form->ueberbtnPressed;
        AboutBox->findChild<QPushButton *>(QStringLiteral("BitBtnXP1"))->click();
        // Read between the two button clicks, while the dialog has not yet been told to close.
        seen.UrlsAfterWebClick = int(Catcher.Urls.size());
        AboutBox->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    click();
    return seen;
}

void TMainFormTest::eachAboutClickShowsNewDialogAndDestroysIt_data()
{
    QTest::addColumn<bool>("onPressedPicture");
    QTest::newRow("mouse click on ueberbtn") << false;
    QTest::newRow("click on ueberBtn2 after a lost release") << true;
}

void TMainFormTest::eachAboutClickShowsNewDialogAndDestroysIt()
{
    QFETCH(bool, onPressedPicture);
    for (int opening = 1; opening <= 2; ++opening) {
        const TSeen seen = ClickAboutAndClose([this, onPressedPicture] {
            if (onPressedPicture) {
                // The pair as a press whose release never reached it leaves it.
                Form->ueberBtn2->show();
                Form->ueberbtn->hide();
                Form->ueberbtnPressed = true;
                // The handler is called directly here, while the other row sends a real mouse
                // click through the window.
                Form->ueberBtn2Click();
            } else {
                QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  InWindow(Form->ueberbtn));
            }
        });
        QCOMPARE(seen.Owner, Form.get());
        QVERIFY(seen.Modal);
        QVERIFY(seen.ReleasedShown);
        QVERIFY(!seen.PressedShown);
        QVERIFY(!seen.Flag);
        // The catcher keeps its list between the two openings, and each dialog adds one address: 1
        // after the first opening, 2 after the second.
        QCOMPARE(seen.UrlsAfterWebClick, opening);
        // Destroyed once closed; the next click makes a new one.
        QVERIFY(seen.Dialog.isNull());
        QVERIFY(!AboutBox);
    }
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_AboutButton.moc"
