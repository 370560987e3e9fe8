#pragma once
// The values the game keeps in the preference store, each number read with its valid range. A
// stored number outside it (a hand-edited or damaged file) gets one diagnostic naming the key
// and is replaced, in memory and in the store, by what fits that key: the nearest valid value
// where that still means something, else the key's default. Every key is written through its
// spec here, never as a literal.
#include <string>

/// Counts the game keeps (crystals, scores, distance) stay within this: far beyond what play can
/// reach, and far enough below the int limit that the game's sums have room.
inline constexpr int kMaxStoredCount = 1'000'000'000;
/// Levels beyond this cannot be reached by play; a level plan is drawn at the level number.
inline constexpr int kMaxStoredLevel = 1'000'000;
/// More paint sets than a paint file can hold (a set takes a few bytes at the very least, the file
/// a few megabytes at most); far below the int limit, so the shop's wheel can add to it.
inline constexpr int kMaxStoredSetIndex = 10'000'000;

struct StoredInt {
    const char* key;
    int fallback;         ///< when the key is missing
    int min, max;         ///< valid values, both included
    bool nearest = true;  ///< out of range: the nearest bound (true) or `fallback` (false)
};

struct StoredFloat {
    const char* key;
    float fallback;
    float min, max;
};

struct StoredString {
    const char* key;
    const char* fallback;  ///< when the key is missing
};

namespace stored {
inline constexpr StoredInt kCrystals{"crystals", 0, 0, kMaxStoredCount};
inline constexpr StoredInt kLevel{"level", 1, 1, kMaxStoredLevel};
inline constexpr StoredInt kHighscore{"highscore", 0, 0, kMaxStoredCount};
inline constexpr StoredInt kTravelled{"travelled", 0, 0, kMaxStoredCount};
// -1 is "no further free set" and 0 "not worked out yet": a value that is neither a level nor
// these is worked out again by the next save in the game.
inline constexpr StoredInt kNextFreeSet{"nextfreeset", 0, -1, kMaxStoredLevel, false};
// Every int selects a set (the selection wraps), but one beyond any list a paint file can hold
// was not chosen in the shop: it selects the default set, as a missing key does.
inline constexpr StoredInt kCurrentPaintSet{"currentpaintset", 0, -kMaxStoredSetIndex,
                                            kMaxStoredSetIndex, false};
inline constexpr StoredInt kRollsToday{"rollstoday", 0, 0, 1'000'000};
inline constexpr StoredInt kFreeSetsAvailable{"freesetsavailable", 0, 0, 10'000};
// The day the roll counter counts, in the text form of the day check; missing is a new day.
inline constexpr StoredString kLastSignIn{"lastsignin", ""};
// One switch for all sound before music came; still written, as "some sound is on".
inline constexpr StoredFloat kSound{"sound", 1, 0, 1};
// The two switches; a missing one takes the stored "sound" (see core/sound_switches.h).
inline constexpr StoredFloat kMusic{"music", 1, 0, 1};
inline constexpr StoredFloat kEffects{"effects", 1, 0, 1};
inline constexpr StoredFloat kMaxLength{"records_maxlength", 0, 0, 1e6f};
inline constexpr StoredInt kMaxDistance{"records_maxdistance", 0, 0, kMaxStoredCount};
inline constexpr StoredInt kMaxMultiplier{"records_maxmultiplier", 0, 0, kMaxStoredCount};
// The level plan stored for the level under "level", and the build that drew it: a plan is
// used again only at that level and build (route/route_generator.cpp reads them as stored).
inline constexpr StoredInt kPlanBuild{"build", 0, 0, kMaxStoredCount};
inline constexpr StoredString kLevelPlan{"leveldetails", ""};
// The ghost switch beside the sound switches: 1 shows the best run's ghost. Stored only once
// switched, so a store of a player who never touched it keeps its bytes.
inline constexpr StoredInt kGhost{"ghost", 0, 0, 1, false};
// Landings counted towards the first-run hint; counting stops once the hint has gone.
inline constexpr StoredInt kTutorialLandings{"tutoriallandings", 0, 0, kMaxStoredCount};
}  // namespace stored

/// The stored value of `spec.key`, `spec.fallback` when missing, corrected as above when out of
/// range.
int ReadStoredInt(const StoredInt& spec);
float ReadStoredFloat(const StoredFloat& spec);
/// Any text is a valid one; `spec.fallback` when missing.
std::string ReadStoredString(const StoredString& spec);
