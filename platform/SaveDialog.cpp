#include "SaveDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "NameOnlyIconProvider.h"

bool TSaveDialog::Execute()
{
    QWidget *Owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : QApplication::activeWindow();
    QFileDialog Dialog(Owner);
    // Qt's own dialog on every desktop: it honours the case-blind filter and the default
    // extension the same way everywhere.
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setIconProvider(NameOnlyIconProvider::instance());
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setNameFilter(Filter);
    Dialog.setFilter(Dialog.filter() & ~QDir::CaseSensitive);
    Dialog.setDefaultSuffix(DefaultExt);
    Dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty()) {
        const QFileInfo Last(FileName);
        Dialog.setDirectory(Last.absolutePath());
        Dialog.selectFile(Last.fileName());
    }
    Dialog.setWindowModality(Qt::ApplicationModal);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    FileName = Dialog.selectedFiles().constFirst();
    return true;
}
