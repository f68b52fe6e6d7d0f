/*
 * Reads and builds RIFF chunks on top of a system file, with one 64-bit position that all calls
 * share. When reading, the descend calls scan chunk headers from that position and move it only on
 * a match, after which Read takes the data and Ascend steps past the chunk. When writing,
 * CreateChunk emits a header with its final size, Write adds the data and Ascend checks the count,
 * inner chunks before the form around them. Small writes wait in a buffer until a larger write,
 * Sync or Close flushes them.
 */
#include "RiffFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "LittleEndian.h"

namespace {

constexpr std::uint32_t RiffId = FourCC("RIFF");
constexpr std::uint64_t HeaderBytes = 8;    // id + size
constexpr std::uint64_t FormTypeBytes = 4;

// The end of a chunk's data and its pad byte, in 64 bits so that no size wraps around.
std::uint64_t ChunkEnd(const TChunkInfo &Chunk)
{
    // Data of 5 bytes at offset 20 ends at 26, pad byte included.
    return Chunk.DataOffset + Chunk.Size + (Chunk.Size & 1u);
}

} // namespace

TRiffFile::~TRiffFile()
{
    // The result is lost here, so a writer that must know whether its last bytes went out calls
    // Close itself.
    Close();
}

bool TRiffFile::OpenRead(const std::filesystem::path &FileName)
{
    Close();
    if (!m_file.OpenRead(FileName))
        return false;
    m_open = true;
    m_writing = false;
    m_position = 0;
    return true;
}

bool TRiffFile::CreateBeside(const std::filesystem::path &Target, std::filesystem::path &Name)
{
    Close();
    if (!m_file.CreateBeside(Target, Name))
        return false;
    m_open = true;
    m_writing = true;
    m_position = 0;
    m_pendingCount = 0;
    return true;
}

bool TRiffFile::ReadAt(std::uint64_t Offset, void *Buffer, std::size_t Count)
{
    // Comparing with the remaining bytes avoids the sum Offset + Count, which could wrap; the
    // first test keeps the subtraction from going below zero.
    if (Offset > FileSize() || Count > FileSize() - Offset)
        return false;
    const std::uint64_t saved = m_position;
    m_position = Offset;
    const bool complete = Read(Buffer, Count) == std::int64_t(Count);
    // Restored after a failed read too, so a search that finds nothing leaves the position where
    // it was.
    m_position = saved;
    return complete;
}

bool TRiffFile::FindChunk(TChunkInfo &Chunk, std::uint64_t End, bool Riff)
{
    const std::uint64_t headerBytes = HeaderBytes + (Riff ? FormTypeBytes : 0);
    // A parent may declare more than the file holds, and DescendRiff passes the largest value to
    // mean the end of the file.
    End = std::min(End, FileSize());
    std::uint64_t position = m_position;
    // A skipped chunk may end beyond End, so the order is tested before the unsigned subtraction.
    // Each round advances by at least the 8 header bytes, so chunks of size 0 cannot stall the
    // loop.
    while (position <= End && End - position >= headerBytes) {
        std::uint8_t header[HeaderBytes + FormTypeBytes];
        if (!ReadAt(position, header, headerBytes))
            return false;
        TChunkInfo found;
        found.Id = LittleEndian32(header);
        found.Size = LittleEndian32(header + 4);
        found.DataOffset = position + HeaderBytes;
        if (Riff) {
            found.FormType = LittleEndian32(header + 8);
            if (found.Id == RiffId && found.FormType == Chunk.FormType) {
                Chunk = found;
                m_position = found.DataOffset + FormTypeBytes;
                return true;
            }
        } else if (found.Id == Chunk.Id) {
            Chunk = found;
            m_position = found.DataOffset;
            return true;
        }
        position = ChunkEnd(found);
    }
    return false;
}

bool TRiffFile::DescendRiff(TChunkInfo &Form)
{
    if (!m_open || m_writing)
        return false;
    return FindChunk(Form, std::numeric_limits<std::uint64_t>::max(), true);
}

