#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/local_time.h"

namespace engine {
namespace {

std::atomic<bool> gFailWrites{false};
void (*gReplacedListener)(const std::string&) = nullptr;

std::string ErrnoText(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PathTaken(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
    if (path.empty()) return false;
    if (FolderExists(path)) return true;
    // Walk from the root so every missing parent is made in order.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        const std::string prefix = path.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return FolderExists(path);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
    const auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (path.empty()) return fail("empty path");
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(ErrnoText("create temporary file"));

    std::string reason;
    if (gFailWrites.load()) {
        // Leave a half-written temporary behind, as a full disk would, so the cleanup runs.
        WriteAll(fd, data.substr(0, data.size() / 2));
        reason = "write: simulated failure";
    } else if (!WriteAll(fd, data)) {
        reason = ErrnoText("write");
    } else if (::fsync(fd) != 0) {
        reason = ErrnoText("fsync");
    }
    if (::close(fd) != 0 && reason.empty()) reason = ErrnoText("close");
    if (reason.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) reason = ErrnoText("rename");
    if (!reason.empty()) {
        ::unlink(tmp.c_str());
        return fail(std::move(reason));
    }

    // The new content is already in place; a folder that cannot be synced (some file systems
    // refuse) only weakens durability across power loss, so it is not reported as a failure.
    const int dir = ::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (gReplacedListener) gReplacedListener(path);
    return true;
}

std::string MoveAside(const std::string& path, const std::string& why) {
    if (!PathTaken(path)) return "";
    const LocalDateTime t = Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::string base = path + "." + why + "-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (PathTaken(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return "";
    }
    return "";
}

void SetFileReplacedListener(void (*listener)(const std::string& path)) {
    gReplacedListener = listener;
}

void SetWriteFailureForTests(bool fail) {
    gFailWrites.store(fail);
}

}  // namespace engine
