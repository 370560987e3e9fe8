/*
 * Drives the shop scene and the road tiles scrolling behind it. Shop works with one encoded index
 * for both wheels: preset k is stored as k and rolled k as ~k, so the sign alone tells which wheel
 * a set belongs to. OnStart fills the labels and wheels, then lets each wheel report its selection
 * to UpdateButtons, and Select writes the choice back through TwirlixGame. Rolls, free sets, the
 * showcase and Back leave for other scenes. ShopBackRoadBlock stands apart and only moves and
 * fades its own tile.
 */
#include "shop/shop.h"

#include <cmath>
#include <string>

#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "platform/local_time.h"
#include "platform/world.h"
#include "shop/rod_seeker.h"
#include "shop/roll_scene.h"
#include "shop/showcase.h"

using namespace engine;

namespace {

void SetText(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.get()) t->text = value;
}

void ShowButton(const Ref<Button>& button, bool on) {
    if (Button* b = button.get()) b->object().SetActive(on);
}

bool IsPlaceholder(const std::shared_ptr<RodPaintSet>& set) {
    return SameSet(set, RodPaintSet::Locked());
}

}  // namespace

void Shop::OnStart() {
    TwirlixGame::CheckDate();
    SetText(rollCostText, std::to_string(TwirlixGame::RandomPaintCost()));
    // In 64 bits: a hand-edited wallet may sit anywhere in int's range.
    const long long missing = static_cast<long long>(TwirlixGame::RandomPaintCost()) -
                              static_cast<long long>(TwirlixGame::Crystals());
    if (Object* tag = rollMissing.get()) tag->SetActive(missing > 0);
    if (missing > 0) SetText(rollMissingText, std::to_string(missing) + " MORE");

    const int current = TwirlixGame::CurrentPaintSet();
    const int presets = static_cast<int>(TwirlixGame::PresetPaints().size());
    const int rolled = static_cast<int>(TwirlixGame::RandomPaints().size());
    RodSeeker* presetWheel = levelsRodSeeker.get();
    RodSeeker* rolledWheel = rollingRodSeeker.get();
    // Each wheel opens on the current set if it holds it, otherwise on its last entry. With
    // current = -3 the rolled wheel opens at ~(-3) = 2 and the preset wheel at presets - 1.
    if (presetWheel)
        presetWheel->Initialize(TwirlixGame::PresetPaints(), current >= 0 ? current : presets - 1,
                                true);
    if (rolledWheel)
        rolledWheel->Initialize(TwirlixGame::RandomPaints(), current < 0 ? ~current : rolled - 1,
                                true);
    // Listening starts after Initialize, so the opening state of the buttons comes from the
    // UpdateButtons call at the end.
    if (presetWheel)
        presetWheel->onNewSelected.AddListener(
            [this, presetWheel] { UpdateButtons(presetWheel->SelectedIndex()); }, this);
    if (rolledWheel)
        rolledWheel->onNewSelected.AddListener(
            [this, rolledWheel] { UpdateButtons(~rolledWheel->SelectedIndex()); }, this);

    SetText(crystalsText, std::to_string(TwirlixGame::Crystals()));
    // The click runs the tab button's own listeners, so presetsTab and the visible panel change
    // together.
    if (current < 0)
        if (Button* tab = rolledTabButton.get()) tab->Click();

    const int next = TwirlixGame::NextFreeSet();
    if (next < 0) {
        if (Object* table = nextLevelTable.get()) table->SetActive(false);
    } else {
        // A next of 3 gives "REACH 3 LEVEL", 0 gives "REACH NEW LEVELS"; a negative value hides
        // the whole table above.
        const std::string when = next == 0 ? "NEW LEVELS " : std::to_string(next) + " LEVEL ";
        SetText(nextFreeSetLevelText, "REACH " + when + "\n TO UNLOCK");
    }
    UpdateButtons(current);
}

void Shop::OnFrame() {
    // Time left until the coming midnight, worked out anew each frame.
    const double left = SecondsBetween(Now(), AddDays(Today(), 1));
    SetText(priceResetTimeText, "PRICE RESET IN " + FormatTimeSpan(left));
}

void Shop::UpdateButtons(int index) {
    const int current = TwirlixGame::CurrentPaintSet();
    // Only the wheel holding the current set loses its button: with current = 2 the preset button
    // hides and the rolled one shows.
    if (index == current) {
        ShowButton(selectPresetButton, current < 0);
        ShowButton(selectRolledButton, current >= 0);
    } else {
        ShowButton(selectPresetButton, true);
        ShowButton(selectRolledButton, true);
    }
    // Has to come last, as the branches above may just have shown this button.
    if (RodSeeker* rolledWheel = rollingRodSeeker.get())
        if (IsPlaceholder(rolledWheel->SelectedSet())) ShowButton(selectRolledButton, false);
}

void Shop::Select(bool preset) {
    if (preset) {
        if (RodSeeker* wheel = levelsRodSeeker.get())
            TwirlixGame::SetCurrentPaintSet(wheel->SelectedIndex());
    } else if (RodSeeker* wheel = rollingRodSeeker.get()) {
        if (!IsPlaceholder(wheel->SelectedSet()))
            TwirlixGame::SetCurrentPaintSet(~wheel->SelectedIndex());
    }
    UpdateButtons(TwirlixGame::CurrentPaintSet());
}

void Shop::RollRod() {
    TwirlixGame::CheckDate();
    // Crystals equal to the price are enough. The price travels with the roll request; nothing is
    // deducted here.
    if (TwirlixGame::Crystals() < TwirlixGame::RandomPaintCost()) return;
    RollScene::StartRoll({.cost = TwirlixGame::RandomPaintCost(), .returnTo = kScene});
}

void Shop::RollFreeSets() {
    if (TwirlixGame::FreeSetsAvailable() > 0)
        ScreenFader::LoadScene(scene::kFreeSets, scene::kFade);
}

void Shop::Back() {
    ScreenFader::LoadScene(request.returnTo, scene::kFade);
}

void Shop::SetTabType(bool presets) {
    presetsTab = presets;
}

void Shop::GoToShowcase() {
    // The tab decides which wheel counts, since both keep a selection while only one panel shows.
    RodSeeker* wheel = presetsTab ? levelsRodSeeker.get() : rollingRodSeeker.get();
    if (wheel) Showcase::OpenShowcase(wheel->SelectedSet());
}

void ShopBackRoadBlock::OnStart() {
    rt = Ref<RectTransform>(Get<RectTransform>());
    image = Ref<UiImage>(Get<UiImage>());
}

void ShopBackRoadBlock::OnFrame() {
    RectTransform* rect = rt.get();
    if (!rect) return;
    const float drop = world().Time().delta * 0.5f;
    rect->anchorMin.y -= drop;
    rect->anchorMax.y -= drop;
    // Once it has slid below the screen it comes back in at the top.
    if (rect->anchorMax.y <= -0.125f) {
        // Adding 1.5 instead of setting a fixed height keeps any overshoot, so the spacing between
        // tiles survives: a top edge at -0.13 returns at 1.37.
        rect->anchorMin.y += 1.5f;
        rect->anchorMax.y += 1.5f;
    }
    // Opaque over the middle of the screen, fading out towards either end; passed on unclamped.
    if (UiImage* picture = image.get())
        picture->color.a = 3.5f - 5 * std::fabs(rect->anchorMin.y - 0.25f);
}
