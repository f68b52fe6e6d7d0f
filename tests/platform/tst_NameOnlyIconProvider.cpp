/*
 * Checks that TNameOnlyIconProvider takes a file's type from its name alone and opens no file for
 * it. One test pairs names with contents that contradict them, one watches a whole folder for
 * reads, and one asks about a file that would block its reader. Every test works on a
 * TShellFixture folder and also requests the icon, since that path could open the file as well.
 */
#include <chrono>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTest>

#include "BlockingFile.h"
#include "NameOnlyIconProvider.h"
#include "ReadWatch.h"
#include "ShellFixture.h"
#include "TestFiles.h"

using namespace std::chrono_literals;

namespace {
// Bytes of a recording without samples. Under a name that says something else, they would give a
// provider that looks at the content a different answer.
const QByteArray WaveBytes = AsQByteArray(wavebytes::PcmWave(1, 8000, 8, {}));

// Builds the expected text from the MIME database, so the rows can hold MIME names and do not
// depend on the language of the descriptions. A type without a description falls back to its name.
QString Comment(const QString &mimeName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName);
    return type.comment().isEmpty() ? type.name() : type.comment();
}
}

class TNameOnlyIconProviderTest : public QObject {
    Q_OBJECT

private slots:
    void typeFollowsTheName_data();
    void typeFollowsTheName();
    void readsNoFile();
    void blockingFileAnswers_data();
    void blockingFileAnswers();
};

void TNameOnlyIconProviderTest::typeFollowsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("link");  // made a link to this file of the fixture, if given
    QTest::addColumn<QString>("mime");

    QTest::newRow("recording without an extension")
        << u"Aufnahme"_qs << WaveBytes << QString() << u"application/octet-stream"_qs;
    QTest::newRow("text named as a recording")
        << u"Brief.wav"_qs << QByteArray("Lieber Hans") << QString() << u"audio/x-wav"_qs;
    QTest::newRow("upper-case extension, unicode name")
        << u"Grüße – 音.WAV"_qs << WaveBytes << QString() << u"audio/x-wav"_qs;
    QTest::newRow("recording named as text")
        << u"notiz.txt"_qs << WaveBytes << QString() << u"text/plain"_qs;
    // The type comes from the link's own name. Following the link to a.Wav would give audio/x-wav
    // instead.
    QTest::newRow("link without extension to a recording")
        << u"verweis"_qs << QByteArray() << u"a.Wav"_qs << u"application/octet-stream"_qs;
    QTest::newRow("link named as a recording to text")
        << u"verweis.wav"_qs << QByteArray() << u"notiz.txt"_qs << u"audio/x-wav"_qs;
}

void TNameOnlyIconProviderTest::typeFollowsTheName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, link);
    QFETCH(QString, mime);

    TShellFixture files;
    if (link.isEmpty())
        files.Write(name, bytes);
    else
        QVERIFY(QFile::link(files.Path(link), files.Path(name)));

    const QFileInfo info(files.Path(name));
    QCOMPARE(TNameOnlyIconProvider::instance()->type(info), Comment(mime));
    QVERIFY(!TNameOnlyIconProvider::instance()->icon(info).isNull());
}

void TNameOnlyIconProviderTest::readsNoFile()
{
    TShellFixture files;
    QVERIFY(QFile::link(files.Path(u"LIESMICH"_qs), files.Path(u"verweis"_qs)));
    TReadWatch watch;
    // Starts after the fixture and the link exist, so that making them cannot count as a touch.
    QVERIFY(watch.WatchFolder(files.Root()));

    // System adds broken links and special files such as pipes, and Hidden adds the dot files, so
    // these are asked about too.
    const QFileInfoList entries = QDir(files.Root()).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // With an empty or short listing the loop would prove next to nothing and the test would still
    // pass.
    QVERIFY(entries.size() > 10);
    for (const QFileInfo &entry : entries) {
        QVERIFY2(!TNameOnlyIconProvider::instance()->type(entry).isEmpty(),
                 qPrintable(entry.fileName()));
        TNameOnlyIconProvider::instance()->icon(entry);
    }
    QCOMPARE(watch.Touched(), QStringList());
}

void TNameOnlyIconProviderTest::blockingFileAnswers_data()
{
    AddBlockingFileRows();
}

void TNameOnlyIconProviderTest::blockingFileAnswers()
{
    QFETCH(bool, kernelLog);

    TShellFixture files;
    const QString path = files.Path(u"gesperrt"_qs);
    const TBlockingFile blocking(path, kernelLog, WaveBytes);
    if (blocking.Unavailable())
        QSKIP("only root can open the kernel's log");
    QVERIFY(blocking.IsMade());

    // Set up before the provider is asked, because a provider that opened the file would hang in
    // this thread and reach none of the checks below.
    TWindowThreadDeadline deadline(10s, "the icon provider asked for the type of a blocking file");
    const QFileInfo info(path);
    QCOMPARE(TNameOnlyIconProvider::instance()->type(info), Comment(u"application/octet-stream"_qs));
    QVERIFY(!TNameOnlyIconProvider::instance()->icon(info).isNull());
}

QTEST_MAIN(TNameOnlyIconProviderTest)
#include "tst_NameOnlyIconProvider.moc"
