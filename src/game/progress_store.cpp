// Moving the game state in and out of the preference store and the two paint-set files.
#include "game/progress_store.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_context.h"
#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"

using namespace engine;

namespace {

const char kPresetFile[] = "/PresetPaints";
const char kRandomFile[] = "/RandomPaints";
// Paint files are capped like the preference store: a stray huge file is refused unread
// instead of taking the game's memory and a long frame.
constexpr std::size_t kMaxPaintFileBytes = Preferences::kMaxFileBytes;

std::string PaintFilePath(const char* name) {
    return PersistentDataFolder() + name;
}

// Every stored value of the progress: its key's spec, the member that holds it, when it is read
// and when written. The order is the order of the writes: a save writes "rollstoday" first and
// "currentpaintset" last, as every build before did.
struct StoredMember {
    const StoredInt* number = nullptr;
    int Progress::*count = nullptr;
    const StoredString* text = nullptr;
    std::string Progress::*words = nullptr;
    unsigned readAt = 0;
    unsigned writtenAt = 0;
};

constexpr unsigned kEverySave = ProgressStore::kEverySave;
constexpr unsigned kLaunch = ProgressStore::kLaunch;
constexpr unsigned kDay = ProgressStore::kDayCheck;

const StoredMember kTable[] = {
    {.number = &stored::kRollsToday,
     .count = &Progress::rollsToday,
     .readAt = kDay,
     .writtenAt = kEverySave | kDay},
    {.number = &stored::kCrystals,
     .count = &Progress::crystals,
     .readAt = kLaunch,
     .writtenAt = kEverySave},
    {.number = &stored::kLevel,
     .count = &Progress::level,
     .readAt = kLaunch,
     .writtenAt = kEverySave},
    {.number = &stored::kHighscore,
     .count = &Progress::highscore,
     .readAt = kLaunch,
     .writtenAt = kEverySave},
    {.number = &stored::kTravelled,
     .count = &Progress::travelled,
     .readAt = kLaunch,
     .writtenAt = kEverySave},
    // Only the game scene knows the free-set curve; saves elsewhere keep the stored value.
    {.number = &stored::kNextFreeSet,
     .count = &Progress::nextFreeSet,
     .readAt = kLaunch,
     .writtenAt = ProgressStore::kGameSave},
    {.number = &stored::kCurrentPaintSet,
     .count = &Progress::selectedSet,
     .readAt = kLaunch,
     .writtenAt = kEverySave},
    {.text = &stored::kLastSignIn, .words = &Progress::rollDay, .readAt = kDay, .writtenAt = kDay},
    // Stored as soon as it changes: a set earned and not yet taken must still be waiting after a
    // relaunch, and a save must never write a count this launch has not read.
    {.number = &stored::kFreeSetsAvailable,
     .count = &Progress::freeSetsAvailable,
     .readAt = ProgressStore::kFreeSetsCount,
     .writtenAt = ProgressStore::kFreeSetsCount},
    // Written only when turned, so a store that never had it keeps its bytes at every save.
    {.number = &stored::kGhost,
     .count = &Progress::ghost,
     .readAt = kLaunch,
     .writtenAt = ProgressStore::kSwitches},
};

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

// The stored list, or nullopt when there is none to use. A file that is there but damaged (or
// another program's) is moved aside, so the next save does not overwrite what may still be
// recovered by hand, and counts as missing. A file that cannot be read at all is left where it
// is and the session saves nothing, since the next save would write defaults over it. A session
// that saves nothing moves nothing either: the folder may be another game's.
std::optional<TwirlixGame::RodPaintsData> ReadPaintFile(const std::string& path) {
    StoredFile file = ReadStoredFile(path, kMaxPaintFileBytes);
    std::string why;
    bool foreign = false;
    switch (file.state) {
        case StoredFile::State::Missing:
            return std::nullopt;
        case StoredFile::State::Unreadable:
            Prefs().SetReadOnly("the paint sets file " + path + " cannot be read");
            Notice("cannot read the paint sets file " + path + " (" + file.problem +
                       "); playing with the default sets and saving nothing this session, so "
                       "the file stays as it is",
                   "YOUR SAVED PAINT SETS CANNOT BE READ. THEY ARE LEFT AS THEY ARE, AND "
                   "NOTHING IS SAVED THIS TIME.");
            return std::nullopt;
        case StoredFile::State::NotAFile:
        case StoredFile::State::TooLarge:
            why = "it is " + file.problem;
            break;
        case StoredFile::State::Read: {
            std::string problems;
            if (auto data =
                    TwirlixGame::RodPaintsData::FromJson(file.text, &why, &problems, &foreign)) {
                if (!problems.empty())
                    Diagnostic("the paint sets file " + path + " is used, but " + problems +
                               " (what cannot be used takes its default)");
                return data;
            }
            break;
        }
    }
    const std::string what = foreign ? " is not this game's (" : " is unusable (";
    const std::string trouble = foreign ? "THE SAVED PAINT SETS ARE NOT THIS GAME'S."
                                        : "YOUR SAVED PAINT SETS ARE DAMAGED.";
    if (Prefs().ReadOnly()) {
        Notice("the paint sets file " + path + what + why +
                   "); left it in place and playing with the default sets",
               trouble + " THEY ARE LEFT AS THEY ARE; PLAYING WITH THE DEFAULT SETS.");
        return std::nullopt;
    }
    const std::string aside = MoveAside(path, foreign ? "foreign" : "corrupt");
    if (aside.empty()) {
        Prefs().SetReadOnly("the paint sets file " + path + " is unusable and stays in place");
        Notice("the paint sets file " + path + what + why +
                   ") and could not be moved aside; playing with the default sets and saving "
                   "nothing this session",
               trouble + " THEY ARE LEFT AS THEY ARE, AND NOTHING IS SAVED THIS TIME.");
    } else {
        Notice("the paint sets file " + path + what + why + "); moved it to " + aside +
                   " and using the default sets",
               trouble + " THE OLD SETS WERE KEPT ASIDE; PLAYING WITH THE DEFAULT SETS.");
    }
    return std::nullopt;
}

// Writes a paint file unless it already holds exactly this text, so that a save in the middle
// of a run (a level start) costs no more than the store's own write. A text the reader would
// refuse at the next launch is never written: the sets in it would be set aside with the
// crystals paid for them. On failure the reason goes to *error, and inPlace tells a failure
// after the new file was put in place (only the folder's sync failed).
bool WritePaintFile(const std::string& path, const std::string& text, std::string& error,
                    bool& inPlace) {
    inPlace = false;
    if (text.size() > kMaxPaintFileBytes) {
        error = "the sets would take " + std::to_string(text.size()) +
                " bytes, more than the game reads back (" + std::to_string(kMaxPaintFileBytes) +
                ")";
        return false;
    }
    const StoredFile current = ReadStoredFile(path, kMaxPaintFileBytes);
    if (current.state == StoredFile::State::Read && current.text == text) return true;
    const Outcome<void> written = WriteFileAtomic(path, text, &inPlace);
    if (!written) error = written.Reason();
    return static_cast<bool>(written);
}

// A save as the game's thread prepared it (every text as it stood at SaveData), and what the
// writer found when it wrote it.
struct SaveJob {
    std::string folder;
    std::vector<std::pair<std::string, std::string>> paintFiles;  ///< path, text: in order
    std::optional<Preferences::Copy> store;                       ///< nullopt: nothing changed
    GameContext* context = nullptr;  ///< whose save it is: told when it is written
    Preferences* prefs = nullptr;    ///< the store the copy was taken of, told what landed
    SaveReason why = SaveReason::Quit;
    std::string storeRefused;  ///< why a store with changes cannot be written ("" when it can)
    bool ok = false;
    bool storeFailed = false;
    bool inPlace = false;  ///< the failed file is in place; only the folder's sync failed
    std::string failedFile, reason;
};

// On the writer: the folder, the paint files, then the store, stopping at the first failure.
// The paint files go to disk before the store: a store newer than the paint files would record
// crystals spent on a set that was not kept.
void WriteSave(SaveJob& job) {
    if (const Outcome<void> made = CreateFolder(job.folder); !made) {
        job.failedFile = job.folder;
        job.reason = "cannot create the folder: " + made.Reason();
        return;
    }
    for (const auto& [path, text] : job.paintFiles) {
        if (!WritePaintFile(path, text, job.reason, job.inPlace)) {
            job.failedFile = path;
            return;
        }
    }
    if (!job.storeRefused.empty()) {
        job.reason = job.storeRefused;
        return;
    }
    if (job.store) {
        if (const Outcome<void> written = Preferences::WriteCopy(*job.store, &job.inPlace);
            !written) {
            job.reason = written.Reason();
            job.failedFile = job.store->path;
            job.storeFailed = true;
            return;
        }
    }
    job.ok = true;
}

// Says that `file` could not be written and why; false. With `inPlace` the new file is there
// and only the folder's sync failed.
bool SaveFailed(GameContext& game, SaveReason why, const std::string& file,
                const std::string& reason, bool inPlace = false) {
    const std::string line =
        inPlace
            ? std::string("progress not fully saved ") + SaveReasonText(why) + ": " + file +
                  " was written, but " + reason +
                  ", so it may not survive a power loss; the next save tries again"
            : std::string("progress not saved ") + SaveReasonText(why) + ": cannot write " + file +
                  " (" + reason + "); the previous file was kept and the next save tries again";
    // The window shows the first failure of a run of them; every save still says its own line.
    if (game.lastSaveOk) {
        Notice(line, inPlace ? "PROGRESS WAS SAVED, BUT MAY NOT SURVIVE A POWER CUT. THE GAME "
                               "TRIES AGAIN AT THE NEXT SAVE."
                             : "PROGRESS COULD NOT BE SAVED. THE LAST SAVE IS KEPT, AND THE GAME "
                               "TRIES AGAIN AT THE NEXT SAVE.");
    } else {
        Diagnostic(line);
    }
    game.lastSaveOk = false;
    return false;
}

// Back on the game's thread once the writer is done with the save.
void SaveWritten(const SaveJob& job) {
    GameContext& game = *job.context;
    --game.savesPending;
    // The store the copy came from, which is not the one installed now while a run is watched.
    Preferences& prefs = *job.prefs;
    if (job.store && (job.ok || job.storeFailed))
        prefs.CopyWritten(*job.store, job.ok, job.reason, false, job.inPlace);
    if (!job.ok) {
        // The store stays held, as SaveData left it, until a save writes every paint file.
        SaveFailed(game, job.why, job.failedFile, job.reason, job.inPlace);
        return;
    }
    // A later save still on its way keeps the hold until it has written its own paint files.
    if (game.savesPending == 0) prefs.Hold(false);
    game.lastSaveOk = true;
    DebugLog("Data Saved");
}

}  // namespace

