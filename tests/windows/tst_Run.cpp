// The distortion run behind the Go button, driven through the window as a click.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "FilePath.h"
#include "MainFormFixture.h"
#include "ModalDriver.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WaveBytes.h"

namespace {

// The tests compare these texts whole with what the message boxes show, so a changed wording in
// the program has to be changed here too.
const QString NothingLoaded = QStringLiteral("Es ist noch keine WAV-Datei geöffnet!");
const QString Saved = QStringLiteral("WAV-Datei wurde erfolgreich gespeichert!");
const QString NotSaved = QStringLiteral("Konnte Datei nicht speichern!");
const QString Failed = QStringLiteral("Es ist ein Fehler aufgetreten...");

// The data table carries these as int, and messages() casts them back.
enum class TRecording { None, Small, Huge };

// Resident memory of this process in bytes.
long long ResidentBytes()
{
    // The first two numbers of statm are the total and the resident size in pages. The result is
    // taken as pages of 4096 bytes and is used for differences, not as an exact figure.
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

} // namespace

class TMainFormTest : public TMainFormFixture
{
    Q_OBJECT

private slots:
    void modesFromRadioButtons_data();
    void modesFromRadioButtons();
    void modesReadOnceTheTargetIsChosen();
    void messages_data();
    void messages();
    void existingTarget_data();
    void existingTarget();
    void secondRunStartsFromTheSameSource();
    void repeatedRunsReleaseTheirBlocks();

private:
    void BeforeShow() override;
    // Destroying the QTemporaryDir deletes the folder together with everything a run wrote into
    // it.
    void AfterClose() override { TempDir.reset(); }
    void Load(int channels, int bits, int rate, int bytes);
    void FakeHugeRecording();
    void ClickGo();
    QByteArray EngineResult(TPitchMode pitch, TSpeedMode speed);
    QString InDir(const QString &name) const { return Dir.filePath(name); }

    std::unique_ptr<QTemporaryDir> TempDir;
    QDir Dir;
};

void TMainFormTest::BeforeShow()
{
    // A fresh folder replaces the former one, so the directory listings compared later hold
    // nothing from another test.
    TempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(TempDir->isValid());
    Dir = QDir(TempDir->path());
    // The save dialog opens in the scratch folder, so typed names land there.
    Form->SaveDialog1.InitialDir = Dir.path();
    // ClickGo aims at a point in the window, so the page with the Go button has to be the current
    // one.
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
}

// Goes through a real file and the program's own loader, so Form->Wave is filled as it would be
// for a user. The file quelle.wav stays in the scratch folder and therefore appears in the
// directory listings. A failed check returns from here only, not from the calling test.
void TMainFormTest::Load(int channels, int bits, int rate, int bytes)
{
    const QString source = InDir(QStringLiteral("quelle.wav"));
    QVERIFY(WriteFile(source, wavebytes::PcmWave(channels, rate, bits, wavebytes::Ramp(bytes))));
    TWaveData &w = Form->Wave;
    QVERIFY(LoadWaveFile(fileSystemPath(source), w.Data, w.DataSize, w.SampleRate, w.Channels,
                         w.BitsPerSample));
}

// The engine refuses to double a recording of 1 GiB before it touches the samples.
void TMainFormTest::FakeHugeRecording()
{
    TWaveData &w = Form->Wave;
    // DataSize claims 1073741824 bytes, but just 16 exist. Doubled, that is 2147483648, one more
    // than a 32-bit signed size can hold. This holds together only while the engine refuses first,
    // so the slower mode must be chosen, and EngineResult must not be called on this recording.
    w.Data = std::make_unique<std::uint8_t[]>(16);
    w.DataSize = std::int32_t(1) << 30;
    w.Channels = 1;
    w.BitsPerSample = 16;
    w.SampleRate = 22050;
}

// The tests read their results directly afterwards, so the whole run, dialogs included, takes
// place within this click. The driver's plans must be laid before it.
void TMainFormTest::ClickGo()
{
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {},
                      Form->GoBtn1->mapTo(Form.get(), QPoint(50, 15)));
}

// Returns the bytes of the file that a run with these modes should write, or an empty array if
// saving fails. The engine itself supplies the expectation, so the tests check that the window
// passes on the right recording, modes and format, not that the sound is distorted correctly. A
// recording must be loaded.
QByteArray TMainFormTest::EngineResult(TPitchMode pitch, TSpeedMode speed)
{
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    DistortWave(Form->Wave, pitch, speed, out, outSize);
    const QString expected = InDir(QStringLiteral("erwartet.bin"));
    if (!SaveWaveFile(fileSystemPath(expected), out.get(), outSize, Form->Wave.SampleRate,
                      Form->Wave.Channels, Form->Wave.BitsPerSample))
        return {};
    const QByteArray bytes = ReadFile(expected);
    // Removed again because tests compare listings of this folder before and after a run.
    QFile::remove(expected);
    return bytes;
}

