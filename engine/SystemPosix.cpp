// The engine's system calls on POSIX systems; every other engine file is standard C++.
#include "System.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One read(2)/write(2) moves at most this much on Linux; larger requests come back short.
constexpr std::size_t MaxTransfer = 0x40000000;

int Descriptor(std::intptr_t Handle)
{
    return int(Handle);
}

std::filesystem::path FolderOf(const std::filesystem::path &FileName)
{
    const std::filesystem::path folder = FileName.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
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

// Creates a file that did not exist, trying fresh names while the chosen one is taken.
int CreateExclusive(const std::filesystem::path &Folder, mode_t Mode,
                    std::filesystem::path &Name)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        Name = TemporaryName(Folder, attempt);
        const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A new file for a save to Target, or -1. A replaced file keeps its permissions; a new one
// gets the usual ones under the umask.
int CreateFileBeside(const std::filesystem::path &Target, std::filesystem::path &Name)
{
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat existing {};
    if (::stat(Target.c_str(), &existing) == 0) {
        // Replacing goes through the folder, so it would pass over a file's own protection.
        if (!S_ISREG(existing.st_mode) || ::access(Target.c_str(), W_OK) != 0)
            return -1;
        mode = existing.st_mode & 07777;
        keepMode = true;
    }
    std::filesystem::path name;
    const int fd = CreateExclusive(FolderOf(Target), keepMode ? 0600 : mode, name);
    if (fd < 0)
        return -1;
    // The umask narrowed the mode at creation; a kept mode must come back whole.
    if (keepMode && ::fchmod(fd, mode) != 0) {
        ::close(fd);
        ::unlink(name.c_str());
        return -1;
    }
    Name = std::move(name);
    return fd;
}

// The first line of a small system setting, read without taking memory; empty when it is not
// there.
std::string_view ReadSetting(const char *FileName, char (&Buffer)[64])
{
    const int fd = ::open(FileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = ::read(fd, Buffer, sizeof Buffer);
    ::close(fd);
    const std::string_view text(Buffer, got > 0 ? std::size_t(got) : 0);
    return text.substr(0, text.find('\n'));
}

std::size_t WriteDirect(int Fd, std::uint64_t Offset, const std::uint8_t *Bytes,
                        std::size_t Count)
{
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t put = ::pwrite(Fd, Bytes + done, std::min(Count - done, MaxTransfer),
                                     off_t(Offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += std::size_t(put);
    }
    return done;
}

// The kernel copies a write into its page cache with string moves, and on some processors
// (measured on AMD EPYC) those run at half speed or worse when each byte's place in the page
// lies less than a cache line after its place in the source page. That is the usual case
// for a saved recording: the allocator's large blocks start 16 bytes into a page, the
// samples 44 bytes into the file. Such a write goes through a small buffer that holds every
// piece at its own place in the page; the buffer stays in the cache, so the extra copy costs
// far less than it saves.
constexpr std::size_t PageBytes = 4096;  // the low address bits that the processor compares
constexpr std::size_t CacheLineBytes = 64;
constexpr std::size_t StageBytes = 512 << 10;
alignas(PageBytes) std::uint8_t Stage[StageBytes];
std::mutex StageInUse;

bool LiesJustBefore(const std::uint8_t *Bytes, std::uint64_t Offset)
{
    const std::size_t distance =
        std::size_t(Offset - reinterpret_cast<std::uintptr_t>(Bytes)) % PageBytes;
    return distance > 0 && distance < CacheLineBytes;
}

std::size_t WriteStaged(int Fd, std::uint64_t Offset, const std::uint8_t *Bytes,
                        std::size_t Count)
{
    std::size_t done = 0;
    while (done < Count) {
        const std::size_t place = std::size_t((Offset + done) % PageBytes);
        const std::size_t piece = std::min(StageBytes - place, Count - done);
        std::memcpy(Stage + place, Bytes + done, piece);
        const std::size_t put = WriteDirect(Fd, Offset + done, Stage + place, piece);
        done += put;
        if (put < piece)
            break;
    }
    return done;
}

// The size of the huge pages that the system hands out on request, 0 when it hands out none.
std::size_t HugePageSize()
{
    static const std::size_t size = [] {
        char buffer[64];
        // "always [madvise] never": the choice in use is in brackets.
        const std::string_view enabled =
            ReadSetting("/sys/kernel/mm/transparent_hugepage/enabled", buffer);
        if (enabled.empty() || enabled.find("[never]") != std::string_view::npos)
            return std::size_t(0);
        const std::string_view bytes =
            ReadSetting("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", buffer);
        std::size_t value = 0;
        std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
        return value;
    }();
    return size;
}

} // namespace

TSystemFile::~TSystemFile()
{
    Close();
}

bool TSystemFile::OpenRead(const std::filesystem::path &FileName)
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
    m_handle = fd;
    m_size = std::uint64_t(info.st_size);
    return true;
}

bool TSystemFile::CreateBeside(const std::filesystem::path &Target, std::filesystem::path &Name)
{
    Close();
    int fd = -1;
    try {
        fd = CreateFileBeside(Target, Name);
    } catch (...) {
        return false;  // out of memory for a name, before anything was created
    }
    if (fd < 0)
        return false;
    m_handle = fd;
    m_size = 0;
    return true;
}

std::int64_t TSystemFile::ReadAt(std::uint64_t Offset, void *Buffer, std::size_t Count)
{
    if (m_handle < 0)
        return -1;
    auto *bytes = static_cast<std::uint8_t *>(Buffer);
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t got = ::pread(Descriptor(m_handle), bytes + done,
                                    std::min(Count - done, MaxTransfer), off_t(Offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return std::int64_t(done);
}

std::int64_t TSystemFile::WriteAt(std::uint64_t Offset, const void *Buffer, std::size_t Count)
{
    if (m_handle < 0)
        return 0;
    const auto *bytes = static_cast<const std::uint8_t *>(Buffer);
    if (Count >= StageBytes && LiesJustBefore(bytes, Offset)) {
        std::unique_lock<std::mutex> stage(StageInUse, std::try_to_lock);
        if (stage)
            return std::int64_t(WriteStaged(Descriptor(m_handle), Offset, bytes, Count));
    }
    return std::int64_t(WriteDirect(Descriptor(m_handle), Offset, bytes, Count));
}

bool TSystemFile::Sync()
{
    return m_handle >= 0 && ::fsync(Descriptor(m_handle)) == 0;
}

bool TSystemFile::Close()
{
    if (m_handle < 0)
        return true;
    const bool closed = ::close(Descriptor(m_handle)) == 0;
    m_handle = -1;
    m_size = 0;
    return closed;
}

bool ReplaceAtomically(const std::filesystem::path &Temporary,
                       const std::filesystem::path &Target)
{
    if (::rename(Temporary.c_str(), Target.c_str()) != 0)
        return false;
    // The rename has happened; making it durable is all that is left, so a failure here
    // (out of memory for the folder's name among them) cannot undo it and is not reported.
    try {
        const int fd = ::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    } catch (...) {
    }
    return true;
}

void RemoveFile(const std::filesystem::path &FileName)
{
    ::unlink(FileName.c_str());
}

void AskForHugePages(void *Block, std::size_t Size)
{
#ifdef MADV_HUGEPAGE
    const std::size_t page = HugePageSize();
    if (page == 0 || (page & (page - 1)) != 0)
        return;
    // Only whole huge pages inside the block, so that the advice never covers memory that
    // belongs to other blocks.
    const auto start = reinterpret_cast<std::uintptr_t>(Block);
    const std::uintptr_t first = (start + page - 1) & ~std::uintptr_t(page - 1);
    const std::uintptr_t end = (start + Size) & ~std::uintptr_t(page - 1);
    if (first < end)
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    (void)Block;
    (void)Size;
#endif
}
