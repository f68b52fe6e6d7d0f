/*
 * Drives a TJamShellTree over the fixture's folders and checks which folders it shows, how a path
 * becomes the selection, when the change is signalled, and how tree and list follow each other
 * through a TJamShellLink. Folders are listed in the background, so tests select or expand first
 * and wait for the children or for directoryLoaded before they rely on a row. Positions in
 * FixtureFolders serve as row numbers, so its order must match the tree's. The last two tests use
 * a tree of their own, so that the watch or the deadline comes before its first listing.
 */
#include <algorithm>
#include <chrono>

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>

#include "BlockingFile.h"
#include "JamShellLink.h"
#include "JamShellList.h"
#include "JamShellTree.h"
#include "ReadWatch.h"
#include "ShellFixture.h"

using namespace std::chrono_literals;

namespace {
// Names in the order the tree shows them.
QStringList Children(const TJamShellTree &tree, const QModelIndex &parent)
{
    QStringList names;
    for (int row = 0; row < tree.model()->rowCount(parent); ++row)
        names << tree.model()->index(row, 0, parent).data().toString();
    return names;
}

// The visible folders of the fixture in the order shown, with the one MakeControl() adds. The
// hidden .versteckt is left out on purpose. A folder added to the fixture has to be added here at
// its sorted place.
const QStringList FixtureFolders{u"Alpha"_qs, u"Ordner – 音"_qs, u"zeta"_qs, u"zu-Alpha"_qs};

// Gives an invalid index when nothing is selected; otherwise the first selected row, as the tree
// is meant to have just one.
QModelIndex Selected(const TJamShellTree &tree)
{
    const QModelIndexList rows = tree.selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Searches all signals recorded so far, so it does not matter in which order the folders were
// reported.
bool Loaded(const QSignalSpy &spy, const QString &folder)
{
    return std::any_of(spy.begin(), spy.end(),
                       [&](const QList<QVariant> &args) { return args[0] == folder; });
}
}

class TJamShellTreeTest : public TShellControlTest {
    Q_OBJECT

private slots:
    void showsFoldersOnlyWithoutHidden();
    void rootedAtFileSystemRoot();
    void selectedFolder_data();
    void selectedFolder();
    void selectionBeforeLoadingHolds();
    void missingFolderChangesNothing();
    void userClickReportsFolder();
    void linkShowsTreeFolderInList();
    void linkSelectsListFolderInTree();
    void linkTakesTreeFolderWhenJoined();
    void keepsOneFolderSelected_data();
    void keepsOneFolderSelected();
    void listingReadsNoFile();
    void blockingFileLeavesTreeAnswering_data();
    void blockingFileLeavesTreeAnswering();

private:
    QWidget *MakeControl() override;
    void ShowFixtureIn(TJamShellTree &tree);
    void ShowTree();

    TJamShellTree *m_tree = nullptr;  // the fixture's control
};

QWidget *TJamShellTreeTest::MakeControl()
{
    // Made before the tree exists, so that it is already there when the folder is first listed.
    QDir(m_files->Root()).mkpath(u"Ordner – 音"_qs);
    m_tree = new TJamShellTree;
    m_tree->resize(400, 300);
    return m_tree;
}

void TJamShellTreeTest::ShowTree()
{
    m_tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tree));
}

void TJamShellTreeTest::showsFoldersOnlyWithoutHidden()
{
    m_tree->SetSelectedFolder(m_files->Root());
    const QModelIndex root = Selected(*m_tree);
    QVERIFY(root.isValid());
    m_tree->expand(root);
    // The folder also holds files and a hidden folder; comparing the exact list proves that
    // neither gets in.
    QTRY_COMPARE(Children(*m_tree, root), FixtureFolders);
}

void TJamShellTreeTest::rootedAtFileSystemRoot()
{
    // An invalid root index means that the tree shows the model's top level, so the file system
    // root is a row of its own. The loop below climbs from the selection to that row.
    QCOMPARE(m_tree->rootIndex(), QModelIndex());
    m_tree->SetSelectedFolder(m_files->Root());
    QModelIndex top = Selected(*m_tree);
    while (top.parent().isValid())
        top = top.parent();
    QCOMPARE(top.data(QFileSystemModel::FilePathRole).toString(), QDir::rootPath());
}

