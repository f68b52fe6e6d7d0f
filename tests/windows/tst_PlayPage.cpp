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
// The driver reports the play dialog under this kind, and a message box as "box".
const QString DialogKind = QStringLiteral("TPlayWavForm");

enum class TActivation { EnterKey, DoubleClick };

// Mode changes of the player and the dialog's showing and hiding, in the order they happen.
class TPlayLog : public QObject
{
public:
    // Create it while the player is closed and before the activation, since it records only what
    // happens from then on. The connection has this as its context, so it ends with the log.
    explicit TPlayLog(TPlayWavForm *form) : m_form(form)
    {
        form->installEventFilter(this);
        connect(form->MediaPlayer1, &TMediaPlayer::Notify, this, [this] {
            // Indexed by the number of the mode, so the order of the words must match the values 0
            // to 3 that Mode() returns.
            static const char *const names[] = {"closed", "stopped", "playing", "paused"};
            const QString mode = names[m_form->MediaPlayer1->Mode()];
            // Notify can come without a change of mode. Two notices in a row while stopped give
            // one "stopped", which keeps the expected lists exact.
            if (mode != m_mode)
                Steps << mode;
            m_mode = mode;
        });
    }
    // A log lives as long as one test function, the dialog until AfterClose(), so the log takes
    // itself off the dialog.
    ~TPlayLog() override { m_form->removeEventFilter(this); }

    QStringList Steps;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            Steps << QStringLiteral("shown");
        else if (event->type() == QEvent::Hide)
            Steps << QStringLiteral("hidden");
        // False passes the event on; the dialog must behave as if nobody watched.
        return false;
    }

private:
    TPlayWavForm *m_form;
    // Assumed, not asked from the player: a first notice that is still in the closed mode adds no
    // step.
    QString m_mode = QStringLiteral("closed");
};

} // namespace

// Lets the enum travel through QTest's data columns. It has to stand outside any namespace.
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
    bool Select(const QString &name);
    void Activate(TActivation how);
    void ClickIn(QWidget *window, QWidget *target);
    // Needs TempDir, so it works only between BeforeShow() and AfterClose().
    QString InDir(const QString &name) const { return QDir(TempDir->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> TempDir;
    // Owns the dialog. The global PlayWavForm points to the same object but does not own it.
    std::unique_ptr<TPlayWavForm> PlayForm;
};

// A skip in initTestCase() skips every test of the class, so without a sound server none of them
// runs or fails.
void TMainFormTest::initTestCase()
{
    if (!PlayerFixture::SoundServerReachable())
        QSKIP("needs the test session's sound server (scripts/test-session)");
}

// Makes the files, then the dialog, and brings the play page to the front. kaputt.wav passes the
// "*.wav" filter by its name alone, while notiz.txt needs the filter for all files.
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
    // The tests reach the dialog through this global pointer, so it has to be set before a file is
    // activated.
    PlayWavForm = PlayForm.get();
    Form->PageControl2->setCurrentWidget(Form->TabSheet3);
}

void TMainFormTest::AfterShow()
{
    Form->JamShellTree2->SetSelectedFolder(TempDir->path());
    QTRY_COMPARE(Form->JamShellList2->Folder(), QDir::toNativeSeparators(TempDir->path()));
    // The folder name can be right before its rows are there. Once ton.wav can be selected the
    // list is filled; the selection is then dropped, because nothingSelectedDoesNothing() starts
    // from none.
    QTRY_VERIFY(Select("ton.wav"));
    Form->JamShellList2->clearSelection();
}

void TMainFormTest::AfterClose()
{
    // The global pointer is cleared before its dialog is destroyed, so it never dangles. The
    // folder goes last, when no player is left that could have a file in it open.
    PlayWavForm = nullptr;
    PlayForm.reset();
    TempDir.reset();
}

// Returns false while the name is not listed, so callers can repeat it with QTRY_VERIFY until the
// model has caught up. True means that exactly one item is selected.
bool TMainFormTest::Select(const QString &name)
{
    TJamShellList *list = Form->JamShellList2;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (index.data().toString() == name) {
            list->setCurrentIndex(index);  // selects it alone
            return list->SelCount() == 1;
        }
    }
    return false;
}

