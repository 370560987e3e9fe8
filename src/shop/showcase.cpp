#include "shop/showcase.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "effects/background_script.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/draw_system.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/share_sheet.h"
#include "platform/world.h"
#include "shop/share_panel.h"

using namespace engine;

namespace {

// A capture is made at the next draw; a few frames more allow for a draw that is skipped.
constexpr int kCaptureFrames = 10;
// The background moves on to another scheme after 3, 4 or 5 whole seconds, drawn anew each time.
constexpr int kFewestSeconds = 3;
constexpr int kMostSeconds = 5;

void SetActive(const std::vector<Ref<Object>>& objects, bool on) {
    for (const Ref<Object>& o : objects)
        if (Object* object = o.get()) object->SetActive(on);
}

}  // namespace

std::string Showcase::PicturePath() {
    return PersistentDataFolder() + "/" + kPictureName;
}

void Showcase::OpenShowcase(std::shared_ptr<RodPaintSet> set) {
    World::Current().LoadScene(kSceneName, ShowcaseRequest{std::move(set)});
}

void Showcase::Exit() {
    world().LoadScene(kExitSceneName);
}

void Showcase::Share() {
    StartRoutine(ShareRoutine());
}

void Showcase::OnStart() {
    // Opened without a set (a developer starting in this scene): show the current one.
    if (!current) current = TwirlixGame::GetCurrentSet();
    StartRoutine(Present());
}

void Showcase::OnFrame() {
    if (RectTransform* rod = showedRod.get()) {
        Object& o = rod->object();
        o.SetLocalEuler({0, 0, o.LocalRotation().ZAngle() + kTurn * world().Time().delta});
    }
}

Routine Showcase::Present() {
    const RodPaintSet& set = *current;
    for (size_t i = 0; i < rodParts.size() && i < static_cast<size_t>(RodPaintSet::kSlotCount); ++i)
        if (UiImage* part = rodParts[i].get()) part->color = set.SlotColor(static_cast<int>(i));
    if (rodParts.size() > RodPaintSet::kSlotCount)
        if (UiImage* extra = rodParts[RodPaintSet::kSlotCount].get())
            extra->color = set.Rod_Shadow();
    if (Text* label = rarityText.get()) {
        label->text = RodPaintSet::GetRarityLabelText(set.Rarity());
        label->color = RodPaintSet::GetRarityLabelColor(set.Rarity());
    }
    while (object().ActiveInHierarchy()) {
        co_await Seconds{static_cast<float>(Random::Range(kFewestSeconds, kMostSeconds + 1))};
        BackgroundScript::NewColor();
    }
}

Routine Showcase::ShareRoutine() {
    // A picture left by an earlier share must not pass for this one.
    const std::string path = PicturePath();
    std::remove(path.c_str());
    // The picture is a portrait card whatever the window: the scene is drawn once more on a
    // screen of that shape, with the caption in place of the buttons, and the player's screen
    // never shows that arrangement.
    auto outcome = std::make_shared<std::optional<bool>>();
    if (DrawSystem* draw = DrawSystem::Current()) {
        draw->RequestCaptureAt(
            path, kPictureWidth, kPictureHeight,
            [hide = toHide, show = toShow](bool staged) {
                SetActive(hide, !staged);
                SetActive(show, staged);
            },
            [outcome](bool ok) { *outcome = ok; });
        for (int frame = 0; frame < kCaptureFrames && !outcome->has_value(); ++frame)
            co_await EndOfFrame{};
    }

    const bool captured = outcome->value_or(false) && FileExists(path);
    DebugLog(captured ? "true" : "false");
    if (captured) {
        ShareSheet& sheet = ShareSheet::Get();
        sheet.AttachFile(path);
        sheet.SetTitle(kShareTitle);
        sheet.SetText(kShareText);
        sheet.Share();
    } else if (SharePanel* panel = sharePanel.get()) {
        panel->ShowCaptureFailed();
    }
}
