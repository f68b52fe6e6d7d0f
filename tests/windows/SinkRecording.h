#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// What reached the test session's null sink, and how to read a frequency sweep from it.
namespace SinkRecording {

constexpr int Rate = 44100;

using TSamples = std::vector<std::int16_t>;

/// Records the monitor of $KNAUTSCHER_TEST_SINK, mono 16 bits, until Finish().
class TRecorder
{
public:
    bool Start()
    {
        if (QStandardPaths::findExecutable("parec").isEmpty())
            return false;
        m_parec.start("parec", {"-d", qEnvironmentVariable("KNAUTSCHER_TEST_SINK") + ".monitor",
                                "--raw", "--format=s16le", QString("--rate=%1").arg(Rate),
                                "--channels=1", "--latency-msec=10"});
        // Recording has begun once the first bytes arrive.
        return m_parec.waitForStarted(3000) && m_parec.waitForReadyRead(3000);
    }

    TSamples Finish()
    {
        m_parec.terminate();
        m_parec.waitForFinished(3000);
        const QByteArray bytes = m_parec.readAllStandardOutput();
        TSamples samples(bytes.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(std::uint8_t(bytes[2 * i])
                                      | std::uint8_t(bytes[2 * i + 1]) << 8);
        return samples;
    }

    ~TRecorder()
    {
        if (m_parec.state() != QProcess::NotRunning) {
            m_parec.kill();
            m_parec.waitForFinished(3000);
        }
    }

private:
    QProcess m_parec;
};

/// A stretch of sound, in samples: [Begin, End).
struct TSegment {
    std::size_t Begin = 0, End = 0;
    double Seconds() const { return double(End - Begin) / Rate; }
};

/// The stretches of sound, separated by at least 20 ms of silence.
inline std::vector<TSegment> SoundSegments(const TSamples &samples)
{
    constexpr int loud = 1000;  // the sweeps peak at half of full scale
    constexpr std::size_t gap = Rate / 50;
    std::vector<TSegment> segments;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < loud)
            continue;
        if (!segments.empty() && i - segments.back().End < gap)
            segments.back().End = i + 1;
        else
            segments.push_back({i, i + 1});
    }
    return segments;
}

/// The frequency of a stretch from its rising zero crossings, placed between samples.
inline double MeasuredFrequency(const std::int16_t *samples, std::size_t count)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double fraction = double(-samples[i - 1]) / (samples[i] - samples[i - 1]);
            const double at = double(i - 1) + fraction;
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * double(Rate) / (last - first);
}

/// The sweep that the tests play: 200 Hz to 2000 Hz, linear, in three seconds.
constexpr double SweepSeconds = 3.0;
inline double SweepFrequency(double seconds) { return 200 + 1800 * seconds / SweepSeconds; }

constexpr std::size_t WindowSamples = Rate / 20;  // 50 ms

/// How many 50 ms windows of `Sound`, taken as the sweep from `SweepStart` seconds on, have
/// the sweep's frequency at their middle.
inline int MatchingWindows(const TSamples &sound, double sweepStart)
{
    int matching = 0;
    for (std::size_t begin = 0; begin + WindowSamples <= sound.size(); begin += WindowSamples) {
        const double middle = sweepStart + (begin + WindowSamples / 2.0) / Rate;
        const double expected = SweepFrequency(middle);
        const double measured = MeasuredFrequency(sound.data() + begin, WindowSamples);
        if (std::abs(measured - expected) <= std::max(15.0, 0.03 * expected))
            ++matching;
    }
    return matching;
}

inline TSamples Cut(const TSamples &samples, const TSegment &segment)
{
    return TSamples(samples.begin() + segment.Begin, samples.begin() + segment.End);
}

} // namespace SinkRecording
