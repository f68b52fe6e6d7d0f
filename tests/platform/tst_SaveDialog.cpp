// The save dialog: what a typed name stands for, its type box, and what listing a folder may
// touch.
#include <memory>

#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "ModalDriver.h"
#include "ReadWatch.h"
#include "SaveDialog.h"
#include "TestMain.h"
#include "TestFiles.h"

namespace {

// What became of one name typed into the dialog and confirmed with Enter.
struct TTyped {
    bool Saved = false;
    QString FileName;  // when saved
    QString Folder;    // when the dialog stayed: the folder it shows then
    QString NameLeft;  // when the dialog stayed: what its name field holds then
    bool CompletionUp = false;  // when the dialog stayed: the name completion's list still shows
    QString Question;  // the text of the overwrite question, if one came
};

QFileDialog *AsFileDialog(QWidget *Modal)
{
    return qobject_cast<QFileDialog *>(Modal);
}

QLineEdit *NameField(QWidget *Modal)
{
    return Modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// The file names that the view shows, once all of them show a type.
QStringList ShownWithType(QAbstractItemView *View)
{
    QStringList Names;
    const QModelIndex Root = View->rootIndex();
    for (int Row = 0; Row < View->model()->rowCount(Root); ++Row) {
        if (View->model()->index(Row, 2, Root).data().toString().isEmpty())
            return {};
        Names << View->model()->index(Row, 0, Root).data().toString();
    }
    return Names;
}

} // namespace

class TSaveDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typedFolderNameOpensTheFolder_data();
    void typedFolderNameOpensTheFolder();
    void typedFileName_data();
    void typedFileName();
    void typeBoxShowsTheFilterName();
    void listingReadsNoFile_data();
    void listingReadsNoFile();
    void listingNeverOpensTheKernelLog_data();
    void listingNeverOpensTheKernelLog();

private:
    void MakeEntries(const QStringList &Entries);
    TTyped TypeAndEnter(const QString &Start, const QString &Name, const QString &Answer);
    QString InShown(const QString &Relative) const
    {
        return QDir::cleanPath(QDir(Shown->path()).filePath(Relative));
    }

    QTemporaryDir Settings;
    std::unique_ptr<QTemporaryDir> Shown;    // the folder the dialog opens in
    std::unique_ptr<QTemporaryDir> Working;  // the process's working folder meanwhile
    QString OldWorking;
};

// Qt's dialog keeps its view and the folders visited in the user's settings; the tests keep
// them to themselves.
void TSaveDialogTest::initTestCase()
{
    QVERIFY(Settings.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Settings.path()));
}

// The working folder is another one, with a folder of its own that the dialog's folder lacks:
// a name must be looked for where the dialog looks, never here.
void TSaveDialogTest::init()
{
    Shown = std::make_unique<QTemporaryDir>();
    Working = std::make_unique<QTemporaryDir>();
    QVERIFY(Shown->isValid() && Working->isValid());
    QVERIFY(QDir(Working->path()).mkdir(QStringLiteral("Nur_hier")));
    OldWorking = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Working->path()));
}

void TSaveDialogTest::cleanup()
{
    QDir::setCurrent(OldWorking);
    Shown.reset();
    Working.reset();
}

// Entries ending in "/" are folders, the others small files.
void TSaveDialogTest::MakeEntries(const QStringList &Entries)
{
    for (const QString &Entry : Entries) {
        if (Entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(InShown(Entry)));
        else
            QVERIFY(QDir().mkpath(QFileInfo(InShown(Entry)).path())
                    && WriteFile(InShown(Entry), "alt"));
    }
}

TTyped TSaveDialogTest::TypeAndEnter(const QString &Start, const QString &Name,
                                     const QString &Answer)
{
    TTyped Result;
    TSaveDialog Dialog;
    Dialog.InitialDir = InShown(Start);
    TModalDriver Driver;
    Driver.Plan([&](QWidget *Modal) {
        QLineEdit *Edit = NameField(Modal);
        QTest::keyClicks(Edit, Name);  // key by key, so that the name completion takes part
        QTest::keyClick(Edit, Qt::Key_Return);
        if (!Modal->isVisible())
            return;
        Result.Folder = QDir::cleanPath(AsFileDialog(Modal)->directory().absolutePath());
        Result.NameLeft = Edit->text();
        Result.CompletionUp = Edit->completer()->popup()->isVisible();
        AsFileDialog(Modal)->reject();
    });
    if (Answer == QStringLiteral("yes"))
        Driver.PlanYes();
    else if (Answer == QStringLiteral("no"))
        Driver.PlanNo();
    Result.Saved = Dialog.Execute();
    Result.FileName = Dialog.FileName;
    for (const TModalDriver::TSeen &Seen : Driver.Seen)
        if (Seen.Kind == QStringLiteral("box"))
            Result.Question = Seen.Text;
    return Result;
}

