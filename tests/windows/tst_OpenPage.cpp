// Loading on the open page, and the item activation both file pages share.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "JamShellList.h"
#include "JamShellTree.h"
#include "MainFormFixture.h"
#include "ModalDriver.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WaveBytes.h"

namespace {

// activation() compares a row's box text with Loaded to pick the expected caption and icon; a row
// with any other text expects the error box.
const QString Loaded = QStringLiteral("WAV-Datei wurde erfolgreich geöffnet!");
const QString NotLoaded = QStringLiteral("Konnte Datei nicht öffnen");

// A folder whose entries tell apart what got loaded: each recording has its own size.
struct TEntry {
    // UTF-8, decoded with fromUtf8. A slash in the name puts the file into a folder that
    // BeforeShow() makes first.
    const char *Name;
    // A negative value makes a folder instead of a file.
    int Bytes;  // of samples; 0: no recording
};
// The row counts passed to ShowFolder() follow from this table. Another .wav file or folder at the
// top level changes the 5, another one in "Ördner" the 1.
const TEntry Entries[] = {
    {"a.wav", 200}, {"b.wav", 400}, {"kaputt.wav", 0}, {"notiz.txt", 0},
    {"Unterordner", -1}, {"Ördner/Grüße – 音.wav", 600},
};

} // namespace

class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

public:
    TMainFormTest() : TMainFormFixture(TShow::Active) {}

private slots:
    void activation_data();
    void activation();
    void refusedFileKeepsTheEarlierRecording();
    void sameFileLoadedTwice();
    void enterWhileRenamingGoesToTheEditor();
    void ctrlClickOnTheTreeFolderStillLoads();
    void sizesReadAgainWhenThePageIsShownAgain();

private:
    void BeforeShow() override;
    void AfterClose() override { TempDir.reset(); }
    void ShowFolder(int page, const QString &sub, int rows);
    QModelIndex Row(TJamShellList *list, const QString &name) const;
    QPoint RowInWindow(TJamShellList *list, const QString &name) const;
    // 1 is the open page; any other number picks the play page's list, and Tree() follows the same
    // rule.
    TJamShellList *List(int page) const { return page == 1 ? Form->JamShellList1 : Form->JamShellList2; }
    TJamShellTree *Tree(int page) const { return page == 1 ? Form->JamShellTree1 : Form->JamShellTree2; }

    std::unique_ptr<QTemporaryDir> TempDir;
    // Only a path: it owns nothing and points at the folder TempDir made from BeforeShow() on.
    QDir Dir;
};

void TMainFormTest::BeforeShow()
{
    TempDir = std::make_unique<QTemporaryDir>();
    Dir = QDir(TempDir->path());
    for (const TEntry &e : Entries) {
        const QString name = QString::fromUtf8(e.Name);
        if (e.Bytes < 0) {
            QVERIFY(Dir.mkpath(name));
            continue;
        }
        // For "Ördner/Grüße – 音.wav" this makes "Ördner". For a top-level name the path is the
        // temporary folder itself, which exists already, so nothing happens.
        Dir.mkpath(QFileInfo(Dir.filePath(name)).path());
        // With one channel of 8 bits a sample is one byte, so Ramp(400) is later found as a
        // DataSize of 400. An entry with 0 gets text that starts like a recording but which the
        // loader refuses.
        const QByteArray bytes =
            e.Bytes ? AsQByteArray(wavebytes::PcmWave(1, 8000, 8, wavebytes::Ramp(e.Bytes)))
                    : QByteArray("RIFF und kein WAVE");
        QVERIFY(WriteFile(Dir.filePath(name), bytes));
    }
}

