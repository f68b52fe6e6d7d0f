#include "ShellBrowser.h"

#include <QDir>
#include <QFileSystemModel>

TShellBrowser::TShellBrowser(const QFileSystemModel *model)
    : m_model(model)
{
}

void TShellBrowser::SetItem(const QModelIndex &index)
{
    // An index of another model would be read through the wrong node: keep nothing instead.
    m_item = (index.model() == m_model) ? index.siblingAtColumn(0) : QModelIndex();
}

bool TShellBrowser::IsFolder() const
{
    return m_item.isValid() && m_model->isDir(m_item);
}

QString TShellBrowser::ObjectName() const
{
    return m_item.isValid() ? m_model->fileName(m_item) : QString();
}

QString TShellBrowser::Path() const
{
    return m_item.isValid() ? QDir::toNativeSeparators(m_model->filePath(m_item)) : QString();
}
