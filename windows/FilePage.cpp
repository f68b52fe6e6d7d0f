#include "FilePage.h"

#include <exception>
#include <utility>

#include <QDir>
#include <QSplitter>

#include "Application.h"
#include "FilterComboBox.h"
#include "JamShellLink.h"
#include "JamShellList.h"
#include "JamShellTree.h"

namespace {

const QString FileTypes = QStringLiteral("WAV-Dateien|*.wav|Alle Dateien(*.*)|*.*");
const QString StartMask = QStringLiteral("*.wav");
const QString DefaultVerb = QStringLiteral("default");

// The tree's share of the height as the window description lays it out; a splitter takes
// its sizes only from code.
constexpr int TreeHeight = 137;

constexpr QChar CarriageReturn(13);

} // namespace

// What the window description gives the page but Designer cannot hold: the splitter's share,
// the file types and the link.
TFilePage::TFilePage(TJamShellTree *tree, TJamShellList *list, TFilterComboBox *filterBox,
                     QSplitter *splitter, const QString &linkName, TAction action,
                     QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_list(list)
    , m_filterBox(filterBox)
    , m_link(new TJamShellLink(this))
    , m_action(std::move(action))
{
    splitter->setSizes({TreeHeight, splitter->height() - TreeHeight});
    m_filterBox->SetFilter(FileTypes);
    m_list->SetFilter(StartMask);
    m_link->setObjectName(linkName);
    m_link->SetTree(m_tree);
    m_link->SetList(m_list);
}

void TFilePage::chooseFilter()
{
    m_list->SetFilter(m_filterBox->Mask());
}

void TFilePage::activateItem()
{
    if (m_list->SelCount() == 0)
        return;
    TShellBrowser &browser = m_list->ShellBrowser();
    browser.SetItem(m_list->FirstSelected());
    if (browser.IsFolder()) {
        m_list->InvokeCommandOnSelected(DefaultVerb);
        return;
    }
    // What the action lets escape (a file the player cannot open, no memory for the samples)
    // goes to the application's error box here: exceptions must not unwind through Qt's
    // signal delivery.
    try {
        m_action(fullPath(browser.ObjectName()));
    } catch (const std::exception &error) {
        Application->ShowException(error);
    }
}

bool TFilePage::takeEnterKey(QChar &key) const
{
    if (m_list->IsEditing() || key != CarriageReturn)
        return false;
    key = QChar(0);
    return true;
}

// The folder always comes from the tree, which the link holds on the list's folder. With no
// folder to build on the path stays empty, and the action reports a failure.
QString TFilePage::fullPath(const QString &name) const
{
    QString path = m_tree->SelectedFolder();
    if (path.isEmpty())
        return path;
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path + name;
}
