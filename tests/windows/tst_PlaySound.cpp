/*
 * Plays a three-second sine sweep through the dialog's own buttons while a recorder captures the
 * sound, then judges that recording by what was audible and when. Each data row pairs a file with
 * a scenario: soundFollowsTheButtons queues RunScenario on a zero timer, enters the modal loop
 * that lets it run, and afterwards cuts the recording into segments and checks them against the
 * same scenario. Both halves use the same timing constants, so changing a wait also moves the
 * expected lengths. m_playedMs carries the measured play time from the closing scenario to the
 * final check.
 */
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "MediaPlayer.h"
#include "PlayWavFUnit.h"
#include "PlayerFixture.h"
#include "SinkRecording.h"

using namespace SinkRecording;

namespace {

enum class TScenario { WholeSweep, PauseAndGoOn, StopAndPlayAgain, CloseWhilePlaying };

constexpr int QuietBeforePlayMs = 500;
constexpr int PauseMs = 700;
constexpr int FirstPartMs = 1000;

// 95 % of the sweep's 50 ms windows.
constexpr int SweepWindows = int(SweepSeconds * 20);
// Integer arithmetic: a 3 s sweep has 60 windows, and 60 * 95 / 100 = 57, so three of them may
// miss.
constexpr int EnoughWindows = SweepWindows * 95 / 100;

QString Describe(const std::vector<TSegment> &segments)
{
    QString text = QString("%1 segment(s):").arg(segments.size());
    for (const TSegment &s : segments)
        text += QString(" %1 s from %2 s;").arg(s.Seconds()).arg(double(s.Begin) / Rate);
    return text;
}

} // namespace

Q_DECLARE_METATYPE(TScenario)

class TestPlaySound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void soundFollowsTheButtons_data();
    void soundFollowsTheButtons();

private:
    void Click(TPlayWavForm &form, TMPBtnType Button);
    void RunScenario(TPlayWavForm &form, TScenario scenario);
    void CheckWholeSweep(const TSamples &sound);

    QTemporaryDir m_dir;
    qint64 m_playedMs = 0;
};

void TestPlaySound::initTestCase()
{
    if (!PlayerFixture::SoundServerReachable())
        QSKIP("needs the test session's sound server (scripts/test-session)");
    QVERIFY(m_dir.isValid());
    for (const char *name : {"sweep.wav", "sweep.flac"}) {
        // The rising pitch makes each moment of the sweep distinct, so the recording shows which
        // part of the file was played. The length given here has to agree with SweepSeconds.
        if (!PlayerFixture::Sox({"-n", "-r", "44100", "-c", "1", "-b", "16", m_dir.filePath(name),
                                 "synth", "3", "sine", "200:2000", "vol", "0.5"}))
            QSKIP("needs sox");
    }
}

void TestPlaySound::soundFollowsTheButtons_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TScenario>("scenario");
    QTest::newRow("whole sweep, PCM WAV") << "sweep.wav" << TScenario::WholeSweep;
    QTest::newRow("whole sweep, FLAC through the decoder") << "sweep.flac" << TScenario::WholeSweep;
    QTest::newRow("pause holds the place") << "sweep.wav" << TScenario::PauseAndGoOn;
    QTest::newRow("stop, then play starts over") << "sweep.wav" << TScenario::StopAndPlayAgain;
    QTest::newRow("closing the dialog silences it") << "sweep.wav" << TScenario::CloseWhilePlaying;
}

// The click goes to the window, not to the button, so Qt's own hit testing has to find the button
// there. The form must already be shown, since windowHandle() is null before it has a native
// window.
void TestPlaySound::Click(TPlayWavForm &form, TMPBtnType Button)
{
    QToolButton *button = form.MediaPlayer1->Button(Button);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&form, button->rect().center()));
}

