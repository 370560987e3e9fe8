#pragma once
// The records of runs kept beside the progress: the best run and the last one, each a small file
// in the data folder, written whole and atomically when a run ends, and read back only after
// they have been checked.
#include <optional>
#include <string>

#include "model/run_record.h"
#include "platform/failure.h"

struct GameContext;
namespace engine {
class World;
}

namespace run_records {

inline constexpr const char* kBestRun = "BestRun";
inline constexpr const char* kLastRun = "LastRun";

/// The file `name` (kBestRun, kLastRun) in the data folder.
std::string PathOf(const char* name);

/// A new run begins as the game scene is built, before anything in it draws a random value:
/// a replay puts its start back (the random source's words, the step phase), and the run's
/// record notes where it began.
void BeginRun(GameContext& game, engine::World& world);

/// Puts the progress `record` started from into the store installed now (a throwaway one, or a
/// watched run's own): its level, balance, highscore, distance, first-run count and, when the
/// run found it kept, the plan of its first level.
void SeedStart(const RunRecord& record);

/// At the end of a run, after the progress's save: the run's result is noted and it is kept as
/// the last run, and as the best when no better one is kept. A replay keeps nothing. A best
/// run's file that cannot be trusted is moved aside and said once.
void KeepEndedRun(GameContext& game);

/// The record in the file at `path`, checked: refused (with the reason in words) when missing,
/// over the size cap, damaged, or from another format or build. Nothing is moved or written.
engine::Outcome<RunRecord> Read(const std::string& path);

}  // namespace run_records
