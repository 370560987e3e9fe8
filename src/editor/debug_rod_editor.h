#pragma once
// The designers' paint-set editor. It holds the designer catalogue (Data/PresetPaints in the
// app's own data folder) while the app runs, offers the edits the editing surface needs, and
// writes the list back when the app quits, through the same atomic write as the player's files.
#include <string>

#include "game/twirlix_game.h"
#include "platform/math.h"
#include "platform/object.h"

class DebugRodEditor : public engine::Component {
  public:
    /// The sets being edited; replaced from the designer file when the component starts.
    TwirlixGame::RodPaintsData presetPaints;

    /// Reads the designer file, or starts with one default set when there is none. A file that
    /// is there but unusable is reported and kept: the first save moves it aside.
    void OnStart() override;
    /// Saves, and says so on the diagnostics channel when that fails.
    void OnAppQuitting() override;

    /// Creates "/Data/" under the app's data folder when missing and replaces the designer file
    /// with the list, unless the file holds that text already (then it is not written). On
    /// failure the old file is untouched, a copy of the list goes to the player's data folder,
    /// and *report tells both; on success it tells where the sets are.
    bool Save(std::string* report = nullptr);

    int Count() const { return static_cast<int>(presetPaints.sets.size()); }
    /// A new default set after `index` (at the end for -1); its index.
    int AddSet(int index);
    /// A copy of set `index` right after it; its index, or -1 without such a set.
    int CopySet(int index);
    /// Removes set `index` unless it is the only one; the index to select afterwards.
    int RemoveSet(int index);
    /// Moves set `index` by `delta` places, stopping at the ends; its new index.
    int MoveSet(int index, int delta);
    /// Steps the rarity of set `index` through common ... legendary, custom and back to common.
    void CycleRarity(int index);
    /// Replaces the colour of one slot of set `index`; a set short of slots is completed first.
    void SetColor(int index, int slot, engine::Color color);

    /// Where the last load came from, for the surface's title.
    const std::string& SourceNote() const { return sourceNote_; }

  private:
    bool damagedFile_ = false;  // an unusable file is moved aside before the first write
    std::string sourceNote_;
};
