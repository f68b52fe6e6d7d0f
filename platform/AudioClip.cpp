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

QAudioFormat::SampleFormat PcmSampleFormat(int BitsPerSample)
{
    return BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16;
}

// The reader's block is played as it is: a copy of a long recording would double its memory
// and the time the open takes.
bool LoadPcmWave(const QString &FileName, TAudioClip &Clip)
{
    TWaveData wave;
    const std::filesystem::path path = FileSystemPath(FileName);
    if (!LoadWaveFile(path, wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                      wave.BitsPerSample))
        return false;
    if (wave.SampleRate <= 0)
        return false;  // the decoders may still make sense of it
    Clip.Format.setSampleRate(wave.SampleRate);
    Clip.Format.setChannelCount(wave.Channels);
    Clip.Format.setSampleFormat(PcmSampleFormat(wave.BitsPerSample));
    Clip.WaveBlock = std::move(wave.Data);
    // A cut-off last frame would shift every later one by a byte if it were played.
    Clip.WaveBytes = wave.DataSize - wave.DataSize % Clip.Format.bytesPerFrame();
    return true;
}

bool ReadableFile(const QString &FileName)
{
    QFile file(FileName);
    return QFileInfo(FileName).isFile() && file.open(QIODevice::ReadOnly);
}

// The decoder's own texts are the system's, in its language: only the kind is passed on. A
// broken stream in a file that can be read is at times reported as a failing resource (when
// the reading element gives up before the parser says why); it is the content all the same.
QString FailureText(QAudioDecoder::Error Error, const QString &FileName)
{
    if (Error == QAudioDecoder::ResourceError && ReadableFile(FileName))
        Error = QAudioDecoder::FormatError;
    return DecoderErrorText(Error);
}

// Decodes into the stream's own format, or into RequestedFormat when that is valid.
TAudioClip DecodeWithSystem(const QString &FileName, const QAudioFormat &RequestedFormat)
{
    TAudioClip clip;
    QAudioDecoder decoder;
    if (!decoder.isSupported())
        throw EMCIDeviceError(DecoderErrorText(QAudioDecoder::NotSupportedError).toStdString());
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
            if (clip.Decoded.isEmpty())
                clip.Format = buffer.format();
            else if (buffer.format() != clip.Format)
                return finish(MixedFormatText);
            clip.Decoded.append(buffer.constData<char>(), buffer.byteCount());
        }
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] { finish(QString()); });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop,
                     [&](QAudioDecoder::Error Error) { finish(FailureText(Error, FileName)); });
    QTimer::singleShot(DecodeBoundMs, &loop, [&] { finish(TimeoutText); });

    if (RequestedFormat.isValid())
        decoder.setAudioFormat(RequestedFormat);
    decoder.setSource(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()));
    decoder.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    decoder.stop();
    if (!failure.isEmpty())
        throw EMCIDeviceError(failure.toStdString());
    if (clip.Decoded.isEmpty() || !clip.Format.isValid())
        throw EMCIDeviceError(NoSoundText);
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

std::span<const char> TAudioClip::Samples() const
{
    if (WaveBlock)
        return {reinterpret_cast<const char *>(WaveBlock.get()), std::size_t(WaveBytes)};
    return {Decoded.constData(), std::size_t(Decoded.size())};
}

TPcmSource::TPcmSource(std::span<const char> Samples, qint64 StartByte, QObject *parent)
    : QIODevice(parent), m_samples(Samples), m_readByte(StartByte)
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
