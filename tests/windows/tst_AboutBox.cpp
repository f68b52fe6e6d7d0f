/*
 * Checks the about dialog: the year written into its notice, its texts, size and pictures, where
 * it opens, and how it takes clicks and keys. Each function builds its own dialog; what they share
 * is the catcher, started empty before each function, which keeps the web button from opening a
 * real browser. Where exec() blocks, the input is queued on a timer beforehand, and a second timer
 * ends the showing if the input does not.
 */
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QScreen>
#include <QUrl>
#include <QtTest>

#include "AboutBoxUnit.h"
#include "Application.h"
#include "Fonts.h"
#include "UrlCatcher.h"
#include "WebPage.h"

namespace {

QPushButton *button(QWidget *dialog, const char *name)
{
    // Null when no child has this name and type. The callers use the result at once, so the names
    // they pass must follow those in the dialog.
    return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
}

QLabel *label(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(QString::fromLatin1(name));
}

}

class TAboutBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void yearReplacesFirstCapitalPlaceholder_data();
    void yearReplacesFirstCapitalPlaceholder();
    void noticeShowsCurrentYear();
    void descriptionMatchesAddressesAndPictures();
    void opensCentredOnScreenNotOnOwner();
    void webAddressFitsItsButton();
    void webButtonHandsOverAddressEachClick();
    void webButtonHasFocusAndTakesEnter();
    void tabThenEnterAccepts();
    void escapeDoesNotClose();
    void closeBoxCancels();

private:
    TUrlCatcher m_catcher;
};

void TAboutBoxTest::initTestCase()
{
    // Runs once, before the first dialog is built.
    installFontSubstitutes();
}

void TAboutBoxTest::init()
{
    m_catcher.Start();
}

void TAboutBoxTest::cleanup()
{
    // Qt Test calls this after a failed function too, so the handler does not stay installed.
    m_catcher.Stop();
}

void TAboutBoxTest::yearReplacesFirstCapitalPlaceholder_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inside") << "(c) XXXX WENDROX" << 2026 << "(c) 2026 WENDROX";
    QTest::newRow("first of two only") << "XXXX bis XXXX" << 2026 << "2026 bis XXXX";
    // Only capitals count as the placeholder. Without one the year goes in front with no space
    // added, so "(c) xxxx" becomes "2026(c) xxxx".
    QTest::newRow("small letters are text") << "(c) xxxx" << 2026 << "2026(c) xxxx";
    QTest::newRow("mixed case is text") << "XxXX" << 2026 << "2026XxXX";
    QTest::newRow("none: year in front") << "WENDROX" << 2026 << "2026WENDROX";
    QTest::newRow("empty notice") << "" << 2026 << "2026";
    // The first four capitals are replaced and the fifth stays as text.
    QTest::newRow("five capitals") << "XXXXX" << 2026 << "2026X";
    QTest::newRow("at the end") << "seit XXXX" << 2026 << "seit 2026";
    QTest::newRow("umlauts before") << "Ä © XXXX" << 2026 << "Ä © 2026";
    QTest::newRow("no leading zeros") << "XXXX" << 987 << "987";
}

void TAboutBoxTest::yearReplacesFirstCapitalPlaceholder()
{
    QFETCH(QString, notice);
    QFETCH(int, year);
    QFETCH(QString, expected);
    QCOMPARE(insertYear(notice, year), expected);
}

void TAboutBoxTest::noticeShowsCurrentYear()
{
    // The notice as the description holds it, before the dialog writes the year in.
    QDialog plain;
    Ui::TAboutBox description;
    description.setupUi(&plain);
    const QString notice = description.Copyright->text();
    // Needed because insertYear() also accepts a notice without the placeholder: the comparison
    // below would still hold if the description had lost it.
    QVERIFY(notice.contains(QLatin1String("XXXX")));

    TAboutBox dialog;
    const QString shown = label(&dialog, "Copyright")->text();
    QCOMPARE(shown, insertYear(notice, QDate::currentDate().year()));
    QVERIFY(!shown.contains(QLatin1String("XXXX")));
    // The label has grown to its new text.
    const QLabel *copyright = label(&dialog, "Copyright");
    QCOMPARE(copyright->size(), copyright->sizeHint());
}

