/*
 * Runs a TJamShellList over a folder of real files and checks filtering, order, selection, opening
 * folders, keys and mouse, renaming, column widths and the refresh of sizes. The helpers read the
 * model below rootIndex(), so they see the entries of the folder on show. The model fills and
 * sorts in the background, so rows are looked up after a QTRY wait or WaitListed(), and tests that
 * send input call ShowList() first to get an active window with the focus. The last two tests
 * build a list of their own, so that a watch or a deadline is in place before that list reads the
 * folder.
 */
#include <algorithm>
#include <chrono>
#include <numeric>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTest>

#include "BlockingFile.h"
#include "JamShellList.h"
#include "ReadWatch.h"
#include "ShellFixture.h"

using namespace std::chrono_literals;

namespace {
// Names as the list shows them, top to bottom.
QStringList Shown(const TJamShellList &list)
{
    QStringList names;
    const QAbstractItemModel *model = list.model();
    for (int row = 0; row < model->rowCount(list.rootIndex()); ++row)
        names << model->index(row, 0, list.rootIndex()).data().toString();
    return names;
}

// For comparisons in which only the set of names counts; both sides go through it.
QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// Returns an invalid index when no row bears the name, which lets callers wait for an entry to
// turn up. A plain QModelIndex holds only until the model changes, so look the entry up again
// after a wait instead of keeping the index.
QModelIndex Entry(const TJamShellList &list, const QString &name)
{
    const QAbstractItemModel *model = list.model();
    for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list.rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return QModelIndex();
}

// A missing name gives -1, which is less than every real row. Comparing rows therefore proves an
// order only once the names are known to be listed.
int Row(const TJamShellList &list, const QString &name)
{
    return Entry(list, name).row();
}

// The type column of an entry; empty until the list knows it.
QString TypeShown(const TJamShellList &list, const QString &name)
{
    // An invalid index has an invalid sibling with no data, so an entry that is not listed reads
    // as an empty type too.
    return Entry(list, name).siblingAtColumn(2).data().toString();
}

// Also true for an empty list, because all_of() holds over nothing. Callers first wait for an
// entry or a row count, or test one entry's type as well.
bool EveryTypeShown(const TJamShellList &list)
{
    const QStringList names = Shown(list);
    return std::all_of(names.begin(), names.end(),
                       [&](const QString &name) { return !TypeShown(list, name).isEmpty(); });
}

// visualRect() counts from the viewport's corner, while the tests send mouse events to the native
// window, so the point has to be mapped. The entry must be scrolled into view for the click to hit
// it.
QPoint InWindow(const TJamShellList &list, const QModelIndex &index)
{
    return list.viewport()->mapTo(list.window(), list.visualRect(index).center());
}
}

class TJamShellListTest : public TShellControlTest {
    Q_OBJECT

private slots:
    void masks_data();
    void masks();
    void foldersSortFirst();
    void sameMaskDoesNotRefill();
    void firstSelectedFollowsListOrder();
    void shellBrowserDescribesEntry_data();
    void shellBrowserDescribesEntry();
    void shellBrowserIgnoresForeignIndex();
    void defaultCommand_data();
    void defaultCommand();
    void folderPathSeparators_data();
    void folderPathSeparators();
    void doubleClickGoesToHandlerOnly();
    void doubleClickWithoutHandlerOpensFolder();
    void otherButtonsDoNotActivate_data();
    void otherButtonsDoNotActivate();
    void keyPress_data();
    void keyPress();
    void renameInPlace();
    void renameOntoExistingNameLosesNothing();
    void nameTakesWhatTheOthersLeave();
    void sizeAndDateAsTheyStand_data();
    void sizeAndDateAsTheyStand();
    void listingReadsNoFile();
    void blockingFileLeavesListAnswering_data();
    void blockingFileLeavesListAnswering();

private:
    QWidget *MakeControl() override;
    void ShowList();
    void WaitListed();
    void Select(const QStringList &names);

    TJamShellList *m_list = nullptr;  // the fixture's control
};

// The same pointer is kept in m_list under its own type, so the tests can use m_list only after
// this has run.
QWidget *TJamShellListTest::MakeControl()
{
    m_list = new TJamShellList;
    m_list->resize(500, 400);
    // This mask is the state WaitListed() counts on: folders plus the .wav files.
    m_list->SetFilter(u"*.wav"_qs);
    m_list->SetFolder(m_files->Root());
    return m_list;
}

