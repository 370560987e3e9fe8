/*
 * Locates and loads the designer file, and lets the caller tell a missing file from an unusable
 * one.
 */
#include "paints/designer_sets.h"

#include "core/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/files.h"

namespace designer_sets {

std::string FilePath() {
    return engine::AppDataFolder() + kFile;
}

Loaded Read() {
    Loaded out;
    const std::string path = FilePath();
    out.exists = engine::FileExists(path);
    if (!out.exists) return out;
    // Stands if the read fails; FromJson is handed the same string for its own reason.
    out.problem = "cannot be read";
    if (std::optional<std::string> text = engine::ReadWholeFile(path)) {
        if (auto data = TwirlixGame::RodPaintsData::FromJson(*text, &out.problem)) {
            out.sets = std::move(data->sets);
            out.problem.clear();
        }
    }
    return out;
}

}  // namespace designer_sets
