#include "AudioClip.h"

#include <cstring>
#include <utility>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "FilePath.h"
#include "MediaPlayer.h"
#include "WaveFile.h"

namespace {

const char *const NoSoundText = "Die Datei enthält keine Tonspur";
const char *const MixedFormatText = "Die Tonspur der Datei wechselt ihr Format";
const char *const TimeoutText = "Zeitüberschreitung beim Öffnen der Datei";

// Long enough for any speech recording, short enough that a stuck decoder cannot hang the
// window for good.
constexpr int DecodeBoundMs = 20000;
constexpr int ConvertedRate = 48000;

QAudioFormat::SampleFormat pcmSampleFormat(int bitsPerSample)
{
    return bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16;
}

// The reader's block is played as it is: a copy of a long recording would double its memory
// and the time the open takes.
bool loadPcmWave(const QString &fileName, TAudioClip &clip)
{
    TWaveData wave;
    const std::filesystem::path path = fileSystemPath(fileName);
    if (!LoadWaveFile(path, wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                      wave.BitsPerSample))
        return false;
    if (wave.SampleRate <= 0)
        return false;  // the decoders may still make sense of it
    clip.format.setSampleRate(wave.SampleRate);
    clip.format.setChannelCount(wave.Channels);
    clip.format.setSampleFormat(pcmSampleFormat(wave.BitsPerSample));
    clip.waveBlock = std::move(wave.Data);
    // A cut-off last frame would shift every later one by a byte if it were played.
    clip.waveBytes = wave.DataSize - wave.DataSize % clip.format.bytesPerFrame();
    return true;
}

bool readableFile(const QString &fileName)
{
    QFile file(fileName);
    return QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly);
}

// The decoder's own texts are the system's, in its language: only the kind is passed on. A
// broken stream in a file that can be read is at times reported as a failing resource (when
// the reading element gives up before the parser says why); it is the content all the same.
QString failureText(QAudioDecoder::Error error, const QString &fileName)
{
    if (error == QAudioDecoder::ResourceError && readableFile(fileName))
        error = QAudioDecoder::FormatError;
    return decoderErrorText(error);
}

// Decodes into the stream's own format, or into `requestedFormat` when that is valid.
TAudioClip decodeWithSystem(const QString &fileName, const QAudioFormat &requestedFormat)
{
    TAudioClip clip;
    QAudioDecoder decoder;
    if (!decoder.isSupported())
        throw EMCIDeviceError(decoderErrorText(QAudioDecoder::NotSupportedError).toStdString());
    QString failure;
    bool done = false;
    QEventLoop loop;
    auto finish = [&](const QString &text) {
        if (done)
            return;
        done = true;
        failure = text;
        loop.quit();
    };
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        while (!done && decoder.bufferAvailable()) {
            const QAudioBuffer buffer = decoder.read();
            if (clip.decoded.isEmpty())
                clip.format = buffer.format();
            else if (buffer.format() != clip.format)
                return finish(MixedFormatText);
            clip.decoded.append(buffer.constData<char>(), buffer.byteCount());
        }
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] { finish(QString()); });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop,
                     [&](QAudioDecoder::Error error) { finish(failureText(error, fileName)); });
    QTimer::singleShot(DecodeBoundMs, &loop, [&] { finish(TimeoutText); });

    if (requestedFormat.isValid())
        decoder.setAudioFormat(requestedFormat);
    decoder.setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    decoder.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    decoder.stop();
    if (!failure.isEmpty())
        throw EMCIDeviceError(failure.toStdString());
    if (clip.decoded.isEmpty() || !clip.format.isValid())
        throw EMCIDeviceError(NoSoundText);
    return clip;
}

} // namespace

TAudioClip loadAudioClip(const QString &fileName)
{
    TAudioClip clip;
    if (loadPcmWave(fileName, clip))
        return clip;
    try {
        return decodeWithSystem(fileName, QAudioFormat());
    } catch (const EMCIDeviceError &) {
        if (!QFileInfo(fileName).isFile())
            throw;
        // WORKAROUND: the decoder refuses to hand out some sample formats (8 and 24 bits,
        // some FLAC files) as they are; converted, they come through.
        QAudioFormat converted;
        converted.setSampleRate(ConvertedRate);
        converted.setChannelCount(2);
        converted.setSampleFormat(QAudioFormat::Float);
        return decodeWithSystem(fileName, converted);
    }
}

std::span<const char> TAudioClip::samples() const
{
    if (waveBlock)
        return {reinterpret_cast<const char *>(waveBlock.get()), std::size_t(waveBytes)};
    return {decoded.constData(), std::size_t(decoded.size())};
}

TPcmSource::TPcmSource(std::span<const char> samples, qint64 startByte, QObject *parent)
    : QIODevice(parent), m_samples(samples), m_readByte(startByte)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 TPcmSource::bytesAvailable() const
{
    return qint64(m_samples.size()) - m_readByte + QIODevice::bytesAvailable();
}

qint64 TPcmSource::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, qint64(m_samples.size()) - m_readByte);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_samples.data() + m_readByte, count);
    m_readByte += count;
    return count;
}
