// Start-up state, the close question and the filter boxes of the main window.
#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>
#include <QTabBar>
#include <QTest>

#include "JamShellList.h"
#include "MainFormFixture.h"
#include "ModalDriver.h"
#include "TestMain.h"

class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

private slots:
    void startUpState();
    void closeQuestion_data();
    void closeQuestion();
    void closeQuestionAskedEveryTime();
    void filterBoxes_data();
    void filterBoxes();
    void filePagesLookAlike();
    void tabUnderThePointerLightsUp();
    void radioGroupsTakeFocusAtTheirCheckedButton();
    void imageButtonsBlendIntoWhatTheyStandOn_data();
    void imageButtonsBlendIntoWhatTheyStandOn();
};

void TMainFormTest::startUpState()
{
    const QString Folder = QCoreApplication::applicationDirPath();
    QCOMPARE(Form->windowTitle(), QStringLiteral("WENDROX Sprach-Knautscher 1.0"));
    QCOMPARE(Form->ProgramDir, Folder + QLatin1Char('/'));
    QCOMPARE(Form->SaveDialog1.InitialDir, Form->ProgramDir);
    QCOMPARE(Form->PageControl2->currentWidget(), Form->TabSheet1);
    QCOMPARE(Form->PageControl2->count(), 3);
    QCOMPARE(Form->PageControl2->tabText(0), QStringLiteral("WAV-Datei öffnen"));
    QCOMPARE(Form->PageControl2->tabText(1), QStringLiteral("Sprache verzerren"));
    QCOMPARE(Form->PageControl2->tabText(2), QStringLiteral("WAV-Datei abspielen"));
    for (int Tab = 0; Tab < 3; ++Tab)
        QVERIFY(!Form->PageControl2->tabIcon(Tab).isNull());
    QVERIFY(!Form->windowIcon().isNull());
    for (TImage *Picture : {Form->Image1, Form->Image2, Form->Image3})
        QCOMPARE(Picture->pixmap().size(), QSize(193, 281));
    for (TJamShellTree *Tree : {Form->JamShellTree1, Form->JamShellTree2})
        QCOMPARE(Tree->SelectedFolder(), Folder);
    for (TJamShellList *List : {Form->JamShellList1, Form->JamShellList2}) {
        QTRY_COMPARE(List->Folder(), Folder);
        QCOMPARE(List->Filter(), QStringLiteral("*.wav"));
    }
    for (TFilterComboBox *Box : {Form->FilterComboBox1, Form->FilterComboBox2}) {
        QCOMPARE(Box->currentText(), QStringLiteral("WAV-Dateien"));
        QCOMPARE(Box->Mask(), QStringLiteral("*.wav"));
    }
    QVERIFY(Form->RadioButton1->isChecked());
    QVERIFY(Form->RadioButton5->isChecked());
    QCOMPARE(Form->Wave.DataSize, 0);
    QVERIFY(!Form->Wave.Data);
    QVERIFY(!Form->GoBtn1Pressed && !Form->ueberbtnPressed && !Form->EndeBtnPressed);
    for (TImage *Picture : {Form->EndeBtn, Form->EndeBtnDown, Form->ueberbtn, Form->ueberBtn2,
                            Form->GoBtn1, Form->GoBtn1Down}) {
        QCOMPARE(Picture->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(Picture->size(), QSize(101, 30));
        QCOMPARE(Picture->pixmap().size(), QSize(101, 30));
        QVERIFY(!Picture->toolTip().isEmpty());
        QCOMPARE(Picture->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(Form->EndeBtn->isVisible() && !Form->EndeBtnDown->isVisible());
    QCOMPARE(Form->wwwBtn->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Form->wwwBtn->toolTip(), QStringLiteral("Auf zur WENDROX Homepage..."));
}

void TMainFormTest::closeQuestion_data()
{
    QTest::addColumn<QString>("Answer");
    QTest::addColumn<bool>("Loaded");
    QTest::addColumn<bool>("Closes");
    QTest::newRow("OK ends") << QStringLiteral("ok") << false << true;
    QTest::newRow("OK ends with a recording loaded") << QStringLiteral("ok") << true << true;
    QTest::newRow("Cancel keeps") << QStringLiteral("cancel") << false << false;
    QTest::newRow("Escape keeps") << QStringLiteral("escape") << false << false;
    QTest::newRow("the box's close button keeps") << QStringLiteral("close") << true << false;
}

void TMainFormTest::closeQuestion()
{
    QFETCH(QString, Answer);
    QFETCH(bool, Loaded);
    QFETCH(bool, Closes);
    if (Loaded) {
        Form->Wave.Data = std::make_unique<std::uint8_t[]>(4);
        Form->Wave.DataSize = 4;
    }
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    Form->RadioButton3->setChecked(true);

    TModalDriver Driver;
    Driver.PlanAnswer(Answer);
    QCOMPARE(Form->close(), Closes);

    QCOMPARE(Driver.Seen.size(), 1);
    const TModalDriver::TSeen &Box = Driver.Seen.first();
    QCOMPARE(Box.Text, QStringLiteral("Hiermit beenden Sie das Programm! Alle nicht gespeicherten "
                                      "Daten gehen verloren!"));
    QCOMPARE(Box.Caption, QStringLiteral("Programm beenden"));
    QCOMPARE(Box.Icon, QMessageBox::Information);
    QCOMPARE(Box.Buttons.size(), 2);
    QCOMPARE(Form->isVisible(), !Closes);
    // A refused close changes nothing.
    QCOMPARE(Form->PageControl2->currentWidget(), Form->TabSheet2);
    QVERIFY(Form->RadioButton3->isChecked());
    QCOMPARE(Form->Wave.DataSize, Loaded ? 4 : 0);
}

void TMainFormTest::closeQuestionAskedEveryTime()
{
    TModalDriver Driver;
    Driver.PlanCancel();
    Driver.PlanCancel();
    Driver.PlanOk();
    QVERIFY(!Form->close());
    QVERIFY(!Form->close());
    QVERIFY(Form->close());
    QCOMPARE(Driver.Seen.size(), 3);
}

void TMainFormTest::filterBoxes_data()
{
    QTest::addColumn<int>("Page");
    QTest::newRow("open page") << 1;
    QTest::newRow("play page") << 2;
}

// Each box sets the mask of its own page's list, and only that one.
void TMainFormTest::filterBoxes()
{
    QFETCH(int, Page);
    TFilterComboBox *Box = Page == 1 ? Form->FilterComboBox1 : Form->FilterComboBox2;
    TJamShellList *List = Page == 1 ? Form->JamShellList1 : Form->JamShellList2;
    TJamShellList *Other = Page == 1 ? Form->JamShellList2 : Form->JamShellList1;
    QCOMPARE(Box->count(), 2);
    QCOMPARE(Box->itemText(1), QStringLiteral("Alle Dateien(*.*)"));
    QVERIFY(!Box->isEditable());

    // Picked with the keyboard, as a person does.
    QTest::keyClick(Box, Qt::Key_Down);
    QCOMPARE(Box->currentIndex(), 1);
    QCOMPARE(List->Filter(), QStringLiteral("*.*"));
    QCOMPARE(Other->Filter(), QStringLiteral("*.wav"));
    QTest::keyClick(Box, Qt::Key_Up);
    QCOMPARE(List->Filter(), QStringLiteral("*.wav"));
}

// The play page is laid out as the open page is, component for component.
void TMainFormTest::filePagesLookAlike()
{
    const QList<std::pair<QWidget *, QWidget *>> Twins = {
        {Form->Panel5, Form->Panel13},       {Form->RxLabel8, Form->RxLabel2},
        {Form->Panel2, Form->Panel3},        {Form->Panel4, Form->Panel6},
        {Form->Image3, Form->Image1},        {Form->Panel14, Form->Panel12},
        {Form->RxLabel3, Form->RxLabel1},    {Form->Panel1, Form->Panel15},
        {Form->JamShellTree1, Form->JamShellTree2},
        {Form->JamShellList1, Form->JamShellList2},
        {Form->Panel11, Form->Panel18},      {Form->FilterComboBox1, Form->FilterComboBox2},
    };
    // A page is laid out once it is shown.
    auto Place = [](QWidget *W) { return QRect(W->mapTo(W->window(), QPoint(0, 0)), W->size()); };
    QList<QRect> OpenPlaces;
    for (const auto &Twin : Twins)
        OpenPlaces << Place(Twin.first);
    Form->PageControl2->setCurrentWidget(Form->TabSheet3);
    QTRY_VERIFY(Form->Panel15->isVisible());
    for (int I = 0; I < Twins.size(); ++I) {
        const auto &[Open, Play] = Twins[I];
        const QByteArray Names =
            Open->objectName().toLatin1() + " and " + Play->objectName().toLatin1();
        QVERIFY2(OpenPlaces[I] == Place(Play), Names.constData());
        QVERIFY2(Open->font() == Play->font(), Names.constData());
    }
}

void TMainFormTest::tabUnderThePointerLightsUp()
{
    QTabBar *Bar = Form->PageControl2->tabBar();
    QWindow *Window = Form->windowHandle();
    auto Tab = [&](int I) { return Bar->grab(Bar->tabRect(I)).toImage(); };
    auto PointAt = [&](int I) {
        QTest::mouseMove(Window, Bar->mapTo(Form.get(), Bar->tabRect(I).center()));
    };
    QTest::mouseMove(Window, Form->Panel2->mapTo(Form.get(), QPoint(100, 300)));
    const QImage Plain[] = {Tab(0), Tab(1), Tab(2)};

    PointAt(1);
    QTRY_VERIFY(Tab(1) != Plain[1]);
    QCOMPARE(Tab(2), Plain[2]);
    PointAt(2);
    QTRY_VERIFY(Tab(2) != Plain[2]);
    QCOMPARE(Tab(1), Plain[1]);
    // The page shown stands out already.
    PointAt(0);
    QTRY_COMPARE(Tab(2), Plain[2]);
    QCOMPARE(Tab(0), Plain[0]);
    // Leaving the tabs puts the light out.
    PointAt(1);
    QTRY_VERIFY(Tab(1) != Plain[1]);
    QTest::mouseMove(Window, Form->Panel2->mapTo(Form.get(), QPoint(100, 300)));
    QTRY_COMPARE(Tab(1), Plain[1]);
}

void TMainFormTest::radioGroupsTakeFocusAtTheirCheckedButton()
{
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    QApplication::setActiveWindow(Form.get());
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    QWindow *Window = Form->windowHandle();
    Form->RadioButton1->setFocus(Qt::TabFocusReason);

    // At start: from "Höher" into the speed group, at its "Normal".
    QTest::keyClick(Window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form->RadioButton5);
    QTest::keyClick(Window, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Form->RadioButton1);

    // A choice made while the focus is in the other group moves that group's stop with it.
    QTest::keyClick(Window, Qt::Key_Tab);
    Form->RadioButton3->setChecked(true);
    QTest::keyClick(Window, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Form->RadioButton3);
}

void TMainFormTest::imageButtonsBlendIntoWhatTheyStandOn_data()
{
    QTest::addColumn<QString>("Name");
    QTest::newRow("Ende") << QStringLiteral("EndeBtn");
    QTest::newRow("ueber") << QStringLiteral("ueberbtn");
    QTest::newRow("Go, on its page") << QStringLiteral("GoBtn1");
}

// The pictures are opaque; the corners around the pill carry the colour of what lies behind.
void TMainFormTest::imageButtonsBlendIntoWhatTheyStandOn()
{
    QFETCH(QString, Name);
    auto *Picture = Form->findChild<TImage *>(Name);
    QVERIFY(Picture);
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    const QImage Shot = Form->grab().toImage();
    const qreal Scale = Shot.devicePixelRatio();
    const QPoint Corner = Picture->mapTo(Form.get(), QPoint(0, 0));
    const QColor Inside = Shot.pixelColor(Corner * Scale);
    const QColor Behind = Shot.pixelColor((Corner - QPoint(1, 0)) * Scale);
    const int Difference = std::abs(Inside.red() - Behind.red())
        + std::abs(Inside.green() - Behind.green()) + std::abs(Inside.blue() - Behind.blue());
    QVERIFY2(Difference <= 6, qPrintable(Inside.name() + QStringLiteral(" on ") + Behind.name()));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_MainWindow.moc"
