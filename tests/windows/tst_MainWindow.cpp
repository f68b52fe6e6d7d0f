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

// Checks the main window from its opening state through the question asked on closing to how its
// filter boxes, tabs, radio groups and image buttons behave. The tests work on the fixture's Form
// and read its widgets and fields directly. Those that close the window give a TModalDriver its
// answers first, because close() waits for the question to be answered. The tests of appearance
// compare grabbed pixels or positions, and bring the page they need to the front before measuring
// it.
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
    const QString folder = QCoreApplication::applicationDirPath();
    QCOMPARE(Form->windowTitle(), QStringLiteral("WENDROX Sprach-Knautscher 1.0"));
    // ProgramDir ends in a slash, while the folder Qt reports does not, so it is added for the
    // comparison.
    QCOMPARE(Form->ProgramDir, folder + QLatin1Char('/'));
    QCOMPARE(Form->SaveDialog1.InitialDir, Form->ProgramDir);
    QCOMPARE(Form->PageControl2->currentWidget(), Form->TabSheet1);
    QCOMPARE(Form->PageControl2->count(), 3);
    QCOMPARE(Form->PageControl2->tabText(0), QStringLiteral("WAV-Datei öffnen"));
    QCOMPARE(Form->PageControl2->tabText(1), QStringLiteral("Sprache verzerren"));
    QCOMPARE(Form->PageControl2->tabText(2), QStringLiteral("WAV-Datei abspielen"));
    for (int tab = 0; tab < 3; ++tab)
        QVERIFY(!Form->PageControl2->tabIcon(tab).isNull());
    QVERIFY(!Form->windowIcon().isNull());
    for (TImage *picture : {Form->Image1, Form->Image2, Form->Image3})
        QCOMPARE(picture->pixmap().size(), QSize(193, 281));
    for (TJamShellTree *tree : {Form->JamShellTree1, Form->JamShellTree2})
        QCOMPARE(tree->SelectedFolder(), folder);
    for (TJamShellList *list : {Form->JamShellList1, Form->JamShellList2}) {
        // Retried while events are processed, so the list may reach the folder a little after the
        // window opens. The trees above must have it at once.
        QTRY_COMPARE(list->Folder(), folder);
        QCOMPARE(list->Filter(), QStringLiteral("*.wav"));
    }
    for (TFilterComboBox *box : {Form->FilterComboBox1, Form->FilterComboBox2}) {
        QCOMPARE(box->currentText(), QStringLiteral("WAV-Dateien"));
        QCOMPARE(box->Mask(), QStringLiteral("*.wav"));
    }
    // Both can be checked together because they belong to different groups, each with its own
    // choice.
    QVERIFY(Form->RadioButton1->isChecked());
    QVERIFY(Form->RadioButton5->isChecked());
    QCOMPARE(Form->Wave.DataSize, 0);
    QVERIFY(!Form->Wave.Data);
    QVERIFY(!Form->GoBtn1Pressed && !Form->ueberbtnPressed && !Form->EndeBtnPressed);
    for (TImage *picture : {Form->EndeBtn, Form->EndeBtnDown, Form->ueberbtn, Form->ueberBtn2,
                            Form->GoBtn1, Form->GoBtn1Down}) {
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(picture->size(), QSize(101, 30));
        QCOMPARE(picture->pixmap().size(), QSize(101, 30));
        QVERIFY(!picture->toolTip().isEmpty());
        QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(Form->EndeBtn->isVisible() && !Form->EndeBtnDown->isVisible());
    QCOMPARE(Form->wwwBtn->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Form->wwwBtn->toolTip(), QStringLiteral("Auf zur WENDROX Homepage..."));
}

void TMainFormTest::closeQuestion_data()
{
    // Only "ok" may close the window. The loaded column shows that a recording in memory changes
    // neither the question nor the result.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("closes");
    QTest::newRow("OK ends") << QStringLiteral("ok") << false << true;
    QTest::newRow("OK ends with a recording loaded") << QStringLiteral("ok") << true << true;
    QTest::newRow("Cancel keeps") << QStringLiteral("cancel") << false << false;
    QTest::newRow("Escape keeps") << QStringLiteral("escape") << false << false;
    QTest::newRow("the box's close button keeps") << QStringLiteral("close") << true << false;
}

