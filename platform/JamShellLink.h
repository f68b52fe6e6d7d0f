#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class TJamShellList;
class TJamShellTree;

/// Keeps one folder tree and one file list on the same folder, whichever of them moves.
class TJamShellLink : public QObject {
    Q_OBJECT
public:
    explicit TJamShellLink(QObject *parent = nullptr);

    void SetTree(TJamShellTree *tree);
    void SetList(TJamShellList *list);

private:
    void connectViews();
    void disconnectViews();
    void showInList(const QString &path);
    void selectInTree(const QString &path);

    QPointer<TJamShellTree> m_tree;
    QPointer<TJamShellList> m_list;
    QMetaObject::Connection m_fromTree;
    QMetaObject::Connection m_fromList;
};
