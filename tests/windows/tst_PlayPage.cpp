// The play page: item activation hands a file to the play dialog's player in fixed steps.
#include <memory>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Distortion.h"
#include "FilePath.h"
#include "JamShellList.h"
#include "JamShellTree.h"
#include "MainFormFixture.h"
#include "MediaPlayer.h"
#include "ModalDriver.h"
#include "PlayWavFUnit.h"
#include "PlayerFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WaveBytes.h"

namespace {

const QString ErrorCaption = QStringLiteral("Sprach-Knautscher 1.0");
const QString DialogKind = QStringLiteral("TPlayWavForm");

enum class TActivation { EnterKey, DoubleClick };

// Mode changes of the player and the dialog's showing and hiding, in the order they happen.
class TPlayLog : public QObject
{
public:
    explicit TPlayLog(TPlayWavForm *Form) : m_form(Form)
    {
        Form->installEventFilter(this);
        connect(Form->MediaPlayer1, &TMediaPlayer::Notify, this, [this] {
            static const char *const Names[] = {"closed", "stopped", "playing", "paused"};
            const QString Mode = Names[m_form->MediaPlayer1->Mode()];
            if (Mode != m_mode)
                Steps << Mode;
            m_mode = Mode;
        });
    }
    ~TPlayLog() override { m_form->removeEventFilter(this); }

    QStringList Steps;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show)
            Steps << QStringLiteral("shown");
        else if (Event->type() == QEvent::Hide)
            Steps << QStringLiteral("hidden");
        return false;
    }

private:
    TPlayWavForm *m_form;
    QString m_mode = QStringLiteral("closed");
};

} // namespace

Q_DECLARE_METATYPE(TActivation)

class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

public:
    TMainFormTest() : TMainFormFixture(TShow::Active) {}

private slots:
    void initTestCase();
    void folderOpensInListAndTree_data();
    void folderOpensInListAndTree();
    void nothingSelectedDoesNothing();
    void enterWhileRenamingPlaysNothing();
    void otherButtonsPlayNothing_data();
    void otherButtonsPlayNothing();
    void playStepsInOrder_data();
    void playStepsInOrder();
    void unplayableFileShowsTheErrorBoxOnly_data();
    void unplayableFileShowsTheErrorBoxOnly();
    void sameFileTwiceOpensAfresh();
    void spaceOnTheNextShowingPlays_data();
    void spaceOnTheNextShowingPlays();
    void playingLeavesTheLoadedRecording();

private:
    void BeforeShow() override;
    void AfterShow() override;
    void AfterClose() override;
    bool Select(const QString &Name);
    void Activate(TActivation How);
    void ClickIn(QWidget *Window, QWidget *Target);
    QString InDir(const QString &Name) const { return QDir(TempDir->path()).filePath(Name); }

    std::unique_ptr<QTemporaryDir> TempDir;
    std::unique_ptr<TPlayWavForm> PlayForm;
};

void TMainFormTest::initTestCase()
{
    if (!PlayerFixture::SoundServerReachable())
        QSKIP("needs the test session's sound server (scripts/test-session)");
}

void TMainFormTest::BeforeShow()
{
    TempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(TempDir->isValid());
    QVERIFY(PlayerFixture::WriteToneWave(InDir("ton.wav"), 22050));  // 0.5 s
    QVERIFY(WriteFile(InDir("kaputt.wav"), "Das ist kein Klang.\n"));
    QVERIFY(WriteFile(InDir("notiz.txt"), "Auch kein Klang.\n"));
    QVERIFY(QDir(TempDir->path()).mkdir("Ordner"));
    QVERIFY(PlayerFixture::WriteToneWave(InDir("Ordner/drin.wav"), 4410));

    PlayForm = std::make_unique<TPlayWavForm>();
    PlayWavForm = PlayForm.get();
    Form->PageControl2->setCurrentWidget(Form->TabSheet3);
}

void TMainFormTest::AfterShow()
{
    Form->JamShellTree2->SetSelectedFolder(TempDir->path());
    QTRY_COMPARE(Form->JamShellList2->Folder(), QDir::toNativeSeparators(TempDir->path()));
    QTRY_VERIFY(Select("ton.wav"));
    Form->JamShellList2->clearSelection();
}

void TMainFormTest::AfterClose()
{
    PlayWavForm = nullptr;
    PlayForm.reset();
    TempDir.reset();
}

bool TMainFormTest::Select(const QString &Name)
{
    TJamShellList *List = Form->JamShellList2;
    const QAbstractItemModel *Model = List->model();
    for (int Row = 0; Row < Model->rowCount(List->rootIndex()); ++Row) {
        const QModelIndex Index = Model->index(Row, 0, List->rootIndex());
        if (Index.data().toString() == Name) {
            List->setCurrentIndex(Index);  // selects it alone
            return List->SelCount() == 1;
        }
    }
    return false;
}