// Through the window, as the user does it, so that what a handler lets escape reaches the
// application's error box.
void TMainFormTest::Activate(TActivation how)
{
    TJamShellList *list = Form->JamShellList2;
    Form->activateWindow();
    // Closing a dialog may leave the form inactive for a moment, and keys need an active window. A
    // failure here leaves only this helper; the caller runs on, though the test counts as failed.
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    list->setFocus();
    if (how == TActivation::EnterKey) {
        QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
        return;
    }
    const QModelIndex current = list->currentIndex();
    const QRect item = current.isValid() ? list->visualRect(current)
                                         : QRect(list->viewport()->rect().bottomLeft(), QSize());
    const QPoint at = list->viewport()->mapTo(Form.get(), item.center() + QPoint(0, 0));
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {}, at);
}

// The click is sent to the window at the middle of target, so Qt itself finds the widget there.
// target must lie inside window, and window must have been shown, or it has no handle.
void TMainFormTest::ClickIn(QWidget *window, QWidget *target)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(window, target->rect().center()));
}

void TMainFormTest::folderOpensInListAndTree_data()
{
    QTest::addColumn<TActivation>("how");
    QTest::newRow("Enter") << TActivation::EnterKey;
    QTest::newRow("double-click") << TActivation::DoubleClick;
}

void TMainFormTest::folderOpensInListAndTree()
{
    QFETCH(TActivation, how);
    TModalDriver driver;
    QVERIFY(Select("Ordner"));
    Activate(how);
    const QString folder = QDir::toNativeSeparators(InDir("Ordner"));
    QTRY_COMPARE(Form->JamShellList2->Folder(), folder);
    QTRY_COMPARE(Form->JamShellTree2->SelectedFolder(), folder);
    // Something that must not happen cannot be waited for, so a wrongly opened dialog or box gets
    // 100 ms to appear. The other tests that expect nothing do the same.
    QTest::qWait(100);
    QVERIFY(driver.Seen.isEmpty());
    QCOMPARE(PlayWavForm->MediaPlayer1->Mode(), mpNotReady);
    // An empty name shows that the player was not even handed the folder.
    QVERIFY(PlayWavForm->MediaPlayer1->FileName().isEmpty());
}

void TMainFormTest::nothingSelectedDoesNothing()
{
    TModalDriver driver;
    TPlayLog log(PlayWavForm);
    QCOMPARE(Form->JamShellList2->SelCount(), 0);
    Activate(TActivation::EnterKey);
    QTest::qWait(100);
    QVERIFY(driver.Seen.isEmpty());
    QVERIFY(log.Steps.isEmpty());
    QCOMPARE(Form->JamShellList2->Folder(), QDir::toNativeSeparators(TempDir->path()));
}

void TMainFormTest::enterWhileRenamingPlaysNothing()
{
    TJamShellList *list = Form->JamShellList2;
    QVERIFY(Select("ton.wav"));
    list->setFocus();
    QTest::keyClick(Form->windowHandle(), Qt::Key_F2);
    QTRY_VERIFY(list->IsEditing());
    auto *editor = list->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText("neu.wav");
    TModalDriver driver;
    // Dialog and player are watched from here on, so Enter alone is judged, not the opening of the
    // editor.
    TPlayLog log(PlayWavForm);
    QTest::keyClick(Form->windowHandle(), Qt::Key_Return);
    QVERIFY(!list->IsEditing());
    QTRY_VERIFY(QFile::exists(InDir("neu.wav")));
    QTest::qWait(100);
    QVERIFY(driver.Seen.isEmpty());
    QVERIFY(log.Steps.isEmpty());
}

void TMainFormTest::otherButtonsPlayNothing_data()
{
    QTest::addColumn<int>("button");
    // Stored as int to fit the column's type; the test casts it back to Qt::MouseButton.
    QTest::newRow("right double-click") << int(Qt::RightButton);
    QTest::newRow("middle double-click") << int(Qt::MiddleButton);
}