// Goes through the tree and lets the list follow. rows is the exact number of entries to wait for,
// so a wrong count makes the test time out here rather than fail later. An empty sub means the
// temporary folder itself.
void TMainFormTest::ShowFolder(int page, const QString &sub, int rows)
{
    Form->PageControl2->setCurrentIndex(page == 1 ? 0 : 2);
    // Folder() is compared as a string, so the expected path needs the same form: cleaned up and
    // with the platform's separators.
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(Dir.filePath(sub)));
    Tree(page)->SetSelectedFolder(folder);
    TJamShellList *l = List(page);
    QTRY_COMPARE(l->Folder(), folder);
    // QFileSystemModel reads folders in the background, so the rows come some time after the
    // folder name is right.
    QTRY_COMPARE(l->model()->rowCount(l->rootIndex()), rows);
    // The model sorts a moment after its rows arrive; "first in list order" needs the order.
    if (sub.isEmpty())
        QTRY_VERIFY(Row(l, "a.wav").row() < Row(l, "b.wav").row()
                    && Row(l, "b.wav").row() < Row(l, "kaputt.wav").row());
    // Keys are sent to the window, which passes them to the widget with the focus. Without this,
    // Enter would not reach the list.
    l->setFocus();
}

// Finds a row by the text shown in column 0 and returns an invalid index if there is none. Callers
// look the row up anew instead of keeping the index, because the model may sort or reload in
// between.
QModelIndex TMainFormTest::Row(TJamShellList *l, const QString &name) const
{
    for (int r = 0; r < l->model()->rowCount(l->rootIndex()); ++r) {
        const QModelIndex i = l->model()->index(r, 0, l->rootIndex());
        if (i.data().toString() == name)
            return i;
    }
    return {};
}

// visualRect() counts from the viewport, but the clicks go to the window, so the point is mapped
// to the form. The name is not checked here; activation() does that before it clicks.
QPoint TMainFormTest::RowInWindow(TJamShellList *l, const QString &name) const
{
    return l->viewport()->mapTo(Form.get(), l->visualRect(Row(l, name)).center());
}

void TMainFormTest::activation_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("folder");      // shown in the list first
    QTest::addColumn<QStringList>("select");  // in this order; empty: nothing selected
    QTest::addColumn<QString>("how");         // "double-click" on the first (or "right ..."
                                              // or "middle double-click"), or "enter"
    QTest::addColumn<QString>("box");         // the box expected, if any
    QTest::addColumn<int>("dataSize");        // loaded afterwards
    QTest::addColumn<QString>("opened");      // the folder shown afterwards, if it changed

    const QString dbl = QStringLiteral("double-click"), enter = QStringLiteral("enter");
    QTest::newRow("double-click on a file loads it")
        << 1 << QString() << QStringList{"b.wav"} << dbl << Loaded << 400 << QString();
    QTest::newRow("Enter on a file loads it")
        << 1 << QString() << QStringList{"a.wav"} << enter << Loaded << 200 << QString();
    // b.wav is selected first, yet the 200 bytes of a.wav are expected: the order in the list
    // decides, not the order of selecting.
    QTest::newRow("several selected: the first in list order")
        << 1 << QString() << QStringList{"b.wav", "a.wav"} << enter << Loaded << 200 << QString();
    QTest::newRow("a file that is no recording")
        << 1 << QString() << QStringList{"kaputt.wav"} << dbl << NotLoaded << 0 << QString();
    // This row starts inside "Ördner", where ShowFolder() waits for one entry instead of five.
    QTest::newRow("any character in folder and name")
        << 1 << QStringLiteral("Ördner") << QStringList{"Grüße – 音.wav"} << dbl << Loaded << 600
        << QString();
    QTest::newRow("double-click on a folder opens it")
        << 1 << QString() << QStringList{"Unterordner"} << dbl << QString() << 0
        << QStringLiteral("Unterordner");
    QTest::newRow("Enter on a folder opens it")
        << 1 << QString() << QStringList{"Ördner"} << enter << QString() << 0
        << QStringLiteral("Ördner");
    QTest::newRow("Enter with nothing selected")
        << 1 << QString() << QStringList{} << enter << QString() << 0 << QString();
    QTest::newRow("right double-click on a file loads nothing")
        << 1 << QString() << QStringList{"b.wav"} << QStringLiteral("right double-click")
        << QString() << 0 << QString();
    QTest::newRow("middle double-click on a file loads nothing")
        << 1 << QString() << QStringList{"b.wav"} << QStringLiteral("middle double-click")
        << QString() << 0 << QString();
    QTest::newRow("right double-click on a folder keeps the folder")
        << 1 << QString() << QStringList{"Unterordner"} << QStringLiteral("right double-click")
        << QString() << 0 << QString();
    QTest::newRow("play page: double-click on a folder opens it")
        << 2 << QString() << QStringList{"Unterordner"} << dbl << QString() << 0
        << QStringLiteral("Unterordner");
    QTest::newRow("play page: Enter with nothing selected")
        << 2 << QString() << QStringList{} << enter << QString() << 0 << QString();
}

