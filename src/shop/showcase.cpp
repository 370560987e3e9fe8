#include "shop/showcase.h"

#include <cstdio>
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

constexpr float kShareStep = 0.25f;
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
    SetActive(toHide, false);
    SetActive(toShow, true);
    co_await Seconds{kShareStep};

    // A picture left by an earlier share must not pass for this one.
    const std::string path = PicturePath();
    std::remove(path.c_str());
    if (DrawSystem* draw = DrawSystem::Current()) draw->RequestCapture(path, 1);
    co_await Seconds{kShareStep};

    const bool captured = FileExists(path);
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
    co_await Seconds{kShareStep};

    SetActive(toHide, true);
    SetActive(toShow, false);
}