void TSaveDialogTest::typedFolderNameOpensTheFolder_data()
{
    QTest::addColumn<QStringList>("Entries");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Opened");
    QTest::newRow("folder name") << QStringList{"Ördner/"} << "Ördner" << "Ördner";
    QTest::newRow("folder name with a slash") << QStringList{"Ördner/"} << "Ördner/" << "Ördner";
    QTest::newRow("path of folders") << QStringList{"a/b c/"} << "a/b c" << "a/b c";
    QTest::newRow("beside files of that name")
        << QStringList{"Probe/", "Probe.wav", "probe.WAV"} << "Probe" << "Probe";
}

void TSaveDialogTest::typedFolderNameOpensTheFolder()
{
    QFETCH(QStringList, Entries);
    QFETCH(QString, Typed);
    QFETCH(QString, Opened);
    MakeEntries(Entries);
    const QStringList Before = QDir(Shown->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const TTyped Result = TypeAndEnter(QString(), Typed, QString());
    QVERIFY2(!Result.Saved, qPrintable(Result.FileName));
    QCOMPARE(Result.Question, QString());
    QCOMPARE(Result.Folder, InShown(Opened));
    // The name named the folder; typing on starts a new one, and Escape reaches the dialog.
    QCOMPARE(Result.NameLeft, QString());
    QVERIFY(!Result.CompletionUp);
    QCOMPARE(QDir(Shown->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), Before);
}

void TSaveDialogTest::typedFileName_data()
{
    QTest::addColumn<QStringList>("Entries");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Answer");  // "yes" or "no" to the overwrite question, if one comes
    QTest::addColumn<QString>("Asked");   // the file the question names
    QTest::addColumn<QString>("Saved");   // the chosen file; empty: the dialog stays open

    QTest::newRow("a folder only in the working folder is none here")
        << QStringList{} << "Nur_hier" << "" << "" << "Nur_hier.WAV";
    QTest::newRow("file in another letter case: replaced once confirmed")
        << QStringList{"klein.wav"} << "klein" << "yes" << "klein.wav" << "klein.wav";
    QTest::newRow("file in another letter case: kept when refused")
        << QStringList{"klein.wav"} << "klein" << "no" << "klein.wav" << "";
    QTest::newRow("file in another letter case in a typed folder")
        << QStringList{"Ördner/tief.Wav"} << "Ördner/tief" << "yes" << "tief.Wav"
        << "Ördner/tief.Wav";
    QTest::newRow("a missing folder with no name in it")
        << QStringList{} << "fehlt/" << "" << "" << "";
}

void TSaveDialogTest::typedFileName()
{
    QFETCH(QStringList, Entries);
    QFETCH(QString, Typed);
    QFETCH(QString, Answer);
    QFETCH(QString, Asked);
    QFETCH(QString, Saved);
    MakeEntries(Entries);

    const TTyped Result = TypeAndEnter(QString(), Typed, Answer);
    if (Asked.isEmpty())
        QCOMPARE(Result.Question, QString());
    else
        QVERIFY2(Result.Question.startsWith(Asked + QStringLiteral(" already exists")),
                 qPrintable(Result.Question));
    QCOMPARE(Result.Saved, !Saved.isEmpty());
    if (!Saved.isEmpty())
        QCOMPARE(Result.FileName, InShown(Saved));
    else
        QCOMPARE(Result.Folder, InShown(QString()));
}

void TSaveDialogTest::typeBoxShowsTheFilterName()
{
    QVERIFY(WriteFile(InShown(QStringLiteral("klein.wav")), "x"));
    QStringList Types;
    TSaveDialog Dialog;
    Dialog.InitialDir = Shown->path();
    TModalDriver Driver;
    Driver.Plan([&](QWidget *Modal) {
        auto *Box = Modal->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int I = 0; I < Box->count(); ++I)
            Types << Box->itemText(I);
        AsFileDialog(Modal)->reject();
    });
    QVERIFY(!Dialog.Execute());
    QCOMPARE(Types, QStringList{QStringLiteral("WAV-Dateien")});
}

void TSaveDialogTest::listingReadsNoFile_data()
{
    QTest::addColumn<QString>("View");
    QTest::newRow("list") << "list";
    QTest::newRow("detail view with its type column") << "detail";
    QTest::newRow("name completion in a subfolder") << "completer";
    QTest::newRow("subfolder opened from its place in the side bar") << "sidebar";
}