// Boxes and loaded data are compared without waiting, so the whole load, including its box, has to
// be over when the click or key call returns. The folder is waited for, since list and tree may
// follow later.
void TMainFormTest::activation()
{
    QFETCH(int, page);
    QFETCH(QString, folder);
    QFETCH(QStringList, select);
    QFETCH(QString, how);
    QFETCH(QString, box);
    QFETCH(int, dataSize);
    QFETCH(QString, opened);

    // The start folder holds a.wav, b.wav, kaputt.wav and both folders under "*.wav".
    ShowFolder(page, folder, folder.isEmpty() ? 5 : 1);
    TJamShellList *l = List(page);
    // Enter must also be tried with nothing selected, so whatever the page had selected is dropped
    // first.
    l->clearSelection();
    for (const QString &name : select) {
        QVERIFY2(Row(l, name).isValid(), qPrintable(name));
        // Select adds to the selection instead of replacing it, which the row with two files
        // needs.
        l->selectionModel()->select(Row(l, name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The driver has to exist before the activation, because a modal box holds up the call that
    // opened it until someone answers. With no box expected nothing is planned, and a box that
    // comes anyway shows up in the checks below.
    TModalDriver driver;
    if (!box.isEmpty())
        driver.PlanOk();
    // All three mouse variants end in "double-click"; the word in front picks the button, and no
    // word means left. The click goes to the first name in select, so such a row needs at least
    // one.
    if (how.endsWith(QStringLiteral("double-click"))) {
        const Qt::MouseButton button = how.startsWith(QStringLiteral("right")) ? Qt::RightButton
            : how.startsWith(QStringLiteral("middle"))                        ? Qt::MiddleButton
                                                                               : Qt::LeftButton;
        QTest::mouseDClick(Form->windowHandle(), button, {}, RowInWindow(l, select.first()));
    } else {
        QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    }

    QCOMPARE(driver.Texts(), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(driver.Unplanned(), 0);
    if (!box.isEmpty()) {
        QCOMPARE(driver.Seen.first().Caption, box == Loaded ? QStringLiteral("Erfolg") : QStringLiteral("Fehler"));
        QCOMPARE(driver.Seen.first().Icon, box == Loaded ? QMessageBox::Information : QMessageBox::Critical);
    }
    QCOMPARE(Form->Wave.DataSize, dataSize);
    if (dataSize)
        QCOMPARE(Form->Wave.Channels, 1);
    // With opened empty the start folder must still be shown. For Enter on "Ördner", folder is
    // empty and opened is "Ördner", so list and tree must both end at that subfolder.
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(Dir.filePath(opened.isEmpty() ? folder : opened)));
    QTRY_COMPARE(l->Folder(), shown);
    QTRY_COMPARE(Tree(page)->SelectedFolder(), shown);
    QCOMPARE(Form->PageControl2->currentIndex(), page == 1 ? 0 : 2);
}

void TMainFormTest::refusedFileKeepsTheEarlierRecording()
{
    ShowFolder(1, QString(), 5);
    TModalDriver driver;
    driver.PlanOk();
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {}, RowInWindow(Form->JamShellList1, "b.wav"));
    // Kept only to compare addresses: if the refused file had replaced the block, the pointer
    // would differ even where the size is the same.
    const std::uint8_t *earlier = Form->Wave.Data.get();
    QCOMPARE(Form->Wave.DataSize, 400);

    // "Alle Dateien(*.*)" shows the text file, which the loader refuses.
    QTest::keyClick(Form->FilterComboBox1, Qt::Key_Down);
    // The new filter takes effect after a delay, and the click needs the row's position.
    QTRY_VERIFY(Row(Form->JamShellList1, "notiz.txt").isValid());
    driver.PlanOk();
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {}, RowInWindow(Form->JamShellList1, "notiz.txt"));
    QCOMPARE(driver.Texts(), QStringList({Loaded, NotLoaded}));
    QCOMPARE(Form->Wave.Data.get(), earlier);
    QCOMPARE(Form->Wave.DataSize, 400);
}

void TMainFormTest::sameFileLoadedTwice()
{
    ShowFolder(1, QString(), 5);
    TModalDriver driver;
    // Two answers are queued, one for each load. The second Enter relies on the selection
    // surviving the first load, as nothing is selected again.
    driver.PlanOk();
    driver.PlanOk();
    Form->JamShellList1->selectionModel()->select(Row(Form->JamShellList1, "a.wav"),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QCOMPARE(driver.Texts(), QStringList({Loaded, Loaded}));
    QCOMPARE(Form->Wave.DataSize, 200);
}

void TMainFormTest::enterWhileRenamingGoesToTheEditor()
{
    ShowFolder(1, QString(), 5);
    TJamShellList *l = Form->JamShellList1;
    // F2 edits the current item, so being selected is not enough.
    l->setCurrentIndex(Row(l, "a.wav"));
    QTest::keyClick(Form->windowHandle(), Qt::Key_F2);
    QTRY_VERIFY(l->IsEditing());
    auto *editor = l->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("c.wav"));
    TModalDriver driver;
    // The open editor has the focus, so Enter must finish the renaming and not activate the row.
    // The new name on disk proves the first, an untouched DataSize of 0 the second.
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QVERIFY(!l->IsEditing());
    QTRY_VERIFY(QFile::exists(Dir.filePath("c.wav")));
    QCOMPARE(driver.Seen.size(), 0);
    QCOMPARE(Form->Wave.DataSize, 0);
}

void TMainFormTest::ctrlClickOnTheTreeFolderStillLoads()
{
    ShowFolder(1, QString(), 5);
    TJamShellTree *t = Form->JamShellTree1;
    // value(0) gives an invalid index when nothing is selected, where at(0) would be out of range.
    const QModelIndex folder = t->selectionModel()->selectedRows().value(0);
    QVERIFY(folder.isValid());
    // A row scrolled out of view has a rectangle outside the viewport, and the click would miss
    // it.
    t->scrollTo(folder);
    const QPoint at = t->viewport()->mapTo(Form.get(), t->visualRect(folder).center());
    // In Qt's views Ctrl+click on a selected row can deselect it. The tree must still name the
    // folder, and the list must still load from it.
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, at);
    QCOMPARE(t->SelectedFolder(), QDir::toNativeSeparators(Dir.path()));

    TModalDriver driver;
    driver.PlanOk();
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {},
                       RowInWindow(Form->JamShellList1, "b.wav"));
    QCOMPARE(driver.Texts(), QStringList{Loaded});
    QCOMPARE(Form->Wave.DataSize, 400);
}

void TMainFormTest::sizesReadAgainWhenThePageIsShownAgain()
{
    ShowFolder(1, QString(), 5);
    TJamShellList *l = Form->JamShellList1;
    const auto *model = qobject_cast<const QFileSystemModel *>(l->model());
    QVERIFY(model);
    // The file size includes the header, so it is more than the 400 bytes of samples. Only the
    // growth of 1000 is checked, which makes the header's length irrelevant.
    const qint64 before = model->size(Row(l, "b.wav"));
    QTest::qWait(20);  // the writes come after the clock tick in which the list took the size

    Form->PageControl2->setCurrentIndex(1);
    QFile file(Dir.filePath("b.wav"));
    QVERIFY(file.open(QIODevice::Append));
    file.write(QByteArray(1000, '\0'));
    file.close();
    QTest::qWait(1000);  // the news of the write comes and goes while the page is hidden

    // Nothing touches the file after this point, so the new size has to come from showing the page
    // again.
    Form->PageControl2->setCurrentIndex(0);
    QTRY_COMPARE(model->size(Row(l, "b.wav")), before + 1000);
}

// The include after this brings in the moc output, which a class with Q_OBJECT needs when it is
// declared in a .cpp file.
KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_OpenPage.moc"
