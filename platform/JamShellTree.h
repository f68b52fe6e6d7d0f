#pragma once

#include <QString>
#include <QTimer>
#include <QTreeView>

class QFileSystemModel;

// Folder tree of the file system: folders only, no hidden ones, rooted at the file system root.
class TJamShellTree : public QTreeView {
    Q_OBJECT
public:
    explicit TJamShellTree(QWidget *parent = nullptr);

    // Native path of the selected folder; the root ends in the separator, other folders do not;
    // "" when nothing is selected.
    QString SelectedFolder() const;
    void SetSelectedFolder(const QString &Path);  // selects, expands to and scrolls to it

signals:
    void SelectedFolderChanged(const QString &Path);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void ReportSelection();
    void KeepOneSelected();
    void KeepInView();

    QFileSystemModel *m_model = nullptr;
    QString m_reported;  // the folder last announced through SelectedFolderChanged; once set,
                         // never "" again
    QString m_keptInView;  // folder selected by SetSelectedFolder, until the user takes over
    QTimer m_keepInViewTimer;
};
