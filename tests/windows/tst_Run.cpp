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

const QString NothingLoaded = QStringLiteral("Es ist noch keine WAV-Datei geöffnet!");
const QString Saved = QStringLiteral("WAV-Datei wurde erfolgreich gespeichert!");
const QString NotSaved = QStringLiteral("Konnte Datei nicht speichern!");
const QString Failed = QStringLiteral("Es ist ein Fehler aufgetreten...");

enum class TRecording { None, Small, Huge };

// Resident memory of this process in bytes.
long long ResidentBytes()
{
    std::ifstream Statm("/proc/self/statm");
    long long Pages = 0, Resident = 0;
    Statm >> Pages >> Resident;
    return Resident * 4096;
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
    void AfterClose() override { TempDir.reset(); }
    void Load(int Channels, int Bits, int Rate, int Bytes);
    void FakeHugeRecording();
    void ClickGo();
    QByteArray EngineResult(TPitchMode Pitch, TSpeedMode Speed);
    QString InDir(const QString &Name) const { return Dir.filePath(Name); }

    std::unique_ptr<QTemporaryDir> TempDir;
    QDir Dir;
};

void TMainFormTest::BeforeShow()
{
    TempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(TempDir->isValid());
    Dir = QDir(TempDir->path());
    // The save dialog opens in the scratch folder, so typed names land there.
    Form->SaveDialog1.InitialDir = Dir.path();
    Form->PageControl2->setCurrentWidget(Form->TabSheet2);
}

void TMainFormTest::Load(int Channels, int Bits, int Rate, int Bytes)
{
    const QString Source = InDir(QStringLiteral("quelle.wav"));
    QVERIFY(WriteFile(Source, wavebytes::PcmWave(Channels, Rate, Bits, wavebytes::Ramp(Bytes))));
    TWaveData &W = Form->Wave;
    QVERIFY(LoadWaveFile(fileSystemPath(Source), W.Data, W.DataSize, W.SampleRate, W.Channels,
                         W.BitsPerSample));
}

// The engine refuses to double a recording of 1 GiB before it touches the samples.
void TMainFormTest::FakeHugeRecording()
{
    TWaveData &W = Form->Wave;
    W.Data = std::make_unique<std::uint8_t[]>(16);
    W.DataSize = std::int32_t(1) << 30;
    W.Channels = 1;
    W.BitsPerSample = 16;
    W.SampleRate = 22050;
}

void TMainFormTest::ClickGo()
{
    QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {},
                      Form->GoBtn1->mapTo(Form.get(), QPoint(50, 15)));
}

QByteArray TMainFormTest::EngineResult(TPitchMode Pitch, TSpeedMode Speed)
{
    std::unique_ptr<std::uint8_t[]> Out;
    std::int32_t OutSize = 0;
    DistortWave(Form->Wave, Pitch, Speed, Out, OutSize);
    const QString Expected = InDir(QStringLiteral("erwartet.bin"));
    if (!SaveWaveFile(fileSystemPath(Expected), Out.get(), OutSize, Form->Wave.SampleRate,
                      Form->Wave.Channels, Form->Wave.BitsPerSample))
        return {};
    const QByteArray Bytes = ReadFile(Expected);
    QFile::remove(Expected);
    return Bytes;
}

void TMainFormTest::modesFromRadioButtons_data()
{
    QTest::addColumn<int>("PitchButton");
    QTest::addColumn<int>("SpeedButton");
    QTest::addColumn<int>("Pitch");
    QTest::addColumn<int>("Speed");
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
    QFETCH(int, PitchButton);
    QFETCH(int, SpeedButton);
    QFETCH(int, Pitch);
    QFETCH(int, Speed);
    QRadioButton *Buttons[] = {nullptr, Form->RadioButton1, Form->RadioButton2, Form->RadioButton3,
                               Form->RadioButton4, Form->RadioButton5, Form->RadioButton6};
    // Clicked on the round mark, where a person aims.
    if (PitchButton)
        QTest::mouseClick(Buttons[PitchButton], Qt::LeftButton, {}, QPoint(7, 8));
    if (SpeedButton)
        QTest::mouseClick(Buttons[SpeedButton], Qt::LeftButton, {}, QPoint(7, 8));
    // Two channels of 16 bits at an odd rate: swapped format fields would show in the header.
    Load(2, 16, 12345, 4 * 1234);
    const QByteArray Expected = EngineResult(TPitchMode(Pitch), TSpeedMode(Speed));
    QVERIFY(!Expected.isEmpty());

    TModalDriver Driver;
    Driver.PlanSaveAs(QStringLiteral("ziel.WAV"));
    Driver.PlanOk();
    ClickGo();
    QCOMPARE(Driver.Texts(), QStringList({QString(), Saved}));
    QCOMPARE(ReadFile(InDir(QStringLiteral("ziel.WAV"))), Expected);
}

