#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QToolButton>

#include "MediaPlayer.h"
#include "WaveFile.h"

// Peak memory of the media player while it plays a 256 MiB PCM WAV recording: the recording's
// samples and, beyond them, only a few MiB (no second copy of the samples anywhere). Beside
// it, the time the open takes on the window thread against a plain load of the same file.
// Plays through the test session's sound server (scripts/run-bench starts one).

namespace {

constexpr std::uint32_t RecordingBytes = 256u << 20;
constexpr double AllowedExtraMiB = 8;
constexpr double AllowedOpenRatio = 1.5;
constexpr int PlayingMs = 1500;

// A field of the kernel's account of this process, in MiB; -1 when it cannot be read.
double StatusMiB(const QByteArray &Field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Read whole: the kernel's files give no size, so atEnd() holds from the start.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(Field + ':'))
            return line.mid(Field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

void PutU32(std::vector<char> &Bytes, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes.push_back(char(Value >> (8 * i)));
}

// A 16-bit stereo recording of DataBytes, written piece by piece, so that making the file
// costs no block of its size.
bool WriteRecording(const std::filesystem::path &Path, std::uint32_t DataBytes)
{
    std::vector<char> header;
    for (const char *text : {"RIFF", "", "WAVE", "fmt ", ""}) {
        if (*text)
            header.insert(header.end(), text, text + 4);
        else if (header.size() == 4)
            PutU32(header, 36 + DataBytes);  // "WAVE" + fmt chunk + data chunk header
        else
            PutU32(header, 16);
    }
    for (std::uint32_t field : {0x00020001u, 44100u, 44100u * 4, 0x00100004u})
        PutU32(header, field);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutU32(header, DataBytes);

    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), std::streamsize(header.size()));
    std::vector<char> piece(1 << 20);
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = char((i * 13) >> 6);  // a quiet ramp
    for (std::uint32_t done = 0; done < DataBytes;) {
        const std::uint32_t count = std::min<std::uint32_t>(DataBytes - done, piece.size());
        out.write(piece.data(), count);
        done += count;
    }
    return bool(out);
}

void Wait(int Milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Opens, plays for a while and closes; false with the reason printed when the player fails.
bool Play(TMediaPlayer &Player, const std::filesystem::path &Path, int Milliseconds)
{
    Player.setFileName(QString::fromStdString(Path.string()));
    try {
        Player.Open();
        Player.Button(btPlay)->click();
    } catch (const EMCIDeviceError &error) {
        std::printf("the player failed: %s\n", error.what());
        return false;
    }
    Wait(Milliseconds);
    // What the device holds is not heard yet, so a short while may show no progress.
    const bool played = Player.Mode() == mpPlaying
                     && (Milliseconds < PlayingMs || Player.Position() > 0);
    if (!played)
        std::printf("the recording did not play (mode %d, at %lld ms)\n", int(Player.Mode()),
                    Player.Position());
    Player.Stop();
    Player.Close();
    return played;
}

double OpenSeconds(TMediaPlayer &Player, const std::filesystem::path &Path)
{
    Player.setFileName(QString::fromStdString(Path.string()));
    QElapsedTimer timer;
    timer.start();
    Player.Open();
    const double seconds = timer.nsecsElapsed() / 1e9;
    Player.Close();
    return seconds;
}

double LoadSeconds(const std::filesystem::path &Path)
{
    TWaveData wave;
    const auto start = std::chrono::steady_clock::now();
    LoadWaveFile(Path, wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                 wave.BitsPerSample);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Report(const char *Name, double Value, const char *Unit, double Target)
{
    const bool met = Value <= Target;
    std::printf("%-44s %5.2f %-30s (at most %.1f)%s\n", Name, Value, Unit, Target,
                met ? "" : "  MISSED");
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto folder = std::filesystem::temp_directory_path()
                      / ("knautscher-player-peak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto small = folder / "small.wav";
    const auto large = folder / "large.wav";
    bool ok = WriteRecording(small, 44100 * 4) && WriteRecording(large, RecordingBytes);

    TMediaPlayer player;
    // The sound server's connection and its threads are made once per process; a short
    // clip first, so that what is measured is what one recording costs.
    ok = ok && Play(player, small, 300);
    // From what the process holds now to the highest it held while the recording played.
    const double before = StatusMiB("VmRSS");
    ok = ok && Play(player, large, PlayingMs);
    const double peak = StatusMiB("VmHWM");
    const double extra = peak - before - double(RecordingBytes) / (1 << 20);

    // Side by side, from the page cache both; the faster of three each.
    double open = 1e9, load = 1e9;
    try {
        for (int i = 0; ok && i < 3; ++i) {
            open = std::min(open, OpenSeconds(player, large));
            load = std::min(load, LoadSeconds(large));
        }
    } catch (const EMCIDeviceError &error) {
        std::printf("the player failed: %s\n", error.what());
        ok = false;
    }
    std::filesystem::remove_all(folder);
    if (!ok || before < 0) {
        std::printf("open + play of the recording failed\n");
        return 1;
    }

    std::printf("\nMedia player on a 256 MiB 16-bit stereo PCM WAV, opened and playing:\n");
    std::printf("%-44s %.0f MiB before the open, %.0f MiB at the peak\n", "Memory", before, peak);
    std::printf("%-44s %.2f s, plain load %.2f s\n", "Open", open, load);
    bool met = Report("PlayerPeakMemory", extra, "MiB beyond the samples", AllowedExtraMiB);
    met = Report("PlayerOpen", open / load, "x LoadWaveFile", AllowedOpenRatio) && met;
    return met ? 0 : 1;
}
