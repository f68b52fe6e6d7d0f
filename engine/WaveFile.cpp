#include "WaveFile.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RiffFile.h"

namespace {

constexpr std::size_t FormatRecordBytes = 16;  // PCMWAVEFORMAT
constexpr std::uint16_t PcmFormatTag = 1;

std::uint16_t LittleEndian16(const std::uint8_t *Bytes)
{
    return std::uint16_t(Bytes[0] | Bytes[1] << 8);
}

std::uint32_t LittleEndian32(const std::uint8_t *Bytes)
{
    return std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8
         | std::uint32_t(Bytes[2]) << 16 | std::uint32_t(Bytes[3]) << 24;
}

void PutLittleEndian16(std::uint8_t *Bytes, std::uint16_t Value)
{
    Bytes[0] = std::uint8_t(Value);
    Bytes[1] = std::uint8_t(Value >> 8);
}

void PutLittleEndian32(std::uint8_t *Bytes, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[i] = std::uint8_t(Value >> (8 * i));
}

struct TFormatRecord {
    std::uint16_t FormatTag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint16_t BitsPerSample = 0;
};

TFormatRecord DecodeFormatRecord(const std::uint8_t *Bytes)
{
    // The byte rate (offset 8) and the block align (offset 12) are never looked at.
    TFormatRecord record;
    record.FormatTag = LittleEndian16(Bytes);
    record.Channels = LittleEndian16(Bytes + 2);
    record.SampleRate = LittleEndian32(Bytes + 4);
    record.BitsPerSample = LittleEndian16(Bytes + 14);
    return record;
}

bool IsAcceptedFormat(const TFormatRecord &Record)
{
    if (Record.FormatTag != PcmFormatTag)
        return false;
    if (Record.Channels != 1 && Record.Channels != 2)
        return false;
    return Record.BitsPerSample == 8 || Record.BitsPerSample == 16;
}

// Byte rate and block align as 32-bit products that keep their low bits, divided with
// truncation toward zero: formed unsigned so that no overflow is undefined.
void EncodeFormatRecord(std::uint8_t *Bytes, std::int32_t SampleRate, std::int32_t Channels,
                        std::int32_t BitsPerSample)
{
    const std::uint32_t rateProduct =
        std::uint32_t(SampleRate) * std::uint32_t(Channels) * std::uint32_t(BitsPerSample);
    const std::uint32_t frameProduct = std::uint32_t(Channels) * std::uint32_t(BitsPerSample);
    const std::int32_t byteRate = std::int32_t(rateProduct) / 8;
    const std::int32_t blockAlign = std::int32_t(frameProduct) / 8;

    PutLittleEndian16(Bytes, PcmFormatTag);
    PutLittleEndian16(Bytes + 2, std::uint16_t(Channels));
    PutLittleEndian32(Bytes + 4, std::uint32_t(SampleRate));
    PutLittleEndian32(Bytes + 8, std::uint32_t(byteRate));
    PutLittleEndian16(Bytes + 12, std::uint16_t(blockAlign));
    PutLittleEndian16(Bytes + 14, std::uint16_t(BitsPerSample));
}

bool WriteWaveForm(TRiffFile &File, const std::uint8_t *Data, std::int32_t DataSize,
                   std::int32_t SampleRate, std::int32_t Channels, std::int32_t BitsPerSample)
{
    const std::uint32_t pad = std::uint32_t(DataSize) & 1u;
    TChunkInfo form;
    form.FormType = FourCC("WAVE");
    // "WAVE" + fmt chunk + data chunk header: the final size, so the form is never patched.
    form.Size = 4 + (8 + FormatRecordBytes) + 8 + std::uint32_t(DataSize) + pad;
    if (!File.CreateChunk(form, true))
        return false;

    TChunkInfo format;
    format.Id = FourCC("fmt ");
    format.Size = FormatRecordBytes;
    if (!File.CreateChunk(format, false))
        return false;
    std::uint8_t record[FormatRecordBytes];
    EncodeFormatRecord(record, SampleRate, Channels, BitsPerSample);
    if (File.Write(record, sizeof record) != std::int64_t(sizeof record))
        return false;
    if (!File.Ascend(format))
        return false;

    TChunkInfo data;
    data.Id = FourCC("data");
    data.Size = std::uint32_t(DataSize);
    if (!File.CreateChunk(data, false))
        return false;
    if (DataSize > 0 && File.Write(Data, std::size_t(DataSize)) != DataSize)
        return false;
    if (!File.Ascend(data))
        return false;
    return File.Ascend(form);
}

std::filesystem::path ResolvedTarget(const std::filesystem::path &FileName)
{
    // Saving through a symbolic link replaces the file it points to and keeps the link.
    std::error_code error;
    if (std::filesystem::is_symlink(FileName, error)) {
        std::filesystem::path target = std::filesystem::canonical(FileName, error);
        if (!error)
            return target;
    }
    return FileName;
}

std::filesystem::path TemporaryName(const std::filesystem::path &Folder, unsigned Attempt)
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto mix = (std::uint64_t(ticks) ^ std::uint64_t(::getpid()) << 20
                      ^ std::uint64_t(Attempt) << 40) * 0x9E3779B97F4A7C15ull >> 16;
    char name[40];
    std::snprintf(name, sizeof name, ".knautscher-%012llx.tmp",
                  static_cast<unsigned long long>(mix & 0xFFFFFFFFFFFFull));
    return Folder / name;
}

