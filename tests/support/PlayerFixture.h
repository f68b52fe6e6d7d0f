#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "TestFiles.h"

namespace PlayerFixture {

/// A 16-bit mono PCM WAV file holding a soft 440 Hz tone of `Frames` frames.
inline bool WriteToneWave(const QString &path, int frames, int sampleRate = 44100)
{
    wavebytes::Bytes samples;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        const auto sample = std::int16_t(3000 * std::sin(2 * std::numbers::pi * 440 * t));
        const wavebytes::Bytes bytes = wavebytes::U16(std::uint16_t(sample));
        samples.insert(samples.end(), bytes.begin(), bytes.end());
    }
    return WriteFile(path, wavebytes::PcmWave(1, std::uint32_t(sampleRate), 16, samples));
}

/// Runs sox with the arguments; false when sox is missing or fails.
inline bool Sox(const QStringList &arguments)
{
    if (QStandardPaths::findExecutable("sox").isEmpty())
        return false;
    return QProcess::execute("sox", arguments) == 0;
}

/// The test session's sound server, with its sink, is there.
inline bool SoundServerReachable()
{
    return qEnvironmentVariableIsSet("PULSE_SERVER") && !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace PlayerFixture
