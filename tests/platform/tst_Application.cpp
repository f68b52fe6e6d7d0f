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
    int Kind = 0;
    int Handled = 0;

protected:
    bool event(QEvent *E) override
    {
        if (E->type() != QEvent::User)
            return QObject::event(E);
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
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QString>("Text");
    QTest::newRow("its own text") << 0 << QStringLiteral("Datei kaputt: Grüße");
    QTest::newRow("out of memory") << 1 << QStringLiteral("Zu wenig Arbeitsspeicher");
    QTest::newRow("no standard exception") << 3 << QStringLiteral("Unbekannter Fehler");
}

void TPlatformTest::uncaughtExceptionShowsTheErrorBox()
{
    QFETCH(int, Kind);
    QFETCH(QString, Text);
    TThrower Thrower;
    Thrower.Kind = Kind;
    TModalDriver Driver;
    Driver.PlanOk();
    QCoreApplication::postEvent(&Thrower, new QEvent(QEvent::User));
    QTRY_COMPARE(Driver.Seen.size(), 1);
    QCOMPARE(Driver.Seen.first().Text, Text);
    QCOMPARE(Driver.Seen.first().Caption, QStringLiteral("Sprach-Knautscher 1.0"));
    QCOMPARE(Driver.Seen.first().Icon, QMessageBox::Critical);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The program goes on handling events.
    Thrower.Kind = 2;
    QCoreApplication::postEvent(&Thrower, new QEvent(QEvent::User));
    QTRY_COMPARE(Thrower.Handled, 2);
    QCOMPARE(Driver.Seen.size(), 1);
}

void TPlatformTest::messageBox_data()
{
    QTest::addColumn<int>("Flags");
    QTest::addColumn<QString>("Caption");
    QTest::addColumn<QString>("Answer");
    QTest::addColumn<int>("Result");
    QTest::addColumn<int>("Icon");
    QTest::addColumn<int>("Buttons");
    QTest::addColumn<QString>("Shown");
    const int Error = QMessageBox::Critical, Info = QMessageBox::Information;
    QTest::newRow("error, no caption") << 0x10 << QString() << "ok" << IDOK << Error << 1 << "Fehler";
    QTest::newRow("error, Escape") << 0x10 << QString() << "escape" << IDOK << Error << 1 << "Fehler";
    QTest::newRow("information") << 0x40 << "Erfolg" << "ok" << IDOK << Info << 1 << "Erfolg";
    QTest::newRow("question, OK") << 0x41 << "Programm beenden" << "ok" << IDOK << Info << 2
                                  << "Programm beenden";
    QTest::newRow("question, Cancel") << 0x41 << "Frage" << "cancel" << IDCANCEL << Info << 2 << "Frage";
    QTest::newRow("question, Escape") << 0x41 << "Frage" << "escape" << IDCANCEL << Info << 2 << "Frage";
    QTest::newRow("question, close button") << 0x41 << "Frage" << "close" << IDCANCEL << Info << 2
                                            << "Frage";
    QTest::newRow("question, Enter takes OK") << 0x41 << "Frage" << "enter" << IDOK << Info << 2
                                              << "Frage";
}

void TPlatformTest::messageBox()
{
    QFETCH(int, Flags);
    QFETCH(QString, Caption);
    QFETCH(QString, Answer);
    QFETCH(int, Result);
    QFETCH(int, Icon);
    QFETCH(int, Buttons);
    QFETCH(QString, Shown);
    TModalDriver Driver;
    Qt::WindowModality Modality = Qt::NonModal;
    Driver.OnShow = [&] { Modality = QApplication::activeModalWidget()->windowModality(); };
    Driver.PlanAnswer(Answer);
    QCOMPARE(Application->MessageBox(QStringLiteral("Text"), Caption, Flags), Result);
    QCOMPARE(Driver.Seen.size(), 1);
    QCOMPARE(Driver.Seen.first().Caption, Shown);
    QCOMPARE(int(Driver.Seen.first().Icon), Icon);
    QCOMPARE(Driver.Seen.first().Buttons.size(), Buttons);
    QCOMPARE(Modality, Qt::ApplicationModal);
}