// A window hands keys to its focus widget, so the list has to be exposed, active and focused
// before a test types. The listing is awaited last, after which entries have rows and places to
// click.
void TJamShellListTest::ShowList()
{
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    m_list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_list));
    m_list->setFocus();
    WaitListed();
}

// The model lists a folder in the background and sorts it after: wait for both.
void TJamShellListTest::WaitListed()
{
    // Right only for the *.wav mask and the files the fixture made. A test that changes the mask
    // or adds a file first has to wait in its own way.
    const int count = int(TShellFixture::Folders().size() + TShellFixture::WavFiles().size());
    QTRY_COMPARE(m_list->model()->rowCount(m_list->rootIndex()), count);
    // Three names stand for the whole order. The folder zeta must precede the files although z
    // comes last in the alphabet, and a.Wav must precede C.WAV, which holds only if case is
    // ignored: by character code C (67) would come before a (97).
    QTRY_VERIFY(Row(*m_list, u"zeta"_qs) < Row(*m_list, u"a.Wav"_qs)
                && Row(*m_list, u"a.Wav"_qs) < Row(*m_list, u"C.WAV"_qs));
}

// Goes through the selection model, so the current entry does not move. Rows are added in the
// order given, which lets a test select a lower row before an upper one.
void TJamShellListTest::Select(const QStringList &names)
{
    m_list->clearSelection();
    for (const QString &name : names) {
        const QModelIndex index = Entry(*m_list, name);
        QVERIFY2(index.isValid(), qPrintable(name));
        m_list->selectionModel()->select(index, QItemSelectionModel::Select
                                                    | QItemSelectionModel::Rows);
    }
}

void TJamShellListTest::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("files");

    const QStringList wav = TShellFixture::WavFiles();
    QTest::newRow("lower-case mask, any case of name") << u"*.wav"_qs << wav;
    QTest::newRow("upper-case mask") << u"*.WAV"_qs << wav;
    QTest::newRow("*.* lists names without a dot too") << u"*.*"_qs << TShellFixture::AllFiles();
    QTest::newRow("empty mask lists every file") << QString() << TShellFixture::AllFiles();
    QTest::newRow("one name") << u"notiz.txt"_qs << QStringList{u"notiz.txt"_qs};
    // Covers two rules at once: the semicolon parts the masks, and c.* finds C.WAV because case
    // does not count.
    QTest::newRow("several masks") << u"*.txt;c.*"_qs << QStringList{u"notiz.txt"_qs, u"C.WAV"_qs};
    QTest::newRow("nothing matches") << u"*.aiff"_qs << QStringList{};
}

void TJamShellListTest::masks()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, files);

    m_list->SetFilter(mask);
    QCOMPARE(m_list->Filter(), mask);
    // Folders, hidden ones included, stay whatever the mask.
    QTRY_COMPARE(Sorted(Shown(*m_list)), Sorted(TShellFixture::Folders() + files));
}

void TJamShellListTest::foldersSortFirst()
{
    m_list->SetFilter(u"*.*"_qs);
    const qsizetype folders = TShellFixture::Folders().size();
    QTRY_COMPARE(Shown(*m_list).size(), int(folders + TShellFixture::AllFiles().size()));
    // Compared as a set: the point is that no file stands among the first rows, not how the
    // folders are ordered among themselves.
    QTRY_COMPARE(Sorted(Shown(*m_list).mid(0, folders)), Sorted(TShellFixture::Folders()));
}