// Runs inside form.exec(). A failed check returns from here only and leaves the dialog open until
// the caller's 15 s timer ends it.
void TestPlaySound::RunScenario(TPlayWavForm &form, TScenario scenario)
{
    TMediaPlayer *player = form.MediaPlayer1;
    QTest::qWait(QuietBeforePlayMs);
    QCOMPARE(player->Mode(), mpStopped);
    Click(form, btPlay);
    QElapsedTimer playing;
    playing.start();
    QCOMPARE(player->Mode(), mpPlaying);
    switch (scenario) {
    case TScenario::WholeSweep:
        break;
    case TScenario::PauseAndGoOn:
        QTest::qWait(FirstPartMs);
        Click(form, btPause);
        QCOMPARE(player->Mode(), mpPaused);
        QVERIFY2(qAbs(player->Position() - FirstPartMs) < 150,
                 qPrintable(QString("paused at %1 ms").arg(player->Position())));
        QTest::qWait(PauseMs);
        Click(form, btPlay);
        QCOMPARE(player->Mode(), mpPlaying);
        break;
    case TScenario::StopAndPlayAgain:
        QTest::qWait(FirstPartMs);
        Click(form, btStop);
        QCOMPARE(player->Mode(), mpStopped);
        QCOMPARE(player->Position(), 0);
        QTest::qWait(PauseMs);
        Click(form, btPlay);
        break;
    case TScenario::CloseWhilePlaying:
        QTest::qWait(FirstPartMs);
        // Measured before the close, because qWait may overrun and the heard length is compared
        // with the real play time.
        m_playedMs = playing.elapsed();
        form.windowHandle()->close();  // the title bar's close button
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(player->Mode(), mpStopped, 6000);
    QTest::qWait(300);  // the last samples play out
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
}

void TestPlaySound::CheckWholeSweep(const TSamples &sound)
{
    QVERIFY2(std::abs(double(sound.size()) / Rate - SweepSeconds) < 0.05,
             qPrintable(QString("%1 s of sound").arg(double(sound.size()) / Rate)));
    const int matching = MatchingWindows(sound, 0);
    QVERIFY2(matching >= EnoughWindows, qPrintable(QString("%1 of %2 windows follow the sweep")
                                                       .arg(matching).arg(SweepWindows)));
}

void TestPlaySound::soundFollowsTheButtons()
{
    QFETCH(QString, file);
    QFETCH(TScenario, scenario);

    TRecorder recorder;
    QVERIFY2(recorder.Start(), "parec records the null sink's monitor");
    TPlayWavForm form;
    TMediaPlayer *player = form.MediaPlayer1;
    // The play steps of the play page: file, open, modal dialog, stop, close.
    player->setFileName(m_dir.filePath(file));
    player->Open();
    QTimer::singleShot(0, &form, [&] { RunScenario(form, scenario); });
    // Ends exec() when a scenario stopped early, so a failure cannot hang the run.
    QTimer::singleShot(15000, &form, [&] {
        if (form.isVisible())
            form.done(QDialog::Rejected);
    });
    form.exec();
    player->Stop();
    player->Close();
    QTest::qWait(400);
    const TSamples recording = recorder.Finish();
    // Failures inside RunScenario do not leave this function by themselves; without this check a
    // half-finished scenario's recording would be judged too.
    if (QTest::currentTestFailed())
        return;

    const std::vector<TSegment> segments = SoundSegments(recording);
    QVERIFY2(!segments.empty(), "something was heard");
    const QString seen = Describe(segments);
    // 500 / 2000 is a quarter of a second: half of the quiet lead must be silent, the rest is
    // slack for the recorder's start.
    QVERIFY2(segments.front().Begin >= std::size_t(Rate) * QuietBeforePlayMs / 2000,
             qPrintable("nothing plays before Play: " + seen));
    switch (scenario) {
    case TScenario::WholeSweep:
        QVERIFY2(segments.size() == 1, qPrintable(seen));
        CheckWholeSweep(Cut(recording, segments[0]));
        break;
    case TScenario::PauseAndGoOn: {
        QVERIFY2(segments.size() == 2, qPrintable(seen));
        QVERIFY2(double(segments[1].Begin - segments[0].End) / Rate > PauseMs / 2000.0,
                 qPrintable(seen));
        // Put end to end, both parts must make one full sweep; samples lost or repeated at the
        // pause would show as a wrong length or as windows that no longer match.
        TSamples joined = Cut(recording, segments[0]);
        const TSamples rest = Cut(recording, segments[1]);
        joined.insert(joined.end(), rest.begin(), rest.end());
        CheckWholeSweep(joined);
        break;
    }
    case TScenario::StopAndPlayAgain: {
        QVERIFY2(segments.size() == 2, qPrintable(seen));
        const TSamples first = Cut(recording, segments[0]);
        QVERIFY2(std::abs(segments[0].Seconds() - FirstPartMs / 1000.0) < 0.3, qPrintable(seen));
        const int windows = int(first.size() / WindowSamples);
        QVERIFY2(MatchingWindows(first, 0) >= windows * 95 / 100, qPrintable(seen));
        CheckWholeSweep(Cut(recording, segments[1]));
        break;
    }
    case TScenario::CloseWhilePlaying: {
        QVERIFY2(segments.size() == 1, qPrintable(seen));
        const double heard = segments[0].Seconds();
        // After 1000 ms of play, between 0.7 s and 1.2 s of sound passes.
        QVERIFY2(heard < m_playedMs / 1000.0 + 0.2 && heard > m_playedMs / 1000.0 - 0.3,
                 qPrintable(QString("played %1 ms; ").arg(m_playedMs) + seen));
        break;
    }
    }
}

QTEST_MAIN(TestPlaySound)
#include "tst_PlaySound.moc"