void TMainFormTest::modesFromRadioButtons_data()
{
    // An index into the array of buttons in the test: 1 to 3 set the pitch, 4 to 6 the speed, and
    // 0 clicks nothing.
    QTest::addColumn<int>("pitchButton");
    QTest::addColumn<int>("speedButton");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("speed");
    // Covers the defaults and, with them, the pairing of higher and normal, which has no row with
    // clicks.
    QTest::newRow("untouched: higher, normal") << 0 << 0 << int(pmHigher) << int(smNormal);
    QTest::newRow("higher, slower") << 1 << 4 << int(pmHigher) << int(smSlower);
    QTest::newRow("higher, faster") << 1 << 6 << int(pmHigher) << int(smFaster);
    QTest::newRow("normal, slower") << 2 << 4 << int(pmNormal) << int(smSlower);
    QTest::newRow("normal, normal") << 2 << 5 << int(pmNormal) << int(smNormal);
    QTest::newRow("normal, faster") << 2 << 6 << int(pmNormal) << int(smFaster);
    QTest::newRow("lower, slower") << 3 << 4 << int(pmLower) << int(smSlower);
    QTest::newRow("lower, normal") << 3 << 5 << int(pmLower) << int(smNormal);
    QTest::newRow("lower, faster") << 3 << 6 << int(pmLower) << int(smFaster);
}

void TMainFormTest::modesFromRadioButtons()
{
    QFETCH(int, pitchButton);
    QFETCH(int, speedButton);
    QFETCH(int, pitch);
    QFETCH(int, speed);
    QRadioButton *buttons[] = {nullptr, Form->RadioButton1, Form->RadioButton2, Form->RadioButton3,
                               Form->RadioButton4, Form->RadioButton5, Form->RadioButton6};
    // Clicked on the round mark, where a person aims.
    if (pitchButton)
        QTest::mouseClick(buttons[pitchButton], Qt::LeftButton, {}, QPoint(7, 8));
    if (speedButton)
        QTest::mouseClick(buttons[speedButton], Qt::LeftButton, {}, QPoint(7, 8));
    // Two channels of 16 bits at an odd rate: swapped format fields would show in the header.
    Load(2, 16, 12345, 4 * 1234);
    const QByteArray expected = EngineResult(TPitchMode(pitch), TSpeedMode(speed));
    QVERIFY(!expected.isEmpty());

    TModalDriver driver;
    driver.PlanSaveAs(QStringLiteral("ziel.WAV"));
    driver.PlanOk();
    ClickGo();
    // The save dialog comes first and is recorded with an empty text, the message box second.
    QCOMPARE(driver.Texts(), QStringList({QString(), Saved}));
    QCOMPARE(ReadFile(InDir(QStringLiteral("ziel.WAV"))), expected);
}

// What the page shows when the save dialog closes holds for the run.
void TMainFormTest::modesReadOnceTheTargetIsChosen()
{
    Load(1, 16, 8000, 2 * 900);
    // Worked out before the buttons change. Had the run taken its modes at the click, it would
    // have used the ones set then, and the written file would differ.
    const QByteArray expected = EngineResult(pmLower, smFaster);

    TModalDriver driver;
    bool changed = false;
    // Called for the message box as well as for the save dialog; the flag limits the change to the
    // first of them, while the target is still being chosen.
    driver.OnShow = [&] {
        if (changed)
            return;
        changed = true;
        Form->RadioButton3->setChecked(true);
        Form->RadioButton6->setChecked(true);
    };
    driver.PlanSaveAs(QStringLiteral("ziel.WAV"));
    driver.PlanOk();
    ClickGo();
    QCOMPARE(driver.Texts(), QStringList({QString(), Saved}));
    QCOMPARE(ReadFile(InDir(QStringLiteral("ziel.WAV"))), expected);
}

