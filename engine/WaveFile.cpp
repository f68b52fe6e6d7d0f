#include "WaveFile.h"

#include <limits>

#include "LittleEndian.h"
#include "RiffFile.h"
#include "System.h"

namespace {

constexpr std::size_t FormatRecordBytes = 16;  // PCMWAVEFORMAT
constexpr std::uint16_t PcmFormatTag = 1;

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

bool SaveAtomically(const std::filesystem::path &FileName, const std::uint8_t *Data,
                    std::int32_t DataSize, std::int32_t SampleRate, std::int32_t Channels,
                    std::int32_t BitsPerSample)
{
    const std::filesystem::path target = ResolvedTarget(FileName);
    TRiffFile file;
    std::filesystem::path temporary;
    if (!file.CreateBeside(target, temporary))
        return false;
    bool written = WriteWaveForm(file, Data, DataSize, SampleRate, Channels, BitsPerSample)
                && file.Sync();
    written = file.Close() && written;
    if (!written || !ReplaceAtomically(temporary, target)) {
        RemoveFile(temporary);
        return false;
    }
    return true;
}

} // namespace

bool LoadWaveFile(const std::filesystem::path &FileName, std::unique_ptr<std::uint8_t[]> &Data,
                  std::int32_t &DataSize, std::int32_t &SampleRate, std::int32_t &Channels,
                  std::int32_t &BitsPerSample)
{
    TRiffFile file;
    if (!file.OpenRead(FileName))
        return false;  // missing, not a regular file, or not ours to read

    TChunkInfo form;
    form.FormType = FourCC("WAVE");
    if (!file.DescendRiff(form))
        return false;  // no RIFF form of type "WAVE" among the top-level chunks

    TChunkInfo format;
    format.Id = FourCC("fmt ");
    if (!file.DescendChunk(format, form))
        return false;  // no "fmt " chunk in the form
    // Sixteen bytes whatever the chunk declares: a shorter chunk is read on into what follows.
    std::uint8_t bytes[FormatRecordBytes];
    if (file.Read(bytes, sizeof bytes) != std::int64_t(sizeof bytes))
        return false;  // fewer than 16 bytes left at the start of the "fmt " chunk's data
    if (!file.Ascend(format))
        return false;  // the "fmt " chunk's declared end lies beyond the end of the file
    const TFormatRecord record = DecodeFormatRecord(bytes);
    if (record.FormatTag != PcmFormatTag)
        return false;  // not PCM: floating point, extensible, compressed
    if (record.Channels != 1 && record.Channels != 2)
        return false;  // neither mono nor stereo
    if (record.BitsPerSample != 8 && record.BitsPerSample != 16)
        return false;  // neither 8 nor 16 bits per sample

    TChunkInfo data;
    data.Id = FourCC("data");
    if (!file.DescendChunk(data, form))
        return false;  // no "data" chunk after the "fmt " chunk
    if (data.Size == 0)
        return false;  // the first "data" chunk after "fmt " is empty
    if (data.Size > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return false;  // 2 GiB or more: DataSize could not hold it
    if (file.FileSize() - data.DataOffset < data.Size)
        return false;  // cut off: refused before taking a block for bytes that are not there

    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(data.Size);
    AskForHugePages(block.get(), data.Size);
    if (file.Read(block.get(), data.Size) != std::int64_t(data.Size))
        return false;  // a read error, or the file shrank since it was opened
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
