/*
 * Passes folder changes of the tree to the list and those of the list to the tree, once both are
 * set. The echo dies out because either side ignores the folder it already shows. Replacing a view
 * cuts both connections first, so the old one no longer steers its partner.
 */
#include "JamShellLink.h"

#include "JamShellList.h"
#include "JamShellTree.h"

TJamShellLink::TJamShellLink(QObject *parent)
    : QObject(parent)
{
}

void TJamShellLink::SetTree(TJamShellTree *tree)
{
    disconnectViews();
    m_tree = tree;
    connectViews();
}

void TJamShellLink::SetList(TJamShellList *list)
{
    disconnectViews();
    m_list = list;
    connectViews();
}

void TJamShellLink::connectViews()
{
    if (!m_tree || !m_list)
        return;
    m_fromTree = connect(m_tree, &TJamShellTree::SelectedFolderChanged, this,
                         &TJamShellLink::showInList);
    m_fromList = connect(m_list, &TJamShellList::FolderChanged, this,
                         &TJamShellLink::selectInTree);
    // The tree leads when both already have a folder.
    if (!m_tree->SelectedFolder().isEmpty())
        showInList(m_tree->SelectedFolder());
    else if (!m_list->Folder().isEmpty())
        selectInTree(m_list->Folder());
}

void TJamShellLink::disconnectViews()
{
    // Before the first link both handles are empty, and disconnecting them does nothing.
    disconnect(m_fromTree);
    disconnect(m_fromList);
}

void TJamShellLink::showInList(const QString &path)
{
    if (!path.isEmpty())
        m_list->SetFolder(path);
}

void TJamShellLink::selectInTree(const QString &path)
{
    if (m_tree->SelectedFolder() != path)
        m_tree->SetSelectedFolder(path);
}
