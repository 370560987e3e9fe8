#include "platform/data_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/app_identity.h"
#include "platform/backend/engine_context.h"
#include "platform/files.h"

namespace engine {
namespace {

std::string& PersistentOverride() {
    return Context().folders.persistentOverride;
}

std::string& AppOverride() {
    return Context().folders.appOverride;
}

// "/data/" + "/app" would give a doubled slash; the root itself keeps its one slash.
std::string Join(std::string base, const std::string& leaf) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    return base + leaf;
}

// The folder holding `path`: "/" for anything at the root, "." for a bare name.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ResolveDataFolder(const char* xdg, const char* home, const std::string& name) {
    if (xdg && *xdg) return Join(xdg, name);
    if (home && *home) return Join(home, ".local/share/" + name);
    return "./" + name + "-data";
}

std::string PersistentDataFolder() {
    if (!PersistentOverride().empty()) return PersistentOverride();
    return ResolveDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ThisApp().name);
}

// Silent: the caller knows whether a missing folder matters and says so once.
Outcome<void> EnsurePersistentDataFolder() {
    return CreateFolder(PersistentDataFolder());
}

void SetPersistentDataFolderOverride(std::string folder) {
    PersistentOverride() = std::move(folder);
}

namespace {
std::string TemporaryPrefix() {
    return ThisApp().name + "-headless-";
}
}  // namespace

std::string TemporaryDataFolderPattern() {
    const char* tmp = std::getenv("TMPDIR");
    return Join(tmp && *tmp ? tmp : "/tmp", TemporaryPrefix()) + "XXXXXX";
}

std::string MakeTemporaryDataFolder() {
    const std::string pattern = TemporaryDataFolderPattern();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

bool RemoveTemporaryDataFolder(const std::string& folder) {
    // Only a folder this process could have made: a slip elsewhere must never delete progress.
    const std::filesystem::path path(folder);
    if (folder.empty() || path.filename().string().rfind(TemporaryPrefix(), 0) != 0) return false;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !std::filesystem::exists(path, ec);
}

std::string ResolveAppDataFolder(const std::string& exePath, const std::string& name) {
    const std::string exeFolder = ParentOf(exePath);
    std::string beside = Join(exeFolder, "share/" + name);
    if (FolderExists(beside)) return beside;
    return Join(ParentOf(exeFolder), "share/" + name);
}

std::string AppDataFolder() {
    if (!AppOverride().empty()) return AppOverride();
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf - 1) return ".";  // none, or cut off
    return ResolveAppDataFolder(std::string(buf, static_cast<size_t>(n)), ThisApp().name);
}

void SetAppDataFolderOverride(std::string folder) {
    AppOverride() = std::move(folder);
}

}  // namespace engine
