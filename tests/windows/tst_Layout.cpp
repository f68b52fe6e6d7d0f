// Where the main window's controls stand, at the size it opens at and after resizing.
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include "JamShellList.h"
#include "JamShellTree.h"
#include "MainFormFixture.h"
#include "TestMain.h"

namespace {

const QSize AtOpen;  // the size the window opens at
const QSize Wider(800, 600);
const QSize Smaller(400, 350);
const QSize Tiny(150, 100);
const QPoint NoPlace(-1, -1);  // the row checks the size alone

QString SizeName(const QSize &client)
{
    return client.isValid() ? QStringLiteral("%1x%2").arg(client.width()).arg(client.height())
                            : QStringLiteral("at open");
}

// A row per control: where it stands in its parent, or in the window for the frame's own.
void Row(const QSize &client, const char *name, const char *parent, QPoint place, QSize size)
{
    QTest::addRow("%s %s", qPrintable(SizeName(client)), name)
        << client << QString::fromLatin1(name) << QString::fromLatin1(parent) << place << size;
}

void Row(const QSize &client, const char *name, const char *parent, const QRect &rect)
{
    Row(client, name, parent, rect.topLeft(), rect.size());
}

// The open and the play page are laid out alike, each with components of its own.
struct TFilePage
{
    const char *Sheet, *Header, *Caption, *Side, *Frame, *Picture, *Plate, *PlateCaption;
    const char *Work, *Upper, *Inner, *Tree, *Splitter, *List, *Strip, *Filter;
};
const TFilePage OpenPage = {"TabSheet1", "Panel5", "RxLabel8", "Panel2", "Panel4", "Image3",
                            "Panel14", "RxLabel3", "Panel1", "Panel9", "Panel10", "JamShellTree1",
                            "Splitter3", "JamShellList1", "Panel11", "FilterComboBox1"};
const TFilePage PlayPage = {"TabSheet3", "Panel13", "RxLabel2", "Panel3", "Panel6", "Image1",
                            "Panel12", "RxLabel1", "Panel15", "Panel16", "Panel17", "JamShellTree2",
                            "Splitter1", "JamShellList2", "Panel18", "FilterComboBox2"};

// What stays where it is whatever the page's size: the caption, the picture and the filter
// box.
void FixedFilePageRows(const QSize &client, const TFilePage &p)
{
    Row(client, p.Caption, p.Header, QRect(16, 10, 494, 13));
    Row(client, p.Frame, p.Side, QRect(7, 7, 195, 284));
    Row(client, p.Picture, p.Frame, QRect(1, 1, 193, 281));
    Row(client, p.Plate, p.Frame, QRect(8, 8, 177, 73));
    Row(client, p.PlateCaption, p.Plate, QRect(8, 8, 161, 57));
    Row(client, p.Filter, p.Strip, QRect(248, 8, 145, 21));
}

// A page Width x Height: the header along the top, the picture panel down the left, and the
// file area in the rest, with the tree at its top and the strip at its bottom.
void FilePageRows(const QSize &client, const TFilePage &p, int width, int height)
{
    const int below = height - 33;
    const int work = width - 209;
    const int upper = below - 41;
    Row(client, p.Sheet, "", NoPlace, QSize(width, height));
    Row(client, p.Header, p.Sheet, QRect(0, 0, width, 33));
    Row(client, p.Side, p.Sheet, QRect(0, 33, 209, below));
    Row(client, p.Work, p.Sheet, QRect(209, 33, work, below));
    Row(client, p.Upper, p.Work, QRect(0, 0, work, upper));
    Row(client, p.Inner, p.Upper, QRect(0, 0, work, upper));
    Row(client, p.Tree, p.Inner, QRect(0, 0, work, 137));
    Row(client, p.Splitter, p.Inner, QRect(0, 137, work, 4));
    Row(client, p.List, p.Inner, QRect(0, 141, work, upper - 141));
    Row(client, p.Strip, p.Work, QRect(0, upper, work, 41));
    FixedFilePageRows(client, p);
}

void DistortionPageRows(const QSize &client, int width, int height)
{
    Row(client, "TabSheet2", "", NoPlace, QSize(width, height));
    Row(client, "GoBtn1Down", "TabSheet2", QRect(224, 139, 101, 30));
    Row(client, "GoBtn1", "TabSheet2", QRect(224, 139, 101, 30));
    Row(client, "Panel20", "TabSheet2", QRect(0, 0, width, 33));
    Row(client, "RxLabel15", "Panel20", QRect(16, 10, 376, 13));
    Row(client, "Panel26", "TabSheet2", QRect(0, 33, 209, height - 33));
    Row(client, "Panel27", "Panel26", QRect(7, 7, 195, 284));
    Row(client, "Image2", "Panel27", QRect(1, 1, 193, 281));
    Row(client, "Panel28", "Panel27", QRect(8, 8, 177, 73));
    Row(client, "RxLabel16", "Panel28", QRect(8, 8, 161, 57));
    Row(client, "GroupBox1", "TabSheet2", QRect(224, 40, 185, 81));
    Row(client, "GroupBox2", "TabSheet2", QRect(424, 40, 185, 81));
    const char *buttons[] = {"RadioButton1", "RadioButton2", "RadioButton3",
                             "RadioButton4", "RadioButton5", "RadioButton6"};
    for (int i = 0; i < 6; ++i)
        Row(client, buttons[i], i < 3 ? "GroupBox1" : "GroupBox2",
            QRect(16, 24 + 16 * (i % 3), 113, 17));
}

// The frame at a client size: the status bar and the bottom strip along the bottom, the page
// control in the rest, its pages inside a border of 4 and below the tabs.
void FrameRows(const QSize &client, int width, int height)
{
    const int pages = height - 19 - 41;
    Row(client, "TMainForm", "", NoPlace, QSize(width, height));
    Row(client, "StatusBar1", "TMainForm", QRect(0, height - 19, width, 19));
    Row(client, "Panel7", "TMainForm", QRect(0, pages, width, 41));
    Row(client, "wwwBtn", "Panel7", QRect(5, 5, 137, 33));
    Row(client, "Panel8", "Panel7", QRect(width - 214, 0, 214, 41));
    Row(client, "ueberBtn2", "Panel8", QRect(1, 4, 101, 30));
    Row(client, "EndeBtnDown", "Panel8", QRect(105, 4, 101, 30));
    Row(client, "EndeBtn", "Panel8", QRect(105, 4, 101, 30));
    Row(client, "ueberbtn", "Panel8", QRect(1, 4, 101, 30));
    Row(client, "OuterPanel", "TMainForm", QRect(0, 0, width, pages));
    Row(client, "PageControl2", "OuterPanel", QRect(0, 0, width, pages));
}

// The whole window at a client size, with each of its pages at the page size.
void WindowRows(const QSize &client, const QSize &window, const QSize &page)
{
    FrameRows(client, window.width(), window.height());
    FilePageRows(client, OpenPage, page.width(), page.height());
    DistortionPageRows(client, page.width(), page.height());
    FilePageRows(client, PlayPage, page.width(), page.height());
}

} // namespace