void TMainFormTest::closeQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, loaded);
    QFETCH(bool, closes);
    if (loaded) {
        // Four bytes stand in for a recording. The buffer and its size are separate fields, so
        // both are set here to agree.
        Form->Wave.Data = std::make_unique<std::uint8_t[]>(4);
        Form->Wave.DataSize = 4;
    }
    // Page and radio button are moved off their starting values, TabSheet1 and RadioButton1, so
    // that a refused close that reset them would be noticed below.
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    Form->RadioButton3->setChecked(true);

    TModalDriver driver;
    driver.PlanAnswer(answer);
    // close() returns false when the window refuses to close, so its result is compared directly
    // with the expected outcome.
    QCOMPARE(Form->close(), closes);

    // Exactly one box may have been shown; this also guarantees an entry before first() is used.
    QCOMPARE(driver.Seen.size(), 1);
    const TModalDriver::TSeen &box = driver.Seen.first();
    QCOMPARE(box.Text, QStringLiteral("Hiermit beenden Sie das Programm! Alle nicht gespeicherten "
                                      "Daten gehen verloren!"));
    QCOMPARE(box.Caption, QStringLiteral("Programm beenden"));
    QCOMPARE(box.Icon, QMessageBox::Information);
    QCOMPARE(box.Buttons.size(), 2);
    QCOMPARE(Form->isVisible(), !closes);
    // A refused close changes nothing.
    QCOMPARE(Form->PageControl2->currentWidget(), Form->TabSheet2);
    QVERIFY(Form->RadioButton3->isChecked());
    QCOMPARE(Form->Wave.DataSize, loaded ? 4 : 0);
}

// Three answers are planned and three boxes must be seen. Two refusals must not make the third
// attempt close without asking.
void TMainFormTest::closeQuestionAskedEveryTime()
{
    TModalDriver driver;
    driver.PlanCancel();
    driver.PlanCancel();
    driver.PlanOk();
    QVERIFY(!Form->close());
    QVERIFY(!Form->close());
    QVERIFY(Form->close());
    QCOMPARE(driver.Seen.size(), 3);
}

void TMainFormTest::filterBoxes_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("open page") << 1;
    QTest::newRow("play page") << 2;
}

// Each box sets the mask of its own page's list, and only that one.
void TMainFormTest::filterBoxes()
{
    QFETCH(int, page);
    TFilterComboBox *box = page == 1 ? Form->FilterComboBox1 : Form->FilterComboBox2;
    TJamShellList *list = page == 1 ? Form->JamShellList1 : Form->JamShellList2;
    // The other page's list is watched too: it starts at "*.wav" and must still have it after this
    // box has changed.
    TJamShellList *other = page == 1 ? Form->JamShellList2 : Form->JamShellList1;
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QStringLiteral("Alle Dateien(*.*)"));
    QVERIFY(!box->isEditable());

    // Picked with the keyboard, as a person does.
    QTest::keyClick(box, Qt::Key_Down);
    // One step down from the first entry reaches index 1, "Alle Dateien(*.*)", and the list must
    // follow without any further confirmation.
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(list->Filter(), QStringLiteral("*.*"));
    QCOMPARE(other->Filter(), QStringLiteral("*.wav"));
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(list->Filter(), QStringLiteral("*.wav"));
}

