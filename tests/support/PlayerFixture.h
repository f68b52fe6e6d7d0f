#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include <QByteArray>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace PlayerFixture {

inline void PutLe(QByteArray &Bytes, std::uint32_t Value, int Size)
{
    for (int i = 0; i < Size; ++i)
        Bytes.append(char((Value >> (8 * i)) & 0xff));
}

/// A 16-bit mono PCM WAV file holding a soft 440 Hz tone of `Frames` frames.
inline bool WriteToneWave(const QString &Path, int Frames, int SampleRate = 44100)
{
    QByteArray samples;
    for (int i = 0; i < Frames; ++i) {
        const double t = double(i) / SampleRate;
        const auto sample = std::int16_t(3000 * std::sin(2 * std::numbers::pi * 440 * t));
        PutLe(samples, std::uint16_t(sample), 2);
    }
    QByteArray bytes("RIFF");
    PutLe(bytes, 36 + samples.size(), 4);  // "WAVE" + fmt chunk + data chunk header
    bytes.append("WAVEfmt ");
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);                // PCM
    PutLe(bytes, 1, 2);                // mono
    PutLe(bytes, SampleRate, 4);
    PutLe(bytes, SampleRate * 2, 4);   // bytes per second
    PutLe(bytes, 2, 2);                // bytes per frame
    PutLe(bytes, 16, 2);
    bytes.append("data");
    PutLe(bytes, samples.size(), 4);
    bytes.append(samples);
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
}

/// Runs sox with the arguments; false when sox is missing or fails.
inline bool Sox(const QStringList &Arguments)
{
    if (QStandardPaths::findExecutable("sox").isEmpty())
        return false;
    return QProcess::execute("sox", Arguments) == 0;
}

/// The test session's sound server, with its sink, is there.
inline bool SoundServerReachable()
{
    return qEnvironmentVariableIsSet("PULSE_SERVER") && !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace PlayerFixture
