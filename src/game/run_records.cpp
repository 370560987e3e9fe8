#include "game/run_records.h"

#include <cmath>
#include <memory>
#include <vector>

#include "game/game_context.h"
#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/save_writer.h"
#include "platform/world.h"

namespace run_records {

std::string PathOf(const char* name) {
    return engine::PersistentDataFolder() + "/" + name;
}

void BeginRun(GameContext& game, engine::World& world) {
    Run& run = game.run;
    if (const RunRecord* replay = game.replay) {
        engine::Random::Restore(replay->random);
        world.SetFixedStepPhase(replay->stepPhase);
    }
    run.steps = 0;
    run.tapsOnStart = run.taps;
    RunRecord& r = run.record;
    r = RunRecord{};
    r.build = TwirlixGame::Build;
    r.random = engine::Random::State();
    r.stepPhase = world.FixedStepPhase();
    r.frameDelta = game.frameDelta;
    const engine::Vec2 screen = engine::Camera::ScreenSize();
    r.screenWidth = static_cast<int>(std::lround(screen.x));
    r.screenHeight = static_cast<int>(std::lround(screen.y));
    r.startLevel = game.progress.level;
    r.startCrystals = game.progress.crystals;
    r.startHighscore = game.progress.highscore;
    r.startTravelled = game.progress.travelled;
    r.startTutorialLandings = ReadStoredInt(stored::kTutorialLandings);
}

void SeedStart(const RunRecord& record) {
    engine::Preferences& prefs = engine::Prefs();
    prefs.SetInt(stored::kLevel.key, record.startLevel);
    prefs.SetInt(stored::kCrystals.key, record.startCrystals);
    prefs.SetInt(stored::kHighscore.key, record.startHighscore);
    prefs.SetInt(stored::kTravelled.key, record.startTravelled);
    prefs.SetInt(stored::kTutorialLandings.key, record.startTutorialLandings);
    if (record.firstPlanStored && !record.plans.empty()) {
        prefs.SetInt(stored::kPlanBuild.key, TwirlixGame::Build);
        prefs.SetString(stored::kLevelPlan.key, record.plans.front().plan);
    } else if (prefs.HasKey(stored::kLevelPlan.key)) {
        // The run drew its first plan afresh: a plan in the store (the player's own, copied to
        // watch) must not be used in its place.
        prefs.SetInt(stored::kPlanBuild.key, 0);
    }
}

namespace {

// What keeping a run's records found, said on the game's thread once they are written.
struct KeepJob {
    std::string text;  ///< the run's record
    std::string lastPath, bestPath;
    int build = 0;
    std::vector<std::string> notices, diagnostics;
};

// The best run's score as kept, or -1 when there is none to keep; one that cannot be trusted
// is moved aside (so it is said once, not at every run's end). Runs on the save writer.
int KeptBestScore(KeepJob& job) {
    const std::string& path = job.bestPath;
    const engine::StoredFile file = engine::ReadStoredFile(path, RunRecord::kMaxBytes);
    if (file.state == engine::StoredFile::State::Missing) return -1;
    std::string why;
    if (file.state == engine::StoredFile::State::Read) {
        std::optional<RunRecord> kept = RunRecordFromJson(file.text, &why);
        if (kept) {
            // A best run of another build cannot be played again; a new one takes its place.
            if (RunRecordPlayable(*kept, job.build).empty()) return kept->result.score;
            return -1;
        }
    } else {
        why = file.problem.empty() ? "it cannot be read" : file.problem;
    }
    const std::string aside = engine::MoveAside(path, "corrupt");
    job.notices.push_back("the best run's record " + path + " is damaged (" + why + ")" +
                          (aside.empty() ? "; it is replaced" : "; moved it to " + aside));
    return -1;
}

void Keep(KeepJob& job, const std::string& path) {
    if (engine::Outcome<void> written = engine::WriteFileAtomic(path, job.text); !written)
        job.diagnostics.push_back("could not keep the run's record " + path + " (" +
                                  written.Reason() + ")");
}

// On the save writer, after the progress's save handed over before it.
void WriteRecords(KeepJob& job, int score) {
    Keep(job, job.lastPath);
    if (score > KeptBestScore(job)) Keep(job, job.bestPath);
}

}  // namespace

void KeepEndedRun(GameContext& game) {
    Run& run = game.run;
    RunRecord& r = run.record;
    r.result = {.level = game.progress.level,
                .score = run.score,
                .distance = game.progress.travelled,
                .crystals = game.progress.crystals,
                .taps = run.taps.taps - run.tapsOnStart.taps,
                .perfectTaps = run.taps.perfectTaps - run.tapsOnStart.perfectTaps};
    // A replay is not a run the player played; and a run that met no level has nothing to show.
    if (game.replay || r.plans.empty()) return;
    // The files are written by the save writer, in turn after the progress's save, so the
    // run's last frame never waits for the disk.
    auto job = std::make_shared<KeepJob>(KeepJob{.text = RunRecordToJson(r),
                                                 .lastPath = PathOf(kLastRun),
                                                 .bestPath = PathOf(kBestRun),
                                                 .build = TwirlixGame::Build});
    const int score = r.result.score;
    engine::Saves().Submit([job, score] { WriteRecords(*job, score); },
                           [job] {
                               for (const std::string& line : job->notices) engine::Notice(line);
                               for (const std::string& line : job->diagnostics)
                                   engine::Diagnostic(line);
                           });
}

engine::Outcome<RunRecord> Read(const std::string& path) {
    const engine::StoredFile file = engine::ReadStoredFile(path, RunRecord::kMaxBytes);
    using State = engine::StoredFile::State;
    switch (file.state) {
        case State::Missing:
            return engine::Failure{"there is no file " + path};
        case State::TooLarge:
            return engine::Failure{path + " is larger than a run's record can be"};
        case State::NotAFile:
            return engine::Failure{path + " is not a file"};
        case State::Unreadable:
            return engine::Failure{"cannot read " + path + " (" + file.problem + ")"};
        case State::Read:
            break;
    }
    std::string why;
    std::optional<RunRecord> record = RunRecordFromJson(file.text, &why);
    if (!record)
        return engine::Failure{path + " is not a run's record that can be trusted (" + why + ")"};
    if (std::string refused = RunRecordPlayable(*record, TwirlixGame::Build); !refused.empty())
        return engine::Failure{path + " cannot be played again: " + refused};
    return *std::move(record);
}

}  // namespace run_records