bool CreateTemporaryFile(TRiffFile &File, const std::filesystem::path &Folder, unsigned Mode,
                         std::filesystem::path &Name)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        Name = TemporaryName(Folder, attempt);
        if (File.CreateNew(Name, Mode))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void SyncFolder(const std::filesystem::path &Folder)
{
    // The rename has happened; making it durable is all that is left, so a failure here
    // cannot undo the save and is not reported.
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool SaveAtomically(const std::filesystem::path &FileName, const std::uint8_t *Data,
                    std::int32_t DataSize, std::int32_t SampleRate, std::int32_t Channels,
                    std::int32_t BitsPerSample)
{
    const std::filesystem::path target = ResolvedTarget(FileName);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    // A replaced file keeps its permissions; a new one gets the usual ones under the umask.
    unsigned mode = 0666;
    bool keepMode = false;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        // Replacing goes through the folder, so it would pass over a file's own protection.
        if (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0)
            return false;
        mode = existing.st_mode & 07777;
        keepMode = true;
    }

    TRiffFile file;
    std::filesystem::path temporary;
    if (!CreateTemporaryFile(file, folder, keepMode ? 0600 : mode, temporary))
        return false;
    bool written = (!keepMode || ::chmod(temporary.c_str(), mode) == 0)
                && WriteWaveForm(file, Data, DataSize, SampleRate, Channels, BitsPerSample)
                && file.Sync();
    written = file.Close() && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace

bool LoadWaveFile(const std::filesystem::path &FileName, std::unique_ptr<std::uint8_t[]> &Data,
                  std::int32_t &DataSize, std::int32_t &SampleRate, std::int32_t &Channels,
                  std::int32_t &BitsPerSample)
{
    TRiffFile file;
    if (!file.OpenRead(FileName))
        return false;

    TChunkInfo form;
    form.FormType = FourCC("WAVE");
    if (!file.DescendRiff(form))
        return false;

    TChunkInfo format;
    format.Id = FourCC("fmt ");
    if (!file.DescendChunk(format, form))
        return false;
    // Sixteen bytes whatever the chunk declares: a shorter chunk is read on into what follows.
    std::uint8_t bytes[FormatRecordBytes];
    if (file.Read(bytes, sizeof bytes) != std::int64_t(sizeof bytes))
        return false;
    if (!file.Ascend(format))
        return false;
    const TFormatRecord record = DecodeFormatRecord(bytes);
    if (!IsAcceptedFormat(record))
        return false;

    TChunkInfo data;
    data.Id = FourCC("data");
    if (!file.DescendChunk(data, form))
        return false;
    if (data.Size == 0)
        return false;
    if (data.Size > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return false;  // DataSize could not hold it
    if (file.FileSize() - data.DataOffset < data.Size)
        return false;  // cut off: refused before taking a block for bytes that are not there

    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(data.Size);
    if (file.Read(block.get(), data.Size) != std::int64_t(data.Size))
        return false;
    file.Close();

    Data = std::move(block);
    DataSize = std::int32_t(data.Size);
    SampleRate = std::int32_t(record.SampleRate);
    Channels = record.Channels;
    BitsPerSample = record.BitsPerSample;
    return true;
}

bool SaveWaveFile(const std::filesystem::path &FileName, const std::uint8_t *Data,
                  std::int32_t DataSize, std::int32_t SampleRate, std::int32_t Channels,
                  std::int32_t BitsPerSample)
{
    if (DataSize < 0 || (DataSize > 0 && Data == nullptr))
        return false;
    try {
        return SaveAtomically(FileName, Data, DataSize, SampleRate, Channels, BitsPerSample);
    } catch (...) {
        return false;  // only path handling can throw (out of memory); nothing was replaced
    }
}
