#pragma once
// The file layer under everything the game stores: each call is one system operation and
// returns 0 or an errno value. Play uses the real one; tests install a double that fails or
// "crashes" at any chosen operation, so the code above can be proved against every fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FileInfo {
    enum class Kind { File, Folder, Symlink, Other };
    Kind kind = Kind::File;
    std::uint64_t size = 0;  ///< bytes, for files
    /// Which file or folder this is: two paths name the same one when both agree.
    std::uint64_t device = 0, inode = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    /// What is at `path`; ENOENT when nothing is. With followLinks a symlink reports its target.
    virtual int Stat(const std::string& path, bool followLinks, FileInfo& out) = 0;
    /// Opens a regular file for reading; never follows a symlink or blocks on a pipe.
    virtual int OpenForReading(const std::string& path, int& handle) = 0;
    /// Creates `path` for writing; EEXIST if anything is there already.
    virtual int CreateNew(const std::string& path, int& handle) = 0;
    /// Reads up to `capacity` bytes; `got` 0 means the end of the file.
    virtual int Read(int handle, char* buffer, std::size_t capacity, std::size_t& got) = 0;
    /// Writes up to `size` bytes; `written` may be less (call again for the rest).
    virtual int Write(int handle, const char* data, std::size_t size, std::size_t& written) = 0;
    /// Makes the file's content durable.
    virtual int Sync(int handle) = 0;
    virtual int Close(int handle) = 0;
    /// Replaces `to` (if any) with `from` in one step.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    /// Removes a file or a symlink (not a folder).
    virtual int Remove(const std::string& path) = 0;
    /// Creates one folder; EEXIST if something is there.
    virtual int MakeFolder(const std::string& path) = 0;
    /// Makes the folder's entries (creations, renames, removals in it) durable.
    virtual int SyncFolder(const std::string& path) = 0;
    /// The names in a folder, without "." and "..".
    virtual int ListFolder(const std::string& path, std::vector<std::string>& names) = 0;
    /// Takes an advisory lock on a folder for as long as the handle stays open (released by
    /// Close, or when the process ends however it ends); EWOULDBLOCK when someone holds it.
    virtual int LockFolder(const std::string& path, int& handle) = 0;
};

/// The file layer in use: the real one unless a test installed another.
FileSystem& Files();
/// Installs `files` (not owned) for the calls that follow; nullptr restores the real one.
void UseFileSystem(FileSystem* files);

/// The real layer over POSIX calls.
FileSystem& RealFileSystem();

/// `below` (not owned), except that files created inside `folder` and the folders in it are
/// never synced: for a folder that is removed at the end of the run whatever happens. Safe to
/// call from several threads at once.
std::unique_ptr<FileSystem> UnsyncedInside(std::string folder, FileSystem& below);

}  // namespace engine
