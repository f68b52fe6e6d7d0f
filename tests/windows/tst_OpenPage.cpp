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

const QString Loaded = QStringLiteral("WAV-Datei wurde erfolgreich geöffnet!");
const QString NotLoaded = QStringLiteral("Konnte Datei nicht öffnen");

// A folder whose entries tell apart what got loaded: each recording has its own size.
struct TEntry {
    const char *Name;
    int Bytes;  // of samples; 0: no recording
};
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
    void ShowFolder(int Page, const QString &Sub, int Rows);
    QModelIndex Row(TJamShellList *List, const QString &Name) const;
    QPoint RowInWindow(TJamShellList *List, const QString &Name) const;
    TJamShellList *List(int Page) const { return Page == 1 ? Form->JamShellList1 : Form->JamShellList2; }
    TJamShellTree *Tree(int Page) const { return Page == 1 ? Form->JamShellTree1 : Form->JamShellTree2; }

    std::unique_ptr<QTemporaryDir> TempDir;
    QDir Dir;
};

void TMainFormTest::BeforeShow()
{
    TempDir = std::make_unique<QTemporaryDir>();
    Dir = QDir(TempDir->path());
    for (const TEntry &E : Entries) {
        const QString Name = QString::fromUtf8(E.Name);
        if (E.Bytes < 0) {
            QVERIFY(Dir.mkpath(Name));
            continue;
        }
        Dir.mkpath(QFileInfo(Dir.filePath(Name)).path());
        const QByteArray Bytes =
            E.Bytes ? AsQByteArray(wavebytes::PcmWave(1, 8000, 8, wavebytes::Ramp(E.Bytes)))
                    : QByteArray("RIFF und kein WAVE");
        QVERIFY(WriteFile(Dir.filePath(Name), Bytes));
    }
}

void TMainFormTest::ShowFolder(int Page, const QString &Sub, int Rows)
{
    Form->PageControl2->setCurrentIndex(Page == 1 ? 0 : 2);
    const QString Folder = QDir::toNativeSeparators(QDir::cleanPath(Dir.filePath(Sub)));
    Tree(Page)->SetSelectedFolder(Folder);
    TJamShellList *L = List(Page);
    QTRY_COMPARE(L->Folder(), Folder);
    QTRY_COMPARE(L->model()->rowCount(L->rootIndex()), Rows);
    // The model sorts a moment after its rows arrive; "first in list order" needs the order.
    if (Sub.isEmpty())
        QTRY_VERIFY(Row(L, "a.wav").row() < Row(L, "b.wav").row()
                    && Row(L, "b.wav").row() < Row(L, "kaputt.wav").row());
    L->setFocus();
}

QModelIndex TMainFormTest::Row(TJamShellList *L, const QString &Name) const
{
    for (int R = 0; R < L->model()->rowCount(L->rootIndex()); ++R) {
        const QModelIndex I = L->model()->index(R, 0, L->rootIndex());
        if (I.data().toString() == Name)
            return I;
    }
    return {};
}

QPoint TMainFormTest::RowInWindow(TJamShellList *L, const QString &Name) const
{
    return L->viewport()->mapTo(Form.get(), L->visualRect(Row(L, Name)).center());
}

