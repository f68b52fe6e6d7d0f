#include "JamShellLink.h"

#include "JamShellList.h"
#include "JamShellTree.h"

TJamShellLink::TJamShellLink(QObject *parent)
    : QObject(parent)
{
}

void TJamShellLink::SetTree(TJamShellTree *Tree)
{
    Disconnect();
    m_tree = Tree;
    Connect();
}

void TJamShellLink::SetList(TJamShellList *List)
{
    Disconnect();
    m_list = List;
    Connect();
}

void TJamShellLink::Connect()
{
    if (!m_tree || !m_list)
        return;
    m_fromTree = connect(m_tree, &TJamShellTree::SelectedFolderChanged, this,
                         &TJamShellLink::ShowInList);
    m_fromList = connect(m_list, &TJamShellList::FolderChanged, this,
                         &TJamShellLink::SelectInTree);
    // The tree leads when both already have a folder.
    if (!m_tree->SelectedFolder().isEmpty())
        ShowInList(m_tree->SelectedFolder());
    else if (!m_list->Folder().isEmpty())
        SelectInTree(m_list->Folder());
}

void TJamShellLink::Disconnect()
{
    disconnect(m_fromTree);
    disconnect(m_fromList);
}

void TJamShellLink::ShowInList(const QString &Path)
{
    if (!Path.isEmpty())
        m_list->SetFolder(Path);
}

void TJamShellLink::SelectInTree(const QString &Path)
{
    if (m_tree->SelectedFolder() != Path)
        m_tree->SetSelectedFolder(Path);
}
