// The sound server goes away under the player: it says so in the error box and stops, rather
// than going on "playing" into nothing. The test runs a server of its own, so that ending it
// disturbs no other test.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "MediaPlayer.h"
#include "ModalDriver.h"
#include "PlayerFixture.h"
#include "TestMain.h"

namespace {

const QString ErrorCaption = QStringLiteral("Sprach-Knautscher 1.0");

} // namespace

class TestSoundServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lossWhilePlayingStopsAndSaysSo();

private:
    bool ServerAnswers() const;

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
};

// Started before anything of the multimedia layer, which connects once, to PULSE_SERVER.
void TestSoundServerLoss::initTestCase()
{
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty()
        || QStandardPaths::findExecutable("pactl").isEmpty())
        QSKIP("needs pulseaudio and pactl");
    QVERIFY(m_dir.isValid());
    m_socket = m_dir.filePath("pulse-native");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_dir.path());
    environment.insert("HOME", m_dir.path());
    environment.remove("DBUS_SESSION_BUS_ADDRESS");  // the session's own server holds its name
    m_server.setProcessEnvironment(environment);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(m_dir.filePath("pulse.log"));
    m_server.start("pulseaudio", {"--daemonize=no", "--exit-idle-time=-1", "-n",
                                  "--use-pid-file=no", "--system=false",
                                  "--load=module-null-sink sink_name=knautscher_own",
                                  "--load=module-native-protocol-unix socket=" + m_socket
                                      + " auth-anonymous=1"});
    QVERIFY(m_server.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(ServerAnswers(), 10000);
    qputenv("PULSE_SERVER", "unix:" + m_socket.toLocal8Bit());
    QVERIFY(PlayerFixture::WriteToneWave(m_dir.filePath("ton.wav"), 5 * 44100));
}

void TestSoundServerLoss::cleanupTestCase()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
}

bool TestSoundServerLoss::ServerAnswers() const
{
    QProcess pactl;
    pactl.setStandardOutputFile(QProcess::nullDevice());
    pactl.setStandardErrorFile(QProcess::nullDevice());
    pactl.start("pactl", {"-s", "unix:" + m_socket, "info"});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit
        && pactl.exitCode() == 0;
}

void TestSoundServerLoss::lossWhilePlayingStopsAndSaysSo()
{
    TMediaPlayer player;
    player.setFileName(m_dir.filePath("ton.wav"));
    player.Open();
    TModalDriver driver;
    driver.PlanOk();
    driver.PlanOk();
    player.Button(btPlay)->click();
    QCOMPARE(player.Mode(), mpPlaying);
    // A fresh null sink takes the first two seconds in one go before it plays them out.
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 300, 5000);

    m_server.terminate();
    QVERIFY(m_server.waitForFinished(5000));
    QTRY_COMPARE_WITH_TIMEOUT(player.Mode(), mpStopped, 5000);
    QTRY_COMPARE(driver.Seen.size(), 1);
    QCOMPARE(driver.Seen[0].Kind, QStringLiteral("box"));
    QCOMPARE(driver.Seen[0].Text, QStringLiteral("Das Audiogerät ist nicht mehr verfügbar"));
    QCOMPARE(driver.Seen[0].Caption, ErrorCaption);
    QCOMPARE(driver.Seen[0].Icon, QMessageBox::Critical);
    // Stopped where the sound broke off, not back at the start nor at the end.
    QVERIFY2(player.Position() > 0 && player.Position() < player.Length(),
             qPrintable(QString::number(player.Position())));
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // Play again finds the device still gone.
    player.Button(btPlay)->click();
    QTRY_COMPARE(driver.Seen.size(), 2);
    QCOMPARE(driver.Seen[1].Text, QStringLiteral("Das Audiogerät ist nicht mehr verfügbar"));
    QCOMPARE(driver.Seen[1].Caption, ErrorCaption);
    QCOMPARE(player.Mode(), mpStopped);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(driver.Unplanned(), 0);
    player.Close();
}

KNAUTSCHER_WINDOWS_TEST_MAIN(TestSoundServerLoss)
#include "tst_SoundServerLoss.moc"