void TAboutBoxTest::descriptionMatchesAddressesAndPictures()
{
    TAboutBox dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(dialog.size(), QSize(664, 453));
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(button(&dialog, "BitBtnXP1")->text(), QString::fromLatin1(WebPageAddress));
    QVERIFY(label(&dialog, "Comments")->text().contains(QLatin1String(ContactAddress)));

    const QLabel *logo = label(&dialog, "ProgramIcon");
    QCOMPARE(logo->pixmap().size(), QSize(306, 322));
    const QIcon globe = button(&dialog, "BitBtnXP1")->icon();
    const QImage normal = globe.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = globe.pixmap(16, 16, QIcon::Disabled).toImage();
    QVERIFY(!normal.isNull());
    QVERIFY(normal != disabled);

    const QPushButton *ok = button(&dialog, "BitBtn1");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(!ok->icon().isNull());
}

void TAboutBoxTest::opensCentredOnScreenNotOnOwner()
{
    QWidget owner;
    // The owner is put in the top left corner, its centre near (100, 75), so a dialog centred on
    // it would miss the screen's centre by far more than the tolerance.
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TAboutBox dialog(&owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint offCentre =
            dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
    // The two offsets are added without their signs: one pixel off both ways gives 2 and passes, 2
    // and 1 give 3 and fail. Centres are whole pixels, so an exact match cannot be expected.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void TAboutBoxTest::webAddressFitsItsButton()
{
    TAboutBox dialog;
    const QPushButton *web = button(&dialog, "BitBtnXP1");
    // QFontInfo names the font really in use, which may differ from the one the description asks
    // for.
    const QString family = QFontInfo(web->font()).family();
    if (family.startsWith(QLatin1String("DejaVu")))
        QSKIP("no font with the widths of the description's font installed");
    QVERIFY2(web->sizeHint().width() <= web->width(), qPrintable(family));
}

void TAboutBoxTest::webButtonHandsOverAddressEachClick()
{
    TAboutBox dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *web = button(&dialog, "BitBtnXP1");
    // The click goes to the dialog's window, not straight to the button, so it needs the dialog's
    // coordinates and finds its target as a user's click does.
    const QPoint centre = web->mapTo(&dialog, web->rect().center());
    for (int click = 1; click <= 3; ++click) {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
        // Compared inside the loop, so that each click has to add exactly one address; it also
        // makes sure that last() has an entry to return.
        QCOMPARE(m_catcher.Urls.size(), click);
        QCOMPARE(m_catcher.Urls.last(), QUrl(QString::fromLatin1(WebPageAddress)));
        QVERIFY(dialog.isVisible());
    }
    QCOMPARE(dialog.result(), 0);
}

void TAboutBoxTest::webButtonHasFocusAndTakesEnter()
{
    TAboutBox dialog;
    dialog.show();
    // Active, not merely exposed: focusWidget() is null while the application has no active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), button(&dialog, "BitBtnXP1"));

    // Return is the main key and Enter the one on the number pad. OK is the default button, yet
    // the focused web button must take both keys, so the dialog stays open and two addresses
    // arrive.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dialog.windowHandle(), key);
        QVERIFY(dialog.isVisible());
    }
    QCOMPARE(m_catcher.Urls.size(), 2);
    QCOMPARE(m_catcher.Urls.first(), QUrl(QString::fromLatin1(WebPageAddress)));
}

void TAboutBoxTest::tabThenEnterAccepts()
{
    TAboutBox dialog;
    // Set before exec(), which does not return until the dialog ends; it fires once the dialog's
    // own loop runs. Tab moves the focus from the web button to OK, and Return presses it.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    });
    // Ends the showing if the keys did not, so the test fails instead of hanging. The dialog is
    // the timer's context, so the timer dies with it and cannot fire into a later test.
    QTimer::singleShot(3000, &dialog, &QDialog::reject);
    QCOMPARE(dialog.exec(), mrOk);
    QVERIFY(m_catcher.Urls.isEmpty());
}

void TAboutBoxTest::escapeDoesNotClose()
{
    TAboutBox dialog;
    bool openAfterEscape = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        // Noted before done(), which hides the dialog itself. The result alone would not tell:
        // done(42) sets 42 even on a dialog that Escape has already closed.
        openAfterEscape = dialog.isVisible();
        dialog.done(42);
    });
    QTimer::singleShot(3000, &dialog, &QDialog::reject);
    QCOMPARE(dialog.exec(), 42);
    QVERIFY(openAfterEscape);
}

// The close box and Alt+F4 both ask the window to close; the showing ends as cancelled.
void TAboutBoxTest::closeBoxCancels()
{
    TAboutBox dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.windowHandle()->close(); });
    // Falls back on 42 and not on reject(), so that running out of time cannot pass for a
    // cancelled showing.
    QTimer::singleShot(3000, &dialog, [&dialog] { dialog.done(42); });
    QCOMPARE(dialog.exec(), mrCancel);
}

QTEST_MAIN(TAboutBoxTest)
#include "tst_AboutBox.moc"