void TJamShellTreeTest::selectedFolder_data()
{
    QTest::addColumn<QString>("given");     // "%1" stands for the fixture's folder
    QTest::addColumn<QString>("selected");

    QTest::newRow("file system root ends in the separator") << u"/"_qs << u"/"_qs;
    QTest::newRow("folder without separator") << u"%1/Alpha"_qs << u"%1/Alpha"_qs;
    QTest::newRow("separator given at the end") << u"%1/Alpha/"_qs << u"%1/Alpha"_qs;
    QTest::newRow("unicode name") << u"%1/Ordner – 音"_qs << u"%1/Ordner – 音"_qs;
    // Left out when the tree lists its parent, yet a path given outright must still select it.
    QTest::newRow("hidden folder asked for by path") << u"%1/.versteckt"_qs
                                                    << u"%1/.versteckt"_qs;
    QTest::newRow("deep folder") << u"%1/Alpha/tief"_qs << u"%1/Alpha/tief"_qs;
}

void TJamShellTreeTest::selectedFolder()
{
    QFETCH(QString, given);
    QFETCH(QString, selected);
    given.replace(u"%1"_qs, m_files->Root());
    selected.replace(u"%1"_qs, m_files->Root());

    // Nothing is selected at first, so the call below is a real change. It must signal exactly
    // once, before it returns.
    QCOMPARE(m_tree->SelectedFolder(), QString());
    QSignalSpy changed(m_tree, &TJamShellTree::SelectedFolderChanged);
    m_tree->SetSelectedFolder(Native(given));

    QCOMPARE(m_tree->SelectedFolder(), Native(selected));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), Native(selected));
}

void TJamShellTreeTest::selectionBeforeLoadingHolds()
{
    // Asked for before the tree has listed any folder: the listings that arrive later re-sort
    // every folder on the way, and the selection must survive them in view.
    ShowTree();
    const QString deep = Native(m_files->Path(u"Alpha/tief"_qs));
    m_tree->SetSelectedFolder(deep);
    auto *model = qobject_cast<QFileSystemModel *>(m_tree->model());
    QVERIFY(model);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const QString parent = m_files->Path(u"Alpha"_qs);
    QTRY_VERIFY(std::any_of(loaded.begin(), loaded.end(),
                            [&](const QList<QVariant> &Args) { return Args[0] == parent; }));
    // Leaves time for the sorting that follows the listing, which could move the selected row out
    // of view.
    QTest::qWait(100);

    QCOMPARE(m_tree->SelectedFolder(), deep);
    const QModelIndex index = Selected(*m_tree);
    // A folder can be selected while a closed folder above it hides it, so every ancestor is
    // checked.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        QVERIFY2(m_tree->isExpanded(parent), qPrintable(model->filePath(parent)));
    QTRY_VERIFY(m_tree->viewport()->rect().contains(m_tree->visualRect(index)));
    QCOMPARE(m_tree->currentIndex(), index);
}

void TJamShellTreeTest::missingFolderChangesNothing()
{
    // Selects an existing folder first, so that a refused path can be told from a cleared
    // selection. A missing folder, a file and an empty path must all be refused without a signal.
    m_tree->SetSelectedFolder(m_files->Root());
    QSignalSpy changed(m_tree, &TJamShellTree::SelectedFolderChanged);
    m_tree->SetSelectedFolder(m_files->Path(u"fehlt"_qs));
    m_tree->SetSelectedFolder(m_files->Path(u"b.wav"_qs));
    m_tree->SetSelectedFolder(QString());
    QCOMPARE(m_tree->SelectedFolder(), Native(m_files->Root()));
    QCOMPARE(changed.count(), 0);
}

void TJamShellTreeTest::userClickReportsFolder()
{
    ShowTree();
    m_tree->SetSelectedFolder(m_files->Root());
    const QModelIndex root = Selected(*m_tree);
    m_tree->expand(root);
    QTRY_COMPARE(Children(*m_tree, root), FixtureFolders);  // sorted: rows stay put
    const int zetaRow = int(FixtureFolders.indexOf(u"zeta"_qs));
    const QModelIndex zeta = m_tree->model()->index(zetaRow, 0, root);
    m_tree->scrollTo(zeta);
    // Begins here, so that the selection made by code above is not counted.
    QSignalSpy changed(m_tree, &TJamShellTree::SelectedFolderChanged);

    // The tree is itself the window, so mapping to it gives the window's coordinates.
    const QPoint at = m_tree->viewport()->mapTo(m_tree, m_tree->visualRect(zeta).center());
    QTest::mouseClick(m_tree->windowHandle(), Qt::LeftButton, {}, at);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), Native(m_files->Path(u"zeta"_qs)));
}