// Through the window, as the user does it, so that what a handler lets escape reaches the
// application's error box.
void TMainFormTest::Activate(TActivation How)
{
    TJamShellList *List = Form->JamShellList2;
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    List->setFocus();
    if (How == TActivation::EnterKey) {
        QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
        return;
    }
    const QModelIndex Current = List->currentIndex();
    const QRect Item = Current.isValid() ? List->visualRect(Current)
                                         : QRect(List->viewport()->rect().bottomLeft(), QSize());
    const QPoint At = List->viewport()->mapTo(Form.get(), Item.center() + QPoint(0, 0));
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {}, At);
}

void TMainFormTest::ClickIn(QWidget *Window, QWidget *Target)
{
    QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {},
                      Target->mapTo(Window, Target->rect().center()));
}

void TMainFormTest::folderOpensInListAndTree_data()
{
    QTest::addColumn<TActivation>("How");
    QTest::newRow("Enter") << TActivation::EnterKey;
    QTest::newRow("double-click") << TActivation::DoubleClick;
}

void TMainFormTest::folderOpensInListAndTree()
{
    QFETCH(TActivation, How);
    TModalDriver Driver;
    QVERIFY(Select("Ordner"));
    Activate(How);
    const QString Folder = QDir::toNativeSeparators(InDir("Ordner"));
    QTRY_COMPARE(Form->JamShellList2->Folder(), Folder);
    QTRY_COMPARE(Form->JamShellTree2->SelectedFolder(), Folder);
    QTest::qWait(100);
    QVERIFY(Driver.Seen.isEmpty());
    QCOMPARE(PlayWavForm->MediaPlayer1->Mode(), mpNotReady);
    QVERIFY(PlayWavForm->MediaPlayer1->FileName().isEmpty());
}

void TMainFormTest::nothingSelectedDoesNothing()
{
    TModalDriver Driver;
    TPlayLog Log(PlayWavForm);
    QCOMPARE(Form->JamShellList2->SelCount(), 0);
    Activate(TActivation::EnterKey);
    QTest::qWait(100);
    QVERIFY(Driver.Seen.isEmpty());
    QVERIFY(Log.Steps.isEmpty());
    QCOMPARE(Form->JamShellList2->Folder(), QDir::toNativeSeparators(TempDir->path()));
}

void TMainFormTest::enterWhileRenamingPlaysNothing()
{
    TJamShellList *List = Form->JamShellList2;
    QVERIFY(Select("ton.wav"));
    List->setFocus();
    QTest::keyClick(Form->windowHandle(), Qt::Key_F2);
    QTRY_VERIFY(List->IsEditing());
    auto *Editor = List->findChild<QLineEdit *>();
    QVERIFY(Editor);
    Editor->setText("neu.wav");
    TModalDriver Driver;
    TPlayLog Log(PlayWavForm);
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QVERIFY(!List->IsEditing());
    QTRY_VERIFY(QFile::exists(InDir("neu.wav")));
    QTest::qWait(100);
    QVERIFY(Driver.Seen.isEmpty());
    QVERIFY(Log.Steps.isEmpty());
}

void TMainFormTest::otherButtonsPlayNothing_data()
{
    QTest::addColumn<int>("Button");
    QTest::newRow("right double-click") << int(Qt::RightButton);
    QTest::newRow("middle double-click") << int(Qt::MiddleButton);
}

void TMainFormTest::otherButtonsPlayNothing()
{
    QFETCH(int, Button);
    TJamShellList *List = Form->JamShellList2;
    QVERIFY(Select("ton.wav"));
    List->setFocus();
    TModalDriver Driver;
    TPlayLog Log(PlayWavForm);
    const QPoint At =
        List->viewport()->mapTo(Form.get(), List->visualRect(List->currentIndex()).center());
    QTest::mouseDClick(Form->windowHandle(), Qt::MouseButton(Button), {}, At);
    QTest::qWait(100);
    QVERIFY(Driver.Seen.isEmpty());
    QVERIFY(Log.Steps.isEmpty());
    QCOMPARE(List->SelCount(), 1);
}

void TMainFormTest::playStepsInOrder_data()
{
    QTest::addColumn<TActivation>("How");
    QTest::addColumn<bool>("CloseButton");  // else OK
    QTest::newRow("Enter, then OK") << TActivation::EnterKey << false;
    QTest::newRow("double-click, then the close button") << TActivation::DoubleClick << true;
}

