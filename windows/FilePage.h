#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QChar;
class QSplitter;
class TFilterComboBox;
class TJamShellLink;
class TJamShellList;
class TJamShellTree;

// One file page of the main window: a folder tree and a file list held on one folder, a filter
// box that sets the list's mask, and item activation, which opens a folder in the list or
// hands the full path of any other entry to the page's action. The widgets belong to the
// window; the page keeps the link that couples them.
class TFilePage : public QObject
{
    Q_OBJECT

public:
    using TAction = std::function<void(const QString &path)>;

    TFilePage(TJamShellTree *tree, TJamShellList *list, TFilterComboBox *filterBox,
              QSplitter *splitter, const QString &linkName, TAction action, QObject *parent);

    void chooseFilter();
    void activateItem();
    // True for Enter outside a label edit, which then is swallowed: the page's key handler runs
    // item activation through its double-click handler, also with nothing selected.
    bool takeEnterKey(QChar &key) const;

private:
    QString fullPath(const QString &name) const;

    TJamShellTree *m_tree;
    TJamShellList *m_list;
    TFilterComboBox *m_filterBox;
    TJamShellLink *m_link;
    TAction m_action;
};