// Types are told by name; a file whose name tells nothing is still not opened to find out.
void TSaveDialogTest::listingReadsNoFile()
{
    QFETCH(QString, View);
    MakeEntries({"klein.wav", "GROSS.WAV", "ohne_endung", "daten.xyz", "notiz.txt",
                 "Ördner/innen", "Ördner/innen.wav"});
    TReadWatch Watch;
    QVERIFY(Watch.WatchFolder(Shown->path()));
    QVERIFY(Watch.WatchFolder(InShown(QStringLiteral("Ördner"))));

    TSaveDialog Dialog;
    Dialog.InitialDir = Shown->path();
    QStringList Listed;
    TModalDriver Driver;
    Driver.Plan([&](QWidget *Modal) {
        auto *List = Modal->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        auto *Details = Modal->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        if (View == QStringLiteral("detail")) {
            Modal->findChild<QToolButton *>(QStringLiteral("detailModeButton"))->click();
            QTRY_VERIFY(Details->isVisible());
        }
        if (View == QStringLiteral("completer")) {
            QTest::keyClicks(NameField(Modal), QStringLiteral("Ördner/i"));
            QCompleter *Completer = NameField(Modal)->completer();
            QTRY_VERIFY(Completer->completionCount() > 0);
            Listed << Completer->currentCompletion();
        } else if (View == QStringLiteral("sidebar")) {
            // Places in the side bar come back from the settings of an earlier dialog.
            const QUrl Place = QUrl::fromLocalFile(InShown(QStringLiteral("Ördner")));
            AsFileDialog(Modal)->setSidebarUrls({Place});
            auto *Places = Modal->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
            QTRY_VERIFY(Places->model()->index(0, 0).data().toString() == QStringLiteral("Ördner"));
            Places->setCurrentIndex(Places->model()->index(0, 0));
            QTRY_COMPARE(AsFileDialog(Modal)->directory().dirName(), QStringLiteral("Ördner"));
            QTRY_COMPARE(ShownWithType(Details).size(), 1);
            Listed = ShownWithType(Details);
        } else {
            QTRY_COMPARE(ShownWithType(View == QStringLiteral("list") ? List : Details).size(), 3);
            Listed = ShownWithType(View == QStringLiteral("list") ? List : Details);
        }
        QTest::qWait(200);  // let the folder's last news arrive
        AsFileDialog(Modal)->reject();
    });
    QVERIFY(!Dialog.Execute());
    QVERIFY(!Listed.isEmpty());
    QCOMPARE(Watch.Touched(), QStringList());
}

void TSaveDialogTest::listingNeverOpensTheKernelLog_data()
{
    QTest::addColumn<bool>("OnProc");
    QTest::addColumn<QString>("Begun");  // typed, for the name completion to list what fits
    QTest::newRow("links to it in the folder") << false << "km";
    QTest::newRow("the dialog on /proc") << true << "sy";
}

// Reading the kernel log waits for its next line and takes lines from the system's log, so
// the window would stop answering; only root may open it, and only root can tell.
void TSaveDialogTest::listingNeverOpensTheKernelLog()
{
    QFETCH(bool, OnProc);
    QFETCH(QString, Begun);
    const QString KernelLog = QStringLiteral("/proc/kmsg");
    if (geteuid() != 0 || !QFile::exists(KernelLog))
        QSKIP("only root can open the kernel log");
    QVERIFY(QFile::link(KernelLog, InShown(QStringLiteral("kmsg"))));
    QVERIFY(QFile::link(KernelLog, InShown(QStringLiteral("kmsg.wav"))));
    TReadWatch Watch;
    if (!Watch.WatchFile(KernelLog))
        QSKIP("no fanotify here");

    TSaveDialog Dialog;
    Dialog.InitialDir = OnProc ? QStringLiteral("/proc") : Shown->path();
    bool Listed = false;
    TModalDriver Driver;
    Driver.Plan([&](QWidget *Modal) {
        Modal->findChild<QToolButton *>(QStringLiteral("detailModeButton"))->click();
        auto *Details = Modal->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        QTRY_VERIFY(!ShownWithType(Details).isEmpty());
        QTest::keyClicks(NameField(Modal), Begun);
        QTRY_VERIFY(NameField(Modal)->completer()->completionCount() > 0);
        QTest::qWait(200);  // let the folder's last news arrive
        Listed = true;
        AsFileDialog(Modal)->reject();
    });
    QVERIFY(!Dialog.Execute());
    QVERIFY(Listed);
    QCOMPARE(Watch.Touched(), QStringList());
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TSaveDialogTest)
#include "tst_SaveDialog.moc"