void TMainFormTest::activation_data()
{
    QTest::addColumn<int>("Page");
    QTest::addColumn<QString>("Folder");      // shown in the list first
    QTest::addColumn<QStringList>("Select");  // in this order; empty: nothing selected
    QTest::addColumn<QString>("How");         // "double-click" on the first (or "right ..."
                                              // or "middle double-click"), or "enter"
    QTest::addColumn<QString>("Box");         // the box expected, if any
    QTest::addColumn<int>("DataSize");        // loaded afterwards
    QTest::addColumn<QString>("Opened");      // the folder shown afterwards, if it changed

    const QString Dbl = QStringLiteral("double-click"), Enter = QStringLiteral("enter");
    QTest::newRow("double-click on a file loads it")
        << 1 << QString() << QStringList{"b.wav"} << Dbl << Loaded << 400 << QString();
    QTest::newRow("Enter on a file loads it")
        << 1 << QString() << QStringList{"a.wav"} << Enter << Loaded << 200 << QString();
    QTest::newRow("several selected: the first in list order")
        << 1 << QString() << QStringList{"b.wav", "a.wav"} << Enter << Loaded << 200 << QString();
    QTest::newRow("a file that is no recording")
        << 1 << QString() << QStringList{"kaputt.wav"} << Dbl << NotLoaded << 0 << QString();
    QTest::newRow("any character in folder and name")
        << 1 << QStringLiteral("Ördner") << QStringList{"Grüße – 音.wav"} << Dbl << Loaded << 600
        << QString();
    QTest::newRow("double-click on a folder opens it")
        << 1 << QString() << QStringList{"Unterordner"} << Dbl << QString() << 0
        << QStringLiteral("Unterordner");
    QTest::newRow("Enter on a folder opens it")
        << 1 << QString() << QStringList{"Ördner"} << Enter << QString() << 0
        << QStringLiteral("Ördner");
    QTest::newRow("Enter with nothing selected")
        << 1 << QString() << QStringList{} << Enter << QString() << 0 << QString();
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
        << 2 << QString() << QStringList{"Unterordner"} << Dbl << QString() << 0
        << QStringLiteral("Unterordner");
    QTest::newRow("play page: Enter with nothing selected")
        << 2 << QString() << QStringList{} << Enter << QString() << 0 << QString();
}

