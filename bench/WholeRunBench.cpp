#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Distortion.h"
#include "WaveFile.h"

// A whole run as the program makes it, one process that loads a 10-minute recording,
// distorts it and saves the result synced, beside what the system's own tools take for the
// same bytes: cat of the recording, cp of a file of the output's size and sync of the copy.
// Each round times both, back to back and in alternating order, so that a change in the
// machine's load falls on both alike; the median of the rounds' ratios is held against the
// target.

extern char **environ;

namespace {

constexpr std::int32_t RecordingBytes = 600 * 44100 * 4;  // 10 minutes of 16-bit stereo
constexpr std::uint32_t HeaderBytes = 44;
constexpr int Rounds = 11;
constexpr double Target = 1.5;

const char *const PitchNames[] = {"pmHigher", "pmNormal", "pmLower"};
const char *const SpeedNames[] = {"smSlower", "smNormal", "smFaster"};

std::int32_t OutSizeOf(int Speed)
{
    return Speed == smSlower ? 2 * RecordingBytes
         : Speed == smFaster ? RecordingBytes / 2
                             : RecordingBytes;
}

// What SaveWaveFile writes for that output: header, samples and pad byte.
std::uint64_t WaveFileBytes(int Speed)
{
    const auto size = std::uint64_t(OutSizeOf(Speed));
    return HeaderBytes + size + (size & 1u);
}

// The whole run in the child process: what the program does between a double-click on the
// file and the message that the new one is saved.
int OneRun(const char *Source, int Pitch, int Speed, const char *Target)
{
    TWaveData wave;
    if (!LoadWaveFile(Source, wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                      wave.BitsPerSample))
        return 1;
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    DistortWave(wave, TPitchMode(Pitch), TSpeedMode(Speed), out, outSize);
    return SaveWaveFile(Target, out.get(), outSize, wave.SampleRate, wave.Channels,
                        wave.BitsPerSample) ? 0 : 1;
}

void PutU32(std::string &Bytes, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes.push_back(char(Value >> (8 * i)));
}

// Writes `Bytes` of varied content (a header first when given), synced, so that no
// write-back of the set-up is left to fall into a timed step.
bool WriteFile(const std::filesystem::path &Path, const std::string &Header, std::uint64_t Bytes)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::vector<std::uint32_t> piece(1 << 18);
    std::uint32_t state = 12345;
    bool ok = ::write(fd, Header.data(), Header.size()) == ssize_t(Header.size());
    for (std::uint64_t done = Header.size(); ok && done < Bytes;) {
        for (std::uint32_t &word : piece)
            word = state = state * 1664525u + 1013904223u;
        const std::size_t count =
            std::size_t(std::min<std::uint64_t>(Bytes - done, piece.size() * 4));
        ok = ::write(fd, piece.data(), count) == ssize_t(count);
        done += count;
    }
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

std::string RecordingHeader()
{
    std::string header = "RIFF";
    PutU32(header, 36 + RecordingBytes);
    header += "WAVEfmt ";
    PutU32(header, 16);
    for (std::uint32_t field : {0x00020001u, 44100u, 44100u * 4, 0x00100004u})
        PutU32(header, field);
    header += "data";
    PutU32(header, RecordingBytes);
    return header;
}

// Starts a program and waits for it; false when it could not start or did not succeed.
bool Run(const std::vector<std::string> &Arguments, const char *Output = nullptr)
{
    std::vector<char *> argv;
    for (const std::string &argument : Arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (Output)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, Output, O_WRONLY, 0);
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct TFolder {
    std::filesystem::path Path;
    std::filesystem::path Recording;     // the 10-minute file that both sides read
    std::filesystem::path Sized[3];      // per speed: a file of the output's size, for cp
    std::filesystem::path RunTarget;     // what the whole run saves
    std::filesystem::path CopyTarget;    // what cp writes
};

bool Prepare(TFolder &Folder)
{
    Folder.Path = std::filesystem::temp_directory_path()
                / ("knautscher-wholerun-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder.Path);
    Folder.Recording = Folder.Path / "recording.wav";
    Folder.RunTarget = Folder.Path / "run.wav";
    Folder.CopyTarget = Folder.Path / "copy.wav";
    bool ok = WriteFile(Folder.Recording, RecordingHeader(), HeaderBytes + RecordingBytes);
    for (int speed = 0; speed < 3; ++speed) {
        Folder.Sized[speed] = Folder.Path / ("sized-" + std::to_string(speed) + ".wav");
        ok = ok && WriteFile(Folder.Sized[speed], std::string(), WaveFileBytes(speed));
    }
    return ok;
}

struct TMeasured {
    std::string Name;
    double RunSeconds = 0;    // medians over the rounds
    double ToolSeconds = 0;
    double Ratio = 0;         // median of the rounds' ratios
    bool Ok = true;
};

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t half = Values.size() / 2;
    return Values.size() % 2 ? Values[half] : (Values[half - 1] + Values[half]) / 2;
}

template <typename TStep>
double Seconds(TStep &&Step, bool &Ok)
{
    const auto start = std::chrono::steady_clock::now();
    Ok = Step() && Ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TMeasured Measure(const std::string &Self, const TFolder &Folder, int Pitch, int Speed)
{
    TMeasured measured;
    measured.Name = std::string("WholeRun/") + PitchNames[Pitch] + "/" + SpeedNames[Speed];
    const auto wholeRun = [&] {
        return Run({Self, "--run", Folder.Recording, std::to_string(Pitch),
                    std::to_string(Speed), Folder.RunTarget});
    };
    const auto tools = [&] {
        return Run({"cat", Folder.Recording}, "/dev/null")
            && Run({"cp", "--reflink=never", Folder.Sized[Speed], Folder.CopyTarget})
            && Run({"sync", Folder.CopyTarget});
    };
    // One untimed round, so that both sides find the same files in the cache.
    measured.Ok = wholeRun() && tools();
    std::vector<double> runs, copies, ratios;
    for (int round = 0; round < Rounds && measured.Ok; ++round) {
        double run = 0, copy = 0;
        if (round % 2 == 0) {
            run = Seconds(wholeRun, measured.Ok);
            copy = Seconds(tools, measured.Ok);
        } else {
            copy = Seconds(tools, measured.Ok);
            run = Seconds(wholeRun, measured.Ok);
        }
        runs.push_back(run);
        copies.push_back(copy);
        ratios.push_back(run / copy);
    }
    if (!measured.Ok)
        return measured;
    measured.RunSeconds = Median(runs);
    measured.ToolSeconds = Median(copies);
    measured.Ratio = Median(ratios);
    return measured;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--run") == 0)
        return OneRun(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);

    const std::string self = std::filesystem::canonical("/proc/self/exe");
    TFolder folder;
    bool ok = Prepare(folder);
    std::vector<TMeasured> results;
    std::printf("Whole run (load + distort + save) of a 10-minute 16-bit stereo recording,\n"
                "beside cat + cp + sync of the same bytes; medians of %d rounds:\n",
                Rounds);
    for (int speed = 0; speed < 3 && ok; ++speed) {
        for (int pitch = 0; pitch < 3 && ok; ++pitch) {
            results.push_back(Measure(self, folder, pitch, speed));
            const TMeasured &m = results.back();
            ok = m.Ok;
            if (ok)
                std::printf("%-44s %7.0f ms  cat + cp + sync %7.0f ms\n", m.Name.c_str(),
                            m.RunSeconds * 1e3, m.ToolSeconds * 1e3);
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder.Path, ignored);
    if (!ok) {
        std::printf("a whole run or one of the tools failed in %s\n", folder.Path.c_str());
        return 1;
    }

    std::printf("\nWhole run beside cat + cp + sync of the same bytes:\n");
    bool met = true;
    for (const TMeasured &m : results) {
        const bool within = m.Ratio <= Target;
        std::printf("%-44s %5.2f x %-28s (at most %.1f)%s\n", m.Name.c_str(), m.Ratio,
                    "cat + cp + sync", Target, within ? "" : "  MISSED");
        met = met && within;
    }
    return met ? 0 : 1;
}
