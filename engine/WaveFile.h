#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

/// The recording in memory: the bytes of a PCM WAV file's "data" chunk, unchanged, and the
/// format they are in. `DataSize` 0 means that nothing is loaded.
struct TWaveData {
    /// One block of `DataSize` bytes, taken with new[]; none while nothing is loaded.
    std::unique_ptr<std::uint8_t[]> Data;
    /// The number of bytes in `Data`; 0 exactly when nothing is loaded.
    std::int32_t DataSize = 0;
    /// The file's channel count: 1 or 2.
    std::int32_t Channels = 0;
    /// The file's bits per sample: 8 or 16.
    std::int32_t BitsPerSample = 0;
    /// Frames per second: the file's 32 bits, unchanged and not tested.
    std::int32_t SampleRate = 0;
};

/// Reads the "data" chunk of a RIFF WAVE file with PCM samples (format tag 1, one or two
/// channels, 8 or 16 bits) into a new block.
///
/// Accepts the first "WAVE" form among the file's top-level chunks, its first "fmt " chunk
/// (read as 16 bytes whatever size it declares) and the first non-empty "data" chunk after
/// it. Refuses, returning false, anything else: no such form or chunks, another format,
/// a "data" chunk that declares 0 or 2^31 bytes or more, or a file shorter than it declares.
/// On success the old block in `Data` is released and all five outputs are written; on
/// refusal none of them changes. Throws std::bad_alloc, with nothing changed, when the block
/// cannot be had.
bool LoadWaveFile(const std::filesystem::path &FileName, std::unique_ptr<std::uint8_t[]> &Data,
                  std::int32_t &DataSize, std::int32_t &SampleRate, std::int32_t &Channels,
                  std::int32_t &BitsPerSample);

/// Writes `DataSize` bytes of `Data` as a PCM WAV file: a 44-byte header ("RIFF" form,
/// 16-byte "fmt " chunk, "data" chunk header), the bytes, and a zero pad byte when
/// `DataSize` is odd.
///
/// The file is written to a temporary file beside the target, synced, and renamed over the
/// target only when every step succeeded. An existing target must be a regular file that may
/// be written; it keeps its permissions (a new file gets the usual ones under the umask), and
/// a symbolic link keeps pointing to the replaced file. Returns false when any step fails;
/// the target is then left as it was and no temporary file remains. Throws nothing.
bool SaveWaveFile(const std::filesystem::path &FileName, const std::uint8_t *Data,
                  std::int32_t DataSize, std::int32_t SampleRate, std::int32_t Channels,
                  std::int32_t BitsPerSample);
