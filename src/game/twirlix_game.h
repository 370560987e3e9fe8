#pragma once
// The flow of a run, and the game's state as the rest of the game asks for it. The state
// itself (the player's progress, the run) lives in the game context the world carries
// (game/game_context.h); the class-wide calls here read and change it. One TwirlixGame
// component in the game scene starts each run, hands taps to the rod, starts levels and ends
// the run. Loading and saving are in progress_store.cpp. What happens is published as the
// context's events, which the game scene connects to the rod, the route, the HUD and the
// background; this layer knows none of them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/progress_store.h"
#include "model/rod_paint_set.h"
#include "model/rules.h"
#include "platform/curve.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class SoundSource;
}

struct GameContext;

class TwirlixGame : public engine::Component {
  public:
    /// Serialisable wrapper of a list of paint sets, the stored form of the paint-set files.
    struct RodPaintsData {
        PaintSetList sets;

        RodPaintsData() = default;
        /// A new list holding the same record handles.
        explicit RodPaintsData(const PaintSetList& list) : sets(list) {}

        /// {"sets":[...]} without whitespace; null handles are left out.
        std::string ToJson() const;
        /// The lists stored in `text`, read leniently like each set (RodPaintSet::ReadJson): an
        /// empty object is an empty list, and what had to take a default is described in
        /// *problems. Nullopt (reason in *whyNot) when the text does not parse as a JSON
        /// object, or when it is an object of other members only, another program's file
        /// (*foreign set then).
        static std::optional<RodPaintsData> FromJson(std::string_view text,
                                                     std::string* whyNot = nullptr,
                                                     std::string* problems = nullptr,
                                                     bool* foreign = nullptr);
    };

    /// Build number stored beside the saved level plan.
    static constexpr int Build = 7;
    // Scene data.
    engine::Ref<engine::SoundSource> audioSource;  ///< plays the game-over sound
    /// Number of preset sets (the default one included) a player should own by a level; the
    /// last key's time is the level from which no further free set is announced.
    engine::Curve levelPaintSetsCurve;
    /// Raised as the run starts, with the level it begins at; the scene hands it to the
    /// level-start tile the run begins on.
    engine::IntEvent onRunStarted;
    /// Raised for every screen tap while the run is played; the scene hands it to the rod.
    engine::Event onPlayTap;

    /// Begins the run: playing, score 0, the balance it starts from.
    void OnCreated() override;
    /// Registers the component with the context and raises onRunStarted.
    void OnStart() override;
    /// Counts the run's fixed steps, which the run's record times its taps by.
    void OnStep() override;
    /// Bound to the full-screen tap area: passes the tap on (onPlayTap) while the run is played.
    /// While the best run is watched, the player's taps are not the run's and are dropped.
    void ScreenTap();
    /// A tap of the watched run's record, given in the pointer phase of the frame whose step it
    /// was recorded in, where the player's own tap would have come.
    void RecordedTap();

    // ---- class-wide properties ----
    /// Preset sets owned; the list itself, so callers may append.
    static PaintSetList& PresetPaints();
    static void SetPresetPaints(PaintSetList sets);
    /// Random sets owned; the list itself, so callers may append.
    static PaintSetList& RandomPaints();
    static void SetRandomPaints(PaintSetList sets);
    /// Selected set: k >= 0 is preset k, v < 0 is random ~v.
    static int CurrentPaintSet();
    static void SetCurrentPaintSet(int index);
    /// 0 while a run is played, 1 after it ended.
    static int GameState();
    /// Free sets earned and not taken; reloaded from the store while the field is 0 or less.
    static int FreeSetsAvailable();
    /// Stores the count under "freesetsavailable" as well.
    static void SetFreeSetsAvailable(int count);
    /// Crystals for the next random roll: 40 plus 10 per roll today.
    static int RandomPaintCost();
    /// Random sets bought today: 0 on a day the counter does not count yet. Reads only; the
    /// counter's reset is the day check's.
    static int RollsToday();
    /// Date check, then stores the count under "rollstoday".
    static void SetRollsToday(int count);
    /// Level at which the next free set is earned; -1 for none, 0 before the first save.
    static int NextFreeSet();
    static int CurrentLevel();
    static void SetCurrentLevel(int level);
    // The setters of score, crystals and distance raise the context's onScoreChanged,
    // onCrystalsChanged and onTravelledChanged when the value changes.
    /// Score of the current run; writes only raise it.
    static int Score();
    static void SetScore(int value);
    /// Best run score; writes only raise it.
    static int Highscore();
    static void SetHighscore(int value);
    /// Crystal balance; negative writes are ignored.
    static int Crystals();
    static void SetCrystals(int value);
    /// Crystals gained since the run started.
    static int CrystalsThisSession();
    /// Distance over all runs, in route steps.
    static int Travelled();
    static void SetTravelled(int steps);

