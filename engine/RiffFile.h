#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "System.h"

/// Makes a chunk code from its four characters, byte for byte (case is kept).
constexpr std::uint32_t fourCC(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8
         | std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

/// One chunk of a RIFF file: what the caller sets (`id`, `size`, `formType`) and where the
/// file layer found or created it.
struct TChunkInfo {
    /// The chunk code; "RIFF" for a form.
    std::uint32_t id = 0;
    /// The declared size of the data, without the header and the pad byte.
    std::uint32_t size = 0;
    /// The form type of a "RIFF" chunk.
    std::uint32_t formType = 0;
    /// The file position of the data (of the form type, for a form).
    std::uint64_t dataOffset = 0;
};

/// A RIFF file opened for reading or for writing, with a current position.
///
/// Positions and chunk ends are 64-bit, so no declared size can wrap a position back into the
/// file. A chunk is found only when its whole header (with the form type, for a form) lies
/// before its parent's declared end and before the end of the file. Every call reports
/// failure by its result; nothing throws. The file is closed by `close` or the destructor.
class TRiffFile {
public:
    TRiffFile() = default;
    TRiffFile(const TRiffFile &) = delete;
    TRiffFile &operator=(const TRiffFile &) = delete;
    ~TRiffFile();

    /// Opens an existing regular file for reading, positioned at its start.
    bool openRead(const std::filesystem::path &fileName);
    /// Creates a new file for writing beside `target`, as `TSystemFile::createBeside` does,
    /// and gives its name back in `name`.
    bool createBeside(const std::filesystem::path &target, std::filesystem::path &name);

    /// Finds, from the current position to the end of the file, the first top-level "RIFF"
    /// chunk whose form type is `form.formType`, skipping every other chunk by its declared
    /// size. On success `form` is filled in and the position is just after the form type.
    bool descendRiff(TChunkInfo &form);
    /// Finds, from the current position to the end of `parent`, the first chunk with the id
    /// `chunk.id`. On success `chunk` is filled in and the position is at its data.
    bool descendChunk(TChunkInfo &chunk, const TChunkInfo &parent);
    /// Leaves a chunk. Reading: moves to its declared end, past the pad byte; fails when that
    /// lies beyond the end of the file. Writing: fails unless exactly the declared size was
    /// written into it (sizes are declared up front, never patched); adds the pad byte after
    /// odd data.
    bool ascend(const TChunkInfo &chunk);
    /// Writes the header of a new chunk ("RIFF", size and form type when `riff` is set; id
    /// and size otherwise) at the current position.
    bool createChunk(TChunkInfo &chunk, bool riff);

    /// Reads up to `count` bytes; returns how many were read, fewer at the end of the file,
    /// -1 on error.
    std::int64_t read(void *buffer, std::size_t count);
    /// Writes `count` bytes; returns how many were written before an error.
    std::int64_t write(const void *buffer, std::size_t count);

    /// The size of the file when it was opened for reading.
    std::uint64_t fileSize() const { return m_file.size(); }
    /// Writes out what is buffered and waits until the file's contents are on the disk.
    bool sync();
    /// Closes the file; false when pending data could not be written or closing failed.
    bool close();

private:
    bool readAt(std::uint64_t offset, void *buffer, std::size_t count);
    bool findChunk(TChunkInfo &chunk, std::uint64_t end, bool riff);
    bool flush();

    TSystemFile m_file;
    bool m_open = false;
    bool m_writing = false;
    std::uint64_t m_position = 0;
    // Small header writes are gathered here so that a file's header costs one system call.
    std::uint8_t m_pending[64] = {};
    std::size_t m_pendingCount = 0;
    std::uint64_t m_pendingOffset = 0;
};
