#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QString>

/// A sound file decoded into PCM bytes, whole.
struct TAudioClip {
    QAudioFormat Format;
    QByteArray Samples;
};

/// Decodes FileName: PCM WAV files through our own reader, every other type through the
/// system's decoders. Waits at most a bounded time. Throws EMCIDeviceError with the decoder's
/// error text when the file cannot be decoded or holds no sound.
TAudioClip LoadAudioClip(const QString &FileName);

/// The samples of a clip as the sound device pulls them, from a frame on, in order.
class TPcmSource : public QIODevice
{
    Q_OBJECT

public:
    TPcmSource(const QByteArray &Samples, qint64 StartByte, QObject *parent = nullptr);

    /// Bytes handed out so far, counted from the clip's start.
    qint64 ReadByte() const { return m_readByte; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override { return m_readByte >= m_samples.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_samples;
    qint64 m_readByte;
};
