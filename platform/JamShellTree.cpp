#include "JamShellTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>

namespace {
constexpr int TreeIndent = 19;
}

TJamShellTree::TJamShellTree(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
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
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &TJamShellTree::FolderLoaded);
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
    scrollTo(index);
    m_pendingScroll = m_model->filePath(index);
}

void TJamShellTree::ReportSelection()
{
    const QString folder = SelectedFolder();
    if (folder == m_reported)
        return;
    m_reported = folder;
    emit SelectedFolderChanged(folder);
}

void TJamShellTree::FolderLoaded(const QString &Path)
{
    // Listing a folder sorts its rows anew, which moves the selected one out of view.
    if (m_pendingScroll.isEmpty() || !m_pendingScroll.startsWith(Path))
        return;
    const QModelIndex index = m_model->index(m_pendingScroll);
    if (index.isValid() && selectionModel()->isSelected(index))
        scrollTo(index);
    if (!index.isValid() || m_model->filePath(index.parent()) == Path)
        m_pendingScroll.clear();
}
