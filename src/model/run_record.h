#pragma once
// A run as a small record: where it began (the random source's words, the step phase, the frame
// delta, the progress it started from), the level plans it met and the fixed step every tap
// landed in, and how it ended. Played again from the same start with the same taps, the game
// plays the same run, because everything else in it follows from these.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A level plan as the run met it.
struct PlanMet {
    int level = 0;
    std::string plan;  ///< the plan's stored JSON
    bool operator==(const PlanMet&) const = default;
};

/// Where the rod was while the run played a level, for the ghost of a later run: every
/// RunRecord::kTrackEvery fixed steps from the level's start, the pinned ball's and the free
/// ball's centres, in hundredths of a unit from the level-start tile the level began on (the
/// tiles of a plan lie the same way from it in every run).
struct LevelTrack {
    int level = 0;
    std::vector<std::array<int, 4>> poses;  ///< pinned x, y, free x, y
    bool operator==(const LevelTrack&) const = default;
};

/// What a run's summary says of it.
struct RunResult {
    int level = 0;
    int score = 0;
    int distance = 0;  ///< route steps over all runs, as the summary gives it
    int crystals = 0;  ///< the balance
    int taps = 0;
    int perfectTaps = 0;
    bool operator==(const RunResult&) const = default;
};

struct RunRecord {
    static constexpr int kFormat = 1;
    /// Larger files are refused unread: ten thousand taps take about 60 KB.
    static constexpr std::size_t kMaxBytes = 4u << 20;
    static constexpr std::size_t kMaxTaps = 200'000;
    static constexpr std::size_t kMaxPlans = 10'000;
    /// Fixed steps between two poses of a track: a tenth of a second at 50 steps a second is
    /// smooth enough for a faint rod drawn between them, and keeps two minutes under 40 KB.
    static constexpr int kTrackEvery = 5;
    static constexpr std::size_t kMaxPoses = 200'000;
    /// A run notes at most this many poses (well over an hour and a half of play), so its record
    /// stays far below kMaxBytes however long the run; the rest of the run goes unnoted.
    static constexpr std::size_t kMaxPosesNoted = 60'000;

    int format = kFormat;
    int build = 0;  ///< the game's build when it was played
    std::array<std::uint32_t, 4> random{};
    double stepPhase = 0;   ///< seconds towards the first fixed step
    double frameDelta = 0;  ///< the fixed frame delta it was played on; 0 = the real clock
    /// The screen it was played on, in pixels; 0 when not noted (records of earlier builds).
    /// The route is laid as far as the view shows, so a run plays again only on a screen of the
    /// same shape.
    int screenWidth = 0, screenHeight = 0;
    // The progress it started from.
    int startLevel = 1;
    int startCrystals = 0;
    int startHighscore = 0;
    int startTravelled = 0;
    int startTutorialLandings = 0;
    bool firstPlanStored = false;  ///< the first level's plan was kept from before the run
    std::vector<PlanMet> plans;
    std::vector<long long> tapSteps;  ///< never falling
    /// The rod's way through each level it played; records of builds before the ghost have
    /// none, and play again all the same.
    std::vector<LevelTrack> tracks;
    RunResult result;
    bool operator==(const RunRecord&) const = default;
};

std::string RunRecordToJson(const RunRecord& record);
/// The record in `text`, or nullopt with the reason in words in `why`: anything of the wrong
/// shape, out of range or over the caps is refused, never guessed at. The format and build are
/// not judged here (see RunRecordPlayable).
std::optional<RunRecord> RunRecordFromJson(std::string_view text, std::string* why);
/// Empty when `record` can be played again on a `width` x `height` screen: one of the shape it
/// was played on (or a record that did not note it); else why not.
std::string RunRecordFitsScreen(const RunRecord& record, int width, int height);
/// Empty when this build can play `record` again, else why not.
std::string RunRecordPlayable(const RunRecord& record, int build);
/// How far a run played again has been found to keep to its record: plans and taps are only
/// ever added, so each check need only look at those added since the last.
struct RunRecordChecked {
    std::size_t plans = 0, taps = 0;
};
/// How a run played again from `recorded` parts from it so far: `now` is the run's own record
/// as it stands (its plans and taps), `ended` whether it has ended (its result is then judged).
/// Empty while it keeps to the record; `checked` moves on past what was found to keep to it.
std::string RunRecordParting(const RunRecord& recorded, const RunRecord& now, bool ended,
                             RunRecordChecked& checked);