void TJamShellListTest::sameMaskDoesNotRefill()
{
    WaitListed();
    Select({u"b.wav"_qs});
    // A refill can show as a new layout or as removed rows, so both signals are counted. The spies
    // start after WaitListed(), because the first fill may emit them too.
    QSignalSpy layout(m_list->model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(m_list->model(), &QAbstractItemModel::rowsRemoved);

    m_list->SetFilter(u"*.wav"_qs);
    // There is no event to wait for when nothing should happen, so the event loop gets 200 ms to
    // deliver a refill that is under way.
    QTest::qWait(200);
    QCOMPARE(layout.count() + removed.count(), 0);
    QCOMPARE(m_list->SelCount(), 1);

    // The same watch does see a refill for another mask.
    m_list->SetFilter(u"*.WAV"_qs);
    QTRY_VERIFY(layout.count() + removed.count() > 0);
}

void TJamShellListTest::firstSelectedFollowsListOrder()
{
    ShowList();
    QCOMPARE(m_list->SelCount(), 0);
    QVERIFY(!m_list->FirstSelected().isValid());

    // Picked bottom first, by the mouse, as a user would with Ctrl.
    QWindow *window = m_list->window()->windowHandle();
    // The plain click selects C.WAV alone and the Ctrl+click adds a.Wav above it. The order of
    // picking is then the reverse of the order on show, and FirstSelected() must go by the latter.
    QTest::mouseClick(window, Qt::LeftButton, {}, InWindow(*m_list, Entry(*m_list, u"C.WAV"_qs)));
    QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier,
                      InWindow(*m_list, Entry(*m_list, u"a.Wav"_qs)));
    QCOMPARE(m_list->SelCount(), 2);
    QCOMPARE(m_list->FirstSelected().data().toString(), u"a.Wav"_qs);

    // Turning the order round puts C.WAV above a.Wav while both stay selected, so the answer has
    // to change without a new click.
    m_list->sortByColumn(0, Qt::DescendingOrder);
    QTRY_COMPARE(m_list->FirstSelected().data().toString(), u"C.WAV"_qs);
    QCOMPARE(m_list->SelCount(), 2);
}

void TJamShellListTest::shellBrowserDescribesEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");

    QTest::newRow("folder") << u"Alpha"_qs << true;
    QTest::newRow("hidden folder") << u".versteckt"_qs << true;
    // The link counts as a folder, yet ObjectName() must give the link's own name.
    QTest::newRow("link to a folder") << u"zu-Alpha"_qs << true;
    QTest::newRow("file") << u"b.wav"_qs << false;
    QTest::newRow("hidden file") << u".leise.wav"_qs << false;
    QTest::newRow("unicode name") << u"Grüße – 音.wav"_qs << false;
}

void TJamShellListTest::shellBrowserDescribesEntry()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);

    WaitListed();
    TShellBrowser &browser = m_list->ShellBrowser();
    browser.SetItem(Entry(*m_list, name).siblingAtColumn(2));  // any column of the row
    QCOMPARE(browser.IsFolder(), folder);
    QCOMPARE(browser.ObjectName(), name);
    // QFileInfo compares which file is meant, so two spellings of the same path count as equal.
    QCOMPARE(QFileInfo(browser.Path()), QFileInfo(m_files->Path(name)));
}

void TJamShellListTest::shellBrowserIgnoresForeignIndex()
{
    TJamShellList other;
    other.SetFolder(m_files->Root());
    QTRY_VERIFY(Entry(other, u"Alpha"_qs).isValid());

    TShellBrowser &browser = m_list->ShellBrowser();
    // The index is valid and names a folder, but belongs to another list's model. The browser must
    // then hold no item: not a folder, and an empty name.
    browser.SetItem(Entry(other, u"Alpha"_qs));
    QVERIFY(!browser.IsFolder());
    QCOMPARE(browser.ObjectName(), QString());
}

void TJamShellListTest::defaultCommand_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("opened");  // "" keeps the folder

    QTest::newRow("one folder") << QStringList{u"Alpha"_qs} << u"Alpha"_qs;
    QTest::newRow("link to a folder") << QStringList{u"zu-Alpha"_qs} << u"zu-Alpha"_qs;
    // b.wav is selected first, but Alpha stands above it, so the command acts on the folder.
    QTest::newRow("folder first of several") << QStringList{u"b.wav"_qs, u"Alpha"_qs}
                                            << u"Alpha"_qs;
    QTest::newRow("file") << QStringList{u"b.wav"_qs} << QString();
    QTest::newRow("nothing selected") << QStringList{} << QString();
}

