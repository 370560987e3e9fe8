// libFuzzer target over a whole start-up's loading: the input becomes the three stored files of
// a data folder (on the tests' in-memory disk), which the game opens and loads as a launch
// does. Whatever they hold, every loaded value must be in range, the next save must succeed,
// and a launch on what it wrote must load the same progress without a word of complaint.
//
// Input: one byte of flags (which files exist), two bytes each for the lengths of the
// preference file and of the preset file, then the bytes of the three files in turn.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/player_data.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"
#include "support/sim_disk.h"

namespace {

constexpr char kFolder[] = "/data";

struct Progress {
    int crystals, level, highscore, travelled, nextFreeSet, paintSet, rolls;
    std::string preset, random;
    bool operator==(const Progress&) const = default;
};

void Launch(engine::FileSystem& disk) {
    engine::UseFileSystem(&disk);
    testing_support::FreshPreferences();
    TwirlixGame::ResetStateForTests();
    engine::OpenPlayerData();
    TwirlixGame::LoadData();
}

// A list as the player sees it: placeholders only mark empty places, and the game removes one
// of them at each load and each save, so several in a row take a few launches to go.
std::string Owned(const PaintSetList& sets) {
    PaintSetList real;
    for (const auto& set : sets)
        if (!SameSet(set, RodPaintSet::Locked())) real.push_back(set);
    return TwirlixGame::RodPaintsData(real).ToJson();
}

Progress Loaded() {
    return {TwirlixGame::Crystals(),           TwirlixGame::CurrentLevel(),
            TwirlixGame::Highscore(),          TwirlixGame::Travelled(),
            TwirlixGame::NextFreeSet(),        TwirlixGame::CurrentPaintSet(),
            TwirlixGame::RollsToday(),         Owned(TwirlixGame::PresetPaints()),
            Owned(TwirlixGame::RandomPaints())};
}

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static testing_support::TestClock clock(1780000000);
    engine::SetPersistentDataFolderOverride(kFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const auto length = [&](std::size_t at) { return std::size_t{data[at]} << 8 | data[at + 1]; };
    const std::string bytes(reinterpret_cast<const char*>(data) + 5, size - 5);
    const std::size_t prefsEnd = std::min(length(1), bytes.size());
    const std::size_t presetEnd = std::min(prefsEnd + length(3), bytes.size());
    const std::string parts[] = {bytes.substr(0, prefsEnd),
                                 bytes.substr(prefsEnd, presetEnd - prefsEnd),
                                 bytes.substr(presetEnd)};
    const char* names[] = {engine::kPreferencesFileName, "PresetPaints", "RandomPaints"};

    testing_support::LogCapture log;
    testing_support::SimDisk disk;
    disk.PutFolder(kFolder);
    for (int i = 0; i < 3; ++i)
        if (data[0] & (1 << i)) disk.Put(std::string(kFolder) + "/" + names[i], parts[i]);

    Launch(disk);
    Check(TwirlixGame::Crystals() >= 0 && TwirlixGame::Crystals() <= kMaxStoredCount);
    Check(TwirlixGame::CurrentLevel() >= 1 && TwirlixGame::CurrentLevel() <= kMaxStoredLevel);
    Check(TwirlixGame::Highscore() >= 0 && TwirlixGame::Travelled() >= 0);
    Check(TwirlixGame::RollsToday() >= 0 && TwirlixGame::RandomPaintCost() >= 40);
    Check(!TwirlixGame::PresetPaints().empty() && !TwirlixGame::RandomPaints().empty());
    Check(TwirlixGame::GetCurrentSet() != nullptr);
    const Progress first = Loaded();
    TwirlixGame::SaveData();
    Check(engine::Saves().Finish() && !TwirlixGame::LastSaveFailed());
    Check(Loaded() == first);
    engine::ClosePlayerData();

    log.diagnostics.clear();
    Launch(disk);
    Check(Loaded() == first);
    Check(log.diagnostics.empty());
    engine::ClosePlayerData();
    engine::UseFileSystem(nullptr);
    return 0;
}