class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

private slots:
    void placesAndSizes_data();
    void placesAndSizes();
    void onlyTheSplitterBarShowsTheResizePointer_data();
    void onlyTheSplitterBarShowsTheResizePointer();

private:
    void AfterShow() override { OpenSize = Form->size(); }
    QWidget *Named(const QString &name) const;
    void ShowAt(const QSize &client, QWidget *control);

    QSize OpenSize;
};

QWidget *TMainFormTest::Named(const QString &name) const
{
    return name == Form->objectName() ? Form.get() : Form->findChild<QWidget *>(name);
}

// The window at that client size, with the page that holds the control in front.
void TMainFormTest::ShowAt(const QSize &client, QWidget *control)
{
    Form->resize(client.isValid() ? client : OpenSize);
    for (QWidget *page : {Form->TabSheet1, Form->TabSheet2, Form->TabSheet3}) {
        if (page == control || page->isAncestorOf(control))
            Form->PageControl2->setCurrentWidget(page);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

void TMainFormTest::placesAndSizes_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size");

    WindowRows(AtOpen, QSize(622, 476), QSize(614, 387));
    // Grown: the strips and panels stretch with the window, the rest keeps its place.
    WindowRows(Wider, QSize(800, 600), QSize(792, 511));
    // Shrunk: the tree keeps its height and the list gives way.
    WindowRows(Smaller, QSize(400, 350), QSize(392, 261));
    // Smaller than the controls need: nothing is squeezed, what does not fit is cut off.
    Row(Tiny, "TMainForm", "", NoPlace, Tiny);
    Row(Tiny, "StatusBar1", "TMainForm", QRect(0, 81, 150, 19));
    Row(Tiny, "wwwBtn", "Panel7", QRect(5, 5, 137, 33));
    Row(Tiny, "FilterComboBox1", "Panel11", QRect(248, 8, 145, 21));
    Row(Tiny, "GroupBox2", "TabSheet2", QRect(424, 40, 185, 81));
}

void TMainFormTest::placesAndSizes()
{
    QFETCH(QSize, client);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    QWidget *control = Named(name);
    QVERIFY(control);
    ShowAt(client, control);
    QCOMPARE(Form->size(), client.isValid() ? client : OpenSize);
    // A splitter's bar is the handle between its two panes.
    if (auto *splitter = qobject_cast<QSplitter *>(control))
        control = splitter->handle(1);

    if (!parent.isEmpty()) {
        QWidget *container = Named(parent);
        QVERIFY(container && container->isAncestorOf(control));
        QCOMPARE(control->mapTo(container, QPoint(0, 0)), place);
    }
    QCOMPARE(control->size(), size);
}

void TMainFormTest::onlyTheSplitterBarShowsTheResizePointer_data()
{
    QTest::addColumn<QString>("splitter");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("list");
    QTest::newRow("open page") << "Splitter3" << "JamShellTree1" << "JamShellList1";
    QTest::newRow("play page") << "Splitter1" << "JamShellTree2" << "JamShellList2";
}

void TMainFormTest::onlyTheSplitterBarShowsTheResizePointer()
{
    QFETCH(QString, splitter);
    QFETCH(QString, tree);
    QFETCH(QString, list);
    auto *bar = Form->findChild<QSplitter *>(splitter);
    QVERIFY(bar);
    QCOMPARE(bar->handle(1)->cursor().shape(), Qt::SplitVCursor);

    for (const QString &name : {tree, list}) {
        auto *view = Form->findChild<QAbstractScrollArea *>(name);
        QVERIFY(view);
        QList<QWidget *> parts = {view, view->viewport(), view->verticalScrollBar(),
                                  view->horizontalScrollBar()};
        for (QHeaderView *header : view->findChildren<QHeaderView *>())
            parts << header << header->viewport();
        for (QWidget *part : parts)
            QVERIFY2(part->cursor().shape() == Qt::ArrowCursor,
                     qPrintable(name + QLatin1Char(' ') + part->metaObject()->className()));
    }
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_Layout.moc"