    /// The ghost switch: whether a faint rod follows the best run's way (off by default).
    static bool GhostShown();
    /// Turns the switch and stores it.
    static void SetGhostShown(bool shown);

    /// Landings a new player makes before the first-run hint and the lit tile go away.
    static constexpr int kTeachingLandings = 5;
    /// Landings counted towards kTeachingLandings, kept across launches.
    static int TutorialLandings();
    /// Whether the first-run hint and the lit tile still show: fewer landings than
    /// kTeachingLandings stored.
    static bool Teaching();
    /// Counts one landing while Teaching() holds (the store then stops changing).
    static void CountLanding();

    // ---- class-wide operations ----
    /// Starts level `index`; a level above any reached so far pays 10 crystals (onNewLevel).
    /// Then onLevelStarted, and a save of the progress so far, so that the stored level never
    /// gets ahead of the crystals.
    static void StartLevel(int index);
    /// Ends the run: sound, free sets due by level, highscore, onRunEnded, save.
    static void GameOver();
    /// Doubles the crystals gained in this run (after a rewarded video).
    static void DoubleReward();
    /// The rod landed on route tile `tile`, the last counted one being `lastCounted`: score and
    /// distance for every tile gained. The tiles gained, 0 when it is not beyond.
    static int LandOnTile(int lastCounted, int tile);
    /// A perfect tap that raised the multiplier to `multiplier`: it adds to the score.
    static void PerfectTap(int multiplier);
    /// A crystal picked up.
    static void CollectCrystal();
    /// Takes a roll for the won set (a copy is kept): pays its price or a free set, adds the
    /// set, stores what changed and saves. Nothing changes unless it is Bought.
    static rules::RollOutcome TakeRoll(const rules::Roll& roll, const RodPaintSet& won);
    /// The selected set, a handle into one of the two lists (wrapped and clamped into range);
    /// a fresh default set when that list is empty.
    static std::shared_ptr<RodPaintSet> GetCurrentSet();

    /// Reads the progress from the preference store and the paint-set files.
    static void LoadData();
    /// While the best run is watched nothing is saved, except that a pause or a quit saves the
    /// player's own progress (game/watching.h). Otherwise writes the progress
    /// (ProgressStore::Save), giving why: preference values, then the
    /// paint-set files, then the store. The
    /// texts are taken at once and the save writer (platform/save_writer.h) writes them, so the
    /// frame does not wait for the disk. Once written, on the game's thread (at the end of a
    /// frame, or when the writer is waited for): "Data Saved" in the debug log when every file
    /// was written; otherwise one line names the file that could not be, the previous files
    /// stay as they were, and the store is held back until a save writes them all.
    static void SaveData(SaveReason reason);
    /// Whether `set`, added to the preset list (or the random one, whose placeholders it
    /// replaces), still leaves a paint file the game reads back at the next launch. A purchase
    /// is refused before it is paid for when it would not: the file would be set aside with
    /// every set in it and the crystals stay spent.
    static bool PaintFileHasRoomFor(bool preset, const std::shared_ptr<RodPaintSet>& set);
    /// Whether the last save that finished failed (false before any).
    static bool LastSaveFailed();
    /// The day check: reads the roll counter and its day from the store, resets the counter on
    /// the first check of a new day, and stores both.
    static void CheckDate();

  private:
    /// Passes a tap on while the run is played, noting its step in the run's record.
    void TakeTap();
};
