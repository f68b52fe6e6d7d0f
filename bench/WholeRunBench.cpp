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

#include "BenchModes.h"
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

// What SaveWaveFile writes for that output: header, samples and pad byte.
std::uint64_t waveFileBytes(int speed)
{
    const auto size = std::uint64_t(outSizeOf(speed, RecordingBytes));
    return HeaderBytes + size + (size & 1u);
}

// The whole run in the child process: what the program does between a double-click on the
// file and the message that the new one is saved.
int oneRun(const char *source, int pitch, int speed, const char *target)
{
    TWaveData wave;
    if (!LoadWaveFile(source, wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                      wave.BitsPerSample))
        return 1;
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    DistortWave(wave, TPitchMode(pitch), TSpeedMode(speed), out, outSize);
    return SaveWaveFile(target, out.get(), outSize, wave.SampleRate, wave.Channels,
                        wave.BitsPerSample) ? 0 : 1;
}

void putU32(std::string &bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(value >> (8 * i)));
}

// Writes `bytes` of varied content (a header first when given), synced, so that no
// write-back of the set-up is left to fall into a timed step.
bool writeFile(const std::filesystem::path &path, const std::string &header, std::uint64_t bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::vector<std::uint32_t> piece(1 << 18);
    std::uint32_t state = 12345;
    bool ok = ::write(fd, header.data(), header.size()) == ssize_t(header.size());
    for (std::uint64_t done = header.size(); ok && done < bytes;) {
        for (std::uint32_t &word : piece)
            word = state = state * 1664525u + 1013904223u;
        const std::size_t count =
            std::size_t(std::min<std::uint64_t>(bytes - done, piece.size() * 4));
        ok = ::write(fd, piece.data(), count) == ssize_t(count);
        done += count;
    }
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

std::string recordingHeader()
{
    std::string header = "RIFF";
    putU32(header, 36 + RecordingBytes);
    header += "WAVEfmt ";
    putU32(header, 16);
    for (std::uint32_t field : {0x00020001u, 44100u, 44100u * 4, 0x00100004u})
        putU32(header, field);
    header += "data";
    putU32(header, RecordingBytes);
    return header;
}

// Starts a program and waits for it; false when it could not start or did not succeed.
bool runProgram(const std::vector<std::string> &arguments, const char *output = nullptr)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY, 0);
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
    std::filesystem::path path;
    std::filesystem::path recording;     // the 10-minute file that both sides read
    std::filesystem::path sized[3];      // per speed: a file of the output's size, for cp
    std::filesystem::path runTarget;     // what the whole run saves
    std::filesystem::path copyTarget;    // what cp writes
};

bool prepare(TFolder &folder)
{
    folder.path = std::filesystem::temp_directory_path()
                / ("knautscher-wholerun-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder.path);
    folder.recording = folder.path / "recording.wav";
    folder.runTarget = folder.path / "run.wav";
    folder.copyTarget = folder.path / "copy.wav";
    bool ok = writeFile(folder.recording, recordingHeader(), HeaderBytes + RecordingBytes);
    for (int speed = 0; speed < 3; ++speed) {
        folder.sized[speed] = folder.path / ("sized-" + std::to_string(speed) + ".wav");
        ok = ok && writeFile(folder.sized[speed], std::string(), waveFileBytes(speed));
    }
    return ok;
}

struct TMeasured {
    std::string name;
    double runSeconds = 0;    // medians over the rounds
    double toolSeconds = 0;
    double ratio = 0;         // median of the rounds' ratios
    bool ok = true;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

template <typename TStep>
double seconds(TStep &&step, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = step() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TMeasured measure(const std::string &self, const TFolder &folder, int pitch, int speed)
{
    TMeasured measured;
    measured.name = modeName("WholeRun", pitch, speed);
    const auto wholeRun = [&] {
        return runProgram({self, "--run", folder.recording, std::to_string(pitch),
                    std::to_string(speed), folder.runTarget});
    };
    const auto tools = [&] {
        return runProgram({"cat", folder.recording}, "/dev/null")
            && runProgram({"cp", "--reflink=never", folder.sized[speed], folder.copyTarget})
            && runProgram({"sync", folder.copyTarget});
    };
    // One untimed round, so that both sides find the same files in the cache.
    measured.ok = wholeRun() && tools();
    std::vector<double> runs, copies, ratios;
    for (int round = 0; round < Rounds && measured.ok; ++round) {
        double run = 0, copy = 0;
        if (round % 2 == 0) {
            run = seconds(wholeRun, measured.ok);
            copy = seconds(tools, measured.ok);
        } else {
            copy = seconds(tools, measured.ok);
            run = seconds(wholeRun, measured.ok);
        }
        runs.push_back(run);
        copies.push_back(copy);
        ratios.push_back(run / copy);
    }
    if (!measured.ok)
        return measured;
    measured.runSeconds = median(runs);
    measured.toolSeconds = median(copies);
    measured.ratio = median(ratios);
    return measured;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--run") == 0)
        return oneRun(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);

    const std::string self = std::filesystem::canonical("/proc/self/exe");
    TFolder folder;
    bool ok = prepare(folder);
    std::vector<TMeasured> results;
    std::printf("Whole run (load + distort + save) of a 10-minute 16-bit stereo recording,\n"
                "beside cat + cp + sync of the same bytes; medians of %d rounds:\n",
                Rounds);
    for (int speed = 0; speed < 3 && ok; ++speed) {
        for (int pitch = 0; pitch < 3 && ok; ++pitch) {
            results.push_back(measure(self, folder, pitch, speed));
            const TMeasured &m = results.back();
            ok = m.ok;
            if (ok)
                std::printf("%-44s %7.0f ms  cat + cp + sync %7.0f ms\n", m.name.c_str(),
                            m.runSeconds * 1e3, m.toolSeconds * 1e3);
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder.path, ignored);
    if (!ok) {
        std::printf("a whole run or one of the tools failed in %s\n", folder.path.c_str());
        return 1;
    }

    std::printf("\nWhole run beside cat + cp + sync of the same bytes:\n");
    bool met = true;
    for (const TMeasured &m : results) {
        const bool within = m.ratio <= Target;
        std::printf("%-44s %5.2f x %-28s (at most %.1f)%s\n", m.name.c_str(), m.ratio,
                    "cat + cp + sync", Target, within ? "" : "  MISSED");
        met = met && within;
    }
    return met ? 0 : 1;
}