void TMainFormTest::playStepsInOrder()
{
    QFETCH(TActivation, How);
    QFETCH(bool, CloseButton);
    TMediaPlayer *Player = PlayWavForm->MediaPlayer1;
    const QString Path = QDir::toNativeSeparators(InDir("ton.wav"));
    TModalDriver Driver;
    TPlayLog Log(PlayWavForm);
    bool Checked = false;
    Driver.Plan([&](QWidget *Modal) {
        QCOMPARE(Modal, PlayWavForm);
        // Opened, nothing plays until the user presses Play.
        QCOMPARE(Player->FileName(), Path);
        QCOMPARE(Player->Mode(), mpStopped);
        QCOMPARE(Player->Length(), 500);
        QVERIFY(Player->Button(btPlay)->isEnabled());
        QVERIFY(QApplication::activeModalWidget() == PlayWavForm);
        ClickIn(PlayWavForm, Player->Button(btPlay));
        QCOMPARE(Player->Mode(), mpPlaying);
        Checked = true;
        if (CloseButton)
            PlayWavForm->windowHandle()->close();
        else
            ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(How);
    QTRY_VERIFY(Driver.Seen.size() == 1 && !PlayWavForm->isVisible());
    QVERIFY(Checked);
    QCOMPARE(Driver.Seen[0].Kind, DialogKind);
    QCOMPARE(Log.Steps, QStringList({"stopped", "shown", "playing", "hidden", "stopped", "closed"}));
    QCOMPARE(Player->FileName(), Path);  // kept after the close
    for (int Button = btPlay; Button <= btEject; ++Button)
        QVERIFY(!Player->Button(TMPBtnType(Button))->isEnabled());
}

void TMainFormTest::unplayableFileShowsTheErrorBoxOnly_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<bool>("AllFiles");  // the filter's second entry, "Alle Dateien(*.*)"
    QTest::addColumn<QString>("Text");     // the program's own words, not the decoder's
    const QString UnknownType = QStringLiteral("Das Format der Datei wird nicht unterstützt");
    QTest::newRow("text file named .wav") << "kaputt.wav" << false << UnknownType;
    QTest::newRow("any file under all files") << "notiz.txt" << true << UnknownType;
}

void TMainFormTest::unplayableFileShowsTheErrorBoxOnly()
{
    QFETCH(QString, Name);
    QFETCH(bool, AllFiles);
    QFETCH(QString, Text);
    if (AllFiles) {
        QTest::keyClick(Form->FilterComboBox2, Qt::Key_Down);  // picked as a person does
        QCOMPARE(Form->JamShellList2->Filter(), QStringLiteral("*.*"));
    }
    TMediaPlayer *Player = PlayWavForm->MediaPlayer1;
    TModalDriver Driver;
    TPlayLog Log(PlayWavForm);
    Driver.PlanOk();
    QTRY_VERIFY(Select(Name));
    Activate(TActivation::EnterKey);
    QTRY_COMPARE(Driver.Seen.size(), 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const TModalDriver::TSeen Box = Driver.Seen[0];
    QCOMPARE(Box.Kind, QStringLiteral("box"));
    QCOMPARE(Box.Caption, ErrorCaption);
    QCOMPARE(Box.Icon, QMessageBox::Critical);
    QCOMPARE(Box.Text, Text);
    QCOMPARE(Player->Mode(), mpNotReady);
    QVERIFY(Log.Steps.isEmpty());  // no dialog, no stop, no close after the failed open

    // The page goes on: the next good file plays.
    Driver.Plan([&](QWidget *Modal) {
        QCOMPARE(Modal, PlayWavForm);
        QCOMPARE(Player->Mode(), mpStopped);
        QVERIFY(Player->Button(btPlay)->isEnabled());
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(Driver.Seen.size() == 2 && !PlayWavForm->isVisible());
    QCOMPARE(Driver.Seen[1].Kind, DialogKind);
    QCOMPARE(Log.Steps, QStringList({"stopped", "shown", "hidden", "closed"}));
    QCOMPARE(Driver.Unplanned(), 0);
}

void TMainFormTest::sameFileTwiceOpensAfresh()
{
    TMediaPlayer *Player = PlayWavForm->MediaPlayer1;
    TModalDriver Driver;
    qint64 SecondLength = -1, SecondPosition = -1;
    Driver.Plan([&](QWidget *) {
        ClickIn(PlayWavForm, Player->Button(btNext));
        QCOMPARE(Player->Position(), 500);
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    Driver.Plan([&](QWidget *) {
        SecondLength = Player->Length();
        SecondPosition = Player->Position();
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(Driver.Seen.size() == 1 && !PlayWavForm->isVisible());
    // Changed on disk in between: a fresh open reads it again.
    QVERIFY(PlayerFixture::WriteToneWave(InDir("ton.wav"), 44100));
    QTest::qWait(300);  // the list takes note of the change
    QTRY_VERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(Driver.Seen.size() == 2 && !PlayWavForm->isVisible());
    QCOMPARE(SecondLength, 1000);
    QCOMPARE(SecondPosition, 0);
    QCOMPARE(Driver.Unplanned(), 0);
}

using TSteps = QList<TMPBtnType>;

void TMainFormTest::spaceOnTheNextShowingPlays_data()
{
    QTest::addColumn<TSteps>("FirstShowing");  // the player's buttons clicked before OK
    QTest::newRow("OK alone") << TSteps{};
    QTest::newRow("play, stop, OK") << TSteps{btPlay, btStop};
    QTest::newRow("next, OK") << TSteps{btNext};
}

// Whatever the last showing left focused, the next one opens with the player focused on Play.
void TMainFormTest::spaceOnTheNextShowingPlays()
{
    QFETCH(TSteps, FirstShowing);
    TMediaPlayer *Player = PlayWavForm->MediaPlayer1;
    TModalDriver Driver;
    Driver.Plan([&](QWidget *) {
        for (TMPBtnType Step : FirstShowing)
            ClickIn(PlayWavForm, Player->Button(Step));
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QWidget *Focused = nullptr;
    int FocusedButton = -1, ModeAfterSpace = -1;
    bool OpenAfterSpace = false;
    Driver.Plan([&](QWidget *) {
        Focused = QApplication::focusWidget();
        FocusedButton = Player->FocusedButton();
        QTest::keyClick(PlayWavForm->windowHandle(), Qt::Key_Space);
        QTest::qWait(100);
        OpenAfterSpace = PlayWavForm->isVisible();
        ModeAfterSpace = Player->Mode();
        if (OpenAfterSpace)
            ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    for (int Showing = 1; Showing <= 2; ++Showing) {
        QTest::qWait(QApplication::doubleClickInterval());  // two double-clicks, not a triple
        QVERIFY(Select("ton.wav"));
        Activate(TActivation::DoubleClick);
        QTRY_VERIFY2(Driver.Seen.size() == Showing && !PlayWavForm->isVisible(),
                     qPrintable(QString("showing %1 did not come and go").arg(Showing)));
    }
    QCOMPARE(Focused, Player);
    QCOMPARE(FocusedButton, int(btPlay));
    QVERIFY2(OpenAfterSpace, "Space closed the dialog");
    QCOMPARE(ModeAfterSpace, int(mpPlaying));
    QCOMPARE(Driver.Unplanned(), 0);
}

void TMainFormTest::playingLeavesTheLoadedRecording()
{
    // Loaded on the open page: a ramp, unlike the played tone in every byte.
    const QString Source = InDir("quelle.wav");
    QVERIFY(WriteFile(Source, wavebytes::PcmWave(2, 12345, 16, wavebytes::Ramp(4 * 1234))));
    TWaveData &W = Form->Wave;
    QVERIFY(LoadWaveFile(fileSystemPath(Source), W.Data, W.DataSize, W.SampleRate, W.Channels,
                         W.BitsPerSample));
    const std::uint8_t *Block = W.Data.get();
    const QByteArray Loaded(reinterpret_cast<const char *>(Block), W.DataSize);

    TModalDriver Driver;
    Driver.Plan([&](QWidget *) {
        ClickIn(PlayWavForm, PlayWavForm->MediaPlayer1->Button(btPlay));
        QTest::qWait(100);
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(Driver.Seen.size() == 1 && !PlayWavForm->isVisible());
    QCOMPARE(W.Data.get(), Block);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(W.Data.get()), W.DataSize), Loaded);
    QCOMPARE(W.SampleRate, 12345);

    // A run now distorts that recording, not the played file.
    std::unique_ptr<std::uint8_t[]> Out;
    std::int32_t OutSize = 0;
    DistortWave(W, pmHigher, smNormal, Out, OutSize);
    const QString Expected = InDir("erwartet.bin");
    QVERIFY(SaveWaveFile(fileSystemPath(Expected), Out.get(), OutSize, W.SampleRate, W.Channels,
                         W.BitsPerSample));
    Form->SaveDialog1.InitialDir = TempDir->path();
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    Driver.PlanSaveAs("ziel.wav");
    Driver.PlanOk();
    ClickIn(Form.get(), Form->GoBtn1);
    QTRY_COMPARE(Driver.Seen.size(), 3);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(ReadFile(InDir("ziel.wav")), ReadFile(Expected));
    QCOMPARE(Driver.Unplanned(), 0);
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_PlayPage.moc"
