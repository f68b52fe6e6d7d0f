#include "AudioClip.h"

#include <cstring>
#include <memory>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "FilePath.h"
#include "MediaPlayer.h"
#include "WaveFile.h"

namespace {

const char *const UnknownErrorText = "Unbekannter Fehlercode";
const char *const NoSoundText = "Die Datei enthält keine Tonspur";
const char *const MixedFormatText = "Die Tonspur der Datei wechselt ihr Format";
const char *const TimeoutText = "Zeitüberschreitung beim Öffnen der Datei";

// Long enough for any speech recording, short enough that a stuck decoder cannot hang the
// window for good.
constexpr int DecodeBoundMs = 20000;
constexpr int ConvertedRate = 48000;

QAudioFormat::SampleFormat PcmSampleFormat(int BitsPerSample)
{
    return BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16;
}

bool LoadPcmWave(const QString &FileName, TAudioClip &Clip)
{
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t dataSize = 0, sampleRate = 0, channels = 0, bitsPerSample = 0;
    const std::filesystem::path path = FileSystemPath(FileName);
    if (!LoadWaveFile(path, data, dataSize, sampleRate, channels, bitsPerSample))
        return false;
    if (sampleRate <= 0)
        return false;  // the decoders may still make sense of it
    Clip.Format.setSampleRate(sampleRate);
    Clip.Format.setChannelCount(channels);
    Clip.Format.setSampleFormat(PcmSampleFormat(bitsPerSample));
    // A cut-off last frame would shift every later one by a byte if it were played.
    const qint64 wholeFrames = dataSize - dataSize % Clip.Format.bytesPerFrame();
    Clip.Samples = QByteArray(reinterpret_cast<const char *>(data.get()), wholeFrames);
    return true;
}

[[noreturn]] void ThrowDecoderError(const QString &Text)
{
    throw EMCIDeviceError(Text.isEmpty() ? UnknownErrorText : Text.toStdString());
}

// Decodes into the stream's own format, or into RequestedFormat when that is valid.
TAudioClip DecodeWithSystem(const QString &FileName, const QAudioFormat &RequestedFormat)
{
    TAudioClip clip;
    QAudioDecoder decoder;
    if (!decoder.isSupported())
        ThrowDecoderError(QString());
    QString failure;
    bool done = false;
    QEventLoop loop;
    auto finish = [&](const QString &Failure) {
        if (done)
            return;
        done = true;
        failure = Failure;
        loop.quit();
    };
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        while (!done && decoder.bufferAvailable()) {
            const QAudioBuffer buffer = decoder.read();
            if (clip.Samples.isEmpty())
                clip.Format = buffer.format();
            else if (buffer.format() != clip.Format)
                return finish(MixedFormatText);
            clip.Samples.append(buffer.constData<char>(), buffer.byteCount());
        }
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] { finish(QString()); });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop,
                     [&] { finish(decoder.errorString().isEmpty() ? UnknownErrorText
                                                                 : decoder.errorString()); });
    QTimer::singleShot(DecodeBoundMs, &loop, [&] { finish(TimeoutText); });

    if (RequestedFormat.isValid())
        decoder.setAudioFormat(RequestedFormat);
    decoder.setSource(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()));
    decoder.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    decoder.stop();
    if (!failure.isEmpty())
        ThrowDecoderError(failure);
    if (clip.Samples.isEmpty() || !clip.Format.isValid())
        ThrowDecoderError(NoSoundText);
    return clip;
}

} // namespace

TAudioClip LoadAudioClip(const QString &FileName)
{
    TAudioClip clip;
    if (LoadPcmWave(FileName, clip))
        return clip;
    try {
        return DecodeWithSystem(FileName, QAudioFormat());
    } catch (const EMCIDeviceError &) {
        if (!QFileInfo(FileName).isFile())
            throw;
        // WORKAROUND: the decoder refuses to hand out some sample formats (8 and 24 bits,
        // some FLAC files) as they are; converted, they come through.
        QAudioFormat converted;
        converted.setSampleRate(ConvertedRate);
        converted.setChannelCount(2);
        converted.setSampleFormat(QAudioFormat::Float);
        return DecodeWithSystem(FileName, converted);
    }
}

TPcmSource::TPcmSource(const QByteArray &Samples, qint64 StartByte, QObject *parent)
    : QIODevice(parent), m_samples(Samples), m_readByte(StartByte)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 TPcmSource::bytesAvailable() const
{
    return m_samples.size() - m_readByte + QIODevice::bytesAvailable();
}

qint64 TPcmSource::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, m_samples.size() - m_readByte);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_samples.constData() + m_readByte, count);
    m_readByte += count;
    return count;
}
