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

QFileDialog *AsFileDialog(QWidget *modal)
{
    return qobject_cast<QFileDialog *>(modal);
}

QLineEdit *NameField(QWidget *modal)
{
    return modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// The file names that the view shows, once all of them show a type.
QStringList ShownWithType(QAbstractItemView *view)
{
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        if (view->model()->index(row, 2, root).data().toString().isEmpty())
            return {};
        names << view->model()->index(row, 0, root).data().toString();
    }
    return names;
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
    void MakeEntries(const QStringList &entries);
    TTyped TypeAndEnter(const QString &start, const QString &name, const QString &answer);
    QString InShown(const QString &relative) const
    {
        return QDir::cleanPath(QDir(Shown->path()).filePath(relative));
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
void TSaveDialogTest::MakeEntries(const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(InShown(entry)));
        else
            QVERIFY(QDir().mkpath(QFileInfo(InShown(entry)).path())
                    && WriteFile(InShown(entry), "alt"));
    }
}

TTyped TSaveDialogTest::TypeAndEnter(const QString &start, const QString &name,
                                     const QString &answer)
{
    TTyped result;
    TSaveDialog dialog;
    dialog.InitialDir = InShown(start);
    TModalDriver driver;
    driver.Plan([&](QWidget *modal) {
        QLineEdit *edit = NameField(modal);
        QTest::keyClicks(edit, name);  // key by key, so that the name completion takes part
        QTest::keyClick(edit, Qt::Key_Return);
        if (!modal->isVisible())
            return;
        result.Folder = QDir::cleanPath(AsFileDialog(modal)->directory().absolutePath());
        result.NameLeft = edit->text();
        result.CompletionUp = edit->completer()->popup()->isVisible();
        AsFileDialog(modal)->reject();
    });
    if (answer == QStringLiteral("yes"))
        driver.PlanYes();
    else if (answer == QStringLiteral("no"))
        driver.PlanNo();
    result.Saved = dialog.Execute();
    result.FileName = dialog.FileName;
    for (const TModalDriver::TSeen &seen : driver.Seen)
        if (seen.Kind == QStringLiteral("box"))
            result.Question = seen.Text;
    return result;
}

void TSaveDialogTest::typedFolderNameOpensTheFolder_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::newRow("folder name") << QStringList{"Ördner/"} << "Ördner" << "Ördner";
    QTest::newRow("folder name with a slash") << QStringList{"Ördner/"} << "Ördner/" << "Ördner";
    QTest::newRow("path of folders") << QStringList{"a/b c/"} << "a/b c" << "a/b c";
    QTest::newRow("beside files of that name")
        << QStringList{"Probe/", "Probe.wav", "probe.WAV"} << "Probe" << "Probe";
}

