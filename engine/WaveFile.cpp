#include "WaveFile.h"

#include <limits>

#include "LittleEndian.h"
#include "RiffFile.h"
#include "System.h"

namespace {

constexpr std::size_t FormatRecordBytes = 16;  // PCMWAVEFORMAT
constexpr std::uint16_t PcmFormatTag = 1;

struct TFormatRecord {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

TFormatRecord decodeFormatRecord(const std::uint8_t *bytes)
{
    // The byte rate (offset 8) and the block align (offset 12) are never looked at.
    TFormatRecord record;
    record.formatTag = littleEndian16(bytes);
    record.channels = littleEndian16(bytes + 2);
    record.sampleRate = littleEndian32(bytes + 4);
    record.bitsPerSample = littleEndian16(bytes + 14);
    return record;
}

// Byte rate and block align as 32-bit products that keep their low bits, divided with
// truncation toward zero: formed unsigned so that no overflow is undefined.
void encodeFormatRecord(std::uint8_t *bytes, std::int32_t sampleRate, std::int32_t channels,
                        std::int32_t bitsPerSample)
{
    const std::uint32_t rateProduct =
        std::uint32_t(sampleRate) * std::uint32_t(channels) * std::uint32_t(bitsPerSample);
    const std::uint32_t frameProduct = std::uint32_t(channels) * std::uint32_t(bitsPerSample);
    const std::int32_t byteRate = std::int32_t(rateProduct) / 8;
    const std::int32_t blockAlign = std::int32_t(frameProduct) / 8;

    putLittleEndian16(bytes, PcmFormatTag);
    putLittleEndian16(bytes + 2, std::uint16_t(channels));
    putLittleEndian32(bytes + 4, std::uint32_t(sampleRate));
    putLittleEndian32(bytes + 8, std::uint32_t(byteRate));
    putLittleEndian16(bytes + 12, std::uint16_t(blockAlign));
    putLittleEndian16(bytes + 14, std::uint16_t(bitsPerSample));
}

bool writeWaveForm(TRiffFile &file, const std::uint8_t *samples, std::int32_t dataSize,
                   std::int32_t sampleRate, std::int32_t channels, std::int32_t bitsPerSample)
{
    const std::uint32_t pad = std::uint32_t(dataSize) & 1u;
    TChunkInfo form;
    form.formType = fourCC("WAVE");
    // "WAVE" + fmt chunk + data chunk header: the final size, so the form is never patched.
    form.size = 4 + (8 + FormatRecordBytes) + 8 + std::uint32_t(dataSize) + pad;
    if (!file.createChunk(form, true))
        return false;

    TChunkInfo format;
    format.id = fourCC("fmt ");
    format.size = FormatRecordBytes;
    if (!file.createChunk(format, false))
        return false;
    std::uint8_t record[FormatRecordBytes];
    encodeFormatRecord(record, sampleRate, channels, bitsPerSample);
    if (file.write(record, sizeof record) != std::int64_t(sizeof record))
        return false;
    if (!file.ascend(format))
        return false;

    TChunkInfo data;
    data.id = fourCC("data");
    data.size = std::uint32_t(dataSize);
    if (!file.createChunk(data, false))
        return false;
    if (dataSize > 0 && file.write(samples, std::size_t(dataSize)) != dataSize)
        return false;
    if (!file.ascend(data))
        return false;
    return file.ascend(form);
}

std::filesystem::path resolvedTarget(const std::filesystem::path &fileName)
{
    // Saving through a symbolic link replaces the file it points to and keeps the link.
    std::error_code error;
    if (std::filesystem::is_symlink(fileName, error)) {
        std::filesystem::path target = std::filesystem::canonical(fileName, error);
        if (!error)
            return target;
    }
    return fileName;
}

bool saveAtomically(const std::filesystem::path &fileName, const std::uint8_t *samples,
                    std::int32_t dataSize, std::int32_t sampleRate, std::int32_t channels,
                    std::int32_t bitsPerSample)
{
    const std::filesystem::path target = resolvedTarget(fileName);
    TRiffFile file;
    std::filesystem::path temporary;
    if (!file.createBeside(target, temporary))
        return false;
    bool written = writeWaveForm(file, samples, dataSize, sampleRate, channels, bitsPerSample)
                && file.sync();
    written = file.close() && written;
    if (!written || !replaceAtomically(temporary, target)) {
        removeFile(temporary);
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
    if (!file.openRead(FileName))
        return false;  // missing, not a regular file, or not ours to read

    TChunkInfo form;
    form.formType = fourCC("WAVE");
    if (!file.descendRiff(form))
        return false;  // no RIFF form of type "WAVE" among the top-level chunks

    TChunkInfo format;
    format.id = fourCC("fmt ");
    if (!file.descendChunk(format, form))
        return false;  // no "fmt " chunk in the form
    // Sixteen bytes whatever the chunk declares: a shorter chunk is read on into what follows.
    std::uint8_t bytes[FormatRecordBytes];
    if (file.read(bytes, sizeof bytes) != std::int64_t(sizeof bytes))
        return false;  // fewer than 16 bytes left at the start of the "fmt " chunk's data
    if (!file.ascend(format))
        return false;  // the "fmt " chunk's declared end lies beyond the end of the file
    const TFormatRecord record = decodeFormatRecord(bytes);
    if (record.formatTag != PcmFormatTag)
        return false;  // not PCM: floating point, extensible, compressed
    if (record.channels != 1 && record.channels != 2)
        return false;  // neither mono nor stereo
    if (record.bitsPerSample != 8 && record.bitsPerSample != 16)
        return false;  // neither 8 nor 16 bits per sample

    TChunkInfo data;
    data.id = fourCC("data");
    if (!file.descendChunk(data, form))
        return false;  // no "data" chunk after the "fmt " chunk
    if (data.size == 0)
        return false;  // the first "data" chunk after "fmt " is empty
    if (data.size > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return false;  // 2 GiB or more: DataSize could not hold it
    if (file.fileSize() - data.dataOffset < data.size)
        return false;  // cut off: refused before taking a block for bytes that are not there

    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(data.size);
    askForHugePages(block.get(), data.size);
    if (file.read(block.get(), data.size) != std::int64_t(data.size))
        return false;  // a read error, or the file shrank since it was opened
    file.close();

    Data = std::move(block);
    DataSize = std::int32_t(data.size);
    SampleRate = std::int32_t(record.sampleRate);
    Channels = record.channels;
    BitsPerSample = record.bitsPerSample;
    return true;
}

bool SaveWaveFile(const std::filesystem::path &FileName, const std::uint8_t *Data,
                  std::int32_t DataSize, std::int32_t SampleRate, std::int32_t Channels,
                  std::int32_t BitsPerSample)
{
    if (DataSize < 0 || (DataSize > 0 && Data == nullptr))
        return false;
    try {
        return saveAtomically(FileName, Data, DataSize, SampleRate, Channels, BitsPerSample);
    } catch (...) {
        return false;  // only path handling can throw (out of memory); nothing was replaced
    }
}
