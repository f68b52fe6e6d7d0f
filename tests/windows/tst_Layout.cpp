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

QString SizeName(const QSize &Client)
{
    return Client.isValid() ? QStringLiteral("%1x%2").arg(Client.width()).arg(Client.height())
                            : QStringLiteral("at open");
}

// A row per control: where it stands in its parent, or in the window for the frame's own.
void Row(const QSize &Client, const char *Name, const char *Parent, QPoint Place, QSize Size)
{
    QTest::addRow("%s %s", qPrintable(SizeName(Client)), Name)
        << Client << QString::fromLatin1(Name) << QString::fromLatin1(Parent) << Place << Size;
}

void Row(const QSize &Client, const char *Name, const char *Parent, const QRect &Rect)
{
    Row(Client, Name, Parent, Rect.topLeft(), Rect.size());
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
void FixedFilePageRows(const QSize &Client, const TFilePage &P)
{
    Row(Client, P.Caption, P.Header, QRect(16, 10, 494, 13));
    Row(Client, P.Frame, P.Side, QRect(7, 7, 195, 284));
    Row(Client, P.Picture, P.Frame, QRect(1, 1, 193, 281));
    Row(Client, P.Plate, P.Frame, QRect(8, 8, 177, 73));
    Row(Client, P.PlateCaption, P.Plate, QRect(8, 8, 161, 57));
    Row(Client, P.Filter, P.Strip, QRect(248, 8, 145, 21));
}

// A page Width x Height: the header along the top, the picture panel down the left, and the
// file area in the rest, with the tree at its top and the strip at its bottom.
void FilePageRows(const QSize &Client, const TFilePage &P, int Width, int Height)
{
    const int Below = Height - 33;
    const int Work = Width - 209;
    const int Upper = Below - 41;
    Row(Client, P.Sheet, "", NoPlace, QSize(Width, Height));
    Row(Client, P.Header, P.Sheet, QRect(0, 0, Width, 33));
    Row(Client, P.Side, P.Sheet, QRect(0, 33, 209, Below));
    Row(Client, P.Work, P.Sheet, QRect(209, 33, Work, Below));
    Row(Client, P.Upper, P.Work, QRect(0, 0, Work, Upper));
    Row(Client, P.Inner, P.Upper, QRect(0, 0, Work, Upper));
    Row(Client, P.Tree, P.Inner, QRect(0, 0, Work, 137));
    Row(Client, P.Splitter, P.Inner, QRect(0, 137, Work, 4));
    Row(Client, P.List, P.Inner, QRect(0, 141, Work, Upper - 141));
    Row(Client, P.Strip, P.Work, QRect(0, Upper, Work, 41));
    FixedFilePageRows(Client, P);
}

void DistortionPageRows(const QSize &Client, int Width, int Height)
{
    Row(Client, "TabSheet2", "", NoPlace, QSize(Width, Height));
    Row(Client, "GoBtn1Down", "TabSheet2", QRect(224, 139, 101, 30));
    Row(Client, "GoBtn1", "TabSheet2", QRect(224, 139, 101, 30));
    Row(Client, "Panel20", "TabSheet2", QRect(0, 0, Width, 33));
    Row(Client, "RxLabel15", "Panel20", QRect(16, 10, 376, 13));
    Row(Client, "Panel26", "TabSheet2", QRect(0, 33, 209, Height - 33));
    Row(Client, "Panel27", "Panel26", QRect(7, 7, 195, 284));
    Row(Client, "Image2", "Panel27", QRect(1, 1, 193, 281));
    Row(Client, "Panel28", "Panel27", QRect(8, 8, 177, 73));
    Row(Client, "RxLabel16", "Panel28", QRect(8, 8, 161, 57));
    Row(Client, "GroupBox1", "TabSheet2", QRect(224, 40, 185, 81));
    Row(Client, "GroupBox2", "TabSheet2", QRect(424, 40, 185, 81));
    const char *Buttons[] = {"RadioButton1", "RadioButton2", "RadioButton3",
                             "RadioButton4", "RadioButton5", "RadioButton6"};
    for (int I = 0; I < 6; ++I)
        Row(Client, Buttons[I], I < 3 ? "GroupBox1" : "GroupBox2",
            QRect(16, 24 + 16 * (I % 3), 113, 17));
}

// The frame at a client size: the status bar and the bottom strip along the bottom, the page
// control in the rest, its pages inside a border of 4 and below the tabs.
void FrameRows(const QSize &Client, int Width, int Height)
{
    const int Pages = Height - 19 - 41;
    Row(Client, "TMainForm", "", NoPlace, QSize(Width, Height));
    Row(Client, "StatusBar1", "TMainForm", QRect(0, Height - 19, Width, 19));
    Row(Client, "Panel7", "TMainForm", QRect(0, Pages, Width, 41));
    Row(Client, "wwwBtn", "Panel7", QRect(5, 5, 137, 33));
    Row(Client, "Panel8", "Panel7", QRect(Width - 214, 0, 214, 41));
    Row(Client, "ueberBtn2", "Panel8", QRect(1, 4, 101, 30));
    Row(Client, "EndeBtnDown", "Panel8", QRect(105, 4, 101, 30));
    Row(Client, "EndeBtn", "Panel8", QRect(105, 4, 101, 30));
    Row(Client, "ueberbtn", "Panel8", QRect(1, 4, 101, 30));
    Row(Client, "OuterPanel", "TMainForm", QRect(0, 0, Width, Pages));
    Row(Client, "PageControl2", "OuterPanel", QRect(0, 0, Width, Pages));
}

// The whole window at a client size, with each of its pages at the page size.
void WindowRows(const QSize &Client, const QSize &Window, const QSize &Page)
{
    FrameRows(Client, Window.width(), Window.height());
    FilePageRows(Client, OpenPage, Page.width(), Page.height());
    DistortionPageRows(Client, Page.width(), Page.height());
    FilePageRows(Client, PlayPage, Page.width(), Page.height());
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
    QWidget *Named(const QString &Name) const;
    void ShowAt(const QSize &Client, QWidget *Control);

    QSize OpenSize;
};

QWidget *TMainFormTest::Named(const QString &Name) const
{
    return Name == Form->objectName() ? Form.get() : Form->findChild<QWidget *>(Name);
}

// The window at that client size, with the page that holds the control in front.
void TMainFormTest::ShowAt(const QSize &Client, QWidget *Control)
{
    Form->resize(Client.isValid() ? Client : OpenSize);
    for (QWidget *Page : {Form->TabSheet1, Form->TabSheet2, Form->TabSheet3}) {
        if (Page == Control || Page->isAncestorOf(Control))
            Form->PageControl2->setCurrentWidget(Page);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

void TMainFormTest::placesAndSizes_data()
{
    QTest::addColumn<QSize>("Client");
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Parent");
    QTest::addColumn<QPoint>("Place");
    QTest::addColumn<QSize>("Size");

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
    QFETCH(QSize, Client);
    QFETCH(QString, Name);
    QFETCH(QString, Parent);
    QFETCH(QPoint, Place);
    QFETCH(QSize, Size);
    QWidget *Control = Named(Name);
    QVERIFY(Control);
    ShowAt(Client, Control);
    QCOMPARE(Form->size(), Client.isValid() ? Client : OpenSize);
    // A splitter's bar is the handle between its two panes.
    if (auto *Splitter = qobject_cast<QSplitter *>(Control))
        Control = Splitter->handle(1);

    if (!Parent.isEmpty()) {
        QWidget *Container = Named(Parent);
        QVERIFY(Container && Container->isAncestorOf(Control));
        QCOMPARE(Control->mapTo(Container, QPoint(0, 0)), Place);
    }
    QCOMPARE(Control->size(), Size);
}

void TMainFormTest::onlyTheSplitterBarShowsTheResizePointer_data()
{
    QTest::addColumn<QString>("Splitter");
    QTest::addColumn<QString>("Tree");
    QTest::addColumn<QString>("List");
    QTest::newRow("open page") << "Splitter3" << "JamShellTree1" << "JamShellList1";
    QTest::newRow("play page") << "Splitter1" << "JamShellTree2" << "JamShellList2";
}

void TMainFormTest::onlyTheSplitterBarShowsTheResizePointer()
{
    QFETCH(QString, Splitter);
    QFETCH(QString, Tree);
    QFETCH(QString, List);
    auto *Bar = Form->findChild<QSplitter *>(Splitter);
    QVERIFY(Bar);
    QCOMPARE(Bar->handle(1)->cursor().shape(), Qt::SplitVCursor);

    for (const QString &Name : {Tree, List}) {
        auto *View = Form->findChild<QAbstractScrollArea *>(Name);
        QVERIFY(View);
        QList<QWidget *> Parts = {View, View->viewport(), View->verticalScrollBar(),
                                  View->horizontalScrollBar()};
        for (QHeaderView *Header : View->findChildren<QHeaderView *>())
            Parts << Header << Header->viewport();
        for (QWidget *Part : Parts)
            QVERIFY2(Part->cursor().shape() == Qt::ArrowCursor,
                     qPrintable(Name + QLatin1Char(' ') + Part->metaObject()->className()));
    }
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_Layout.moc"