void TSaveDialogTest::typedFolderNameOpensTheFolder()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    MakeEntries(entries);
    const QStringList before = QDir(Shown->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const TTyped result = TypeAndEnter(QString(), typed, QString());
    QVERIFY2(!result.Saved, qPrintable(result.FileName));
    QCOMPARE(result.Question, QString());
    QCOMPARE(result.Folder, InShown(opened));
    // The name named the folder; typing on starts a new one, and Escape reaches the dialog.
    QCOMPARE(result.NameLeft, QString());
    QVERIFY(!result.CompletionUp);
    QCOMPARE(QDir(Shown->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TSaveDialogTest::typedFileName_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");  // "yes" or "no" to the overwrite question, if one comes
    QTest::addColumn<QString>("asked");   // the file the question names
    QTest::addColumn<QString>("saved");   // the chosen file; empty: the dialog stays open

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
    QFETCH(QStringList, entries);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(QString, saved);
    MakeEntries(entries);

    const TTyped result = TypeAndEnter(QString(), typed, answer);
    if (asked.isEmpty())
        QCOMPARE(result.Question, QString());
    else
        QVERIFY2(result.Question.startsWith(asked + QStringLiteral(" already exists")),
                 qPrintable(result.Question));
    QCOMPARE(result.Saved, !saved.isEmpty());
    if (!saved.isEmpty())
        QCOMPARE(result.FileName, InShown(saved));
    else
        QCOMPARE(result.Folder, InShown(QString()));
}

void TSaveDialogTest::typeBoxShowsTheFilterName()
{
    QVERIFY(WriteFile(InShown(QStringLiteral("klein.wav")), "x"));
    QStringList types;
    TSaveDialog dialog;
    dialog.InitialDir = Shown->path();
    TModalDriver driver;
    driver.Plan([&](QWidget *modal) {
        auto *box = modal->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < box->count(); ++i)
            types << box->itemText(i);
        AsFileDialog(modal)->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(types, QStringList{QStringLiteral("WAV-Dateien")});
}

void TSaveDialogTest::listingReadsNoFile_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("list") << "list";
    QTest::newRow("detail view with its type column") << "detail";
    QTest::newRow("name completion in a subfolder") << "completer";
    QTest::newRow("subfolder opened from its place in the side bar") << "sidebar";
}

// Types are told by name; a file whose name tells nothing is still not opened to find out.
void TSaveDialogTest::listingReadsNoFile()
{
    QFETCH(QString, view);
    MakeEntries({"klein.wav", "GROSS.WAV", "ohne_endung", "daten.xyz", "notiz.txt",
                 "Ördner/innen", "Ördner/innen.wav"});
    TReadWatch watch;
    QVERIFY(watch.WatchFolder(Shown->path()));
    QVERIFY(watch.WatchFolder(InShown(QStringLiteral("Ördner"))));

    TSaveDialog dialog;
    dialog.InitialDir = Shown->path();
    QStringList listed;
    TModalDriver driver;
    driver.Plan([&](QWidget *modal) {
        auto *list = modal->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        auto *details = modal->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        if (view == QStringLiteral("detail")) {
            modal->findChild<QToolButton *>(QStringLiteral("detailModeButton"))->click();
            QTRY_VERIFY(details->isVisible());
        }
        if (view == QStringLiteral("completer")) {
            QTest::keyClicks(NameField(modal), QStringLiteral("Ördner/i"));
            QCompleter *completer = NameField(modal)->completer();
            QTRY_VERIFY(completer->completionCount() > 0);
            listed << completer->currentCompletion();
        } else if (view == QStringLiteral("sidebar")) {
            // Places in the side bar come back from the settings of an earlier dialog.
            const QUrl place = QUrl::fromLocalFile(InShown(QStringLiteral("Ördner")));
            AsFileDialog(modal)->setSidebarUrls({place});
            auto *places = modal->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
            QTRY_VERIFY(places->model()->index(0, 0).data().toString() == QStringLiteral("Ördner"));
            places->setCurrentIndex(places->model()->index(0, 0));
            QTRY_COMPARE(AsFileDialog(modal)->directory().dirName(), QStringLiteral("Ördner"));
            QTRY_COMPARE(ShownWithType(details).size(), 1);
            listed = ShownWithType(details);
        } else {
            QTRY_COMPARE(ShownWithType(view == QStringLiteral("list") ? list : details).size(), 3);
            listed = ShownWithType(view == QStringLiteral("list") ? list : details);
        }
        QTest::qWait(200);  // let the folder's last news arrive
        AsFileDialog(modal)->reject();
    });
    QVERIFY(!dialog.Execute());
    QVERIFY(!listed.isEmpty());
    QCOMPARE(watch.Touched(), QStringList());
}

void TSaveDialogTest::listingNeverOpensTheKernelLog_data()
{
    QTest::addColumn<bool>("onProc");
    QTest::addColumn<QString>("begun");  // typed, for the name completion to list what fits
    QTest::newRow("links to it in the folder") << false << "km";
    QTest::newRow("the dialog on /proc") << true << "sy";
}

// Reading the kernel log waits for its next line and takes lines from the system's log, so
// the window would stop answering; only root may open it, and only root can tell.
void TSaveDialogTest::listingNeverOpensTheKernelLog()
{
    QFETCH(bool, onProc);
    QFETCH(QString, begun);
    const QString kernelLog = QStringLiteral("/proc/kmsg");
    if (geteuid() != 0 || !QFile::exists(kernelLog))
        QSKIP("only root can open the kernel log");
    QVERIFY(QFile::link(kernelLog, InShown(QStringLiteral("kmsg"))));
    QVERIFY(QFile::link(kernelLog, InShown(QStringLiteral("kmsg.wav"))));
    TReadWatch watch;
    if (!watch.WatchFile(kernelLog))
        QSKIP("no fanotify here");

    TSaveDialog dialog;
    dialog.InitialDir = onProc ? QStringLiteral("/proc") : Shown->path();
    bool listed = false;
    TModalDriver driver;
    driver.Plan([&](QWidget *modal) {
        modal->findChild<QToolButton *>(QStringLiteral("detailModeButton"))->click();
        auto *details = modal->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        QTRY_VERIFY(!ShownWithType(details).isEmpty());
        QTest::keyClicks(NameField(modal), begun);
        QTRY_VERIFY(NameField(modal)->completer()->completionCount() > 0);
        QTest::qWait(200);  // let the folder's last news arrive
        listed = true;
        AsFileDialog(modal)->reject();
    });
    QVERIFY(!dialog.Execute());
    QVERIFY(listed);
    QCOMPARE(watch.Touched(), QStringList());
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TSaveDialogTest)
#include "tst_SaveDialog.moc"