bool TRiffFile::DescendChunk(TChunkInfo &Chunk, const TChunkInfo &Parent)
{
    if (!m_open || m_writing)
        return false;
    // For a form at offset 0 with size 36, DataOffset is 8 and the search ends at 44.
    return FindChunk(Chunk, Parent.DataOffset + Parent.Size, false);
}

bool TRiffFile::Ascend(const TChunkInfo &Chunk)
{
    if (!m_open)
        return false;
    if (!m_writing) {
        const std::uint64_t end = ChunkEnd(Chunk);
        if (end > FileSize())
            return false;
        m_position = end;
        return true;
    }
    if (m_position < Chunk.DataOffset || m_position - Chunk.DataOffset != Chunk.Size)
        return false;
    if (Chunk.Size & 1u) {
        const std::uint8_t pad = 0;
        if (Write(&pad, 1) != 1)
            return false;
    }
    return true;
}

bool TRiffFile::CreateChunk(TChunkInfo &Chunk, bool Riff)
{
    if (!m_open || !m_writing)
        return false;
    std::uint8_t header[HeaderBytes + FormTypeBytes];
    PutLittleEndian32(header, Riff ? RiffId : Chunk.Id);
    PutLittleEndian32(header + 4, Chunk.Size);
    PutLittleEndian32(header + 8, Chunk.FormType);
    const std::size_t count = HeaderBytes + (Riff ? FormTypeBytes : 0);
    if (Write(header, count) != std::int64_t(count))
        return false;
    if (Riff)
        Chunk.Id = RiffId;
    // The size of a form counts its form type, so its data starts at the form type.
    Chunk.DataOffset = m_position - (Riff ? FormTypeBytes : 0);
    return true;
}

std::int64_t TRiffFile::Read(void *Buffer, std::size_t Count)
{
    if (!m_open || m_writing)
        return -1;
    const std::int64_t got = m_file.ReadAt(m_position, Buffer, Count);
    if (got > 0)
        m_position += std::uint64_t(got);
    return got;
}

std::int64_t TRiffFile::Write(const void *Buffer, std::size_t Count)
{
    if (!m_open || !m_writing)
        return 0;
    const bool contiguous = m_pendingCount == 0 || m_pendingOffset + m_pendingCount == m_position;
    // The buffer holds one unbroken run, so bytes join it only at its end and only if they fit
    // whole. Success here means buffered; a disk error shows up in a later Write, Sync or Close.
    if (contiguous && Count <= sizeof m_pending - m_pendingCount) {
        if (m_pendingCount == 0)
            m_pendingOffset = m_position;
        std::memcpy(m_pending + m_pendingCount, Buffer, Count);
        m_pendingCount += Count;
        m_position += Count;
        return std::int64_t(Count);
    }
    // The earlier bytes go out first, then the large block is written directly without a copy.
    if (!Flush())
        return 0;
    const std::int64_t put = m_file.WriteAt(m_position, Buffer, Count);
    m_position += std::uint64_t(put);
    return put;
}

bool TRiffFile::Flush()
{
    if (m_pendingCount == 0)
        return true;
    if (m_file.WriteAt(m_pendingOffset, m_pending, m_pendingCount)
        != std::int64_t(m_pendingCount))
        return false;
    // Reached only after a complete write; after a failure the bytes stay pending and the next
    // Flush repeats them at the same offset.
    m_pendingCount = 0;
    return true;
}

bool TRiffFile::Sync()
{
    if (!m_open || !m_writing)
        return false;
    return Flush() && m_file.Sync();
}

bool TRiffFile::Close()
{
    if (!m_open)
        return true;
    // A failed flush still goes on to close the file, and the state is reset either way, so a
    // second Close returns true.
    bool ok = !m_writing || Flush();
    if (!m_file.Close())
        ok = false;
    m_open = false;
    m_pendingCount = 0;
    return ok;
}