void TMainFormTest::messages_data()
{
    QTest::addColumn<int>("recording");
    QTest::addColumn<bool>("slower");
    QTest::addColumn<QString>("target");  // typed into the save dialog; empty: cancel it
    QTest::addColumn<QStringList>("seen");  // "save" for the dialog, else the box's text
    QTest::addColumn<QString>("caption");   // of the last box
    QTest::addColumn<QString>("written");   // the file expected in the scratch folder, if any

    const QString save = QStringLiteral("save");
    QTest::newRow("nothing loaded: no dialog")
        << int(TRecording::None) << false << QString() << QStringList{NothingLoaded}
        << QStringLiteral("Fehler") << QString();
    QTest::newRow("dialog cancelled: silent")
        << int(TRecording::Small) << false << QString() << QStringList{save} << QString()
        << QString();
    QTest::newRow("written")
        << int(TRecording::Small) << false << QStringLiteral("ziel.WAV")
        << QStringList{save, Saved} << QStringLiteral("Erfolg") << QStringLiteral("ziel.WAV");
    QTest::newRow("typed without extension")
        << int(TRecording::Small) << false << QStringLiteral("ziel")
        << QStringList{save, Saved} << QStringLiteral("Erfolg") << QStringLiteral("ziel.WAV");
    QTest::newRow("any character in folder and name")
        << int(TRecording::Small) << false << QStringLiteral("Ördner/Grüße – 音.WAV")
        << QStringList{save, Saved} << QStringLiteral("Erfolg")
        << QStringLiteral("Ördner/Grüße – 音.WAV");
    // The kernel lets nobody create files in /proc, so this fails even when the tests run as root.
    QTest::newRow("target cannot be created")
        << int(TRecording::Small) << false << QStringLiteral("/proc/ziel.WAV")
        << QStringList{save, NotSaved} << QStringLiteral("Fehler") << QString();
    QTest::newRow("engine refuses: 1 GiB slower")
        << int(TRecording::Huge) << true << QStringLiteral("ziel.WAV")
        << QStringList{save, Failed} << QStringLiteral("Fehler") << QString();
}

void TMainFormTest::messages()
{
    QFETCH(int, recording);
    QFETCH(bool, slower);
    QFETCH(QString, target);
    QFETCH(QStringList, seen);
    QFETCH(QString, caption);
    QFETCH(QString, written);

    if (TRecording(recording) == TRecording::Small)
        Load(1, 16, 22050, 2 * 550);
    else if (TRecording(recording) == TRecording::Huge)
        FakeHugeRecording();
    QVERIFY(Dir.mkpath(QStringLiteral("Ördner")));
    if (slower)
        Form->RadioButton4->setChecked(true);
    // Kept to show at the end that the run left the source in the same block and at the same size,
    // whatever its outcome.
    const std::uint8_t *source = Form->Wave.Data.get();
    const std::int32_t sourceSize = Form->Wave.DataSize;
    const QByteArray expected =
        TRecording(recording) == TRecording::Small ? EngineResult(pmHigher, smNormal) : QByteArray();
    // Listed after EngineResult has removed its file, so a run that writes nothing must leave
    // exactly these names.
    const QStringList before = Dir.entryList(QDir::Files);

    TModalDriver driver;
    bool goUpWhenAsked = true;
    driver.OnShow = [&] {
        // The conjunction remembers a failure: if the button is still down at one dialog, the flag
        // stays false through the later ones.
        goUpWhenAsked = goUpWhenAsked && Form->GoBtn1->isVisible() && !Form->GoBtn1Down->isVisible();
    };
    if (seen.first() == QStringLiteral("save")) {
        if (target.isEmpty())
            driver.PlanCancelDialog();
        else
            driver.PlanSaveAs(target);
    }
    // No box follows a cancelled dialog, so in that row this plan stays unused.
    driver.PlanOk();
    ClickGo();

    QStringList kinds;
    for (const TModalDriver::TSeen &s : driver.Seen)
        kinds << (s.Kind == QStringLiteral("save") ? s.Kind : s.Text);
    QCOMPARE(kinds, seen);
    QCOMPARE(driver.Unplanned(), 0);
    const TModalDriver::TSeen &last = driver.Seen.last();
    // In the cancelled row the last thing seen is the save dialog, which has no caption or icon to
    // check here.
    if (last.Kind == QStringLiteral("box")) {
        QCOMPARE(last.Caption, caption);
        QCOMPARE(last.Icon, last.Text == Saved ? QMessageBox::Information : QMessageBox::Critical);
        QCOMPARE(last.Buttons.size(), 1);
    }
    if (written.isEmpty())
        QCOMPARE(Dir.entryList(QDir::Files), before);
    else
        QCOMPARE(ReadFile(InDir(written)), expected);
    QVERIFY(goUpWhenAsked);
    QVERIFY(Form->GoBtn1->isVisible());
    QVERIFY(!Form->GoBtn1Down->isVisible());
    QVERIFY(!Form->GoBtn1Pressed);
    QCOMPARE(Form->Wave.Data.get(), source);
    QCOMPARE(Form->Wave.DataSize, sourceSize);
}