void TJamShellTreeTest::linkShowsTreeFolderInList()
{
    TJamShellList list;
    // Declared after the list and therefore destroyed before it, so the link does not outlast the
    // list it points to.
    TJamShellLink link;
    link.SetTree(m_tree);
    link.SetList(&list);

    m_tree->SetSelectedFolder(m_files->Path(u"Alpha"_qs));
    // No wait here: the list must have followed by the time SetSelectedFolder() returns.
    QCOMPARE(list.Folder(), Native(m_files->Path(u"Alpha"_qs)));
    m_tree->SetSelectedFolder(u"/"_qs);
    QCOMPARE(list.Folder(), u"/"_qs);
}

void TJamShellTreeTest::linkSelectsListFolderInTree()
{
    TJamShellList list;
    TJamShellLink link;
    link.SetTree(m_tree);
    link.SetList(&list);
    m_tree->SetSelectedFolder(m_files->Root());
    // Begins after both sides have settled on the fixture's folder, so it counts only the change
    // that starts in the list.
    QSignalSpy listChanged(&list, &TJamShellList::FolderChanged);

    // Opening a folder in the list, the way the page does it.
    QTRY_VERIFY(list.model()->rowCount(list.rootIndex()) >= 4);
    QModelIndex alpha;
    for (int row = 0; row < list.model()->rowCount(list.rootIndex()); ++row) {
        if (list.model()->index(row, 0, list.rootIndex()).data().toString() == u"Alpha"_qs)
            alpha = list.model()->index(row, 0, list.rootIndex());
    }
    QVERIFY(alpha.isValid());
    list.selectionModel()->select(alpha, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.InvokeCommandOnSelected(u"default"_qs);

    QCOMPARE(m_tree->SelectedFolder(), Native(m_files->Path(u"Alpha"_qs)));
    QCOMPARE(list.Folder(), m_tree->SelectedFolder());
    QCOMPARE(listChanged.count(), 1);  // the tree's answer does not bounce back

    // The tree must also follow a folder set by code, not just one opened by command.
    list.SetFolder(m_files->Path(u"Alpha/tief"_qs));
    QCOMPARE(m_tree->SelectedFolder(), Native(m_files->Path(u"Alpha/tief"_qs)));
}

void TJamShellTreeTest::linkTakesTreeFolderWhenJoined()
{
    TJamShellList list;
    list.SetFolder(m_files->Path(u"zeta"_qs));
    m_tree->SetSelectedFolder(m_files->Path(u"Alpha"_qs));
    TJamShellLink link;
    // The two sides start on different folders, zeta and Alpha, and the list joins first. Once the
    // tree joins, its folder wins, whatever the order of the calls.
    link.SetList(&list);
    link.SetTree(m_tree);
    QCOMPARE(list.Folder(), Native(m_files->Path(u"Alpha"_qs)));
    QCOMPARE(m_tree->SelectedFolder(), Native(m_files->Path(u"Alpha"_qs)));
}

void TJamShellTreeTest::keepsOneFolderSelected_data()
{
    QTest::addColumn<QString>("start");     // selected first, in the fixture
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("selected");  // afterwards; "" is the fixture's folder

    QTest::newRow("Ctrl+click on the selected folder")
        << u"Alpha"_qs << u"ctrl-click Alpha"_qs << u"Alpha"_qs;
    QTest::newRow("Ctrl+Space on the selected folder")
        << u"Alpha"_qs << u"ctrl-space"_qs << u"Alpha"_qs;
    QTest::newRow("Ctrl+click on another folder")
        << u"Alpha"_qs << u"ctrl-click zeta"_qs << u"zeta"_qs;
    QTest::newRow("click below the last folder")
        << u"Alpha"_qs << u"click below"_qs << u"Alpha"_qs;
    QTest::newRow("selected folder removed on disk: the next one")
        << u"Alpha"_qs << u"remove Alpha"_qs << u"Ordner – 音"_qs;
    // Here the parent goes along with the selected folder. The selection moves up to the fixture's
    // folder and not to a neighbour of Alpha, unlike the row before, where the selected folder
    // itself is removed.
    QTest::newRow("folder above the selected one removed: the one above that")
        << u"Alpha/tief"_qs << u"remove Alpha"_qs << QString();
}

void TJamShellTreeTest::keepsOneFolderSelected()
{
    QFETCH(QString, start);
    QFETCH(QString, action);
    QFETCH(QString, selected);

    TJamShellList list;
    TJamShellLink link;
    link.SetTree(m_tree);
    link.SetList(&list);
    m_tree->resize(400, 600);  // room below the last folder
    ShowTree();
    m_tree->SetSelectedFolder(m_files->Path(start));
    QModelIndex fixture = Selected(*m_tree);
    // The start folder lies at different depths, so the fixture's folder is found by climbing: one
    // step from Alpha, two from Alpha/tief.
    while (fixture.isValid() && fixture.data(QFileSystemModel::FilePathRole) != m_files->Root())
        fixture = fixture.parent();
    QVERIFY(fixture.isValid());
    // Rows are addressed by position from here on, so the children must be complete and sorted
    // first.
    QTRY_COMPARE(Children(*m_tree, fixture), FixtureFolders);
    m_tree->scrollTo(m_tree->model()->index(int(FixtureFolders.size()) - 1, 0, fixture));
    auto at = [&](const QString &name) {
        const int row = int(FixtureFolders.indexOf(name));
        const QRect rect = m_tree->visualRect(m_tree->model()->index(row, 0, fixture));
        return m_tree->viewport()->mapTo(m_tree, rect.center());
    };

    QWindow *window = m_tree->windowHandle();
    if (action.startsWith(u"ctrl-click "_qs)) {
        // mid(11) drops "ctrl-click " and leaves the folder's name; mid(7) below does the same for
        // "remove ".
        QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, at(action.mid(11)));
    } else if (action == u"ctrl-space"_qs) {
        QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    } else if (action == u"click below"_qs) {
        QTest::mouseClick(window, Qt::LeftButton, {}, at(u"zu-Alpha"_qs) + QPoint(0, 100));
    } else {
        QVERIFY(QDir(m_files->Path(action.mid(7))).removeRecursively());
    }

    const QString folder = Native(selected.isEmpty() ? m_files->Root() : m_files->Path(selected));
    // A removal on disk reaches the tree only through the event loop, so tree and list are both
    // waited for.
    QTRY_COMPARE(m_tree->SelectedFolder(), folder);
    QTRY_COMPARE(list.Folder(), folder);
    // A later correction could still move the selection, so it is checked once more after a pause.
    QTest::qWait(100);
    QCOMPARE(m_tree->SelectedFolder(), folder);
}