void TMainFormTest::otherButtonsPlayNothing()
{
    QFETCH(int, button);
    TJamShellList *list = Form->JamShellList2;
    QVERIFY(Select("ton.wav"));
    list->setFocus();
    TModalDriver driver;
    TPlayLog log(PlayWavForm);
    const QPoint at =
        list->viewport()->mapTo(Form.get(), list->visualRect(list->currentIndex()).center());
    QTest::mouseDClick(Form->windowHandle(), Qt::MouseButton(button), {}, at);
    QTest::qWait(100);
    QVERIFY(driver.Seen.isEmpty());
    QVERIFY(log.Steps.isEmpty());
    // The click may select the item but must not play it or drop the selection.
    QCOMPARE(list->SelCount(), 1);
}

void TMainFormTest::playStepsInOrder_data()
{
    QTest::addColumn<TActivation>("how");
    QTest::addColumn<bool>("closeButton");  // else OK
    QTest::newRow("Enter, then OK") << TActivation::EnterKey << false;
    QTest::newRow("double-click, then the close button") << TActivation::DoubleClick << true;
}

void TMainFormTest::playStepsInOrder()
{
    QFETCH(TActivation, how);
    QFETCH(bool, closeButton);
    TMediaPlayer *player = PlayWavForm->MediaPlayer1;
    const QString path = QDir::toNativeSeparators(InDir("ton.wav"));
    TModalDriver driver;
    TPlayLog log(PlayWavForm);
    // A failed check inside the plan leaves only the lambda. This flag is set once the checks
    // before it have passed, so the test can tell that the plan got that far.
    bool checked = false;
    // Runs while the dialog is open and Activate() has not returned yet. It captures by reference,
    // so what it uses must outlive that call.
    driver.Plan([&](QWidget *modal) {
        QCOMPARE(modal, PlayWavForm);
        // Opened, nothing plays until the user presses Play.
        QCOMPARE(player->FileName(), path);
        QCOMPARE(player->Mode(), mpStopped);
        // In milliseconds: 22050 samples at 44100 per second last half a second.
        QCOMPARE(player->Length(), 500);
        QVERIFY(player->Button(btPlay)->isEnabled());
        QVERIFY(QApplication::activeModalWidget() == PlayWavForm);
        ClickIn(PlayWavForm, player->Button(btPlay));
        QCOMPARE(player->Mode(), mpPlaying);
        checked = true;
        if (closeButton)
            PlayWavForm->windowHandle()->close();
        else
            ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(how);
    QTRY_VERIFY(driver.Seen.size() == 1 && !PlayWavForm->isVisible());
    QVERIFY(checked);
    QCOMPARE(driver.Seen[0].Kind, DialogKind);
    // The file is opened before the dialog shows, hence "stopped" ahead of "shown". When it
    // closes, the dialog disappears first; then the playing file is stopped and closed.
    QCOMPARE(log.Steps, QStringList({"stopped", "shown", "playing", "hidden", "stopped", "closed"}));
    QCOMPARE(player->FileName(), path);  // kept after the close
    // Relies on the button values from btPlay to btEject following each other without a gap.
    for (int button = btPlay; button <= btEject; ++button)
        QVERIFY(!player->Button(TMPBtnType(button))->isEnabled());
}

void TMainFormTest::unplayableFileShowsTheErrorBoxOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allFiles");  // the filter's second entry, "Alle Dateien(*.*)"
    QTest::addColumn<QString>("text");     // the program's own words, not the decoder's
    const QString unknownType = QStringLiteral("Das Format der Datei wird nicht unterstützt");
    QTest::newRow("text file named .wav") << "kaputt.wav" << false << unknownType;
    QTest::newRow("any file under all files") << "notiz.txt" << true << unknownType;
}

void TMainFormTest::unplayableFileShowsTheErrorBoxOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, allFiles);
    QFETCH(QString, text);
    if (allFiles) {
        QTest::keyClick(Form->FilterComboBox2, Qt::Key_Down);  // picked as a person does
        QCOMPARE(Form->JamShellList2->Filter(), QStringLiteral("*.*"));
    }
    TMediaPlayer *player = PlayWavForm->MediaPlayer1;
    TModalDriver driver;
    TPlayLog log(PlayWavForm);
    driver.PlanOk();
    // After a change of filter the row may take a moment to appear, so the selection is tried
    // again until it works.
    QTRY_VERIFY(Select(name));
    Activate(TActivation::EnterKey);
    QTRY_COMPARE(driver.Seen.size(), 1);
    // The box is counted as seen while it may still be open. The checks and the next activation
    // need it gone.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const TModalDriver::TSeen box = driver.Seen[0];
    QCOMPARE(box.Kind, QStringLiteral("box"));
    QCOMPARE(box.Caption, ErrorCaption);
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Text, text);
    QCOMPARE(player->Mode(), mpNotReady);
    QVERIFY(log.Steps.isEmpty());  // no dialog, no stop, no close after the failed open

    // The page goes on: the next good file plays.
    driver.Plan([&](QWidget *modal) {
        QCOMPARE(modal, PlayWavForm);
        QCOMPARE(player->Mode(), mpStopped);
        QVERIFY(player->Button(btPlay)->isEnabled());
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(driver.Seen.size() == 2 && !PlayWavForm->isVisible());
    QCOMPARE(driver.Seen[1].Kind, DialogKind);
    // The same log runs since before the failed open, so that one left no trace. This time Play is
    // not pressed: the mode is still stopped at the close, the log drops the repeat, and a single
    // "stopped" stands where playStepsInOrder() has two.
    QCOMPARE(log.Steps, QStringList({"stopped", "shown", "hidden", "closed"}));
    QCOMPARE(driver.Unplanned(), 0);
}

void TMainFormTest::sameFileTwiceOpensAfresh()
{
    TMediaPlayer *player = PlayWavForm->MediaPlayer1;
    TModalDriver driver;
    qint64 secondLength = -1, secondPosition = -1;
    // Next moves to the end of the tone, 500 ms. If the second showing kept the old player state,
    // it would start there instead of at 0.
    driver.Plan([&](QWidget *) {
        ClickIn(PlayWavForm, player->Button(btNext));
        QCOMPARE(player->Position(), 500);
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    // Both plans are queued up front and used in order, one for each showing. The values start at
    // -1, so a plan that never ran cannot pass.
    driver.Plan([&](QWidget *) {
        secondLength = player->Length();
        secondPosition = player->Position();
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(driver.Seen.size() == 1 && !PlayWavForm->isVisible());
    // Changed on disk in between: a fresh open reads it again.
    QVERIFY(PlayerFixture::WriteToneWave(InDir("ton.wav"), 44100));
    QTest::qWait(300);  // the list takes note of the change
    QTRY_VERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(driver.Seen.size() == 2 && !PlayWavForm->isVisible());
    QCOMPARE(secondLength, 1000);
    QCOMPARE(secondPosition, 0);
    QCOMPARE(driver.Unplanned(), 0);
}

using TSteps = QList<TMPBtnType>;

void TMainFormTest::spaceOnTheNextShowingPlays_data()
{
    QTest::addColumn<TSteps>("firstShowing");  // the player's buttons clicked before OK
    QTest::newRow("OK alone") << TSteps{};
    // These clicks leave the focus on another button than Play, or leave the player stopped after
    // playing.
    QTest::newRow("play, stop, OK") << TSteps{btPlay, btStop};
    QTest::newRow("next, OK") << TSteps{btNext};
}

// Whatever the last showing left focused, the next one opens with the player focused on Play.
void TMainFormTest::spaceOnTheNextShowingPlays()
{
    QFETCH(TSteps, firstShowing);
    TMediaPlayer *player = PlayWavForm->MediaPlayer1;
    TModalDriver driver;
    driver.Plan([&](QWidget *) {
        for (TMPBtnType step : firstShowing)
            ClickIn(PlayWavForm, player->Button(step));
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    // Filled in the plan and compared after both showings. A failed check inside the plan would
    // return before the click on OK and leave the dialog open.
    QWidget *focused = nullptr;
    int focusedButton = -1, modeAfterSpace = -1;
    bool openAfterSpace = false;
    driver.Plan([&](QWidget *) {
        focused = QApplication::focusWidget();
        focusedButton = player->FocusedButton();
        QTest::keyClick(PlayWavForm->windowHandle(), Qt::Key_Space);
        QTest::qWait(100);
        openAfterSpace = PlayWavForm->isVisible();
        modeAfterSpace = player->Mode();
        // If Space landed on OK the dialog is gone already, and there is nothing left to click.
        if (openAfterSpace)
            ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    for (int showing = 1; showing <= 2; ++showing) {
        QTest::qWait(QApplication::doubleClickInterval());  // two double-clicks, not a triple
        QVERIFY(Select("ton.wav"));
        Activate(TActivation::DoubleClick);
        QTRY_VERIFY2(driver.Seen.size() == showing && !PlayWavForm->isVisible(),
                     qPrintable(QString("showing %1 did not come and go").arg(showing)));
    }
    QCOMPARE(focused, player);
    QCOMPARE(focusedButton, int(btPlay));
    QVERIFY2(openAfterSpace, "Space closed the dialog");
    QCOMPARE(modeAfterSpace, int(mpPlaying));
    QCOMPARE(driver.Unplanned(), 0);
}

void TMainFormTest::playingLeavesTheLoadedRecording()
{
    // Loaded on the open page: a ramp, unlike the played tone in every byte.
    const QString source = InDir("quelle.wav");
    // Two channels of 16 bits take 4 bytes a frame, so this is 1234 frames or 4936 bytes.
    QVERIFY(WriteFile(source, wavebytes::PcmWave(2, 12345, 16, wavebytes::Ramp(4 * 1234))));
    TWaveData &w = Form->Wave;
    // Loads straight into the form's recording, without going through the open page and its box.
    QVERIFY(LoadWaveFile(fileSystemPath(source), w.Data, w.DataSize, w.SampleRate, w.Channels,
                         w.BitsPerSample));
    const std::uint8_t *block = w.Data.get();
    // This constructor copies the bytes. Comparing the block with itself later would prove
    // nothing; the copy shows whether playing changed its contents, the address whether it was
    // replaced.
    const QByteArray loaded(reinterpret_cast<const char *>(block), w.DataSize);

    TModalDriver driver;
    driver.Plan([&](QWidget *) {
        ClickIn(PlayWavForm, PlayWavForm->MediaPlayer1->Button(btPlay));
        QTest::qWait(100);
        ClickIn(PlayWavForm, PlayWavForm->BitBtn1);
    });
    QVERIFY(Select("ton.wav"));
    Activate(TActivation::EnterKey);
    QTRY_VERIFY(driver.Seen.size() == 1 && !PlayWavForm->isVisible());
    QCOMPARE(w.Data.get(), block);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(w.Data.get()), w.DataSize), loaded);
    QCOMPARE(w.SampleRate, 12345);

    // A run now distorts that recording, not the played file.
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    // The expected file comes from calling the distortion directly. The form's settings are not
    // touched, so the match below needs them to stand at pmHigher and smNormal.
    DistortWave(w, pmHigher, smNormal, out, outSize);
    const QString expected = InDir("erwartet.bin");
    QVERIFY(SaveWaveFile(fileSystemPath(expected), out.get(), outSize, w.SampleRate, w.Channels,
                         w.BitsPerSample));
    // Makes the bare name "ziel.wav" end up in the temporary folder, where it is read back.
    Form->SaveDialog1.InitialDir = TempDir->path();
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
    // Plans are used in order: first the save dialog, then the box that follows it. With the play
    // dialog from before, that makes the three seen below.
    driver.PlanSaveAs("ziel.wav");
    driver.PlanOk();
    ClickIn(Form.get(), Form->GoBtn1);
    QTRY_COMPARE(driver.Seen.size(), 3);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Compares the whole files, so the header must match as well as the samples.
    QCOMPARE(ReadFile(InDir("ziel.wav")), ReadFile(expected));
    QCOMPARE(driver.Unplanned(), 0);
}

// tst_OpenPage.cpp declares a different class of the same name, so the two cannot be linked into
// one program.
KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_PlayPage.moc"
