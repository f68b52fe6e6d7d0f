#pragma once

#include <QChar>
#include <QString>
#include <QTimer>
#include <QTreeView>

#include "FolderWatch.h"
#include "ShellBrowser.h"

class QFileSystemModel;

// File list of one folder in report view: every subfolder and the files that match the mask,
// hidden entries included. Names can be edited in place (F2); several entries can be selected.
class TJamShellList : public QTreeView {
    Q_OBJECT
public:
    explicit TJamShellList(QWidget *parent = nullptr);

    QString Filter() const;
    void SetFilter(const QString &Mask);  // "*.wav", "*.*", "*.wav;*.aif"; any letter case matches
    QString Folder() const;               // native path; the root ends in the separator
    void SetFolder(const QString &Path);
    int SelCount() const;
    QModelIndex FirstSelected() const;    // in list order; invalid if nothing is selected
    TShellBrowser &ShellBrowser();
    void InvokeCommandOnSelected(const QString &Verb);  // "default" opens a selected folder
    bool IsEditing() const;

signals:
    void DblClick();              // while connected, a double-click does nothing else
    void KeyPress(QChar &Key);    // each character that reaches the list; QChar(0) swallows it
    void FolderChanged(const QString &Path);

protected:
    using QTreeView::edit;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool OpenFolderAt(const QModelIndex &index);
    void FitColumns();
    void ReadEntriesAgain();

    QFileSystemModel *m_model = nullptr;
    TShellBrowser m_shellBrowser;
    QString m_filter;
    QString m_folder;  // clean path with forward slashes; "" shows the file system's top level
    QTimer m_fitColumns;
    TFolderWatch m_folderWatch;
    QTimer m_readAgain;  // gathers a burst of changes, such as a file being written
};
