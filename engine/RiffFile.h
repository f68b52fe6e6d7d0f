#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "System.h"

/// Makes a chunk code from its four characters, byte for byte (case is kept).
constexpr std::uint32_t FourCC(const char (&Text)[5])
{
    return std::uint32_t(std::uint8_t(Text[0])) | std::uint32_t(std::uint8_t(Text[1])) << 8
         | std::uint32_t(std::uint8_t(Text[2])) << 16 | std::uint32_t(std::uint8_t(Text[3])) << 24;
}

/// One chunk of a RIFF file: what the caller sets (`Id`, `Size`, `FormType`) and where the
/// file layer found or created it.
struct TChunkInfo {
    /// The chunk code; "RIFF" for a form.
    std::uint32_t Id = 0;
    /// The declared size of the data, without the header and the pad byte.
    std::uint32_t Size = 0;
    /// The form type of a "RIFF" chunk.
    std::uint32_t FormType = 0;
    /// The file position of the data (of the form type, for a form).
    std::uint64_t DataOffset = 0;
};

/// A RIFF file opened for reading or for writing, with a current position.
///
/// Positions and chunk ends are 64-bit, so no declared size can wrap a position back into the
/// file. A chunk is found only when its whole header (with the form type, for a form) lies
/// before its parent's declared end and before the end of the file. Every call reports
/// failure by its result; nothing throws. The file is closed by `Close` or the destructor.
class TRiffFile {
public:
    TRiffFile() = default;
    TRiffFile(const TRiffFile &) = delete;
    TRiffFile &operator=(const TRiffFile &) = delete;
    ~TRiffFile();

    /// Opens an existing regular file for reading, positioned at its start.
    bool OpenRead(const std::filesystem::path &FileName);
    /// Creates a new file for writing beside `Target`, as `TSystemFile::CreateBeside` does,
    /// and gives its name back in `Name`.
    bool CreateBeside(const std::filesystem::path &Target, std::filesystem::path &Name);

    /// Finds, from the current position to the end of the file, the first top-level "RIFF"
    /// chunk whose form type is `Form.FormType`, skipping every other chunk by its declared
    /// size. On success `Form` is filled in and the position is just after the form type.
    bool DescendRiff(TChunkInfo &Form);
    /// Finds, from the current position to the end of `Parent`, the first chunk with the id
    /// `Chunk.Id`. On success `Chunk` is filled in and the position is at its data.
    bool DescendChunk(TChunkInfo &Chunk, const TChunkInfo &Parent);
    /// Leaves a chunk. Reading: moves to its declared end, past the pad byte; fails when that
    /// lies beyond the end of the file. Writing: fails unless exactly the declared size was
    /// written into it (sizes are declared up front, never patched); adds the pad byte after
    /// odd data.
    bool Ascend(const TChunkInfo &Chunk);
    /// Writes the header of a new chunk ("RIFF", size and form type when `Riff` is set; id
    /// and size otherwise) at the current position.
    bool CreateChunk(TChunkInfo &Chunk, bool Riff);

    /// Reads up to `Count` bytes; returns how many were read, fewer at the end of the file,
    /// -1 on error.
    std::int64_t Read(void *Buffer, std::size_t Count);
    /// Writes `Count` bytes; returns how many were written before an error.
    std::int64_t Write(const void *Buffer, std::size_t Count);

    /// The size of the file when it was opened for reading.
    std::uint64_t FileSize() const { return m_file.Size(); }
    /// Writes out what is buffered and waits until the file's contents are on the disk.
    bool Sync();
    /// Closes the file; false when pending data could not be written or closing failed.
    bool Close();

private:
    bool ReadAt(std::uint64_t Offset, void *Buffer, std::size_t Count);
    bool FindChunk(TChunkInfo &Chunk, std::uint64_t End, bool Riff);
    bool Flush();

    TSystemFile m_file;
    bool m_open = false;
    bool m_writing = false;
    std::uint64_t m_position = 0;
    // Small header writes are gathered here so that a file's header costs one system call.
    std::uint8_t m_pending[64] = {};
    std::size_t m_pendingCount = 0;
    std::uint64_t m_pendingOffset = 0;
};