void TPlatformTest::messageBoxIsOwnedByTheActiveWindow()
{
    QWidget Window;
    Window.show();
    QApplication::setActiveWindow(&Window);
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    TModalDriver Driver;
    QWidget *Owner = nullptr;
    Driver.OnShow = [&] { Owner = QApplication::activeModalWidget()->parentWidget(); };
    Driver.PlanOk();
    Application->MessageBox(QStringLiteral("Text"), QString(), MB_ICONERROR);
    QCOMPARE(Owner, &Window);
}

void TPlatformTest::saveDialogShowsWavFilesInAnyCase()
{
    QTemporaryDir Dir;
    for (const char *Name : {"klein.wav", "GROSS.WAV", "Gemischt.Wav", "text.txt"})
        QVERIFY(WriteFile(Dir.filePath(QString::fromLatin1(Name)), "x"));
    TSaveDialog Dialog;
    Dialog.InitialDir = Dir.path();
    QStringList Listed;
    QString Title;
    TModalDriver Driver;
    Driver.Plan([&](QWidget *Modal) {
        auto *View = Modal->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        QTRY_COMPARE_WITH_TIMEOUT(View->model()->rowCount(View->rootIndex()), 3, 3000);
        for (int Row = 0; Row < 3; ++Row)
            Listed << View->model()->index(Row, 0, View->rootIndex()).data().toString();
        Title = Modal->windowTitle();
        static_cast<QDialog *>(Modal)->reject();
    });
    QVERIFY(!Dialog.Execute());
    Listed.sort();
    QCOMPARE(Listed, QStringList({"GROSS.WAV", "Gemischt.Wav", "klein.wav"}));
    QVERIFY(!Title.isEmpty());
    QVERIFY(Dialog.FileName.isEmpty());
}

void TPlatformTest::saveDialogOffersTheLastName()
{
    QTemporaryDir Dir;
    QVERIFY(QDir(Dir.path()).mkdir(QStringLiteral("Ördner")));
    TSaveDialog Dialog;
    Dialog.InitialDir = Dir.path();
    TModalDriver Driver;
    Driver.PlanSaveAs(QStringLiteral("Ördner/eins"));
    QVERIFY(Dialog.Execute());
    QCOMPARE(Dialog.FileName, Dir.filePath(QStringLiteral("Ördner/eins.WAV")));
    QString Offered;
    Driver.Plan([&](QWidget *Modal) {
        Offered = Modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        Offered += QLatin1Char('|') + static_cast<QFileDialog *>(Modal)->directory().path();
        static_cast<QDialog *>(Modal)->reject();
    });
    QVERIFY(!Dialog.Execute());
    QCOMPARE(Offered, QStringLiteral("eins.WAV|") + Dir.filePath(QStringLiteral("Ördner")));
}

void TPlatformTest::captionHasAHighlightShadowUpLeft()
{
    TRxLabel Label;
    QPalette Colours = Label.palette();
    Colours.setColor(QPalette::Window, QColor(240, 202, 166));
    Colours.setColor(QPalette::WindowText, Qt::black);
    Colours.setColor(QPalette::Light, Qt::white);
    Label.setPalette(Colours);
    Label.setAutoFillBackground(true);
    QFont Sharp = Label.font();
    Sharp.setPointSize(14);
    Sharp.setStyleStrategy(QFont::NoAntialias);
    Label.setFont(Sharp);
    Label.setText(QStringLiteral("I"));
    Label.resize(30, 30);
    const QImage Picture = Label.grab().toImage();
    QPoint FirstText(-1, -1), FirstShadow(-1, -1);
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X) {
            const QRgb Pixel = Picture.pixel(X, Y);
            if (Pixel == qRgb(0, 0, 0) && FirstText.x() < 0)
                FirstText = {X, Y};
            if (Pixel == qRgb(255, 255, 255) && FirstShadow.x() < 0)
                FirstShadow = {X, Y};
        }
    QVERIFY(FirstText.x() >= 0);
    QCOMPARE(FirstShadow, FirstText - QPoint(1, 1));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TPlatformTest)
#include "tst_Application.moc"