void TJamShellListTest::defaultCommand()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, opened);

    WaitListed();
    Select(selected);
    QSignalSpy changed(m_list, &TJamShellList::FolderChanged);

    // The folder, the signal and the cleared selection are checked without waiting, so all three
    // must be done when this call returns. Only the entries of the new folder may arrive later.
    m_list->InvokeCommandOnSelected(u"default"_qs);

    // For the link this is the link's own path: the list must report the folder by the path it was
    // opened through, not by the target's.
    const QString folder = opened.isEmpty() ? m_files->Root() : m_files->Path(opened);
    QCOMPARE(m_list->Folder(), QDir::toNativeSeparators(folder));
    QCOMPARE(changed.count(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) {
        QCOMPARE(changed.first().first().toString(), m_list->Folder());
        QCOMPARE(m_list->SelCount(), 0);
        // The inner parentheses keep the macro from taking the comma in the braced list as the
        // start of another argument.
        QTRY_COMPARE(Shown(*m_list), (QStringList{u"tief"_qs, u"d.wav"_qs}));
    }
}

void TJamShellListTest::folderPathSeparators_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("folder");

    QTest::newRow("file system root keeps its separator") << u"/"_qs << u"/"_qs;
    QTest::newRow("trailing separator dropped") << u"%1/Alpha/"_qs << u"%1/Alpha"_qs;
    QTest::newRow("plain folder") << u"%1/zeta"_qs << u"%1/zeta"_qs;
    QTest::newRow("no such folder keeps the old one") << u"%1/fehlt"_qs << u"%1"_qs;
    QTest::newRow("file keeps the old folder") << u"%1/b.wav"_qs << u"%1"_qs;
}

void TJamShellListTest::folderPathSeparators()
{
    QFETCH(QString, given);
    QFETCH(QString, folder);

    // replace() changes the fetched string in place, and "/" passes through as it has no %1. A
    // path that is refused leaves the folder set in MakeControl(), so those rows expect the bare
    // %1.
    m_list->SetFolder(given.replace(u"%1"_qs, m_files->Root()));
    QCOMPARE(m_list->Folder(), QDir::toNativeSeparators(folder.replace(u"%1"_qs, m_files->Root())));
}

void TJamShellListTest::doubleClickGoesToHandlerOnly()
{
    ShowList();
    // The spy's connection counts as a DblClick handler, and that keeps the list from opening the
    // folder itself. The next test leaves DblClick unconnected and expects the opposite.
    QSignalSpy dblClick(m_list, &TJamShellList::DblClick);
    QSignalSpy changed(m_list, &TJamShellList::FolderChanged);

    const QPoint onFolder = InWindow(*m_list, Entry(*m_list, u"Alpha"_qs));
    QTest::mouseDClick(m_list->window()->windowHandle(), Qt::LeftButton, {}, onFolder);

    QCOMPARE(dblClick.count(), 1);
    // Time for anything the double click may have queued, before the checks that nothing more
    // happened.
    QTest::qWait(50);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_list->Folder(), QDir::toNativeSeparators(m_files->Root()));
    QCOMPARE(m_list->FirstSelected().data().toString(), u"Alpha"_qs);
    QVERIFY(!m_list->IsEditing());
}

void TJamShellListTest::doubleClickWithoutHandlerOpensFolder()
{
    ShowList();
    QSignalSpy changed(m_list, &TJamShellList::FolderChanged);  // a spy is no DblClick handler

    const QPoint onFolder = InWindow(*m_list, Entry(*m_list, u"Alpha"_qs));
    QTest::mouseDClick(m_list->window()->windowHandle(), Qt::LeftButton, {}, onFolder);

    // Checked without waiting: the folder must be open by the time the double click has been
    // handled.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_list->Folder(), QDir::toNativeSeparators(m_files->Path(u"Alpha"_qs)));
}

void TJamShellListTest::otherButtonsDoNotActivate_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("handler");  // a DblClick handler is connected

    QTest::newRow("right button to the handler") << int(Qt::RightButton) << true;
    QTest::newRow("middle button to the handler") << int(Qt::MiddleButton) << true;
    QTest::newRow("right button on a folder, no handler") << int(Qt::RightButton) << false;
    QTest::newRow("middle button on a folder, no handler") << int(Qt::MiddleButton) << false;
}