// What the page shows when the save dialog closes holds for the run.
void TMainFormTest::modesReadOnceTheTargetIsChosen()
{
    Load(1, 16, 8000, 2 * 900);
    const QByteArray Expected = EngineResult(pmLower, smFaster);

    TModalDriver Driver;
    bool Changed = false;
    Driver.OnShow = [&] {
        if (Changed)
            return;
        Changed = true;
        Form->RadioButton3->setChecked(true);
        Form->RadioButton6->setChecked(true);
    };
    Driver.PlanSaveAs(QStringLiteral("ziel.WAV"));
    Driver.PlanOk();
    ClickGo();
    QCOMPARE(Driver.Texts(), QStringList({QString(), Saved}));
    QCOMPARE(ReadFile(InDir(QStringLiteral("ziel.WAV"))), Expected);
}

void TMainFormTest::messages_data()
{
    QTest::addColumn<int>("Recording");
    QTest::addColumn<bool>("Slower");
    QTest::addColumn<QString>("Target");  // typed into the save dialog; empty: cancel it
    QTest::addColumn<QStringList>("Seen");  // "save" for the dialog, else the box's text
    QTest::addColumn<QString>("Caption");   // of the last box
    QTest::addColumn<QString>("Written");   // the file expected in the scratch folder, if any

    const QString Save = QStringLiteral("save");
    QTest::newRow("nothing loaded: no dialog")
        << int(TRecording::None) << false << QString() << QStringList{NothingLoaded}
        << QStringLiteral("Fehler") << QString();
    QTest::newRow("dialog cancelled: silent")
        << int(TRecording::Small) << false << QString() << QStringList{Save} << QString()
        << QString();
    QTest::newRow("written")
        << int(TRecording::Small) << false << QStringLiteral("ziel.WAV")
        << QStringList{Save, Saved} << QStringLiteral("Erfolg") << QStringLiteral("ziel.WAV");
    QTest::newRow("typed without extension")
        << int(TRecording::Small) << false << QStringLiteral("ziel")
        << QStringList{Save, Saved} << QStringLiteral("Erfolg") << QStringLiteral("ziel.WAV");
    QTest::newRow("any character in folder and name")
        << int(TRecording::Small) << false << QStringLiteral("Ördner/Grüße – 音.WAV")
        << QStringList{Save, Saved} << QStringLiteral("Erfolg")
        << QStringLiteral("Ördner/Grüße – 音.WAV");
    QTest::newRow("target cannot be created")
        << int(TRecording::Small) << false << QStringLiteral("/proc/ziel.WAV")
        << QStringList{Save, NotSaved} << QStringLiteral("Fehler") << QString();
    QTest::newRow("engine refuses: 1 GiB slower")
        << int(TRecording::Huge) << true << QStringLiteral("ziel.WAV")
        << QStringList{Save, Failed} << QStringLiteral("Fehler") << QString();
}

void TMainFormTest::messages()
{
    QFETCH(int, Recording);
    QFETCH(bool, Slower);
    QFETCH(QString, Target);
    QFETCH(QStringList, Seen);
    QFETCH(QString, Caption);
    QFETCH(QString, Written);

    if (TRecording(Recording) == TRecording::Small)
        Load(1, 16, 22050, 2 * 550);
    else if (TRecording(Recording) == TRecording::Huge)
        FakeHugeRecording();
    QVERIFY(Dir.mkpath(QStringLiteral("Ördner")));
    if (Slower)
        Form->RadioButton4->setChecked(true);
    const std::uint8_t *Source = Form->Wave.Data.get();
    const std::int32_t SourceSize = Form->Wave.DataSize;
    const QByteArray Expected =
        TRecording(Recording) == TRecording::Small ? EngineResult(pmHigher, smNormal) : QByteArray();
    const QStringList Before = Dir.entryList(QDir::Files);

    TModalDriver Driver;
    bool GoUpWhenAsked = true;
    Driver.OnShow = [&] {
        GoUpWhenAsked = GoUpWhenAsked && Form->GoBtn1->isVisible() && !Form->GoBtn1Down->isVisible();
    };
    if (Seen.first() == QStringLiteral("save")) {
        if (Target.isEmpty())
            Driver.PlanCancelDialog();
        else
            Driver.PlanSaveAs(Target);
    }
    Driver.PlanOk();
    ClickGo();

    QStringList Kinds;
    for (const TModalDriver::TSeen &S : Driver.Seen)
        Kinds << (S.Kind == QStringLiteral("save") ? S.Kind : S.Text);
    QCOMPARE(Kinds, Seen);
    QCOMPARE(Driver.Unplanned(), 0);
    const TModalDriver::TSeen &Last = Driver.Seen.last();
    if (Last.Kind == QStringLiteral("box")) {
        QCOMPARE(Last.Caption, Caption);
        QCOMPARE(Last.Icon, Last.Text == Saved ? QMessageBox::Information : QMessageBox::Critical);
        QCOMPARE(Last.Buttons.size(), 1);
    }
    if (Written.isEmpty())
        QCOMPARE(Dir.entryList(QDir::Files), Before);
    else
        QCOMPARE(ReadFile(InDir(Written)), Expected);
    QVERIFY(GoUpWhenAsked);
    QVERIFY(Form->GoBtn1->isVisible());
    QVERIFY(!Form->GoBtn1Down->isVisible());
    QVERIFY(!Form->GoBtn1Pressed);
    QCOMPARE(Form->Wave.Data.get(), Source);
    QCOMPARE(Form->Wave.DataSize, SourceSize);
}

