#include "SaveDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "NameOnlyIconProvider.h"

namespace {

// Qt's dialog decides whether a typed name is a folder, and whether it still needs the default
// extension, by looking for it in the process's working folder instead of the folder shown; it
// would save "<folder>.WAV" beside a folder whose name was typed. It also compares names
// letter for letter, so "klein" beside "klein.wav" would become a second file "klein.WAV"
// although the filter lists "klein.wav" as the file of that name. The choice is therefore made
// here, against the folder shown, with Qt's own overwrite question.
class TSaveFileDialog : public QFileDialog
{
public:
    TSaveFileDialog(QWidget *parent, const QString &defaultExt)
        : QFileDialog(parent), m_defaultExt(defaultExt)
    {
    }

    QString chosen() const { return m_chosen; }

    void accept() override
    {
        // The row picked in the list, or else the typed name in the folder shown: with no default
        // suffix of Qt's own, nothing has been added to it yet.
        const QStringList picked = selectedFiles();
        if (picked.isEmpty())
            return;
        QString target = picked.constFirst();
        if (!QFileInfo(target).isDir())
            target = withDefaultExt(target);
        if (QFileInfo(target).isDir()) {
            openFolder(target);
            return;
        }
        if (QFileInfo(target).fileName().isEmpty())
            return;  // a folder path that leads nowhere: nothing to save under
        if (QFileInfo::exists(target) && !mayReplace(target))
            return;
        m_chosen = target;
        QDialog::accept();
    }

private:
    QLineEdit *nameField() const
    {
        return findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    }

    // Where the name field points: a relative name lies in the folder shown.
    QString typedPath() const
    {
        QString text = nameField() ? nameField()->text() : QString();
        if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
            text = QDir::homePath() + text.mid(1);
        return QDir::cleanPath(directory().absoluteFilePath(text));
    }

    // A name without any extension gets the default one; where the folder already holds that
    // file in another letter case, that file is the one meant.
    QString withDefaultExt(const QString &path) const
    {
        const QFileInfo info(path);
        const QString name = info.fileName();
        if (m_defaultExt.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
            return path;
        const QString wanted = name + QLatin1Char('.') + m_defaultExt;
        const QDir folder = info.dir();
        if (QFileInfo::exists(folder.filePath(wanted)))
            return folder.filePath(wanted);
        const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &file : files)
            if (file.compare(wanted, Qt::CaseInsensitive) == 0)
                return folder.filePath(file);
        return folder.filePath(wanted);
    }

    // A folder's name opens the folder. When the name field named it, the field is emptied, so
    // that the next Enter does not look for the same name inside; a name typed before a folder
    // was picked in the list stays.
    void openFolder(const QString &path)
    {
        const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        const bool named = typedPath() == folder;
        setDirectory(folder);
        QLineEdit *name = nameField();
        if (!name)
            return;
        if (named)
            name->clear();
        // Enter passes the name completion's list by, which would stay up, empty, over the type
        // box and take the next Escape for itself.
        if (name->completer())
            name->completer()->popup()->hide();
    }

    bool mayReplace(const QString &target)
    {
        const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(target).fileName());
        return QMessageBox::warning(this, windowTitle(), question,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }

    QString m_defaultExt;
    QString m_chosen;
};

} // namespace

bool TSaveDialog::Execute()
{
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : QApplication::activeWindow();
    TSaveFileDialog dialog(owner, DefaultExt);
    // Qt's own dialog on every desktop: it honours the case-blind filter the same way
    // everywhere, and its choice can be checked against the folder shown.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setIconProvider(TNameOnlyIconProvider::instance());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Filter);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // DefaultExt is added by the dialog's accept, never through Qt's default suffix.
    dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty()) {
        const QFileInfo last(FileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
        return false;
    FileName = dialog.chosen();
    return true;
}
