#include "RiffFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t RiffId = FourCC("RIFF");
constexpr std::uint64_t HeaderBytes = 8;    // id + size
constexpr std::uint64_t FormTypeBytes = 4;

std::uint32_t LittleEndian32(const std::uint8_t *Bytes)
{
    return std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8
         | std::uint32_t(Bytes[2]) << 16 | std::uint32_t(Bytes[3]) << 24;
}

void PutLittleEndian32(std::uint8_t *Bytes, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[i] = std::uint8_t(Value >> (8 * i));
}

// The end of a chunk's data and its pad byte, in 64 bits so that no size wraps around.
std::uint64_t ChunkEnd(const TChunkInfo &Chunk)
{
    return Chunk.DataOffset + Chunk.Size + (Chunk.Size & 1u);
}

// One read(2)/write(2) moves at most this much on Linux; larger requests come back short.
constexpr std::size_t MaxTransfer = 0x40000000;

} // namespace

TRiffFile::~TRiffFile()
{
    Close();
}

bool TRiffFile::OpenRead(const std::filesystem::path &FileName)
{
    Close();
    // Without O_NONBLOCK a named pipe would block here until someone writes to it.
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_writing = false;
    m_position = 0;
    m_fileSize = std::uint64_t(info.st_size);
    return true;
}

bool TRiffFile::CreateNew(const std::filesystem::path &FileName, unsigned Mode)
{
    Close();
    const int fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_writing = true;
    m_position = 0;
    m_fileSize = 0;
    m_pendingCount = 0;
    return true;
}

bool TRiffFile::ReadAt(std::uint64_t Offset, void *Buffer, std::size_t Count)
{
    if (Offset > m_fileSize || Count > m_fileSize - Offset)
        return false;
    const std::uint64_t saved = m_position;
    m_position = Offset;
    const bool complete = Read(Buffer, Count) == std::int64_t(Count);
    m_position = saved;
    return complete;
}

bool TRiffFile::FindChunk(TChunkInfo &Chunk, std::uint64_t End, bool Riff)
{
    const std::uint64_t headerBytes = HeaderBytes + (Riff ? FormTypeBytes : 0);
    End = std::min(End, m_fileSize);
    std::uint64_t position = m_position;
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
    if (m_fd < 0 || m_writing)
        return false;
    return FindChunk(Form, std::numeric_limits<std::uint64_t>::max(), true);
}

bool TRiffFile::DescendChunk(TChunkInfo &Chunk, const TChunkInfo &Parent)
{
    if (m_fd < 0 || m_writing)
        return false;
    return FindChunk(Chunk, Parent.DataOffset + Parent.Size, false);
}

bool TRiffFile::Ascend(TChunkInfo &Chunk)
{
    if (m_fd < 0)
        return false;
    if (!m_writing) {
        const std::uint64_t end = ChunkEnd(Chunk);
        if (end > m_fileSize)
            return false;
        m_position = end;
        return true;
    }
    if (m_position < Chunk.DataOffset)
        return false;
    const std::uint64_t written = m_position - Chunk.DataOffset;
    if (written > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (written != Chunk.Size) {
        std::uint8_t size[4];
        PutLittleEndian32(size, std::uint32_t(written));
        const std::uint64_t end = m_position;
        m_position = Chunk.DataOffset - 4;
        const bool patched = Write(size, sizeof size) == std::int64_t(sizeof size);
        m_position = end;
        if (!patched)
            return false;
        Chunk.Size = std::uint32_t(written);
    }
    if (written & 1u) {
        const std::uint8_t pad = 0;
        if (Write(&pad, 1) != 1)
            return false;
    }
    return true;
}

bool TRiffFile::CreateChunk(TChunkInfo &Chunk, bool Riff)
{
    if (m_fd < 0 || !m_writing)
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
    if (m_fd < 0 || m_writing)
        return -1;
    auto *bytes = static_cast<std::uint8_t *>(Buffer);
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t got = ::pread(m_fd, bytes + done, std::min(Count - done, MaxTransfer),
                                    off_t(m_position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += std::size_t(got);
        m_position += std::uint64_t(got);
    }
    return std::int64_t(done);
}

std::int64_t TRiffFile::Write(const void *Buffer, std::size_t Count)
{
    if (m_fd < 0 || !m_writing)
        return 0;
    const bool contiguous = m_pendingCount == 0 || m_pendingOffset + m_pendingCount == m_position;
    if (contiguous && Count <= sizeof m_pending - m_pendingCount) {
        if (m_pendingCount == 0)
            m_pendingOffset = m_position;
        std::memcpy(m_pending + m_pendingCount, Buffer, Count);
        m_pendingCount += Count;
        m_position += Count;
        return std::int64_t(Count);
    }
    if (!Flush())
        return 0;
    const auto *bytes = static_cast<const std::uint8_t *>(Buffer);
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t put = ::pwrite(m_fd, bytes + done, std::min(Count - done, MaxTransfer),
                                     off_t(m_position));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += std::size_t(put);
        m_position += std::uint64_t(put);
    }
    return std::int64_t(done);
}

bool TRiffFile::Flush()
{
    std::size_t done = 0;
    while (done < m_pendingCount) {
        const ssize_t put = ::pwrite(m_fd, m_pending + done, m_pendingCount - done,
                                     off_t(m_pendingOffset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += std::size_t(put);
    }
    m_pendingCount = 0;
    return true;
}

bool TRiffFile::Sync()
{
    if (m_fd < 0 || !m_writing)
        return false;
    return Flush() && ::fsync(m_fd) == 0;
}

bool TRiffFile::Close()
{
    if (m_fd < 0)
        return true;
    bool ok = !m_writing || Flush();
    if (::close(m_fd) != 0)
        ok = false;
    m_fd = -1;
    m_pendingCount = 0;
    return ok;
}
