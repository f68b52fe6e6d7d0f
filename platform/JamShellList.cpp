#include "JamShellList.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QStyle>

#include "NameOnlyIconProvider.h"

namespace {
constexpr char16_t CarriageReturn = u'\r';
constexpr int ReadAgainDelay = 500;  // ms from a change in the folder to reading it again
const QString DefaultVerb = QStringLiteral("default");

// "*.*" means every file, as the file dialogs have it, not only names with a dot.
QStringList NameFilters(const QString &Mask)
{
    QStringList filters;
    for (const QString &part : Mask.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
            return {};
        if (!pattern.isEmpty())
            filters << pattern;
    }
    return filters;
}
}

TJamShellList::TJamShellList(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
    , m_shellBrowser(m_model)
{
    // No case flag: the model then matches the name filters in any letter case. No system
    // entries either: a pipe or device opened as a recording would block the window for good.
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    m_model->setNameFilterDisables(false);  // hide what does not match instead of greying it
    m_model->setReadOnly(false);            // renaming in place writes to disk
    m_model->setIconProvider(NameOnlyIconProvider::instance());
    setModel(m_model);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(EditKeyPressed);
    setDragDropMode(NoDragDrop);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    // The name takes what size, type and date leave, and those are only as wide as what they
    // show. Qt's own fit to contents would also keep room for a sort mark in every header.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_fitColumns.setSingleShot(true);
    m_fitColumns.setInterval(0);
    connect(&m_fitColumns, &QTimer::timeout, this, &TJamShellList::FitColumns);
    auto fitColumns = [this] { m_fitColumns.start(); };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, fitColumns);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, fitColumns);
    connect(m_model, &QAbstractItemModel::dataChanged, this, fitColumns);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, fitColumns);
    FitColumns();

    m_readAgain.setSingleShot(true);
    m_readAgain.setInterval(ReadAgainDelay);
    connect(&m_folderWatch, &TFolderWatch::Changed, this, [this] {
        if (!m_readAgain.isActive())
            m_readAgain.start();
    });
    connect(&m_readAgain, &QTimer::timeout, this, [this] {
        if (IsEditing())
            m_readAgain.start();  // a name being edited keeps its row where it is
        else if (isVisible())
            ReadEntriesAgain();   // hidden, the list reads its folder again when shown
    });
}

QString TJamShellList::Filter() const
{
    return m_filter;
}

void TJamShellList::SetFilter(const QString &Mask)
{
    if (Mask == m_filter)
        return;
    m_filter = Mask;
    m_model->setNameFilters(NameFilters(Mask));
}

QString TJamShellList::Folder() const
{
    return QDir::toNativeSeparators(m_folder);
}

void TJamShellList::SetFolder(const QString &Path)
{
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(Path));
    if (folder == m_folder || !QFileInfo(folder).isDir())
        return;
    m_folder = folder;
    clearSelection();
    m_folderWatch.SetFolder(folder);
    setRootIndex(m_model->setRootPath(folder));
    setCurrentIndex(QModelIndex());
    scrollToTop();
    emit FolderChanged(Folder());
}

int TJamShellList::SelCount() const
{
    return selectionModel()->selectedRows().size();
}

QModelIndex TJamShellList::FirstSelected() const
{
    // The model keeps its rows in the order shown, so the lowest row is the first one.
    QModelIndex first;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        if (!first.isValid() || index.row() < first.row())
            first = index;
    }
    return first;
}

TShellBrowser &TJamShellList::ShellBrowser()
{
    return m_shellBrowser;
}

void TJamShellList::InvokeCommandOnSelected(const QString &Verb)
{
    if (Verb.compare(DefaultVerb, Qt::CaseInsensitive) == 0)
        OpenFolderAt(FirstSelected());
}

bool TJamShellList::IsEditing() const
{
    return state() == EditingState;
}

void TJamShellList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the left button activates an entry; for another one the second press is a press.
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TJamShellList::DblClick))) {
        event->accept();
        emit DblClick();
        return;
    }
    if (!OpenFolderAt(indexAt(event->position().toPoint())))
        QTreeView::mouseDoubleClickEvent(event);
}

void TJamShellList::keyPressEvent(QKeyEvent *event)
{
    // While a name is edited its keys belong to the editor, even those it lets through.
    if (IsEditing()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = enter ? QString(QChar(CarriageReturn)) : event->text();
    if (text.size() == 1) {
        QChar key = text.front();
        emit KeyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    if (enter && SelCount() > 0) {
        InvokeCommandOnSelected(DefaultVerb);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool TJamShellList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only the name can be edited, wherever in the row the current cell is.
    return QTreeView::edit(index.siblingAtColumn(0), trigger, event);
}

void TJamShellList::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    if (!m_folder.isEmpty())
        ReadEntriesAgain();
}

// The model has no call to read its entries again, yet it reads a folder afresh, each entry's
// size and date with it, whenever the folder becomes its root anew. Nothing is read from the
// files themselves, and the rows, the selection and the view's root stay as they are.
void TJamShellList::ReadEntriesAgain()
{
    m_model->setRootPath(QString());
    m_model->setRootPath(m_folder);
}

void TJamShellList::FitColumns()
{
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
    for (int column = 1; column < m_model->columnCount(); ++column) {
        const QString label = m_model->headerData(column, Qt::Horizontal).toString();
        const int labelWidth = header()->fontMetrics().horizontalAdvance(label) + margin;
        header()->resizeSection(column, qMax(sizeHintForColumn(column), labelWidth));
    }
}

bool TJamShellList::OpenFolderAt(const QModelIndex &index)
{
    TShellBrowser entry(m_model);
    entry.SetItem(index);
    if (!entry.IsFolder())
        return false;
    SetFolder(m_model->filePath(index));
    return true;
}
