#pragma once

#include <span>

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "WaveFile.h"

/// A sound file decoded into PCM bytes, whole, and held once: a PCM WAV file's samples stay
/// in the block that the wave reader filled, what a decoder gives is gathered in Decoded.
struct TAudioClip {
    QAudioFormat Format;
    decltype(TWaveData::Data) WaveBlock;
    qint64 WaveBytes = 0;  // the whole frames at the start of WaveBlock
    QByteArray Decoded;

    /// The samples, whole frames from the first one; valid while the clip lives unchanged.
    std::span<const char> Samples() const;
};

/// Decodes FileName: PCM WAV files through our own reader, every other type through the
/// system's decoders. Waits at most a bounded time. Throws EMCIDeviceError with the decoder's
/// error text when the file cannot be decoded or holds no sound.
TAudioClip LoadAudioClip(const QString &FileName);

/// The samples of a clip as the sound device pulls them, from a frame on, in order. Reads
/// them in place: the clip must outlive the source.
class TPcmSource : public QIODevice
{
    Q_OBJECT

public:
    TPcmSource(std::span<const char> Samples, qint64 StartByte, QObject *parent = nullptr);

    /// Bytes handed out so far, counted from the clip's start.
    qint64 ReadByte() const { return m_readByte; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override { return m_readByte >= qint64(m_samples.size()); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const std::span<const char> m_samples;
    qint64 m_readByte;
};
