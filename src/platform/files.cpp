#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/backend/engine_context.h"
#include "platform/file_system.h"
#include "platform/local_time.h"

namespace engine {
namespace {

constexpr char kTemporaryMark[] = ".tmp-";

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool PathTaken(const std::string& path) {
    FileInfo info;
    return Files().Stat(path, false, info) == 0;
}

std::string StepError(const char* step, int error) {
    return std::string(step) + ": " + ErrorText(error);
}

// "<own>.tmp-<pid>-<n>", the names WriteFileAtomic gives the temporaries of `own`; also the
// plain "<own>.tmp" that earlier builds used.
bool IsTemporaryOf(const std::string& name, const std::string& own) {
    if (own.empty() || name.compare(0, own.size(), own) != 0) return false;
    const std::string_view rest = std::string_view(name).substr(own.size());
    if (rest == ".tmp") return true;
    const std::string_view mark = kTemporaryMark;
    if (rest.substr(0, mark.size()) != mark) return false;
    const std::string_view tail = rest.substr(mark.size());
    const size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (i != dash && (tail[i] < '0' || tail[i] > '9')) return false;
    return true;
}

// Folders on some file systems cannot be synced at all; that is no fault of this save.
bool FolderSyncUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

std::string ErrorText(int error) {
    return std::strerror(error);
}

bool FileExists(const std::string& path) {
    FileInfo info;
    return Files().Stat(path, true, info) == 0 && info.kind == FileInfo::Kind::File;
}

bool FolderExists(const std::string& path) {
    FileInfo info;
    return Files().Stat(path, true, info) == 0 && info.kind == FileInfo::Kind::Folder;
}

Outcome<void> CreateFolder(const std::string& path) {
    const auto fail = [](std::string reason) { return Failure{std::move(reason)}; };
    if (path.empty()) return fail("no folder named");
    if (FolderExists(path)) return {};
    // Walk from the root so every missing parent is made in order. Each new folder is synced
    // into its parent, or a power cut after a new player's first save could lose the folder
    // with the files in it.
    int error = 0;
    std::string failed;
    const auto make = [&](const std::string& folder) {
        const int rc = Files().MakeFolder(folder);
        if (rc == 0) Files().SyncFolder(ParentFolder(folder));
        if (rc == 0 || rc == EEXIST) return true;
        error = rc;
        failed = folder;
        return false;
    };
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        if (!make(path.substr(0, pos))) return fail(failed + ": " + ErrorText(error));
    if (!make(path)) return fail(failed + ": " + ErrorText(error));
    if (!FolderExists(path)) return fail(path + ": something other than a folder is there");
    return {};
}

StoredFile ReadStoredFile(const std::string& path, std::size_t maxBytes) {
    StoredFile out;
    FileInfo info;
    const int statError = Files().Stat(path, false, info);
    if (statError == ENOENT || statError == ENOTDIR) return out;
    const auto unreadable = [&](int error) {
        out.state = StoredFile::State::Unreadable;
        out.problem = ErrorText(error);
        out.text.clear();
        return out;
    };
    if (statError != 0) return unreadable(statError);
    if (info.kind != FileInfo::Kind::File) {
        out.state = StoredFile::State::NotAFile;
        out.problem = info.kind == FileInfo::Kind::Folder    ? "a folder"
                      : info.kind == FileInfo::Kind::Symlink ? "a symbolic link"
                                                             : "not a regular file";
        return out;
    }
    const auto tooLarge = [&] {
        out.state = StoredFile::State::TooLarge;
        out.problem = "larger than " + std::to_string(maxBytes) + " bytes";
        out.text.clear();
        return out;
    };
    if (info.size > maxBytes) return tooLarge();

    int handle = -1;
    if (const int rc = Files().OpenForReading(path, handle); rc != 0) return unreadable(rc);
    // Read to the end rather than trusting the size from before the open: the file may have
    // changed in between, and a file that grew past the cap is still refused.
    char buffer[64 * 1024];
    int error = 0;
    for (;;) {
        std::size_t got = 0;
        error = Files().Read(handle, buffer, sizeof buffer, got);
        if (error != 0 || got == 0) break;
        if (out.text.size() + got > maxBytes) {
            Files().Close(handle);
            return tooLarge();
        }
        out.text.append(buffer, got);
    }
    const int closeError = Files().Close(handle);
    if (error != 0) return unreadable(error);
    if (closeError != 0) return unreadable(closeError);
    out.state = StoredFile::State::Read;
    return out;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    StoredFile file = ReadStoredFile(path, std::numeric_limits<std::size_t>::max());
    if (file.state != StoredFile::State::Read) return std::nullopt;
    return std::move(file.text);
}

Outcome<void> WriteFileAtomic(const std::string& path, std::string_view data, bool* inPlace) {
    if (inPlace) *inPlace = false;
    const auto fail = [](std::string reason) { return Failure{std::move(reason)}; };
    if (path.empty()) return fail("empty path");
    // Unique per process and per call, so two writers can never publish each other's halves
    // (the save writer and the game's thread may both write at once).
    const std::string tmp = path + kTemporaryMark + std::to_string(::getpid()) + "-" +
                            std::to_string(++Context().files.temporarySerial);
    FileSystem& files = Files();
    int fd = -1;
    if (const int rc = files.CreateNew(tmp, fd); rc != 0)
        return fail(StepError("create temporary file", rc));

    std::string reason;
    std::size_t done = 0;
    while (reason.empty() && done < data.size()) {
        std::size_t written = 0;
        const int rc = files.Write(fd, data.data() + done, data.size() - done, written);
        if (rc != 0) {
            reason = StepError("write", rc);
        } else if (written == 0) {
            reason = StepError("write", ENOSPC);
        }
        done += written;
    }
    if (reason.empty()) {
        if (const int rc = files.Sync(fd); rc != 0) reason = StepError("fsync", rc);
    }
    // A close can report a write-back error that the writes did not; the data is then suspect.
    if (const int rc = files.Close(fd); rc != 0 && reason.empty()) reason = StepError("close", rc);
    if (reason.empty()) {
        if (const int rc = files.Rename(tmp, path); rc != 0) reason = StepError("rename", rc);
    }
    if (!reason.empty()) {
        files.Remove(tmp);
        return fail(std::move(reason));
    }

    // Until the folder is synced the rename itself may be lost in a power cut; callers that
    // order their saves (one file before another that counts on it) must know.
    if (inPlace) *inPlace = true;
    const int rc = files.SyncFolder(ParentFolder(path));
    if (rc != 0 && !FolderSyncUnsupported(rc)) return fail(StepError("sync folder", rc));
    // The browser build copies saves to its storage from here.
    if (auto* listener = Context().files.replacedListener) listener(path);
    return {};
}

void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& ownFiles) {
    std::vector<std::string> names;
    if (Files().ListFolder(folder, names) != 0) return;
    for (const std::string& name : names)
        for (const std::string& own : ownFiles)
            if (IsTemporaryOf(name, own)) {
                Files().Remove(folder + "/" + name);
                break;
            }
}

std::string MoveAside(const std::string& path, const std::string& why) {
    if (!PathTaken(path)) return "";
    const LocalDateTime t = Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::string base = path + "." + why + "-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (PathTaken(target)) continue;
        if (Files().Rename(path, target) == 0) return target;
        return "";
    }
    return "";
}

void SetFileReplacedListener(void (*listener)(const std::string& path)) {
    Context().files.replacedListener = listener;
}

}  // namespace engine
