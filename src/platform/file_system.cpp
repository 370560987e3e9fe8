/*
 * Gives the engine its file operations in two layers: one makes POSIX calls, the other wraps
 * another FileSystem and skips syncing inside one folder. Files() picks the installed one or the
 * real one on each call. Operations return 0 or an errno value and hand results back through
 * reference parameters. A handle from the POSIX layer is a plain file descriptor that the caller
 * must give to Close.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/engine_context.h"

namespace engine {
namespace {

// Callers read 0 as success, so a failure that left errno at 0 becomes EIO.
int LastError() {
    return errno != 0 ? errno : EIO;
}

class PosixFileSystem final : public FileSystem {
  public:
    int Stat(const std::string& path, bool followLinks, FileInfo& out) override {
        struct stat st;
        // lstat describes a link itself, so Kind::Symlink comes out only when links are not
        // followed.
        const int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
        if (rc != 0) return LastError();
        if (S_ISREG(st.st_mode)) {
            out.kind = FileInfo::Kind::File;
        } else if (S_ISDIR(st.st_mode)) {
            out.kind = FileInfo::Kind::Folder;
        } else if (S_ISLNK(st.st_mode)) {
            out.kind = FileInfo::Kind::Symlink;
        } else {
            out.kind = FileInfo::Kind::Other;
        }
        out.size = static_cast<std::uint64_t>(st.st_size);
        out.device = static_cast<std::uint64_t>(st.st_dev);
        out.inode = static_cast<std::uint64_t>(st.st_ino);
        return 0;
    }

    int OpenForReading(const std::string& path, int& handle) override {
        // O_NONBLOCK keeps a pipe put in the file's place from hanging the game; the type check
        // below then turns it away.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return LastError();
        struct stat st;
        // Checked on the open descriptor, not the path, so what was tested is what will be read. A
        // folder or device gives EINVAL, and handle stays untouched.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return EINVAL;
        }
        handle = fd;
        return 0;
    }

    int CreateNew(const std::string& path, int& handle) override {
        // O_EXCL fails with EEXIST if the name is taken, even by a dangling link, so an existing
        // file is never truncated.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return LastError();
        handle = fd;
        return 0;
    }

    int Read(int handle, char* buffer, std::size_t capacity, std::size_t& got) override {
        for (;;) {
            const ssize_t n = ::read(handle, buffer, capacity);
            if (n >= 0) {
                got = static_cast<std::size_t>(n);
                return 0;
            }
            if (errno != EINTR) return LastError();
        }
    }

    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        for (;;) {
            const ssize_t n = ::write(handle, data, size);
            if (n >= 0) {
                // May be less than size; the caller has to write the rest.
                written = static_cast<std::size_t>(n);
                return 0;
            }
            if (errno != EINTR) return LastError();
        }
    }

    int Sync(int handle) override { return ::fsync(handle) == 0 ? 0 : LastError(); }

    // Not retried after EINTR: Linux has already released the descriptor, and its number may
    // belong to another thread's file by then.
    int Close(int handle) override { return ::close(handle) == 0 ? 0 : LastError(); }

    int Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
    }

    int Remove(const std::string& path) override {
        return ::unlink(path.c_str()) == 0 ? 0 : LastError();
    }

    int MakeFolder(const std::string& path) override {
        return ::mkdir(path.c_str(), 0755) == 0 ? 0 : LastError();
    }

    int SyncFolder(const std::string& path) override {
        // fsync on a folder makes its entries durable, such as a name just created or renamed in
        // it; syncing the file alone need not cover that.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return LastError();
        const int rc = ::fsync(fd) == 0 ? 0 : LastError();
        ::close(fd);
        return rc;
    }

    int ListFolder(const std::string& path, std::vector<std::string>& names) override {
        DIR* dir = ::opendir(path.c_str());
        if (!dir) return LastError();
        names.clear();
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        return 0;
    }

    int LockFolder(const std::string& path, int& handle) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return LastError();
        // LOCK_NB reports EWOULDBLOCK at once instead of waiting for another holder. The lock
        // lives as long as the open descriptor, so the handle must stay open while the lock is
        // needed.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno == EWOULDBLOCK ? EWOULDBLOCK : LastError();
            ::close(fd);
            return error;
        }
        handle = fd;
        return 0;
    }
};

}  // namespace

namespace {

class UnsyncedFolderFiles final : public FileSystem {
  public:
    UnsyncedFolderFiles(std::string folder, FileSystem& below)
        : folder_(std::move(folder)), real_(below) {}

    int Stat(const std::string& path, bool followLinks, FileInfo& out) override {
        return real_.Stat(path, followLinks, out);
    }
    int OpenForReading(const std::string& path, int& handle) override {
        return real_.OpenForReading(path, handle);
    }
    int CreateNew(const std::string& path, int& handle) override {
        const int rc = real_.CreateNew(path, handle);
        // Only files created here are marked; a handle from OpenForReading or LockFolder still
        // syncs for real.
        if (rc == 0 && Inside(path)) {
            const std::lock_guard<std::mutex> hold(lock_);
            unsynced_.insert(handle);
        }
        return rc;
    }
    int Read(int handle, char* buffer, std::size_t capacity, std::size_t& got) override {
        return real_.Read(handle, buffer, capacity, got);
    }
    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        return real_.Write(handle, data, size, written);
    }
    int Sync(int handle) override {
        {
            // The inner scope lets go of the lock before the real sync, which can be slow and
            // would hold up other threads.
            const std::lock_guard<std::mutex> hold(lock_);
            if (unsynced_.count(handle) != 0) return 0;
        }
        return real_.Sync(handle);
    }
    int Close(int handle) override {
        {
            // Unmarked before the real close: once closed, the number can be handed to a new file
            // on another thread, and a late erase would drop that file's mark.
            const std::lock_guard<std::mutex> hold(lock_);
            unsynced_.erase(handle);
        }
        return real_.Close(handle);
    }
    int Rename(const std::string& from, const std::string& to) override {
        return real_.Rename(from, to);
    }
    int Remove(const std::string& path) override { return real_.Remove(path); }
    int MakeFolder(const std::string& path) override { return real_.MakeFolder(path); }
    int SyncFolder(const std::string& path) override {
        return Inside(path) || path == folder_ ? 0 : real_.SyncFolder(path);
    }
    int ListFolder(const std::string& path, std::vector<std::string>& names) override {
        return real_.ListFolder(path, names);
    }
    int LockFolder(const std::string& path, int& handle) override {
        return real_.LockFolder(path, handle);
    }

  private:
    bool Inside(const std::string& path) const {
        // With folder "/tmp/a", "/tmp/a/x" matches since index 6 is '/', while "/tmp/ab/x" does
        // not. A path holding "/.." is turned down because it may lead out, and so gets real
        // syncs.
        return path.size() > folder_.size() + 1 && path.compare(0, folder_.size(), folder_) == 0 &&
               path[folder_.size()] == '/' && path.find("/..") == std::string::npos;
    }

    const std::string folder_;
    FileSystem& real_;
    std::mutex lock_;
    std::set<int> unsynced_;
};

}  // namespace

// "/tmp/a//" is cut to "/tmp/a", the form Inside() compares with; "/" stays. `below` is held by
// reference and must outlive the result.
std::unique_ptr<FileSystem> UnsyncedInside(std::string folder, FileSystem& below) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return std::make_unique<UnsyncedFolderFiles>(std::move(folder), below);
}

FileSystem& RealFileSystem() {
    static PosixFileSystem real;
    return real;
}

FileSystem& Files() {
    FileSystem* installed = Context().files.installed;
    return installed ? *installed : RealFileSystem();
}

// Only the pointer is stored, so `files` must stay alive while installed; nullptr brings back the
// real file system.
void UseFileSystem(FileSystem* files) {
    Context().files.installed = files;
}

}  // namespace engine