void TJamShellListTest::otherButtonsDoNotActivate()
{
    QFETCH(int, button);
    QFETCH(bool, handler);

    ShowList();
    int dblClicks = 0;
    // Connected only in the rows that ask for it, because whether DblClick has a receiver decides
    // if the list opens folders itself. A spy in every row would spoil the rows without a handler.
    if (handler)
        connect(m_list, &TJamShellList::DblClick, this, [&] { ++dblClicks; });
    QSignalSpy changed(m_list, &TJamShellList::FolderChanged);

    const QPoint onFolder = InWindow(*m_list, Entry(*m_list, u"Alpha"_qs));
    QTest::mouseDClick(m_list->window()->windowHandle(), Qt::MouseButton(button), {}, onFolder);
    QTest::qWait(50);

    QCOMPARE(dblClicks, 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_list->Folder(), QDir::toNativeSeparators(m_files->Root()));
    QVERIFY(!m_list->IsEditing());
    // The lambda refers to a local counter, but the connection is tied to the test object, which
    // outlives this function. It has to be cut before the counter goes out of scope.
    disconnect(m_list, &TJamShellList::DblClick, this, nullptr);
}

void TJamShellListTest::keyPress_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("swallow");
    QTest::addColumn<QString>("received");  // characters the handler saw
    QTest::addColumn<bool>("opened");       // the list went into the selected folder
    QTest::addColumn<QString>("current");   // entry the list moved to by itself; "" unchecked

    // Both Enter keys must reach the handler as a carriage return. Once swallowed, they leave the
    // folder and the current entry alone.
    QTest::newRow("Return swallowed") << int(Qt::Key_Return) << true << u"\r"_qs << false
                                      << u"Alpha"_qs;
    QTest::newRow("keypad Enter swallowed") << int(Qt::Key_Enter) << true << u"\r"_qs << false
                                            << u"Alpha"_qs;
    // The list goes into Alpha here, so the old current entry is gone and is not checked.
    QTest::newRow("Return passed on") << int(Qt::Key_Return) << false << u"\r"_qs << true
                                      << QString();
    QTest::newRow("letter passed on finds an entry") << int(Qt::Key_Z) << false << u"z"_qs
                                                     << false << u"zeta"_qs;
    QTest::newRow("letter swallowed") << int(Qt::Key_Z) << true << u"z"_qs << false
                                      << u"Alpha"_qs;
    // The handler is not called for a key without a character, so swallow has no effect here and
    // F2 still starts editing.
    QTest::newRow("F2 is no character") << int(Qt::Key_F2) << true << QString() << false
                                        << u"Alpha"_qs;
    // The arrow does its usual work and moves the current entry, so that is left unchecked.
    QTest::newRow("arrow is no character") << int(Qt::Key_Down) << true << QString() << false
                                           << QString();
}

void TJamShellListTest::keyPress()
{
    QFETCH(int, key);
    QFETCH(bool, swallow);
    QFETCH(QString, received);
    QFETCH(bool, opened);
    QFETCH(QString, current);

    ShowList();
    // Making Alpha current selects it too, which gives Return a folder to open. It is also where
    // the search by letter starts: z has to move from Alpha to zeta.
    m_list->setCurrentIndex(Entry(*m_list, u"Alpha"_qs));
    QString seen;
    // The character comes by reference and carries the answer back: set to null it makes the list
    // drop the key, left as it is it lets the list act on it.
    connect(m_list, &TJamShellList::KeyPress, this, [&](QChar &Key) {
        seen += Key;
        if (swallow)
            Key = QChar(0);
    });

    QTest::keyClick(m_list->window()->windowHandle(), Qt::Key(key));

    QCOMPARE(seen, received);
    const QString folder = opened ? m_files->Path(u"Alpha"_qs) : m_files->Root();
    QCOMPARE(m_list->Folder(), QDir::toNativeSeparators(folder));
    if (!current.isEmpty())
        QCOMPARE(m_list->currentIndex().siblingAtColumn(0).data().toString(), current);
    if (key == Qt::Key_F2)
        QVERIFY(m_list->IsEditing());
    disconnect(m_list, &TJamShellList::KeyPress, this, nullptr);
}