// The play page is laid out as the open page is, component for component.
void TMainFormTest::filePagesLookAlike()
{
    const QList<std::pair<QWidget *, QWidget *>> twins = {
        {Form->Panel5, Form->Panel13},       {Form->RxLabel8, Form->RxLabel2},
        {Form->Panel2, Form->Panel3},        {Form->Panel4, Form->Panel6},
        {Form->Image3, Form->Image1},        {Form->Panel14, Form->Panel12},
        {Form->RxLabel3, Form->RxLabel1},    {Form->Panel1, Form->Panel15},
        {Form->JamShellTree1, Form->JamShellTree2},
        {Form->JamShellList1, Form->JamShellList2},
        {Form->Panel11, Form->Panel18},      {Form->FilterComboBox1, Form->FilterComboBox2},
    };
    // A page is laid out once it is shown.
    auto place = [](QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
    // The open page is measured now, while it is in front. Both pages fill the same area of the
    // window, so the stored rectangles can be compared directly with those of the play page once
    // it is shown.
    QList<QRect> openPlaces;
    for (const auto &twin : twins)
        openPlaces << place(twin.first);
    Form->PageControl2->setCurrentWidget(Form->TabSheet3);
    QTRY_VERIFY(Form->Panel15->isVisible());
    for (int i = 0; i < twins.size(); ++i) {
        const auto &[Open, Play] = twins[i];
        // Names the pair in the failure message, since the loop index alone would not tell which
        // components differ.
        const QByteArray names =
            Open->objectName().toLatin1() + " and " + Play->objectName().toLatin1();
        QVERIFY2(openPlaces[i] == place(Play), names.constData());
        QVERIFY2(Open->font() == Play->font(), names.constData());
    }
}

void TMainFormTest::tabUnderThePointerLightsUp()
{
    QTabBar *bar = Form->PageControl2->tabBar();
    QWindow *window = Form->windowHandle();
    // Renders just the area of one tab, so that a change in one can be told from a change in its
    // neighbours.
    auto tab = [&](int i) { return bar->grab(bar->tabRect(i)).toImage(); };
    auto pointAt = [&](int i) {
        QTest::mouseMove(window, bar->mapTo(Form.get(), bar->tabRect(i).center()));
    };
    // The pointer is first parked on a panel away from the tabs, so that the reference images show
    // no tab lit.
    QTest::mouseMove(window, Form->Panel2->mapTo(Form.get(), QPoint(100, 300)));
    const QImage plain[] = {tab(0), tab(1), tab(2)};

    pointAt(1);
    // The light may need a few events before it is painted, hence the retry. The neighbour is then
    // compared at once, to show that only the tab under the pointer changed.
    QTRY_VERIFY(tab(1) != plain[1]);
    QCOMPARE(tab(2), plain[2]);
    pointAt(2);
    QTRY_VERIFY(tab(2) != plain[2]);
    QCOMPARE(tab(1), plain[1]);
    // The page shown stands out already.
    pointAt(0);
    // Waiting for tab 2 to go dark proves that the move has been handled. Without that, the check
    // on tab 0 could pass merely because nothing had happened yet.
    QTRY_COMPARE(tab(2), plain[2]);
    QCOMPARE(tab(0), plain[0]);
    // Leaving the tabs puts the light out.
    pointAt(1);
    // Tab 1 must be seen lit first, or the check after leaving would prove nothing.
    QTRY_VERIFY(tab(1) != plain[1]);
    QTest::mouseMove(window, Form->Panel2->mapTo(Form.get(), QPoint(100, 300)));
    QTRY_COMPARE(tab(1), plain[1]);
}

void TMainFormTest::radioGroupsTakeFocusAtTheirCheckedButton()
{
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    // Keyboard focus follows Tab only in an active window, so the test stops here if activation
    // fails.
    QApplication::setActiveWindow(Form.get());
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    QWindow *window = Form->windowHandle();
    Form->RadioButton1->setFocus(Qt::TabFocusReason);

    // At start: from "Höher" into the speed group, at its "Normal".
    QTest::keyClick(window, Qt::Key_Tab);
    // Tab leaves the group in one step: from RadioButton1 it lands on RadioButton5, the checked
    // one, and not on RadioButton2 or RadioButton4.
    QCOMPARE(QApplication::focusWidget(), Form->RadioButton5);
    QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Form->RadioButton1);

    // A choice made while the focus is in the other group moves that group's stop with it.
    QTest::keyClick(window, Qt::Key_Tab);
    // Checking RadioButton3 unchecks RadioButton1 without moving the focus, which is still on
    // RadioButton5. Shift+Tab must then go to RadioButton3 rather than back to the button that had
    // focus before.
    Form->RadioButton3->setChecked(true);
    QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Form->RadioButton3);
}

void TMainFormTest::imageButtonsBlendIntoWhatTheyStandOn_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Ende") << QStringLiteral("EndeBtn");
    QTest::newRow("ueber") << QStringLiteral("ueberbtn");
    QTest::newRow("Go, on its page") << QStringLiteral("GoBtn1");
}

// The pictures are opaque; the corners around the pill carry the colour of what lies behind.
void TMainFormTest::imageButtonsBlendIntoWhatTheyStandOn()
{
    QFETCH(QString, name);
    auto *picture = Form->findChild<TImage *>(name);
    QVERIFY(picture);
    // GoBtn1 is only painted when its page is in front; the other two buttons stand outside the
    // pages, so the switch does not affect them.
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    const QImage shot = Form->grab().toImage();
    // The grab is in device pixels while widget positions are logical ones. At a ratio of 2, a
    // corner at (513, 420) is read at (1026, 840) and its left neighbour at (1024, 840).
    const qreal scale = shot.devicePixelRatio();
    const QPoint corner = picture->mapTo(Form.get(), QPoint(0, 0));
    const QColor inside = shot.pixelColor(corner * scale);
    const QColor behind = shot.pixelColor((corner - QPoint(1, 0)) * scale);
    // The differences of the three channels are added up, which leaves room for slight rounding of
    // colours. For example, (240, 240, 240) beside (238, 239, 241) gives 2 + 1 + 1 = 4 and passes,
    // while 3 in every channel gives 9 and fails.
    const int difference = std::abs(inside.red() - behind.red())
        + std::abs(inside.green() - behind.green()) + std::abs(inside.blue() - behind.blue());
    QVERIFY2(difference <= 6, qPrintable(inside.name() + QStringLiteral(" on ") + behind.name()));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_MainWindow.moc"
