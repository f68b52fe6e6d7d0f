#pragma once

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>

class QFileSystemModel;

/// What a file list knows about one of its entries.
class TShellBrowser {
public:
    explicit TShellBrowser(const QFileSystemModel *model = nullptr);

    void SetItem(const QModelIndex &index);  // an index of the list it belongs to
    bool IsFolder() const;                   // a symlink to a folder counts as a folder
    QString ObjectName() const;              // the name on disk, extension included
    QString Path() const;                    // native full path of the entry; "" if none

private:
    const QFileSystemModel *m_model = nullptr;
    QPersistentModelIndex m_item;
};
