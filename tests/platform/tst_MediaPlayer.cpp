/*
 * Drives TMediaPlayer through its buttons, its keys and direct calls, and checks the mode,
 * position, enabled buttons and error texts that result. The usual path is to set a file name,
 * call Open, click or press keys, then compare the mode with a string that shows which buttons are
 * enabled. A failed Open has to throw EMCIDeviceError and leave the player in mpNotReady. One
 * temporary folder and one tone clip serve the whole run, so initTestCase has to succeed first.
 * Tests that need Open to succeed are skipped without a sound server, because Open then throws.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "MediaPlayer.h"
#include "PlayerFixture.h"
#include "TestFiles.h"
#include "WaveBytes.h"

using namespace PlayerFixture;

namespace {

// Gives one character per button in the order of TMPBtnType, '1' for enabled. Comparing the whole
// string also catches a button that is wrongly enabled, and a failure prints the state of all
// buttons at once.
QString EnabledMask(const TMediaPlayer &player)
{
    QString mask;
    for (int i = 0; i < TMediaPlayer::ButtonCount; ++i)
        mask += player.Button(static_cast<TMPBtnType>(i))->isEnabled() ? '1' : '0';
    return mask;
}

// The format is complete but there is no sample data. The player must therefore refuse it with the
// text for a missing sound track, not with FormatText.
QByteArray WaveWithoutSamples()
{
    return AsQByteArray(wavebytes::PcmWave(1, 44100, 16, {}));
}

// The user's texts for the failures the decoder reports, by kind.
const QString ResourceText =
    QStringLiteral("Die Datei wurde nicht gefunden oder kann nicht gelesen werden");
const QString FormatText = QStringLiteral("Das Format der Datei wird nicht unterstützt");

// An empty result means that Open did not throw. Callers compare the result with a text that is
// not empty, so a missing exception fails the test just as a wrong text does.
QString OpenErrorText(TMediaPlayer &player)
{
    try {
        player.Open();
    } catch (const EMCIDeviceError &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data is no test of
// its own: it fills the rows for the slot of the same name, which then runs once per row on this
// same object.
class TestMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void closedPlayerDisablesEveryButton();
    void openFailureThrowsAndStaysClosed_data();
    void openFailureThrowsAndStaysClosed();
    void openFailureNamesItsCause_data();
    void openFailureNamesItsCause();
    void errorKindsWithoutAFileHaveGermanTexts_data();
    void errorKindsWithoutAFileHaveGermanTexts();
    void opensEveryDecodableType_data();
    void opensEveryDecodableType();
    void buttonsFollowModeAndPosition_data();
    void buttonsFollowModeAndPosition();
    void playingToTheEndStopsThereAndRewinds();
    void keysMoveFocusAndPress_data();
    void keysMoveFocusAndPress();
    void openWithoutSoundServerThrows();

private:
    // The tests put their files here under different names, and the folder is removed with the
    // test object. Keep new names distinct: the row for missing.wav, for example, relies on nobody
    // creating that file.
    QTemporaryDir m_dir;
    // Set once in initTestCase and then only read. A test that has to alter the file works on a
    // copy, since later tests open the same clip.
    QString m_clip;
};

void TestMediaPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 1.05 s: the steps of a tenth of a second do not end on the last frame.
    m_clip = m_dir.filePath("clip.wav");
    // 46305 frames at 44100 per second are exactly 1.05 s, which is where the position 1050 in the
    // button rows comes from.
    QVERIFY(WriteToneWave(m_clip, 46305));
}

void TestMediaPlayer::closedPlayerDisablesEveryButton()
{
    TMediaPlayer player;
    QCOMPARE(player.Mode(), mpNotReady);
    QCOMPARE(EnabledMask(player), "000000000");
    QVERIFY(player.FileName().isEmpty());
    QVERIFY(player.AutoEnable());
    QVERIFY(player.AutoRewind());
    player.Stop();  // nothing open: nothing to do
    player.Close();
    QCOMPARE(player.Mode(), mpNotReady);
}

void TestMediaPlayer::openFailureThrowsAndStaysClosed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // "missing.wav" is not written
    QTest::newRow("missing file") << "missing.wav" << QByteArray();
    QTest::newRow("text renamed .wav") << "text.wav" << QByteArray("Das ist kein Klang.\n");
    QTest::newRow("empty file") << "empty.wav" << QByteArray("");
    // The length 14 is given because the bytes contain zeros; without it QByteArray would stop at
    // the first zero and keep only five bytes. The text breaks off inside the name of the format
    // chunk.
    QTest::newRow("RIFF header cut short") << "cut.wav"
                                           << QByteArray("RIFF\x24\x00\x00\x00WAVEfm", 14);
    // Opened, it would play nothing at all.
    QTest::newRow("WAV without samples") << "silent.wav" << WaveWithoutSamples();
}

void TestMediaPlayer::openFailureThrowsAndStaysClosed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    if (name != "missing.wav")
        QVERIFY(WriteFile(path, bytes));

    TMediaPlayer player;
    player.setFileName(path);
    QString text;
    try {
        player.Open();
    } catch (const EMCIDeviceError &error) {
        text = QString::fromUtf8(error.what());
    }
    // Without this check an Open that returns normally could pass unnoticed, as text stays empty
    // when nothing is thrown.
    QVERIFY2(!text.isEmpty(), "Open must throw with a text");
    QCOMPARE(player.Mode(), mpNotReady);
    QCOMPARE(EnabledMask(player), "000000000");
    // A failed Open keeps the file name that was set; only the mode and the buttons show that
    // nothing is open.
    QCOMPARE(player.FileName(), path);
}

// Says how openFailureNamesItsCause prepares the path before it calls Open. Only Bytes uses the
// row's bytes column.
enum class TFailure { Bytes, Missing, Folder, Unreadable, NoSoundServer };
Q_DECLARE_METATYPE(TFailure)

void TestMediaPlayer::openFailureNamesItsCause_data()
{
    QTest::addColumn<TFailure>("failure");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown stream") << TFailure::Bytes << QByteArray("Das ist kein Klang.\n")
                                    << FormatText;
    QTest::newRow("empty file") << TFailure::Bytes << QByteArray() << FormatText;
    QTest::newRow("RIFF header cut short") << TFailure::Bytes
                                           << QByteArray("RIFF\x24\x00\x00\x00WAVEfm", 14)
                                           << FormatText;
    QTest::newRow("WAV without samples") << TFailure::Bytes << WaveWithoutSamples()
                                         << QString("Die Datei enthält keine Tonspur");
    QTest::newRow("missing file") << TFailure::Missing << QByteArray() << ResourceText;
    QTest::newRow("folder") << TFailure::Folder << QByteArray() << ResourceText;
    QTest::newRow("unreadable file") << TFailure::Unreadable << QByteArray() << ResourceText;
    // Only where no sound server answers (the test without a server runs this row).
    QTest::newRow("no sound server") << TFailure::NoSoundServer << QByteArray()
                                     << QString("Kein Audiogerät gefunden");
}

void TestMediaPlayer::openFailureNamesItsCause()
{
    QFETCH(TFailure, failure);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The row's tag becomes the file name, for example "empty file.wav", so rows do not find each
    // other's files. Tags must therefore be unique and valid as file names.
    QString path = m_dir.filePath(QTest::currentDataTag() + QString(".wav"));
    switch (failure) {
    case TFailure::Bytes: QVERIFY(WriteFile(path, bytes)); break;
    case TFailure::Missing: break;
    case TFailure::Folder: QVERIFY(QDir().mkpath(path)); break;
    case TFailure::Unreadable:
        // Taking the rights from a copy leaves m_clip readable for the tests that follow.
        QVERIFY(QFile::copy(m_clip, path));
        QVERIFY(QFile::setPermissions(path, {}));
        // The superuser reads whatever its mode says; the kernel's write-only files it cannot.
        if (QFile(path).open(QIODevice::ReadOnly))
            path = "/proc/sys/vm/compact_memory";
        // Tried again because path may have changed above. The file must exist and still refuse to
        // open; if it did not exist, the row would only repeat the missing file case.
        if (QFile(path).open(QIODevice::ReadOnly) || !QFile::exists(path))
            QSKIP("no unreadable file to be had here");
        break;
    case TFailure::NoSoundServer:
        if (!QMediaDevices::audioOutputs().isEmpty())
            QSKIP("a sound server is reachable");
        // The clip itself is playable, so the absent audio output is the only reason left for Open
        // to fail.
        path = m_clip;
        break;
    }
    TMediaPlayer player;
    player.setFileName(path);
    QCOMPARE(OpenErrorText(player), text);
    QCOMPARE(player.Mode(), mpNotReady);
}

// What no file here can bring about (the loss of the sound server is tested on its own): the
// texts of the kinds themselves.
void TestMediaPlayer::errorKindsWithoutAFileHaveGermanTexts_data()
{
    // The texts are computed while the rows are built, so the test itself only compares two
    // strings. Qt Test turns a plain literal in a row into a QString by reading it as UTF-8, which
    // keeps the umlauts intact.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("decoder: access denied") << decoderErrorText(QAudioDecoder::AccessDeniedError)
                                            << "Der Zugriff auf die Datei wurde verweigert";
    QTest::newRow("decoder: not supported") << decoderErrorText(QAudioDecoder::NotSupportedError)
                                            << "Auf diesem System steht kein Decoder für "
                                               "Audiodateien zur Verfügung";
    QTest::newRow("decoder: no error") << decoderErrorText(QAudioDecoder::NoError)
                                       << "Unbekannter Fehlercode";
    // 99 is none of the enumerators. It stands for a kind the function does not know and must get
    // the fallback text, not an empty one.
    QTest::newRow("decoder: kind unknown") << decoderErrorText(QAudioDecoder::Error(99))
                                           << "Unbekannter Fehlercode";
    QTest::newRow("sink: open") << sinkErrorText(QAudio::OpenError)
                                << "Das Audiogerät kann nicht geöffnet werden";
    QTest::newRow("sink: input/output") << sinkErrorText(QAudio::IOError)
                                        << "Fehler bei der Übergabe an das Audiogerät";
    QTest::newRow("sink: underrun") << sinkErrorText(QAudio::UnderrunError)
                                    << "Das Audiogerät erhielt die Daten nicht rechtzeitig";
    QTest::newRow("sink: no error") << sinkErrorText(QAudio::NoError) << "Unbekannter Fehlercode";
}

void TestMediaPlayer::errorKindsWithoutAFileHaveGermanTexts()
{
    QFETCH(QString, shown);
    QFETCH(QString, text);
    QCOMPARE(shown, text);
}

void TestMediaPlayer::opensEveryDecodableType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("format");  // sox output options
    using Options = QStringList;
    QTest::newRow("16-bit mono WAV") << "a.wav" << Options{"-r", "44100", "-c", "1", "-b", "16"};
    QTest::newRow("8-bit stereo WAV") << "b.wav" << Options{"-r", "22050", "-c", "2", "-b", "8"};
    QTest::newRow("24-bit WAV") << "c.wav" << Options{"-r", "48000", "-c", "1", "-b", "24"};
    QTest::newRow("FLAC") << "d.flac" << Options{"-r", "44100", "-c", "1"};
    QTest::newRow("Ogg Vorbis") << "e.ogg" << Options{"-r", "44100", "-c", "2"};
}

void TestMediaPlayer::opensEveryDecodableType()
{
    if (!SoundServerReachable())
        QSKIP("needs the test session's sound server");
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    const QString path = m_dir.filePath(name);
    // Options placed before the output path apply to the output, and the extension of the path
    // selects the file type. With -n there is no input file; synth produces one second of a 440 Hz
    // sine instead.
    if (!Sox(QStringList{"-n"} + format + QStringList{path, "synth", "1", "sine", "440"}))
        QSKIP("needs sox");

    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    QCOMPARE(player.Mode(), mpStopped);
    // Length is in milliseconds. Anything from 970 to 1030 passes, so the test does not demand the
    // exact length from every format.
    QVERIFY2(qAbs(player.Length() - 1000) <= 30, qPrintable(QString::number(player.Length())));
    QCOMPARE(player.Position(), 0);
    QVERIFY(player.Button(btPlay)->isEnabled());
    player.Close();
    QCOMPARE(EnabledMask(player), "000000000");
}

using Steps = QList<TMPBtnType>;

// In the stopped mode the mask follows the position: Prev and Back are off at the start, Next and
// Step at the end. While playing or paused it depends on the mode alone, so Prev and Back stay
// enabled even just after a jump to the start.
void TestMediaPlayer::buttonsFollowModeAndPosition_data()
{
    QTest::addColumn<bool>("autoRewind");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("position");  // -1: not checked, the sound is moving
    // Buttons:                        Play Pause Stop Next Prev Step Back Record Eject
    QTest::addColumn<QString>("enabled");
    // The casts to int and the ll suffixes are needed because Qt Test requires a streamed value to
    // have exactly the type of its column.
    QTest::newRow("opened") << true << Steps{} << int(mpStopped) << 0ll << "100101000";
    QTest::newRow("step") << true << Steps{btStep} << int(mpStopped) << 100ll << "100111100";
    QTest::newRow("two steps and back") << true << Steps{btStep, btStep, btBack} << int(mpStopped)
                                        << 100ll << "100111100";
    // Ten steps back lead from 1050 to 50. The eleventh would reach -50 and has to stop at 0.
    QTest::newRow("back at the start stops there") << true << Steps{btNext} + Steps(11, btBack)
                                                   << int(mpStopped) << 0ll << "100101000";
    QTest::newRow("next goes to the end") << true << Steps{btNext} << int(mpStopped) << 1050ll
                                          << "100010100";
    // Play is off here, unlike in the row above: with no automatic rewind there is nothing left to
    // play from the end.
    QTest::newRow("at the end without rewind") << false << Steps{btNext} << int(mpStopped)
                                               << 1050ll << "000010100";
    // Ten steps reach 1000, and the eleventh is cut from 1100 to the clip's end at 1050.
    QTest::newRow("step past the end stops there") << true << Steps(11, btStep) << int(mpStopped)
                                                   << 1050ll << "100010100";
    QTest::newRow("back from the end") << true << Steps{btNext, btBack} << int(mpStopped) << 950ll
                                       << "100111100";
    QTest::newRow("prev goes to the start") << true << Steps{btStep, btStep, btPrev}
                                            << int(mpStopped) << 0ll << "100101000";
    QTest::newRow("playing") << true << Steps{btPlay} << int(mpPlaying) << -1ll << "011111100";
    QTest::newRow("paused") << true << Steps{btPlay, btPause} << int(mpPaused) << -1ll
                            << "111111100";
    QTest::newRow("pause again plays on") << true << Steps{btPlay, btPause, btPause}
                                          << int(mpPlaying) << -1ll << "011111100";
    QTest::newRow("play after pause plays on") << true << Steps{btPlay, btPause, btPlay}
                                               << int(mpPlaying) << -1ll << "011111100";
    // The first step puts the position at 100 before Play, so the expected 0 shows that Stop goes
    // to the start of the clip and not back to where playing began.
    QTest::newRow("stop goes to the start") << true << Steps{btStep, btPlay, btStop}
                                            << int(mpStopped) << 0ll << "100101000";
    QTest::newRow("next while playing ends it") << true << Steps{btPlay, btNext} << int(mpStopped)
                                                << 1050ll << "100010100";
    QTest::newRow("prev while playing plays on") << true << Steps{btPlay, btPrev}
                                                 << int(mpPlaying) << -1ll << "011111100";
    QTest::newRow("step while paused stays paused") << true << Steps{btPlay, btPause, btStep}
                                                    << int(mpPaused) << -1ll << "111111100";
    QTest::newRow("play from the end starts over") << true << Steps{btNext, btPlay}
                                                   << int(mpPlaying) << -1ll << "011111100";
}

void TestMediaPlayer::buttonsFollowModeAndPosition()
{
    if (!SoundServerReachable())
        QSKIP("needs the test session's sound server");
    QFETCH(bool, autoRewind);
    QFETCH(Steps, steps);
    QFETCH(int, mode);
    QFETCH(qint64, position);
    QFETCH(QString, enabled);

    TMediaPlayer player;
    player.setAutoRewind(autoRewind);
    player.setFileName(m_clip);
    player.Open();
    for (TMPBtnType step : steps) {
        // Qt ignores click() on a disabled button, so without this check a row could pass although
        // one of its steps never happened.
        QVERIFY2(player.Button(step)->isEnabled(), "a step clicks a disabled button");
        player.Button(step)->click();
    }
    QCOMPARE(int(player.Mode()), mode);
    if (position >= 0)
        QCOMPARE(player.Position(), position);
    QCOMPARE(EnabledMask(player), enabled);
    player.Stop();
    player.Close();
    QCOMPARE(EnabledMask(player), "000000000");
}

void TestMediaPlayer::playingToTheEndStopsThereAndRewinds()
{
    if (!SoundServerReachable())
        QSKIP("needs the test session's sound server");
    const QString path = m_dir.filePath("short.wav");
    QVERIFY(WriteToneWave(path, 13230));  // 0.3 s
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    player.Button(btPlay)->click();
    QCOMPARE(player.Mode(), mpPlaying);
    // Keeps the event loop running while it waits, at most 3 s for a sound of 0.3 s.
    QTRY_COMPARE_WITH_TIMEOUT(player.Mode(), mpStopped, 3000);
    QCOMPARE(player.Position(), player.Length());
    QCOMPARE(EnabledMask(player), "100010100");

    player.Button(btPlay)->click();
    QCOMPARE(player.Mode(), mpPlaying);
    // Reaching the end leaves the position there; the rewind comes only with the next Play. A
    // player that had not rewound would still be near 300, so a value below 200 tells the two
    // apart.
    QVERIFY(player.Position() < 200);
    player.Close();
}

// After Open the enabled buttons are Play, Next and Step, so Right goes from Play to Next and then
// to Step, and stays there. When a press disables the focused button, the focus moves right to the
// next enabled one: Play to Pause once playing, Next to Prev at the end.
void TestMediaPlayer::keysMoveFocusAndPress_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("mode");
    using Keys = QList<int>;
    QTest::newRow("opens on play") << Keys{} << int(btPlay) << int(mpStopped);
    QTest::newRow("right skips disabled buttons") << Keys{Qt::Key_Right} << int(btNext)
                                                  << int(mpStopped);
    QTest::newRow("right twice") << Keys{Qt::Key_Right, Qt::Key_Right} << int(btStep)
                                 << int(mpStopped);
    QTest::newRow("right stops at the last enabled")
        << Keys{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << int(btStep) << int(mpStopped);
    QTest::newRow("left goes back") << Keys{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}
                                    << int(btNext) << int(mpStopped);
    QTest::newRow("space plays and focus moves on") << Keys{Qt::Key_Space} << int(btPause)
                                                    << int(mpPlaying);
    QTest::newRow("space twice pauses") << Keys{Qt::Key_Space, Qt::Key_Space} << int(btPause)
                                        << int(mpPaused);
    QTest::newRow("space on next goes to the end")
        << Keys{Qt::Key_Right, Qt::Key_Space} << int(btPrev) << int(mpStopped);
    QTest::newRow("other keys pass") << Keys{Qt::Key_A, Qt::Key_Return} << int(btPlay)
                                     << int(mpStopped);
}

void TestMediaPlayer::keysMoveFocusAndPress()
{
    if (!SoundServerReachable())
        QSKIP("needs the test session's sound server");
    QFETCH(QList<int>, keys);
    QFETCH(int, focused);
    QFETCH(int, mode);

    QWidget window;
    // The window is the parent and deletes the player when it goes out of scope.
    auto *player = new TMediaPlayer(&window);
    player->setGeometry(16, 8, 253, 30);
    window.show();
    window.activateWindow();
    // A widget gets keyboard focus only in an active window, so this wait must come before
    // setFocus and the key clicks.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    player->setFileName(m_clip);
    player->Open();
    player->setFocus();
    QVERIFY(player->hasFocus());
    for (int key : keys)
        QTest::keyClick(window.windowHandle(), Qt::Key(key));  // routed to the focus widget
    QCOMPARE(int(player->FocusedButton()), focused);
    QCOMPARE(int(player->Mode()), mode);
    player->Close();
}

// Run by its own test with PULSE_SERVER pointing at nothing.
void TestMediaPlayer::openWithoutSoundServerThrows()
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        QSKIP("a sound server is reachable");
    TMediaPlayer player;
    player.setFileName(m_clip);
    // Stays empty if Open does not throw, and the comparison below then fails.
    QString text;
    try {
        player.Open();
    } catch (const EMCIDeviceError &error) {
        text = QString::fromUtf8(error.what());
    }
    QCOMPARE(text, QString("Kein Audiogerät gefunden"));
    QCOMPARE(player.Mode(), mpNotReady);
    QCOMPARE(EnabledMask(player), "000000000");
}

// Creates the application object that the widgets need before any test runs. The .moc file has to
// be included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestMediaPlayer)
#include "tst_MediaPlayer.moc"
