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
    TSaveFileDialog(QWidget *Parent, const QString &DefaultExt)
        : QFileDialog(Parent), m_defaultExt(DefaultExt)
    {
    }

    QString Chosen() const { return m_chosen; }

    void accept() override
    {
        // The row picked in the list, or else the typed name in the folder shown: with no default
        // suffix of Qt's own, nothing has been added to it yet.
        const QStringList Picked = selectedFiles();
        if (Picked.isEmpty())
            return;
        QString Target = Picked.constFirst();
        if (!QFileInfo(Target).isDir())
            Target = WithDefaultExt(Target);
        if (QFileInfo(Target).isDir()) {
            OpenFolder(Target);
            return;
        }
        if (QFileInfo(Target).fileName().isEmpty())
            return;  // a folder path that leads nowhere: nothing to save under
        if (QFileInfo::exists(Target) && !MayReplace(Target))
            return;
        m_chosen = Target;
        QDialog::accept();
    }

private:
    QLineEdit *NameField() const
    {
        return findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    }

    // Where the name field points: a relative name lies in the folder shown.
    QString TypedPath() const
    {
        QString Text = NameField() ? NameField()->text() : QString();
        if (Text == QLatin1String("~") || Text.startsWith(QLatin1String("~/")))
            Text = QDir::homePath() + Text.mid(1);
        return QDir::cleanPath(directory().absoluteFilePath(Text));
    }

    // A name without any extension gets the default one; where the folder already holds that
    // file in another letter case, that file is the one meant.
    QString WithDefaultExt(const QString &Path) const
    {
        const QFileInfo Info(Path);
        const QString Name = Info.fileName();
        if (m_defaultExt.isEmpty() || Name.isEmpty() || Name.contains(QLatin1Char('.')))
            return Path;
        const QString Wanted = Name + QLatin1Char('.') + m_defaultExt;
        const QDir Folder = Info.dir();
        if (QFileInfo::exists(Folder.filePath(Wanted)))
            return Folder.filePath(Wanted);
        const QStringList Files = Folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &File : Files)
            if (File.compare(Wanted, Qt::CaseInsensitive) == 0)
                return Folder.filePath(File);
        return Folder.filePath(Wanted);
    }

    // A folder's name opens the folder. When the name field named it, the field is emptied, so
    // that the next Enter does not look for the same name inside; a name typed before a folder
    // was picked in the list stays.
    void OpenFolder(const QString &Path)
    {
        const QString Folder = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
        const bool Named = TypedPath() == Folder;
        setDirectory(Folder);
        QLineEdit *Name = NameField();
        if (!Name)
            return;
        if (Named)
            Name->clear();
        // Enter passes the name completion's list by, which would stay up, empty, over the type
        // box and take the next Escape for itself.
        if (Name->completer())
            Name->completer()->popup()->hide();
    }

    bool MayReplace(const QString &Target)
    {
        const QString Question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(Target).fileName());
        return QMessageBox::warning(this, windowTitle(), Question,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }

    QString m_defaultExt;
    QString m_chosen;
};

} // namespace

bool TSaveDialog::Execute()
{
    QWidget *Owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : QApplication::activeWindow();
    TSaveFileDialog Dialog(Owner, DefaultExt);
    // Qt's own dialog on every desktop: it honours the case-blind filter the same way
    // everywhere, and its choice can be checked against the folder shown.
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setOption(QFileDialog::HideNameFilterDetails);
    Dialog.setIconProvider(NameOnlyIconProvider::instance());
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setNameFilter(Filter);
    Dialog.setFilter(Dialog.filter() & ~QDir::CaseSensitive);
    // DefaultExt is added by the dialog's accept, never through Qt's default suffix.
    Dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty()) {
        const QFileInfo Last(FileName);
        Dialog.setDirectory(Last.absolutePath());
        Dialog.selectFile(Last.fileName());
    }
    Dialog.setWindowModality(Qt::ApplicationModal);
    if (Dialog.exec() != QDialog::Accepted || Dialog.Chosen().isEmpty())
        return false;
    FileName = Dialog.Chosen();
    return true;
}