const char* SaveReasonText(SaveReason reason) {
    switch (reason) {
        case SaveReason::LevelStart:
            return "at a level start";
        case SaveReason::GameOver:
            return "at a game over";
        case SaveReason::Purchase:
            return "after a purchase";
        case SaveReason::Pause:
            return "as the app paused";
        case SaveReason::Quit:
            return "as the app quit";
    }
    return "";
}

void ProgressStore::Read(Progress& progress, Moment moment) {
    for (const StoredMember& m : kTable) {
        if (!(m.readAt & moment)) continue;
        if (m.number) progress.*m.count = ReadStoredInt(*m.number);
        if (m.text) progress.*m.words = ReadStoredString(*m.text);
    }
}

void ProgressStore::Write(const Progress& progress, unsigned moments) {
    Preferences& prefs = Prefs();
    for (const StoredMember& m : kTable) {
        if (!(m.writtenAt & moments)) continue;
        if (m.number) prefs.SetInt(m.number->key, progress.*m.count);
        if (m.text) prefs.SetString(m.text->key, progress.*m.words);
    }
}

void ProgressStore::Load(GameContext& game) {
    Progress& progress = game.progress;
    Read(progress, kLaunch);
    if (progress.level >= 2 && progress.travelled == 0) {
        // Saves from before the distance was kept: estimate it from the levels already passed.
        std::int64_t sum = 0;
        if (game.levelLength)
            for (int i = 1; i < progress.level; ++i) sum += game.levelLength(i);
        progress.travelled = static_cast<int>(std::clamp<std::int64_t>(sum, 0, kMaxStoredCount));
        Prefs().SetInt(stored::kTravelled.key, progress.travelled);
    }

    std::optional<TwirlixGame::RodPaintsData> preset = ReadPaintFile(PaintFilePath(kPresetFile));
    progress.presetSets =
        preset ? std::move(preset->sets) : PaintSetList{std::make_shared<RodPaintSet>()};
    if (progress.presetSets.empty()) progress.presetSets.push_back(std::make_shared<RodPaintSet>());
    PrunePlaceholder(progress.presetSets);

    std::optional<TwirlixGame::RodPaintsData> random = ReadPaintFile(PaintFilePath(kRandomFile));
    progress.randomSets = random ? std::move(random->sets) : PaintSetList{RodPaintSet::Locked()};
    PrunePlaceholder(progress.randomSets);
    if (progress.randomSets.empty()) progress.randomSets.push_back(RodPaintSet::Locked());
}