void TMainFormTest::activation()
{
    QFETCH(int, Page);
    QFETCH(QString, Folder);
    QFETCH(QStringList, Select);
    QFETCH(QString, How);
    QFETCH(QString, Box);
    QFETCH(int, DataSize);
    QFETCH(QString, Opened);

    // The start folder holds a.wav, b.wav, kaputt.wav and both folders under "*.wav".
    ShowFolder(Page, Folder, Folder.isEmpty() ? 5 : 1);
    TJamShellList *L = List(Page);
    L->clearSelection();
    for (const QString &Name : Select) {
        QVERIFY2(Row(L, Name).isValid(), qPrintable(Name));
        L->selectionModel()->select(Row(L, Name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    TModalDriver Driver;
    if (!Box.isEmpty())
        Driver.PlanOk();
    if (How.endsWith(QStringLiteral("double-click"))) {
        const Qt::MouseButton Button = How.startsWith(QStringLiteral("right")) ? Qt::RightButton
            : How.startsWith(QStringLiteral("middle"))                        ? Qt::MiddleButton
                                                                               : Qt::LeftButton;
        QTest::mouseDClick(Form->windowHandle(), Button, {}, RowInWindow(L, Select.first()));
    } else {
        QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    }

    QCOMPARE(Driver.Texts(), Box.isEmpty() ? QStringList() : QStringList{Box});
    QCOMPARE(Driver.Unplanned(), 0);
    if (!Box.isEmpty()) {
        QCOMPARE(Driver.Seen.first().Caption, Box == Loaded ? QStringLiteral("Erfolg") : QStringLiteral("Fehler"));
        QCOMPARE(Driver.Seen.first().Icon, Box == Loaded ? QMessageBox::Information : QMessageBox::Critical);
    }
    QCOMPARE(Form->Wave.DataSize, DataSize);
    if (DataSize)
        QCOMPARE(Form->Wave.Channels, 1);
    const QString Shown = QDir::toNativeSeparators(QDir::cleanPath(Dir.filePath(Opened.isEmpty() ? Folder : Opened)));
    QTRY_COMPARE(L->Folder(), Shown);
    QTRY_COMPARE(Tree(Page)->SelectedFolder(), Shown);
    QCOMPARE(Form->PageControl2->currentIndex(), Page == 1 ? 0 : 2);
}

void TMainFormTest::refusedFileKeepsTheEarlierRecording()
{
    ShowFolder(1, QString(), 5);
    TModalDriver Driver;
    Driver.PlanOk();
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {}, RowInWindow(Form->JamShellList1, "b.wav"));
    const std::uint8_t *Earlier = Form->Wave.Data.get();
    QCOMPARE(Form->Wave.DataSize, 400);

    // "Alle Dateien(*.*)" shows the text file, which the loader refuses.
    QTest::keyClick(Form->FilterComboBox1, Qt::Key_Down);
    QTRY_VERIFY(Row(Form->JamShellList1, "notiz.txt").isValid());
    Driver.PlanOk();
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {}, RowInWindow(Form->JamShellList1, "notiz.txt"));
    QCOMPARE(Driver.Texts(), QStringList({Loaded, NotLoaded}));
    QCOMPARE(Form->Wave.Data.get(), Earlier);
    QCOMPARE(Form->Wave.DataSize, 400);
}

void TMainFormTest::sameFileLoadedTwice()
{
    ShowFolder(1, QString(), 5);
    TModalDriver Driver;
    Driver.PlanOk();
    Driver.PlanOk();
    Form->JamShellList1->selectionModel()->select(Row(Form->JamShellList1, "a.wav"),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QCOMPARE(Driver.Texts(), QStringList({Loaded, Loaded}));
    QCOMPARE(Form->Wave.DataSize, 200);
}

void TMainFormTest::enterWhileRenamingGoesToTheEditor()
{
    ShowFolder(1, QString(), 5);
    TJamShellList *L = Form->JamShellList1;
    L->setCurrentIndex(Row(L, "a.wav"));
    QTest::keyClick(Form->windowHandle(), Qt::Key_F2);
    QTRY_VERIFY(L->IsEditing());
    auto *Editor = L->findChild<QLineEdit *>();
    QVERIFY(Editor);
    Editor->setText(QStringLiteral("c.wav"));
    TModalDriver Driver;
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QVERIFY(!L->IsEditing());
    QTRY_VERIFY(QFile::exists(Dir.filePath("c.wav")));
    QCOMPARE(Driver.Seen.size(), 0);
    QCOMPARE(Form->Wave.DataSize, 0);
}

void TMainFormTest::ctrlClickOnTheTreeFolderStillLoads()
{
    ShowFolder(1, QString(), 5);
    TJamShellTree *T = Form->JamShellTree1;
    const QModelIndex Folder = T->selectionModel()->selectedRows().value(0);
    QVERIFY(Folder.isValid());
    T->scrollTo(Folder);
    const QPoint At = T->viewport()->mapTo(Form.get(), T->visualRect(Folder).center());
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, Qt::ControlModifier, At);
    QCOMPARE(T->SelectedFolder(), QDir::toNativeSeparators(Dir.path()));

    TModalDriver Driver;
    Driver.PlanOk();
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {},
                       RowInWindow(Form->JamShellList1, "b.wav"));
    QCOMPARE(Driver.Texts(), QStringList{Loaded});
    QCOMPARE(Form->Wave.DataSize, 400);
}

void TMainFormTest::sizesReadAgainWhenThePageIsShownAgain()
{
    ShowFolder(1, QString(), 5);
    TJamShellList *L = Form->JamShellList1;
    const auto *Model = qobject_cast<const QFileSystemModel *>(L->model());
    QVERIFY(Model);
    const qint64 Before = Model->size(Row(L, "b.wav"));
    QTest::qWait(20);  // the writes come after the clock tick in which the list took the size

    Form->PageControl2->setCurrentIndex(1);
    QFile File(Dir.filePath("b.wav"));
    QVERIFY(File.open(QIODevice::Append));
    File.write(QByteArray(1000, '\0'));
    File.close();
    QTest::qWait(1000);  // the news of the write comes and goes while the page is hidden

    Form->PageControl2->setCurrentIndex(0);
    QTRY_COMPARE(Model->size(Row(L, "b.wav")), Before + 1000);
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_OpenPage.moc"
