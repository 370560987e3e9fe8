// Moving the game state in and out of the preference store and the two paint-set files.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "route/route_generator.h"

using namespace engine;

namespace {

const char kPresetFile[] = "/PresetPaints";
const char kRandomFile[] = "/RandomPaints";

std::string PaintFilePath(const char* name) {
    return PersistentDataFolder() + name;
}

// Removes the first placeholder, but only when a real set is there to take its place.
void PrunePlaceholder(PaintSetList& sets) {
    if (sets.size() < 2) return;
    const std::shared_ptr<const RodPaintSet> placeholder = RodPaintSet::Locked();
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        if (SameSet(*it, placeholder)) {
            sets.erase(it);
            return;
        }
    }
}

// The stored list, or nullopt when the file is missing. A file that is there but unusable is
// moved aside (so the next save does not overwrite what may still be recovered by hand) and
// counts as missing.
std::optional<TwirlixGame::RodPaintsData> ReadPaintFile(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    std::string why = "cannot be read";
    if (std::optional<std::string> text = ReadWholeFile(path)) {
        if (auto data = TwirlixGame::RodPaintsData::FromJson(*text, &why)) return data;
    }
    const std::string aside = MoveAside(path);
    if (aside.empty()) {
        Diagnostic("paint sets file " + path + " is unreadable (" + why +
                   ") and could not be moved aside; using the default sets");
    } else {
        Diagnostic("paint sets file " + path + " is unreadable (" + why + "); moved to " + aside +
                   ", using the default sets");
    }
    return std::nullopt;
}

bool WritePaintFile(const std::string& path, const TwirlixGame::RodPaintsData& data,
                    std::string& failures) {
    std::string error;
    if (WriteFileAtomic(path, data.ToJson(), &error)) return true;
    if (!failures.empty()) failures += "; ";
    failures += path + " (" + error + ")";
    return false;
}

}  // namespace

std::string TwirlixGame::RodPaintsData::ToJson() const {
    JsonWriter out;
    out.BeginObject();
    out.Key("sets");
    out.BeginArray();
    for (const auto& set : sets)
        if (set) set->WriteJson(out);
    out.EndArray();
    out.EndObject();
    return out.Text();
}

std::optional<TwirlixGame::RodPaintsData> TwirlixGame::RodPaintsData::FromJson(
    std::string_view text, std::string* whyNot) {
    const std::optional<nlohmann::json> j = ParseJson(text);
    if (!j) {
        if (whyNot) *whyNot = "not valid JSON";
        return std::nullopt;
    }
    if (!j->is_object() || j->size() != 1 || !j->contains("sets")) {
        if (whyNot) *whyNot = "not an object holding only sets";
        return std::nullopt;
    }
    const nlohmann::json& list = (*j)["sets"];
    if (!list.is_array()) {
        if (whyNot) *whyNot = "sets is not an array";
        return std::nullopt;
    }
    RodPaintsData data;
    data.sets.reserve(list.size());
    for (const auto& element : list) {
        std::shared_ptr<RodPaintSet> set = RodPaintSet::ReadJson(element, whyNot);
        if (!set) return std::nullopt;
        data.sets.push_back(std::move(set));
    }
    return data;
}

void TwirlixGame::LoadData() {
    Preferences& prefs = Prefs();
    crystals = prefs.HasKey("crystals") ? prefs.GetInt("crystals") : 0;
    currentLevel = prefs.HasKey("level") ? prefs.GetInt("level") : 1;
    highscore = prefs.HasKey("highscore") ? prefs.GetInt("highscore") : 0;

    if (currentLevel < 2 || (prefs.HasKey("travelled") && prefs.GetInt("travelled") != 0)) {
        travelled = prefs.HasKey("travelled") ? prefs.GetInt("travelled") : 0;
    } else {
        // Saves from before the distance was kept: estimate it from the levels already passed.
        std::int64_t sum = 0;
        for (int i = 1; i < currentLevel; ++i) sum += RouteGenerator::GetLengthAtIndex(i);
        travelled = static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
        prefs.SetInt("travelled", travelled);
    }

    nextFreeSet = prefs.HasKey("nextfreeset") ? prefs.GetInt("nextfreeset") : 0;
    currentPaintSet = prefs.HasKey("currentpaintset") ? prefs.GetInt("currentpaintset") : 0;

    std::optional<RodPaintsData> preset = ReadPaintFile(PaintFilePath(kPresetFile));
    presetPaints =
        preset ? std::move(*preset) : RodPaintsData(PaintSetList{std::make_shared<RodPaintSet>()});
    if (presetPaints.sets.empty()) presetPaints.sets.push_back(std::make_shared<RodPaintSet>());
    PrunePlaceholder(presetPaints.sets);

    std::optional<RodPaintsData> random = ReadPaintFile(PaintFilePath(kRandomFile));
    randomPaints = random ? std::move(*random) : RodPaintsData(PaintSetList{RodPaintSet::Locked()});
    PrunePlaceholder(randomPaints.sets);
    if (randomPaints.sets.empty()) randomPaints.sets.push_back(RodPaintSet::Locked());
}

void TwirlixGame::SaveData() {
    Preferences& prefs = Prefs();
    prefs.SetInt("rollstoday", rollsToday);
    prefs.SetInt("crystals", crystals);
    prefs.SetInt("level", currentLevel);
    prefs.SetInt("highscore", highscore);
    prefs.SetInt("travelled", travelled);

    // Only the game scene knows the curve; saves from the menu keep the last worked-out value.
    if (TwirlixGame* game = instance.get()) {
        const Curve& curve = game->levelPaintSetsCurve;
        const float lastKey = curve.LastKeyTime();
        const int owned = static_cast<int>(presetPaints.sets.size());
        int level = currentLevel;
        while (lastKey > static_cast<float>(level) && level < INT_MAX) {
            const int due = TruncToInt(curve.Evaluate(static_cast<float>(level)));
            if (due > owned + freeSetsAvailable) break;
            ++level;
        }
        if (!(lastKey > static_cast<float>(level))) level = -1;
        nextFreeSet = level;
        prefs.SetInt("nextfreeset", nextFreeSet);
    }

    prefs.SetInt("currentpaintset", currentPaintSet);

    PrunePlaceholder(presetPaints.sets);
    PrunePlaceholder(randomPaints.sets);
    // The paint files go to disk before the store is flushed, so a crash in between can never
    // leave crystals spent on a set that was not kept. A failed write keeps the old file; the
    // next save tries again.
    if (EnsurePersistentDataFolder()) {
        std::string failures;
        WritePaintFile(PaintFilePath(kPresetFile), presetPaints, failures);
        WritePaintFile(PaintFilePath(kRandomFile), randomPaints, failures);
        if (!failures.empty())
            Diagnostic("cannot save paint sets to " + failures +
                       "; keeping the previous files and retrying at the next save");
    }
    prefs.Flush();

    DebugLog("Data Saved");
}

void TwirlixGame::CheckDate() {
    Preferences& prefs = Prefs();
    const std::string today = FormatDateTime(Today());
    // Any other text is a new day, so setting the clock back also resets the counter.
    if (prefs.HasKey("lastsignin") && prefs.GetString("lastsignin") == today) {
        rollsToday = prefs.GetInt("rollstoday");
    } else {
        rollsToday = 0;
        prefs.SetInt("rollstoday", 0);
    }
    prefs.SetString("lastsignin", today);
}
