#include "RiffFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "LittleEndian.h"

namespace {

constexpr std::uint32_t RiffId = fourCC("RIFF");
constexpr std::uint64_t HeaderBytes = 8;    // id + size
constexpr std::uint64_t FormTypeBytes = 4;

// The end of a chunk's data and its pad byte, in 64 bits so that no size wraps around.
std::uint64_t chunkEnd(const TChunkInfo &chunk)
{
    return chunk.dataOffset + chunk.size + (chunk.size & 1u);
}

} // namespace

TRiffFile::~TRiffFile()
{
    close();
}

bool TRiffFile::openRead(const std::filesystem::path &fileName)
{
    close();
    if (!m_file.openRead(fileName))
        return false;
    m_open = true;
    m_writing = false;
    m_position = 0;
    return true;
}

bool TRiffFile::createBeside(const std::filesystem::path &target, std::filesystem::path &name)
{
    close();
    if (!m_file.createBeside(target, name))
        return false;
    m_open = true;
    m_writing = true;
    m_position = 0;
    m_pendingCount = 0;
    return true;
}

bool TRiffFile::readAt(std::uint64_t offset, void *buffer, std::size_t count)
{
    if (offset > fileSize() || count > fileSize() - offset)
        return false;
    const std::uint64_t saved = m_position;
    m_position = offset;
    const bool complete = read(buffer, count) == std::int64_t(count);
    m_position = saved;
    return complete;
}

bool TRiffFile::findChunk(TChunkInfo &chunk, std::uint64_t end, bool riff)
{
    const std::uint64_t headerBytes = HeaderBytes + (riff ? FormTypeBytes : 0);
    end = std::min(end, fileSize());
    std::uint64_t position = m_position;
    while (position <= end && end - position >= headerBytes) {
        std::uint8_t header[HeaderBytes + FormTypeBytes];
        if (!readAt(position, header, headerBytes))
            return false;
        TChunkInfo found;
        found.id = littleEndian32(header);
        found.size = littleEndian32(header + 4);
        found.dataOffset = position + HeaderBytes;
        if (riff) {
            found.formType = littleEndian32(header + 8);
            if (found.id == RiffId && found.formType == chunk.formType) {
                chunk = found;
                m_position = found.dataOffset + FormTypeBytes;
                return true;
            }
        } else if (found.id == chunk.id) {
            chunk = found;
            m_position = found.dataOffset;
            return true;
        }
        position = chunkEnd(found);
    }
    return false;
}

bool TRiffFile::descendRiff(TChunkInfo &form)
{
    if (!m_open || m_writing)
        return false;
    return findChunk(form, std::numeric_limits<std::uint64_t>::max(), true);
}

bool TRiffFile::descendChunk(TChunkInfo &chunk, const TChunkInfo &parent)
{
    if (!m_open || m_writing)
        return false;
    return findChunk(chunk, parent.dataOffset + parent.size, false);
}

bool TRiffFile::ascend(const TChunkInfo &chunk)
{
    if (!m_open)
        return false;
    if (!m_writing) {
        const std::uint64_t end = chunkEnd(chunk);
        if (end > fileSize())
            return false;
        m_position = end;
        return true;
    }
    if (m_position < chunk.dataOffset || m_position - chunk.dataOffset != chunk.size)
        return false;
    if (chunk.size & 1u) {
        const std::uint8_t pad = 0;
        if (write(&pad, 1) != 1)
            return false;
    }
    return true;
}

bool TRiffFile::createChunk(TChunkInfo &chunk, bool riff)
{
    if (!m_open || !m_writing)
        return false;
    std::uint8_t header[HeaderBytes + FormTypeBytes];
    putLittleEndian32(header, riff ? RiffId : chunk.id);
    putLittleEndian32(header + 4, chunk.size);
    putLittleEndian32(header + 8, chunk.formType);
    const std::size_t count = HeaderBytes + (riff ? FormTypeBytes : 0);
    if (write(header, count) != std::int64_t(count))
        return false;
    if (riff)
        chunk.id = RiffId;
    // The size of a form counts its form type, so its data starts at the form type.
    chunk.dataOffset = m_position - (riff ? FormTypeBytes : 0);
    return true;
}

std::int64_t TRiffFile::read(void *buffer, std::size_t count)
{
    if (!m_open || m_writing)
        return -1;
    const std::int64_t got = m_file.readAt(m_position, buffer, count);
    if (got > 0)
        m_position += std::uint64_t(got);
    return got;
}

std::int64_t TRiffFile::write(const void *buffer, std::size_t count)
{
    if (!m_open || !m_writing)
        return 0;
    const bool contiguous = m_pendingCount == 0 || m_pendingOffset + m_pendingCount == m_position;
    if (contiguous && count <= sizeof m_pending - m_pendingCount) {
        if (m_pendingCount == 0)
            m_pendingOffset = m_position;
        std::memcpy(m_pending + m_pendingCount, buffer, count);
        m_pendingCount += count;
        m_position += count;
        return std::int64_t(count);
    }
    if (!flush())
        return 0;
    const std::int64_t put = m_file.writeAt(m_position, buffer, count);
    m_position += std::uint64_t(put);
    return put;
}

bool TRiffFile::flush()
{
    if (m_pendingCount == 0)
        return true;
    if (m_file.writeAt(m_pendingOffset, m_pending, m_pendingCount)
        != std::int64_t(m_pendingCount))
        return false;
    m_pendingCount = 0;
    return true;
}

bool TRiffFile::sync()
{
    if (!m_open || !m_writing)
        return false;
    return flush() && m_file.sync();
}

bool TRiffFile::close()
{
    if (!m_open)
        return true;
    bool ok = !m_writing || flush();
    if (!m_file.close())
        ok = false;
    m_open = false;
    m_pendingCount = 0;
    return ok;
}
