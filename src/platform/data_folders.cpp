#include "platform/data_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace engine {
namespace {

std::string& PersistentOverride() {
    static std::string folder;
    return folder;
}

std::string& AppOverride() {
    static std::string folder;
    return folder;
}

// "/data/" + "/twirlix" would give a doubled slash; the root itself keeps its one slash.
std::string Join(std::string base, const char* leaf) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    return base + leaf;
}

}  // namespace

std::string ResolveDataFolder(const char* xdg, const char* home) {
    if (xdg && *xdg) return Join(xdg, "twirlix");
    if (home && *home) return Join(home, ".local/share/twirlix");
    return "./twirlix-data";
}

std::string PersistentDataFolder() {
    if (!PersistentOverride().empty()) return PersistentOverride();
    return ResolveDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// Silent: the caller knows whether a missing folder matters and says so once.
bool EnsurePersistentDataFolder() {
    return CreateFolder(PersistentDataFolder());
}

void SetPersistentDataFolderOverride(std::string folder) {
    PersistentOverride() = std::move(folder);
}

namespace {
constexpr const char* kTemporaryPrefix = "twirlix-headless-";
}  // namespace

std::string MakeTemporaryDataFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = Join(tmp && *tmp ? tmp : "/tmp", kTemporaryPrefix) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

bool RemoveTemporaryDataFolder(const std::string& folder) {
    // Only a folder this process could have made: a slip elsewhere must never delete progress.
    const std::filesystem::path path(folder);
    if (folder.empty() || path.filename().string().rfind(kTemporaryPrefix, 0) != 0) return false;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !std::filesystem::exists(path, ec);
}

std::string AppDataFolder() {
    if (!AppOverride().empty()) return AppOverride();
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf - 1) return ".";  // none, or cut off
    const std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : exe.substr(0, slash);
}

void SetAppDataFolderOverride(std::string folder) {
    AppOverride() = std::move(folder);
}

}  // namespace engine