void TMainFormTest::existingTarget_data()
{
    QTest::addColumn<QString>("Existing");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<bool>("Replace");
    QTest::newRow("replaced once confirmed") << "alt.WAV" << "alt.WAV" << true;
    QTest::newRow("kept when refused") << "alt.WAV" << "alt.WAV" << false;
    QTest::newRow("typed without extension, file in other case: replaced")
        << "klein.wav" << "klein" << true;
    QTest::newRow("typed without extension, file in other case: kept")
        << "klein.wav" << "klein" << false;
}

void TMainFormTest::existingTarget()
{
    QFETCH(QString, Existing);
    QFETCH(QString, Typed);
    QFETCH(bool, Replace);
    Load(1, 8, 8000, 333);
    const QByteArray Expected = EngineResult(pmHigher, smNormal);
    const QByteArray Old("nicht ersetzen");
    QVERIFY(WriteFile(InDir(Existing), Old));
    const QStringList Before = Dir.entryList(QDir::Files);

    TModalDriver Driver;
    Driver.PlanSaveAs(Typed);
    if (Replace) {
        Driver.PlanYes();
        Driver.PlanOk();
    } else {
        Driver.PlanNo();
        Driver.PlanCancelDialog();
    }
    ClickGo();
    QCOMPARE(Driver.Unplanned(), 0);
    QCOMPARE(Driver.Seen.size(), Replace ? 3 : 2);
    QCOMPARE(ReadFile(InDir(Existing)), Replace ? Expected : Old);
    QCOMPARE(Dir.entryList(QDir::Files), Before);  // no second file beside it
}

void TMainFormTest::secondRunStartsFromTheSameSource()
{
    Load(1, 16, 16000, 2 * 777);
    const QByteArray FirstExpected = EngineResult(pmHigher, smNormal);
    const QByteArray SecondExpected = EngineResult(pmLower, smFaster);

    TModalDriver Driver;
    Driver.PlanSaveAs(QStringLiteral("eins.WAV"));
    Driver.PlanOk();
    ClickGo();
    Form->RadioButton3->setChecked(true);
    Form->RadioButton6->setChecked(true);
    Driver.PlanSaveAs(QStringLiteral("zwei.WAV"));
    Driver.PlanOk();
    ClickGo();
    QCOMPARE(Driver.Texts(), QStringList({QString(), Saved, QString(), Saved}));
    QCOMPARE(ReadFile(InDir(QStringLiteral("eins.WAV"))), FirstExpected);
    QCOMPARE(ReadFile(InDir(QStringLiteral("zwei.WAV"))), SecondExpected);
}

void TMainFormTest::repeatedRunsReleaseTheirBlocks()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer holds freed blocks back; its leak check covers this build");
#endif
    constexpr int Block = 8 << 20;
    Load(1, 16, 44100, Block);
    Form->RadioButton4->setChecked(true);  // twice the size: 16 MiB per run
    TModalDriver Driver;
    auto Run = [&](int I) {
        const QString Name = QStringLiteral("lauf%1.WAV").arg(I);
        Driver.PlanSaveAs(Name);
        Driver.PlanOk();
        ClickGo();
        QFile::remove(InDir(Name));
    };
    Run(0);
    Run(1);
    const long long After2 = ResidentBytes();
    for (int I = 2; I < 12; ++I)
        Run(I);
    QCOMPARE(Driver.Seen.size(), 24);
    QCOMPARE(Driver.Seen.last().Text, Saved);
    QVERIFY2(ResidentBytes() - After2 < 2 * Block,
             qPrintable(QStringLiteral("grew by %1 bytes").arg(ResidentBytes() - After2)));
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TMainFormTest)
#include "tst_Run.moc"
