#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// What the engine asks of the operating system, in one small interface: the rest of the
// engine is standard C++, and another system needs only another file that implements this
// one (SystemPosix.cpp for POSIX systems).

/// A file of the system, opened for reading or created for writing; closed by `Close` or the
/// destructor. No call throws; each reports failure by its result.
class TSystemFile {
public:
    TSystemFile() = default;
    TSystemFile(const TSystemFile &) = delete;
    TSystemFile &operator=(const TSystemFile &) = delete;
    ~TSystemFile();

    /// Opens an existing regular file for reading. Refuses, without waiting, what is not one:
    /// a missing file, a folder, a named pipe, a device.
    bool OpenRead(const std::filesystem::path &FileName);
    /// Creates a new, empty file for writing in the folder of `Target`, under a name that no
    /// other entry there has, and gives that name back in `Name`. An existing `Target` must be
    /// a regular file that this process may write, and the new file takes its permissions;
    /// otherwise the new file gets the usual ones under the umask.
    bool CreateBeside(const std::filesystem::path &Target, std::filesystem::path &Name);

    /// The size of a file opened for reading, as it was when it was opened.
    std::uint64_t Size() const { return m_size; }
    /// Reads up to `Count` bytes from `Offset`; returns how many were read (fewer only at the
    /// end of the file), or -1 on an error.
    std::int64_t ReadAt(std::uint64_t Offset, void *Buffer, std::size_t Count);
    /// Writes `Count` bytes at `Offset`; returns how many were written before an error.
    std::int64_t WriteAt(std::uint64_t Offset, const void *Buffer, std::size_t Count);
    /// Returns once what was written is on the disk.
    bool Sync();
    /// Closes the file; false when the system reports an error on closing.
    bool Close();

private:
    std::intptr_t m_handle = -1;  // the system's handle, -1 while nothing is open
    std::uint64_t m_size = 0;
};

/// Puts the file `Temporary` in the place of `Target` in one step, so that `Target` is never
/// seen half written, and makes the change last (the folder is synced as well). False when
/// the replacing fails; both files are then as they were.
bool ReplaceAtomically(const std::filesystem::path &Temporary,
                       const std::filesystem::path &Target);

/// Removes a file; a file that cannot be removed is left as it is.
void RemoveFile(const std::filesystem::path &FileName);

/// Asks the system to back the part of a fresh block that whole huge pages can cover with
/// huge pages, so that filling it costs a few page faults instead of one per small page. The
/// block keeps its owner and is released as usual. Does nothing where the system offers no
/// huge pages.
void AskForHugePages(void *Block, std::size_t Size);
