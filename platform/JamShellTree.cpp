#include "JamShellTree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QScrollBar>

#include "NameOnlyIconProvider.h"

namespace {
constexpr int TreeIndent = 19;
}

TJamShellTree::TJamShellTree(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setIconProvider(NameOnlyIconProvider::instance());
    m_model->setRootPath(QString());  // the invisible root holds "/" (the drives on Windows)
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setIndentation(TreeIndent);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setDragDropMode(NoDragDrop);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TJamShellTree::ReportSelection);

    // Folders on the way to the selection are listed in the background, in batches, and sorted
    // after each: every batch can push the selected folder out of view again.
    m_keepInViewTimer.setSingleShot(true);
    m_keepInViewTimer.setInterval(0);
    connect(&m_keepInViewTimer, &QTimer::timeout, this, &TJamShellTree::KeepInView);
    auto keepInView = [this] {
        if (!m_keptInView.isEmpty())
            m_keepInViewTimer.start();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, keepInView);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, keepInView);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_keptInView.clear(); });
}

QString TJamShellTree::SelectedFolder() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty())
        return QString();
    return QDir::toNativeSeparators(m_model->filePath(selected.first()));
}

void TJamShellTree::SetSelectedFolder(const QString &Path)
{
    // The model builds the nodes along the path at once, even for folders it has not listed
    // yet (hidden ones on the way included), so the index is valid before any loading.
    const QModelIndex index = m_model->index(QDir::cleanPath(QDir::fromNativeSeparators(Path)));
    if (!index.isValid() || !m_model->isDir(index))
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                 | QItemSelectionModel::Rows);
    m_keptInView = m_model->filePath(index);
    scrollTo(index);
}

// Once a folder is selected one stays selected, so that the list the tree is linked to always
// shows the tree's folder: Ctrl with a click or the space bar would only clear the selection.
QItemSelectionModel::SelectionFlags TJamShellTree::selectionCommand(const QModelIndex &index,
                                                                    const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    return command.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate
                                                           : command;
}

void TJamShellTree::mousePressEvent(QMouseEvent *event)
{
    m_keptInView.clear();
    QTreeView::mousePressEvent(event);
}

void TJamShellTree::keyPressEvent(QKeyEvent *event)
{
    m_keptInView.clear();
    QTreeView::keyPressEvent(event);
}

void TJamShellTree::wheelEvent(QWheelEvent *event)
{
    m_keptInView.clear();
    QTreeView::wheelEvent(event);
}

void TJamShellTree::ReportSelection()
{
    const QString folder = SelectedFolder();
    if (folder.isEmpty() && !m_reported.isEmpty()) {
        // The selected folder went away, removed on disk say: once the model has settled, the
        // nearest folder above it that is still there takes its place.
        QMetaObject::invokeMethod(this, &TJamShellTree::KeepOneSelected, Qt::QueuedConnection);
        return;
    }
    if (folder == m_reported)
        return;
    m_reported = folder;
    emit SelectedFolderChanged(folder);
}

void TJamShellTree::KeepOneSelected()
{
    if (!SelectedFolder().isEmpty())
        return;
    QString folder = QDir::cleanPath(QDir::fromNativeSeparators(m_reported));
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot())
        folder = QFileInfo(folder).path();
    SetSelectedFolder(folder);
}

void TJamShellTree::KeepInView()
{
    const QModelIndex index = m_model->index(m_keptInView);
    if (!index.isValid() || !selectionModel()->isSelected(index))
        return;
    executeDelayedItemsLayout();
    updateGeometries();
    scrollTo(index);
}
