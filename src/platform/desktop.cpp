/*
 * Finds the player's pictures folder, saves files under the first free number in a folder, and
 * shows a folder in a file manager. The pictures override and the installed file manager are kept
 * in Context(), so setting either changes what later calls do. A caller can pass
 * PicturesFolder()'s result to SaveNumberedCopy, which makes the folder if needed, and then to
 * OpenInFileManager.
 */
#include "platform/desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend/engine_context.h"
#include "platform/files.h"

extern char** environ;

namespace engine {

namespace {

std::string& PicturesOverride() {
    return Context().folders.picturesOverride;
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: one line of the form
// XDG_PICTURES_DIR="$HOME/Pictures", where only a leading $HOME is expanded.
std::optional<std::string> PicturesEntry(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view kEntry = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // The first line that starts with the entry decides: a malformed value there ends the
        // search instead of trying later lines. A file that can't be opened yields no lines and so
        // no entry.
        if (line.compare(0, kEntry.size(), kEntry) != 0) continue;
        std::string value = line.substr(kEntry.size());
        // The length test comes first because front() and back() need a non-empty string, and a
        // lone quote would pass as both ends.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
        value = value.substr(1, value.size() - 2);
        // With home "/home/p", the value "$HOME/Pictures" loses its first 5 characters and becomes
        // "/home/p/Pictures".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value.front() != '/') return std::nullopt;
        return value;
    }
    return std::nullopt;
}

bool WriteAllTo(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // write may take only part: if 4 of 10 bytes go out, the next call starts at offset 4 with
        // 6 left.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void SetPicturesFolderOverride(std::string folder) {
    PicturesOverride() = std::move(folder);
}

std::string PicturesFolderOverride() {
    return PicturesOverride();
}

std::string PicturesFolder() {
    if (!PicturesOverride().empty()) return PicturesOverride();
    std::string fromEnv = EnvOrEmpty("XDG_PICTURES_DIR");
    // A relative path is passed over, since it would depend on the working directory.
    if (!fromEnv.empty() && fromEnv.front() == '/') return fromEnv;
    const std::string home = EnvOrEmpty("HOME");
    if (home.empty()) return "";
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    if (std::optional<std::string> entry = PicturesEntry(config + "/user-dirs.dirs", home))
        return *entry;
    return home + "/Pictures";
}

std::string SaveNumberedCopy(const std::string& source, const std::string& folder,
                             const std::string& stem, const std::string& extension,
                             std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::string();
    };
    // Read before the folder is made, so an unreadable source leaves nothing behind.
    const std::optional<std::string> bytes = ReadWholeFile(source);
    if (!bytes) return fail("cannot read " + source);
    if (!CreateFolder(folder)) return fail("cannot create the folder " + folder);
    // O_EXCL claims a name atomically, so two saves at once take two numbers and no existing
    // picture is ever replaced.
    constexpr int kMaxNumber = 100000;
    for (int n = 1; n <= kMaxNumber; ++n) {
        std::string path = folder + "/" + stem + "_" + std::to_string(n) + extension;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a taken name moves on to the next number; another error, such as a missing
            // permission, ends the search at once.
            if (errno == EEXIST) continue;
            return fail("cannot create " + path + ": " + std::strerror(errno));
        }
        const bool ok = WriteAllTo(fd, *bytes) && ::fsync(fd) == 0;
        // Kept now because close and unlink may overwrite errno before the message is built.
        const int savedErrno = errno;
        ::close(fd);
        if (!ok) {
            ::unlink(path.c_str());
            return fail("cannot write " + path + ": " + std::strerror(savedErrno));
        }
        return path;
    }
    return fail("no free picture number left in " + folder);
}

FileManager* UseFileManager(FileManager* manager) {
    return std::exchange(Context().folders.fileManager, manager);
}

bool OpenInFileManager(const std::string& folder) {
    // An installed manager is asked directly; the existence test below applies only to xdg-open.
    if (FileManager* manager = Context().folders.fileManager) return manager->Open(folder);
    if (!FolderExists(folder)) return false;
    // The folder goes to xdg-open as one argument, never through a shell.
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(folder.c_str()),
                               nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
    // xdg-open hands the folder to the file manager and exits; reap it so no zombie is left.
    // It returns quickly, and only a click waits on it.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The exit code means something only after a normal exit; death by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
