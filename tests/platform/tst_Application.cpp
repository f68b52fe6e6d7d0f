// The application object's boxes and error handling, and the save dialog.
#include <new>
#include <stdexcept>

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Application.h"
#include "ModalDriver.h"
#include "RxLabel.h"
#include "SaveDialog.h"
#include "TestFiles.h"
#include "TestMain.h"

namespace {

// Throws from its event handler, as a faulty window handler would.
class TThrower : public QObject
{
public:
    // 0 throws a standard exception with a text, 1 throws bad_alloc, 2 handles the event normally,
    // and other values throw an int.
    int Kind = 0;
    int Handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Counted before the throw, so a delivery that ends in an exception counts too.
        ++Handled;
        if (Kind == 0)
            throw std::runtime_error("Datei kaputt: Grüße");
        if (Kind == 1)
            throw std::bad_alloc();
        if (Kind == 2)
            return true;
        throw 42;
    }
};

} // namespace

// Qt Test runs the private slots as tests and takes the rows for one from the slot of the same
// name ending in _data. Q_OBJECT in a .cpp file needs the .moc include at the end.
class TPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void uncaughtExceptionShowsTheErrorBox_data();
    void uncaughtExceptionShowsTheErrorBox();
    void messageBox_data();
    void messageBox();
    void messageBoxIsOwnedByTheActiveWindow();
    void saveDialogShowsWavFilesInAnyCase();
    void saveDialogOffersTheLastName();
    void captionHasAHighlightShadowUpLeft();
};

void TPlatformTest::uncaughtExceptionShowsTheErrorBox_data()
{
    // Kind 2 has no row because it throws nothing; the test itself uses it for its second event.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("its own text") << 0 << QStringLiteral("Datei kaputt: Grüße");
    QTest::newRow("out of memory") << 1 << QStringLiteral("Zu wenig Arbeitsspeicher");
    QTest::newRow("no standard exception") << 3 << QStringLiteral("Unbekannter Fehler");
}

// The answer to the box is planned first, since the box appears while the test waits. The event is
// posted rather than sent, so the exception arises in the event loop, which QTRY_COMPARE keeps
// running. Qt deletes a posted event, hence the new.
void TPlatformTest::uncaughtExceptionShowsTheErrorBox()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    TThrower thrower;
    thrower.Kind = kind;
    TModalDriver driver;
    driver.PlanOk();
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_COMPARE(driver.Seen.size(), 1);
    QCOMPARE(driver.Seen.first().Text, text);
    QCOMPARE(driver.Seen.first().Caption, QStringLiteral("Sprach-Knautscher 1.0"));
    QCOMPARE(driver.Seen.first().Icon, QMessageBox::Critical);
    // Waits until the first box is gone, so the second event is not handled underneath it.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The program goes on handling events.
    thrower.Kind = 2;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // The throwing delivery was the first, so this normal one makes 2. The box count must stay at
    // 1.
    QTRY_COMPARE(thrower.Handled, 2);
    QCOMPARE(driver.Seen.size(), 1);
}

// In the flags, 0x10 gives the error icon and 0x40 the information icon; the added 1 in 0x41
// brings a second button, Cancel. A null caption is shown as "Fehler". Escape answers Cancel where
// that button exists, and OK where it is the sole button.
void TPlatformTest::messageBox_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("shown");
    const int error = QMessageBox::Critical, info = QMessageBox::Information;
    QTest::newRow("error, no caption") << 0x10 << QString() << "ok" << IDOK << error << 1 << "Fehler";
    QTest::newRow("error, Escape") << 0x10 << QString() << "escape" << IDOK << error << 1 << "Fehler";
    QTest::newRow("information") << 0x40 << "Erfolg" << "ok" << IDOK << info << 1 << "Erfolg";
    QTest::newRow("question, OK") << 0x41 << "Programm beenden" << "ok" << IDOK << info << 2
                                  << "Programm beenden";
    QTest::newRow("question, Cancel") << 0x41 << "Frage" << "cancel" << IDCANCEL << info << 2 << "Frage";
    QTest::newRow("question, Escape") << 0x41 << "Frage" << "escape" << IDCANCEL << info << 2 << "Frage";
    QTest::newRow("question, close button") << 0x41 << "Frage" << "close" << IDCANCEL << info << 2
                                            << "Frage";
    QTest::newRow("question, Enter takes OK") << 0x41 << "Frage" << "enter" << IDOK << info << 2
                                              << "Frage";
}

void TPlatformTest::messageBox()
{
    QFETCH(int, flags);
    QFETCH(QString, caption);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, shown);
    TModalDriver driver;
    Qt::WindowModality modality = Qt::NonModal;
    // Read while the box is open, because there is no active modal widget once MessageBox has
    // returned. Starting from NonModal, the last comparison fails if this never runs.
    driver.OnShow = [&] { modality = QApplication::activeModalWidget()->windowModality(); };
    driver.PlanAnswer(answer);
    QCOMPARE(Application->MessageBox(QStringLiteral("Text"), caption, flags), result);
    QCOMPARE(driver.Seen.size(), 1);
    QCOMPARE(driver.Seen.first().Caption, shown);
    QCOMPARE(int(driver.Seen.first().Icon), icon);
    QCOMPARE(driver.Seen.first().Buttons.size(), buttons);
    QCOMPARE(modality, Qt::ApplicationModal);
}