void TJamShellListTest::renameInPlace()
{
    ShowList();
    QWindow *window = m_list->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {},
                      InWindow(*m_list, Entry(*m_list, u"b.wav"_qs).siblingAtColumn(1)));
    // Must stay silent to the end: characters typed into the name editor belong to the editor and
    // are not reported through KeyPress.
    QString seen;
    connect(m_list, &TJamShellList::KeyPress, this, [&](QChar &Key) { seen += Key; });

    QVERIFY(!m_list->IsEditing());
    QTest::keyClick(window, Qt::Key_F2);  // from the size column: the name is edited
    QVERIFY(m_list->IsEditing());
    // The open editor holds the focus, so it can be found through the application.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), u"b.wav"_qs);

    editor->selectAll();
    // keyClick() takes a single char, which cannot carry these letters, so they are inserted
    // directly. Only ".wav" goes the way of real typing.
    editor->insert(u"Grüße – 音 neu"_qs);
    for (const char key : QByteArray(".wav"))  // routed like typing, to the focused editor
        QTest::keyClick(window, key);
    QTest::keyClick(window, Qt::Key_Return);

    QCOMPARE(seen, QString());
    QTRY_VERIFY(!m_list->IsEditing());
    QTRY_VERIFY(QFileInfo::exists(m_files->Path(u"Grüße – 音 neu.wav"_qs)));
    QVERIFY(!QFileInfo::exists(m_files->Path(u"b.wav"_qs)));
    // The Return that ends the edit must not act as a command on the list as well.
    QCOMPARE(m_list->Folder(), QDir::toNativeSeparators(m_files->Root()));
    disconnect(m_list, &TJamShellList::KeyPress, this, nullptr);
}

