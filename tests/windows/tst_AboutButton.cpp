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
    QPointer<TAboutBox> Dialog;
    QObject *Owner = nullptr;
    bool Modal = false;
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
    void BeforeShow() override;
    void AfterClose() override;
    TSeen ClickAboutAndClose(const std::function<void()> &Click);
    QPoint InWindow(QWidget *Widget) const
    {
        return Widget->mapTo(Form.get(), Widget->rect().center());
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

void TMainFormTest::wwwBtnHandsOverAddressEachClick()
{
    QCOMPARE(Form->wwwBtn->text(), QUrl(QString::fromLatin1(WebPageAddress)).host());
    QCOMPARE(Form->wwwBtn->focusPolicy(), Qt::NoFocus);
    QWidget *FocusBefore = QApplication::focusWidget();
    for (int Click = 1; Click <= 3; ++Click) {
        QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          InWindow(Form->wwwBtn));
        QCOMPARE(Catcher.Urls.size(), Click);
        QCOMPARE(Catcher.Urls.last(), QUrl(QString::fromLatin1(WebPageAddress)));
    }
    QCOMPARE(QApplication::focusWidget(), FocusBefore);
    QVERIFY(Form->isVisible());
}

TSeen TMainFormTest::ClickAboutAndClose(const std::function<void()> &Click)
{
    TSeen Seen;
    // Whatever goes wrong in here, the driver closes the dialog.
    TModalDriver Driver;
    Driver.Plan([this, &Seen](QWidget *) {
        Seen.Dialog = AboutBox;
        if (!AboutBox)
            return;
        Seen.Owner = AboutBox->parent();
        Seen.Modal = QApplication::activeModalWidget() == AboutBox;
        Seen.ReleasedShown = Form->ueberbtn->isVisible();
        Seen.PressedShown = Form->ueberBtn2->isVisible();
        Seen.Flag = Form->ueberbtnPressed;
        AboutBox->findChild<QPushButton *>(QStringLiteral("BitBtnXP1"))->click();
        Seen.UrlsAfterWebClick = int(Catcher.Urls.size());
        AboutBox->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    Click();
    return Seen;
}

void TMainFormTest::eachAboutClickShowsNewDialogAndDestroysIt_data()
{
    QTest::addColumn<bool>("OnPressedPicture");
    QTest::newRow("mouse click on ueberbtn") << false;
    QTest::newRow("click on ueberBtn2 after a lost release") << true;
}

void TMainFormTest::eachAboutClickShowsNewDialogAndDestroysIt()
{
    QFETCH(bool, OnPressedPicture);
    for (int Opening = 1; Opening <= 2; ++Opening) {
        const TSeen Seen = ClickAboutAndClose([this, OnPressedPicture] {
            if (OnPressedPicture) {
                // The pair as a press whose release never reached it leaves it.
                Form->ueberBtn2->show();
                Form->ueberbtn->hide();
                Form->ueberbtnPressed = true;
                Form->ueberBtn2Click();
            } else {
                QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  InWindow(Form->ueberbtn));
            }
        });
        QCOMPARE(Seen.Owner, Form.get());
        QVERIFY(Seen.Modal);
        QVERIFY(Seen.ReleasedShown);
        QVERIFY(!Seen.PressedShown);
        QVERIFY(!Seen.Flag);
        QCOMPARE(Seen.UrlsAfterWebClick, Opening);
        // Destroyed once closed; the next click makes a new one.
        QVERIFY(Seen.Dialog.isNull());
        QVERIFY(!AboutBox);
    }
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_AboutButton.moc"