// Selects a folder inside the fixture, so that the tree lists the fixture's folder with all
// its files, and waits until it has.
void TJamShellTreeTest::ShowFixtureIn(TJamShellTree &tree)
{
    // model() returns the base class, which has no directoryLoaded, so the signal is named by its
    // text. The spy is connected before the selection starts the listing.
    QSignalSpy loaded(tree.model(), SIGNAL(directoryLoaded(QString)));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.SetSelectedFolder(m_files->Path(u"Alpha"_qs));
    QTRY_VERIFY(Loaded(loaded, m_files->Root()));
    // Alpha is selected, so its parent is the fixture's folder.
    QTRY_COMPARE(Children(tree, Selected(tree).parent()), FixtureFolders);
    // Painting makes the tree ask for its icons too, which is part of what the callers test.
    tree.grab();
}

void TJamShellTreeTest::listingReadsNoFile()
{
    TReadWatch watch;
    QVERIFY(watch.WatchFolder(m_files->Root()));
    // Not m_tree, which existed before the watch: the first listing has to be observed as a whole.
    TJamShellTree tree;
    ShowFixtureIn(tree);
    QCOMPARE(watch.Touched(), QStringList());
}

void TJamShellTreeTest::blockingFileLeavesTreeAnswering_data()
{
    AddBlockingFileRows();
}

void TJamShellTreeTest::blockingFileLeavesTreeAnswering()
{
    QFETCH(bool, kernelLog);

    const QString path = m_files->Path(u"gesperrt"_qs);
    const TBlockingFile blocking(path, kernelLog, "RIFF");
    if (blocking.Unavailable())
        QSKIP("only root can open the kernel's log");
    QVERIFY(blocking.IsMade());

    // A blocked window thread would also stop the waits in ShowFixtureIn(), so they cannot report
    // the hang themselves. The tree is declared last and so is destroyed before the deadline and
    // the blocking file.
    TWindowThreadDeadline deadline(10s, "the folder tree listed a folder with a blocking file");
    TJamShellTree tree;
    ShowFixtureIn(tree);
}

QTEST_MAIN(TJamShellTreeTest)
#include "tst_JamShellTree.moc"