void TJamShellListTest::renameOntoExistingNameLosesNothing()
{
    ShowList();
    m_list->setCurrentIndex(Entry(*m_list, u"b.wav"_qs));
    QWindow *window = m_list->window()->windowHandle();
    QTest::keyClick(window, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, u"C.WAV"_qs);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(!m_list->IsEditing());
    // Leaves time for a late file operation before the files are read.
    QTest::qWait(100);

    for (const QString &name : {u"b.wav"_qs, u"C.WAV"_qs}) {
        QFile file(m_files->Path(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        // Each file's content is its own name, so a file that was overwritten or swapped would
        // give itself away.
        QCOMPARE(file.readAll(), name.toUtf8());
    }
}

void TJamShellListTest::nameTakesWhatTheOthersLeave()
{
    const QString longName = u"Interview mit der Großmutter über den Krieg, Teil 2.wav"_qs;
    m_files->Write(longName, QByteArray(300000, 'x'));  // a size of some width
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    QTRY_VERIFY(Entry(*m_list, longName).isValid());
    QTRY_VERIFY(EveryTypeShown(*m_list));
    auto columns = [this] {
        QList<int> widths;
        for (int column = 0; column < m_list->model()->columnCount(); ++column)
            widths << m_list->columnWidth(column);
        return widths;
    };
    // Two rules for the widths: every column but the first is at least as wide as its widest cell,
    // and all columns together fill the viewport exactly. The name gets what is left, even if a
    // long name is then cut.
    auto check = [&] {
        const QList<int> widths = columns();
        for (int column = 1; column < widths.size(); ++column) {
            for (const QString &name : Shown(*m_list)) {
                const QModelIndex cell = Entry(*m_list, name).siblingAtColumn(column);
                QVERIFY2(m_list->sizeHintForIndex(cell).width() <= widths[column],
                         qPrintable(cell.data().toString()));
            }
        }
        QCOMPARE(std::accumulate(widths.begin(), widths.end(), 0), m_list->viewport()->width());
    };
    QTest::qWait(50);
    check();
    // A failed check inside the lambda returns from the lambda only, so the test has to ask for
    // the failure and stop by itself.
    if (QTest::currentTestFailed())
        return;
    const QList<int> narrow = columns();

    // Only the name grows with the list.
    m_list->resize(m_list->width() + 300, m_list->height());
    QTRY_COMPARE(columns().first(), narrow.first() + 300);
    check();
    QCOMPARE(columns().mid(1), narrow.mid(1));
    // The wider list now has room for the whole long name.
    QVERIFY(m_list->sizeHintForIndex(Entry(*m_list, longName)).width() <= columns().first());
}

void TJamShellListTest::sizeAndDateAsTheyStand_data()
{
    QTest::addColumn<QString>("how");  // the list learns of the write

    QTest::newRow("written while shown") << u"written"_qs;
    QTest::newRow("written, then another entry appears") << u"another entry"_qs;
    QTest::newRow("written while hidden, shown again") << u"shown again"_qs;
}

void TJamShellListTest::sizeAndDateAsTheyStand()
{
    QFETCH(QString, how);

    ShowList();
    const auto *model = qobject_cast<const QFileSystemModel *>(m_list->model());
    QVERIFY(model);
    const QString name = u"Aufnahme.wav"_qs;
    m_files->Write(name, QByteArray());
    QTRY_VERIFY(Entry(*m_list, name).isValid());
    // The list must know the file as empty first; a size of 106000 later can then come only from a
    // refresh.
    QTRY_COMPARE(model->size(Entry(*m_list, name)), 0);
    // Kept to prove at the end that the text in the size column changed too, not just the model's
    // value.
    const QString emptySize = Entry(*m_list, name).siblingAtColumn(1).data().toString();
    // Another program records over time: its writes come after the clock tick in which the
    // list took the file's size.
    QTest::qWait(20);
    // The selection and the root index are taken before the write. If both are unchanged at the
    // end, the refresh has updated the entry without listing the folder anew.
    Select({u"b.wav"_qs});
    const QModelIndex root = m_list->rootIndex();
    if (how == u"shown again"_qs)
        m_list->hide();

    QFile file(m_files->Path(name));
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(QByteArray(106000, '\0')), 106000);
    file.close();
    if (how == u"another entry"_qs)
        m_files->Write(u"noch eine.wav"_qs, QByteArray());
    TReadWatch watch;  // the list acts on the writes once the test yields
    // Begun after the test has closed its own files, so its writes are not counted against the
    // list.
    QVERIFY(watch.WatchFolder(m_files->Root()));
    if (how == u"shown again"_qs) {
        QTest::qWait(1000);  // the news of the write comes and goes while the list is hidden
        m_list->show();
    }

    QTRY_COMPARE(model->size(Entry(*m_list, name)), 106000);
    QCOMPARE(model->lastModified(Entry(*m_list, name)),
             QFileInfo(m_files->Path(name)).lastModified());
    QVERIFY(Entry(*m_list, name).siblingAtColumn(1).data().toString() != emptySize);
    QCOMPARE(m_list->rootIndex(), root);
    QCOMPARE(m_list->SelCount(), 1);
    QCOMPARE(m_list->FirstSelected().data().toString(), u"b.wav"_qs);
    // Nothing touched means the new size and date were found without opening a file.
    QCOMPARE(watch.Touched(), QStringList());
}

void TJamShellListTest::listingReadsNoFile()
{
    TReadWatch watch;
    QVERIFY(watch.WatchFolder(m_files->Root()));
    // Made after the watch, so that its whole first listing is observed; m_list was given the
    // folder earlier.
    TJamShellList list;
    list.resize(500, 400);
    list.SetFilter(u"*.*"_qs);
    list.SetFolder(m_files->Root());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    const int count = int(TShellFixture::Folders().size() + TShellFixture::AllFiles().size());
    QTRY_COMPARE(Shown(list).size(), count);
    QTRY_VERIFY(EveryTypeShown(list));
    list.grab();  // paints every icon
    QCOMPARE(watch.Touched(), QStringList());
    // What the content would have told (its text) is not what the name tells.
    QCOMPARE(TypeShown(list, u"LIESMICH"_qs),
             QMimeDatabase().mimeTypeForName(u"application/octet-stream"_qs).comment());
}

void TJamShellListTest::blockingFileLeavesListAnswering_data()
{
    // A shared helper adds the rows, which supply the kernelLog column fetched below.
    AddBlockingFileRows();
}

void TJamShellListTest::blockingFileLeavesListAnswering()
{
    QFETCH(bool, kernelLog);

    const QString name = u"gesperrt"_qs;
    const TBlockingFile blocking(m_files->Path(name), kernelLog, "RIFF");
    // Lack of rights to set up this case is no failure of the list, so the row is skipped.
    if (blocking.Unavailable())
        QSKIP("only root can open the kernel's log");
    QVERIFY(blocking.IsMade());

    // The QTRY waits below run on the window's own thread and cannot time out while that thread is
    // blocked, so a separate deadline is needed. It is declared before the list, so the list is
    // destroyed first.
    TWindowThreadDeadline deadline(10s, "the file list showed a folder with a blocking file");
    TJamShellList list;
    list.SetFilter(u"*.*"_qs);
    list.SetFolder(m_files->Root());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_VERIFY(!TypeShown(list, name).isEmpty());
    QTRY_VERIFY(EveryTypeShown(list));
    list.grab();
}

QTEST_MAIN(TJamShellListTest)
#include "tst_JamShellList.moc"