void ProgressStore::Save(GameContext& game, SaveReason reason, bool inGame) {
    Preferences& prefs = Prefs();
    Progress& progress = game.progress;
    Write(progress, kEverySave | (inGame ? kGameSave : 0u));

    PrunePlaceholder(progress.presetSets);
    PrunePlaceholder(progress.randomSets);

    if (!prefs.CheckWritable()) {
        // The reason was told when it arose and stays for the session: said once more, not at
        // every level.
        if (game.lastSaveOk)
            Diagnostic(std::string("progress not saved ") + SaveReasonText(reason) + ": " +
                       prefs.ReadOnlyReason() + ", so nothing is written this session");
        game.lastSaveOk = false;
        return;
    }
    // The paint files go to disk before the store, and the store waits while any of them
    // failed: a store newer than the paint files would record crystals spent on a set that was
    // not kept. The hold also keeps the end-of-frame flush from writing the store behind this
    // save's back, and from writing it at all until the writer has landed this save; the next
    // save tries everything again.
    prefs.Hold(true);
    // Everything is taken now, as it stands; the writer lands the files in this order, after
    // every save handed over before. A save still waiting in the queue is replaced by this one,
    // which writes all that the other would have and more recent texts of the same files, in
    // the same order, so no promise is lost and a slow disk never piles saves up.
    auto job = std::make_shared<SaveJob>();
    job->folder = PersistentDataFolder();
    for (const auto& [name, sets] : {std::pair{kPresetFile, &progress.presetSets},
                                     std::pair{kRandomFile, &progress.randomSets}})
        job->paintFiles.emplace_back(PaintFilePath(name),
                                     TwirlixGame::RodPaintsData(*sets).ToJson());
    job->context = &game;
    job->prefs = &prefs;
    job->why = reason;
    job->store = prefs.TakeCopy(true);
    if (!job->store && prefs.IsDirty() && prefs.Path().empty())
        job->storeRefused = "no preferences file is open";
    ++game.savesPending;
    if (Saves().Submit([job] { WriteSave(*job); }, [job] { SaveWritten(*job); }, "progress"))
        --game.savesPending;
}