void TMainFormTest::existingTarget_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced once confirmed") << "alt.WAV" << "alt.WAV" << true;
    QTest::newRow("kept when refused") << "alt.WAV" << "alt.WAV" << false;
    // The existing name ends in lower case, while a typed name without extension gets .WAV. Where
    // case matters, a plain comparison of names would miss the existing file and write a second
    // one beside it.
    QTest::newRow("typed without extension, file in other case: replaced")
        << "klein.wav" << "klein" << true;
    QTest::newRow("typed without extension, file in other case: kept")
        << "klein.wav" << "klein" << false;
}

void TMainFormTest::existingTarget()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    Load(1, 8, 8000, 333);
    const QByteArray expected = EngineResult(pmHigher, smNormal);
    const QByteArray old("nicht ersetzen");
    QVERIFY(WriteFile(InDir(existing), old));
    const QStringList before = Dir.entryList(QDir::Files);

    TModalDriver driver;
    driver.PlanSaveAs(typed);
    if (replace) {
        driver.PlanYes();
        driver.PlanOk();
    } else {
        // Refusing leads back to the save dialog, which must then be cancelled for the run to end.
        // It is the same dialog, so two windows are seen: the dialog and the question. With Yes,
        // the success box makes it three.
        driver.PlanNo();
        driver.PlanCancelDialog();
    }
    ClickGo();
    QCOMPARE(driver.Unplanned(), 0);
    QCOMPARE(driver.Seen.size(), replace ? 3 : 2);
    QCOMPARE(ReadFile(InDir(existing)), replace ? expected : old);
    QCOMPARE(Dir.entryList(QDir::Files), before);  // no second file beside it
}

void TMainFormTest::secondRunStartsFromTheSameSource()
{
    Load(1, 16, 16000, 2 * 777);
    // Both expectations come from the source before any run. If the first run changed Form->Wave,
    // or fed its result into the second, zwei.WAV would differ.
    const QByteArray firstExpected = EngineResult(pmHigher, smNormal);
    const QByteArray secondExpected = EngineResult(pmLower, smFaster);

    TModalDriver driver;
    driver.PlanSaveAs(QStringLiteral("eins.WAV"));
    driver.PlanOk();
    ClickGo();
    Form->RadioButton3->setChecked(true);
    Form->RadioButton6->setChecked(true);
    driver.PlanSaveAs(QStringLiteral("zwei.WAV"));
    driver.PlanOk();
    ClickGo();
    QCOMPARE(driver.Texts(), QStringList({QString(), Saved, QString(), Saved}));
    QCOMPARE(ReadFile(InDir(QStringLiteral("eins.WAV"))), firstExpected);
    QCOMPARE(ReadFile(InDir(QStringLiteral("zwei.WAV"))), secondExpected);
}

void TMainFormTest::repeatedRunsReleaseTheirBlocks()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer holds freed blocks back; its leak check covers this build");
#endif
    // 8 << 20 is 8388608 bytes, or 8 MiB.
    constexpr int block = 8 << 20;
    Load(1, 16, 44100, block);
    Form->RadioButton4->setChecked(true);  // twice the size: 16 MiB per run
    TModalDriver driver;
    auto run = [&](int i) {
        const QString name = QStringLiteral("lauf%1.WAV").arg(i);
        driver.PlanSaveAs(name);
        driver.PlanOk();
        ClickGo();
        QFile::remove(InDir(name));
    };
    // Two runs come before the first measurement, so memory that is taken once and then kept does
    // not count as growth.
    run(0);
    run(1);
    const long long after2 = ResidentBytes();
    for (int i = 2; i < 12; ++i)
        run(i);
    // Twelve runs with a save dialog and a message box each make 24.
    QCOMPARE(driver.Seen.size(), 24);
    QCOMPARE(driver.Seen.last().Text, Saved);
    // The limit is 16 MiB, the size of one result. Losing a result in each of the ten measured
    // runs would add about 160 MiB, far above it, while the allocator's ordinary variation stays
    // below.
    QVERIFY2(ResidentBytes() - after2 < 2 * block,
             qPrintable(QStringLiteral("grew by %1 bytes").arg(ResidentBytes() - after2)));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_Run.moc"