void TPlatformTest::messageBoxIsOwnedByTheActiveWindow()
{
    QWidget window;
    window.show();
    // The box is expected to take the active window as its parent, so the window must really be
    // active before the box opens.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TModalDriver driver;
    QWidget *owner = nullptr;
    driver.OnShow = [&] { owner = QApplication::activeModalWidget()->parentWidget(); };
    driver.PlanOk();
    Application->MessageBox(QStringLiteral("Text"), QString(), MB_ICONERROR);
    QCOMPARE(owner, &window);
}

void TPlatformTest::saveDialogShowsWavFilesInAnyCase()
{
    QTemporaryDir dir;
    for (const char *name : {"klein.wav", "GROSS.WAV", "Gemischt.Wav", "text.txt"})
        QVERIFY(WriteFile(dir.filePath(QString::fromLatin1(name)), "x"));
    TSaveDialog dialog;
    dialog.InitialDir = dir.path();
    QStringList listed;
    QString title;
    TModalDriver driver;
    // Execute does not return while the dialog is open, so the list is inspected from this
    // callback, which then cancels the dialog.
    driver.Plan([&](QWidget *modal) {
        auto *view = modal->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        // The file list fills in the background, so this waits up to 3 seconds for the three
        // matching names. text.txt would be a fourth row.
        QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(view->rootIndex()), 3, 3000);
        for (int row = 0; row < 3; ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        title = modal->windowTitle();
        static_cast<QDialog *>(modal)->reject();
    });
    QVERIFY(!dialog.Execute());
    // The dialog's own order does not matter here. QStringList sorts by character code, which puts
    // "GROSS.WAV" before "Gemischt.Wav" because R comes before e, and lower-case k last.
    listed.sort();
    QCOMPARE(listed, QStringList({"GROSS.WAV", "Gemischt.Wav", "klein.wav"}));
    QVERIFY(!title.isEmpty());
    QVERIFY(dialog.FileName.isEmpty());
}

void TPlatformTest::saveDialogOffersTheLastName()
{
    QTemporaryDir dir;
    // The name planned below leads into this subfolder, so it must exist before the dialog saves
    // there.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Ördner")));
    TSaveDialog dialog;
    dialog.InitialDir = dir.path();
    TModalDriver driver;
    // The typed name has no extension; the dialog is expected to append ".WAV".
    driver.PlanSaveAs(QStringLiteral("Ördner/eins"));
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.FileName, dir.filePath(QStringLiteral("Ördner/eins.WAV")));
    QString offered;
    driver.Plan([&](QWidget *modal) {
        offered = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        // Joins name and folder so that one comparison covers both. InitialDir still names the
        // parent, so the expected folder can come only from the previous choice.
        offered += QLatin1Char('|') + static_cast<QFileDialog *>(modal)->directory().path();
        static_cast<QDialog *>(modal)->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(offered, QStringLiteral("eins.WAV|") + dir.filePath(QStringLiteral("Ördner")));
}

// Draws one letter in black with a white highlight on a background of a third colour, then
// compares where the first pixel of each colour lies.
void TPlatformTest::captionHasAHighlightShadowUpLeft()
{
    TRxLabel label;
    QPalette colours = label.palette();
    colours.setColor(QPalette::Window, QColor(240, 202, 166));
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Light, Qt::white);
    label.setPalette(colours);
    label.setAutoFillBackground(true);
    QFont sharp = label.font();
    sharp.setPointSize(14);
    // Smoothed edges would blend the colours, and the exact comparisons with black and white below
    // would miss those pixels.
    sharp.setStyleStrategy(QFont::NoAntialias);
    label.setFont(sharp);
    label.setText(QStringLiteral("I"));
    label.resize(30, 30);
    const QImage picture = label.grab().toImage();
    QPoint firstText(-1, -1), firstShadow(-1, -1);
    // Scans row by row from the top, so the first hit is the leftmost pixel of the topmost row of
    // that colour. A negative x means not found yet.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (pixel == qRgb(0, 0, 0) && firstText.x() < 0)
                firstText = {x, y};
            if (pixel == qRgb(255, 255, 255) && firstShadow.x() < 0)
                firstShadow = {x, y};
        }
    QVERIFY(firstText.x() >= 0);
    // If the text starts at (12, 8), the shadow must start at (11, 7). That pixel lies one row
    // above the text, so the letter cannot cover it.
    QCOMPARE(firstShadow, firstText - QPoint(1, 1));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TPlatformTest)
#include "tst_Application.moc"
