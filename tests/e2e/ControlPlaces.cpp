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

void Settle(int Milliseconds)
{
    const QDeadlineTimer Deadline(Milliseconds);
    while (!Deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QPoint Centre(QWidget *Window, QWidget *Widget, const QRect &Rect)
{
    return Widget->mapTo(Window, Rect.center());
}

// Where a person aims: a radio button's box reaches well beyond its text, and a click there
// misses it.
QRect AimedAt(QWidget *Widget)
{
    auto *Radio = qobject_cast<QRadioButton *>(Widget);
    if (!Radio)
        return Widget->rect();
    QStyleOptionButton Option;
    Option.initFrom(Radio);
    Option.text = Radio->text();
    return Radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &Option, Radio);
}

// The named widgets below Within, as they lie now, their names after Prefix.
void TakeWidgets(QWidget *Window, QWidget *Within, TPlaces &Places, const QString &Prefix = {})
{
    for (QWidget *Widget : Within->findChildren<QWidget *>()) {
        const QString Name = Widget->objectName();
        if (!Name.isEmpty() && !Name.startsWith(QLatin1String("qt_")))
            Places[Prefix + Name] = Centre(Window, Widget, AimedAt(Widget));
    }
}

void TakeSelectedFolders(QWidget *Window, QWidget *Within, TPlaces &Places)
{
    for (TJamShellTree *Tree : Within->findChildren<TJamShellTree *>()) {
        const QModelIndexList Selected = Tree->selectionModel()->selectedRows();
        if (Selected.isEmpty())
            continue;
        const QRect Item = Tree->visualRect(Selected.first());
        if (Tree->viewport()->rect().contains(Item.center()))
            Places[Tree->objectName() + QStringLiteral("[selected]")] =
                Centre(Window, Tree->viewport(), Item);
    }
}

// The play dialog as the main window shows it, laid out on its own.
void TakePlayDialog(TPlaces &Places)
{
    TPlayWavForm Dialog;
    Dialog.setAttribute(Qt::WA_DontShowOnScreen);
    Dialog.show();
    Settle(100);
    TakeWidgets(&Dialog, &Dialog, Places, Dialog.objectName() + QLatin1Char('/'));
    Places[Dialog.objectName()] = Dialog.rect().center();
}

void TakeRows(QWidget *Window, QWidget *Within, TPlaces &Places)
{
    for (TJamShellList *List : Within->findChildren<TJamShellList *>()) {
        const QAbstractItemModel *Model = List->model();
        for (int Row = 0; Row < Model->rowCount(List->rootIndex()); ++Row) {
            const QRect Item = List->visualRect(Model->index(Row, 0, List->rootIndex()));
            if (List->viewport()->rect().contains(Item.center()))
                Places[QStringLiteral("%1[%2]").arg(List->objectName()).arg(Row)] =
                    Centre(Window, List->viewport(), Item);
        }
    }
}

// The lists show Folder once their trees select it and the listing is in, sorted.
void ShowFolder(QWidget *Window, const QString &Folder)
{
    const QString Native = QDir::toNativeSeparators(QDir::cleanPath(Folder));
    for (TJamShellTree *Tree : Window->findChildren<TJamShellTree *>())
        Tree->SetSelectedFolder(Native);
    const QDeadlineTimer Deadline(10000);
    for (TJamShellList *List : Window->findChildren<TJamShellList *>())
        while (!Deadline.hasExpired()
               && (List->Folder() != Native || List->model()->rowCount(List->rootIndex()) == 0))
            Settle(20);
    Settle(300);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication App(argc, argv);
    TMainForm Form;
    MainForm = &Form;
    Form.setAttribute(Qt::WA_DontShowOnScreen);
    Form.show();
    Settle(100);
    if (argc > 1)
        ShowFolder(&Form, QString::fromLocal8Bit(argv[1]));

    // A page is laid out only while it is the current one.
    TPlaces Places;
    TakeWidgets(&Form, &Form, Places);
    for (QTabWidget *Pages : Form.findChildren<QTabWidget *>()) {
        const int Shown = Pages->currentIndex();
        for (int Page = 0; Page < Pages->count(); ++Page) {
            Pages->setCurrentIndex(Page);
            Settle(50);
            TakeWidgets(&Form, Pages->widget(Page), Places);
            TakeRows(&Form, Pages->widget(Page), Places);
            TakeSelectedFolders(&Form, Pages->widget(Page), Places);
            QTabBar *Tabs = Pages->tabBar();
            Places[QStringLiteral("%1[%2]").arg(Pages->objectName()).arg(Page)] =
                Centre(&Form, Tabs, Tabs->tabRect(Page));
        }
        Pages->setCurrentIndex(Shown);
    }
    Places[Form.objectName()] = Form.rect().center();
    TakePlayDialog(Places);

    for (auto Place = Places.cbegin(); Place != Places.cend(); ++Place)
        std::printf("%s %d %d\n", qPrintable(Place.key()), Place->x(), Place->y());
    MainForm = nullptr;
    return 0;
}