bool ProgressStore::PaintFileHasRoomFor(const Progress& progress, bool preset,
                                        const std::shared_ptr<RodPaintSet>& set) {
    TwirlixGame::RodPaintsData after(preset ? progress.presetSets : progress.randomSets);
    if (!preset) {
        const std::shared_ptr<const RodPaintSet> placeholder = RodPaintSet::Locked();
        std::erase_if(after.sets, [&](const auto& s) { return SameSet(s, placeholder); });
    }
    after.sets.push_back(set);
    return after.ToJson().size() <= kMaxPaintFileBytes;
}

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
    std::string_view text, std::string* whyNot, std::string* problems, bool* foreign) {
    if (foreign) *foreign = false;
    ReadProblems found;
    const Outcome<nlohmann::json> j = ParseJson(text, &found);
    if (!j || !j->is_object()) {
        if (whyNot) *whyNot = j ? "not a JSON object" : j.Reason();
        return std::nullopt;
    }
    if (!j->empty() && !j->contains("sets")) {
        if (whyNot) *whyNot = "it holds no \"sets\"";
        if (foreign) *foreign = true;
        return std::nullopt;
    }
    RodPaintsData data;
    if (const auto list = j->find("sets"); list != j->end()) {
        if (list->is_array()) {
            data.sets.reserve(list->size());
            for (const auto& element : *list)
                data.sets.push_back(RodPaintSet::ReadJson(element, found));
        } else {
            found.Add("\"sets\" is not an array");
        }
    }
    if (problems) *problems = found.Text();
    return data;
}
