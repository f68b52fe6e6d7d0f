// Where the main window's controls lie once it is laid out at its default size, so that the
// end-to-end walk clicks each by its name and fails with that name when it is gone. One line
// per control, "name x y": its centre from the top left of the window's client area (of a radio
// button, the centre of its round mark). The tabs of a page control are "PageControl2[1]"; with
// a folder given, the rows each file list shows of it are "JamShellList1[0]" and the folder
// each tree selects is "JamShellTree1[selected]". The play dialog's controls are
// "TPlayWavForm/BitBtn1", from the top left of the dialog's client area. Runs on the same
// display as the program, with its fonts.
// Usage: knautscher-places [FOLDER]
#include <cstdio>

#include <QAbstractItemModel>
#include <QDeadlineTimer>
#include <QDir>
#include <QItemSelectionModel>
#include <QMap>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include "Application.h"
#include "JamShellList.h"
#include "JamShellTree.h"
#include "MainUnit.h"
#include "PlayWavFUnit.h"

namespace {

using TPlaces = QMap<QString, QPoint>;

void Settle(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QPoint Centre(QWidget *window, QWidget *widget, const QRect &rect)
{
    return widget->mapTo(window, rect.center());
}

// Where a person aims: a radio button's box reaches well beyond its text, and a click there
// misses it.
QRect AimedAt(QWidget *widget)
{
    auto *radio = qobject_cast<QRadioButton *>(widget);
    if (!radio)
        return widget->rect();
    QStyleOptionButton option;
    option.initFrom(radio);
    option.text = radio->text();
    return radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
}

// The named widgets below Within, as they lie now, their names after Prefix.
void TakeWidgets(QWidget *window, QWidget *within, TPlaces &places, const QString &prefix = {})
{
    for (QWidget *widget : within->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            places[prefix + name] = Centre(window, widget, AimedAt(widget));
    }
}

void TakeSelectedFolders(QWidget *window, QWidget *within, TPlaces &places)
{
    for (TJamShellTree *tree : within->findChildren<TJamShellTree *>()) {
        const QModelIndexList selected = tree->selectionModel()->selectedRows();
        if (selected.isEmpty())
            continue;
        const QRect item = tree->visualRect(selected.first());
        if (tree->viewport()->rect().contains(item.center()))
            places[tree->objectName() + QStringLiteral("[selected]")] =
                Centre(window, tree->viewport(), item);
    }
}

// The play dialog as the main window shows it, laid out on its own.
void TakePlayDialog(TPlaces &places)
{
    TPlayWavForm dialog;
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.show();
    Settle(100);
    TakeWidgets(&dialog, &dialog, places, dialog.objectName() + QLatin1Char('/'));
    places[dialog.objectName()] = dialog.rect().center();
}

void TakeRows(QWidget *window, QWidget *within, TPlaces &places)
{
    for (TJamShellList *list : within->findChildren<TJamShellList *>()) {
        const QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            const QRect item = list->visualRect(model->index(row, 0, list->rootIndex()));
            if (list->viewport()->rect().contains(item.center()))
                places[QStringLiteral("%1[%2]").arg(list->objectName()).arg(row)] =
                    Centre(window, list->viewport(), item);
        }
    }
}

// The lists show Folder once their trees select it and the listing is in, sorted.
void ShowFolder(QWidget *window, const QString &folder)
{
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(folder));
    for (TJamShellTree *tree : window->findChildren<TJamShellTree *>())
        tree->SetSelectedFolder(native);
    const QDeadlineTimer deadline(10000);
    for (TJamShellList *list : window->findChildren<TJamShellList *>())
        while (!deadline.hasExpired()
               && (list->Folder() != native || list->model()->rowCount(list->rootIndex()) == 0))
            Settle(20);
    Settle(300);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TMainForm form;
    MainForm = &form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    Settle(100);
    if (argc > 1)
        ShowFolder(&form, QString::fromLocal8Bit(argv[1]));

    // A page is laid out only while it is the current one.
    TPlaces places;
    TakeWidgets(&form, &form, places);
    for (QTabWidget *pages : form.findChildren<QTabWidget *>()) {
        const int shown = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            Settle(50);
            TakeWidgets(&form, pages->widget(page), places);
            TakeRows(&form, pages->widget(page), places);
            TakeSelectedFolders(&form, pages->widget(page), places);
            QTabBar *tabs = pages->tabBar();
            places[QStringLiteral("%1[%2]").arg(pages->objectName()).arg(page)] =
                Centre(&form, tabs, tabs->tabRect(page));
        }
        pages->setCurrentIndex(shown);
    }
    places[form.objectName()] = form.rect().center();
    TakePlayDialog(places);

    for (auto place = places.cbegin(); place != places.cend(); ++place)
        std::printf("%s %d %d\n", qPrintable(place.key()), place->x(), place->y());
    MainForm = nullptr;
    return 0;
}
