#include "desktop_folders.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "dev_options.h"
#include "platform/data_folders.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/log.h"

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A headless run keeps the pictures it saves (the screenshot key's, the share panel's SAVE)
// under its own folder: the given data folder, else one in the current directory, where the
// pictures of --screenshot land too and which outlives the temporary data folder.
std::string HeadlessPicturesFolder(const std::string& dataDir) {
    if (!dataDir.empty()) return dataDir;
    char here[4096];
    const std::string cwd = ::getcwd(here, sizeof here) ? std::string(here) : std::string(".");
    return (cwd == "/" ? std::string() : cwd) + "/twirlix-pictures";
}

}  // namespace

bool ScreenshotWritable(const Options& options) {
    if (options.screenshot.empty() ||
        ::access(FolderOf(options.screenshot).c_str(), W_OK | X_OK) == 0)
        return true;
    std::fprintf(stderr, "twirlix: cannot write the screenshot %s: no writable folder %s\n",
                 options.screenshot.c_str(), FolderOf(options.screenshot).c_str());
    return false;
}

TemporaryDataFolder::~TemporaryDataFolder() {
    if (files) engine::UseFileSystem(nullptr);
    if (!path.empty() && !engine::RemoveTemporaryDataFolder(path))
        engine::Diagnostic("could not remove the temporary data folder " + path);
}

void UseDataFolders(const Options& options, TemporaryDataFolder& temporary) {
    // A headless run is a test, a benchmark or a demo: unless told where, it keeps its progress
    // in a folder of its own, so it neither spoils nor depends on the player's.
    if (!options.dataDir.empty()) {
        engine::SetPersistentDataFolderOverride(options.dataDir);
    } else if (options.headless || !options.replay.empty()) {
        temporary.path = engine::MakeTemporaryDataFolder();
        if (!temporary.path.empty()) {
            engine::SetPersistentDataFolderOverride(temporary.path);
            // The folder goes at the end of the run whatever happens, so making its saves
            // durable would only cost the run two waits on the disk for each save (tens of
            // milliseconds while another program writes), at its quit among others.
            temporary.files = engine::UnsyncedInside(temporary.path, engine::RealFileSystem());
            engine::UseFileSystem(temporary.files.get());
            std::fprintf(stderr, "twirlix: %s: progress is kept in %s and removed at exit\n",
                         options.replay.empty() ? "headless without --data-dir" : "a replay",
                         temporary.path.c_str());
        }
    }
    if (options.headless) {
        const std::string pictures = HeadlessPicturesFolder(options.dataDir);
        engine::SetPicturesFolderOverride(pictures);
        std::fprintf(stderr,
                     "twirlix: headless: pictures saved by the screenshot key or the share "
                     "panel go to %s\n",
                     pictures.c_str());
    }
}

bool PrintPathsOfRun(const Options& options) {
    // The folders of the run these options would make, a headless one included.
    const bool temporary = options.headless && options.dataDir.empty();
    if (!options.dataDir.empty()) engine::SetPersistentDataFolderOverride(options.dataDir);
    if (temporary) engine::SetPersistentDataFolderOverride(engine::TemporaryDataFolderPattern());
    if (options.headless)
        engine::SetPicturesFolderOverride(HeadlessPicturesFolder(options.dataDir));
    return PrintPaths(temporary);
}
