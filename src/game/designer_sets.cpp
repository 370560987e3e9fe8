#include "game/designer_sets.h"

#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/preferences.h"

namespace designer_sets {

std::string FilePath() {
    return engine::AppDataFolder() + kFile;
}

Loaded Read() {
    Loaded out;
    const std::string path = FilePath();
    out.exists = engine::FileExists(path);
    if (!out.exists) return out;
    // Free sets copy the designers' sets into the player's own paint file, which is read back
    // at this cap: a catalogue beyond it could make a file the game then refuses.
    const engine::StoredFile file =
        engine::ReadStoredFile(path, engine::Preferences::kMaxFileBytes);
    if (file.state != engine::StoredFile::State::Read) {
        out.problem = file.problem.empty() ? "cannot be read" : file.problem;
        return out;
    }
    if (auto data = TwirlixGame::RodPaintsData::FromJson(file.text, &out.problem)) {
        out.sets = std::move(data->sets);
        out.problem.clear();
    }
    return out;
}

}  // namespace designer_sets
