#include "editor/debug_rod_editor.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "game/designer_sets.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/log.h"

using namespace engine;

namespace {

// Beside the player's files: where a list that could not be written to the app's data goes,
// so a read-only install or a full disk never loses a designer's work.
constexpr const char* kRescueFile = "/DesignerPresetPaints.unsaved";

bool Valid(const PaintSetList& sets, int index) {
    return index >= 0 && index < static_cast<int>(sets.size()) && sets[static_cast<size_t>(index)];
}

}  // namespace

void DebugRodEditor::OnStart() {
    designer_sets::Loaded file = designer_sets::Read();
    const std::string path = designer_sets::FilePath();
    if (file.sets) {
        presetPaints = TwirlixGame::RodPaintsData(*file.sets);
        sourceNote_ = std::to_string(presetPaints.sets.size()) + " sets from " + path;
        return;
    }
    presetPaints = TwirlixGame::RodPaintsData(PaintSetList{std::make_shared<RodPaintSet>()});
    if (file.exists) {
        damagedFile_ = true;
        sourceNote_ = path + " is unusable (" + file.problem + "); it is kept aside at the save";
        Diagnostic("designer paint sets " + path + " are unusable (" + file.problem +
                   "); editing one default set instead, and the file is moved aside when saving");
    } else {
        sourceNote_ = "no file yet at " + path + "; one default set";
    }
}

void DebugRodEditor::OnAppQuitting() {
    std::string report;
    Save(&report);
    Diagnostic(report);
}

bool DebugRodEditor::Save(std::string* report) {
    const std::string folder = AppDataFolder() + designer_sets::kFolder;
    const std::string path = designer_sets::FilePath();
    const std::string json = presetPaints.ToJson();
    std::string why;
    bool ok = static_cast<bool>(CreateFolder(folder));
    if (!ok) why = "cannot create the folder " + folder;
    if (ok && damagedFile_ && FileExists(path)) {
        const std::string aside = MoveAside(path);
        ok = !aside.empty();
        if (!ok) why = "cannot move the unusable file aside";
    }
    // A file that already holds this text is left alone: the designers' file is committed, and
    // a run that edits nothing must not touch it (nor need it writable).
    if (ok && ReadWholeFile(path) == json) {
        if (report)
            *report =
                std::to_string(presetPaints.sets.size()) + " designer sets unchanged in " + path;
        return true;
    }
    if (ok) {
        const Outcome<void> written = WriteFileAtomic(path, json);
        ok = static_cast<bool>(written);
        if (!ok) why = written.Reason();
    }
    if (ok) {
        damagedFile_ = false;
        if (report)
            *report =
                "saved " + std::to_string(presetPaints.sets.size()) + " designer sets to " + path;
        return true;
    }

    std::string message =
        "cannot save the designer sets to " + path + " (" + why + "); the file there is unchanged";
    const std::string rescue = PersistentDataFolder() + kRescueFile;
    if (EnsurePersistentDataFolder() && WriteFileAtomic(rescue, json))
        message += "; the sets were written to " + rescue + " instead";
    else
        message += "; no copy could be written either";
    if (report) *report = message;
    return false;
}

int DebugRodEditor::AddSet(int index) {
    PaintSetList& sets = presetPaints.sets;
    const int at = index < 0 || index >= Count() ? Count() : index + 1;
    sets.insert(sets.begin() + at, std::make_shared<RodPaintSet>());
    return at;
}

int DebugRodEditor::CopySet(int index) {
    PaintSetList& sets = presetPaints.sets;
    if (!Valid(sets, index)) return -1;
    auto copy = std::make_shared<RodPaintSet>(*sets[static_cast<size_t>(index)]);
    sets.insert(sets.begin() + index + 1, std::move(copy));
    return index + 1;
}

int DebugRodEditor::RemoveSet(int index) {
    PaintSetList& sets = presetPaints.sets;
    if (index < 0 || index >= Count()) return std::clamp(index, 0, Count() - 1);
    if (Count() <= 1) return 0;
    sets.erase(sets.begin() + index);
    return std::min(index, Count() - 1);
}

int DebugRodEditor::MoveSet(int index, int delta) {
    PaintSetList& sets = presetPaints.sets;
    if (index < 0 || index >= Count()) return index;
    const int to = std::clamp(index + delta, 0, Count() - 1);
    auto moving = sets[static_cast<size_t>(index)];
    sets.erase(sets.begin() + index);
    sets.insert(sets.begin() + to, std::move(moving));
    return to;
}

void DebugRodEditor::CycleRarity(int index) {
    PaintSetList& sets = presetPaints.sets;
    if (!Valid(sets, index)) return;
    const RodPaintSet& old = *sets[static_cast<size_t>(index)];
    const int next =
        (static_cast<int>(old.Rarity()) + 1) % (static_cast<int>(PaintSetRarity::custom) + 1);
    // Records keep their rarity for life, so the set is replaced by one with the next rarity.
    sets[static_cast<size_t>(index)] =
        std::make_shared<RodPaintSet>(old.Colors(), static_cast<PaintSetRarity>(next));
}

void DebugRodEditor::SetColor(int index, int slot, Color color) {
    PaintSetList& sets = presetPaints.sets;
    if (!Valid(sets, index) || slot < 0 || slot >= RodPaintSet::kSlotCount) return;
    std::vector<Color>& colors = sets[static_cast<size_t>(index)]->Colors();
    // A short hand-edited set is completed with the default greys, the colours the editor
    // showed for its missing slots, so the file gets the whole set it was edited as.
    const RodPaintSet defaults;
    while (static_cast<int>(colors.size()) < RodPaintSet::kSlotCount)
        colors.push_back(defaults.SlotColor(static_cast<int>(colors.size())));
    colors[static_cast<size_t>(slot)] = color;
}
