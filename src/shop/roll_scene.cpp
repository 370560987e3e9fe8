#include "shop/roll_scene.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shop/rod_seeker.h"

using namespace engine;

namespace {

// The pool of a free-set roll gives about half of the wheel; its random entries are at least
// uncommon.
constexpr float kFreeRollRandomOdds = 0.5f;
constexpr float kFreeRollMinRarity = 0.5f;
// A first bought roll, with no rolled set owned yet, is at least rare.
constexpr float kFirstRollMinRarity = 0.75f;
constexpr float kZoomDelay = 2;
constexpr float kZoomSeconds = 3;
constexpr int kPresentFrames = 120;
constexpr float kButtonFade = 0.5f;

// Per-frame shares: the wheel drifts a hundredth of the way, the winner a tenth.
constexpr float kWheelShare = 0.01f;
constexpr float kWinnerShare = 0.1f;
// While spinning, the wheel grows past the screen's sides and sinks so its upper part fills the
// lower screen; once the winner is shown it sinks a little further.
constexpr Vec2 kSpinAnchorMin{-0.35f, -0.6f};
constexpr Vec2 kSpinAnchorMax{1.35f, 0.6f};
constexpr Vec2 kRestAnchorMin{-0.35f, -0.75f};
constexpr Vec2 kRestAnchorMax{1.35f, 0.45f};
// The rarity label settles as a band right under the winner's card, in fractions of the square
// the card fills, so it stays with the card on every shape.
constexpr Vec2 kBandAnchorMin{-0.15f, -0.26f};
constexpr Vec2 kBandAnchorMax{1.15f, -0.03f};
constexpr Vec2 kBandShadow{0, -6};

void ShowButton(const Ref<Button>& button, bool on) {
    if (Button* b = button.get()) b->object().SetActive(on);
}

std::vector<Graphic*> GraphicsOf(const Ref<Button>& button) {
    if (Button* b = button.get()) return b->object().GetAllInChildren<Graphic>(true);
    return {};
}

}  // namespace

void RollScene::StartRoll(RollRequest roll) {
    ScreenFader::LoadScene(kScene, kOpenFade, std::move(roll));
}

void RollScene::OnStart() {
    opening_ = StartRoutine(Opening());
}

void RollScene::OnFrame() {
    if (RectTransform* winner = selected.get())
        winner->object().RotateLocal({0, 0, 1}, kWinnerTurn * world().Time().delta);
}

Routine RollScene::Opening() {
    for (const Ref<Button>* button : {&selectButton, &proceedButton}) {
        ShowButton(*button, false);
        for (Graphic* g : GraphicsOf(*button)) g->SetAlpha(0);
    }
    RodSeeker* wheel = seeker.get();
    if (!wheel) co_return;
    if (std::optional<PaintSetList>& pool = request.pool; pool && !pool->empty()) {
        presetRoll = true;
        // Sets the player already owns leave the pool, one pool entry for each owned set.
        for (const std::shared_ptr<RodPaintSet>& owned : TwirlixGame::PresetPaints()) {
            auto same = std::find_if(pool->begin(), pool->end(), [&](const auto& candidate) {
                return SameSet(candidate, owned);
            });
            if (same != pool->end()) pool->erase(same);
        }
        wheel->InitializeRoll(*pool, kFreeRollRandomOdds, kFreeRollMinRarity);
    } else {
        presetRoll = false;
        // The store keeps a placeholder in an empty rolled list, so in play the bound is 0.
        wheel->InitializeRoll(TwirlixGame::RandomPaints().empty() ? kFirstRollMinRarity : 0.0f);
    }
    wheel->onStop.AddListener([this] { OnWheelStopped(); }, this);

    co_await Seconds{kZoomDelay};
    for (float t = 0; t < kZoomSeconds;) {
        if (RectTransform* rect = seeker ? seeker->Get<RectTransform>() : nullptr) {
            rect->anchorMin = Lerp(rect->anchorMin, kSpinAnchorMin, kWheelShare);
            rect->anchorMax = Lerp(rect->anchorMax, kSpinAnchorMax, kWheelShare);
        }
        co_await EndOfFrame{};
        t += world().Time().delta;
    }
}

void RollScene::OnWheelStopped() {
    StartRoutine(Finish());
    // The purchase is made once per roll, however often the wheel comes to rest.
    if (RodSeeker* wheel = seeker.get()) wheel->onStop.RemoveAll();
}

Routine RollScene::Finish() {
    ConfirmBuy();
    StopRoutine(opening_);

    RodSeeker* wheel = seeker.get();
    RectTransform* slot = wheel ? wheel->GetSelectedRect() : nullptr;
    RectTransform* host = zoomedRoot.get();
    if (!slot || !host) co_return;
    slot->SetParentKeepingPlace(host->object());
    RectTransform* picture = nullptr;
    for (Object* child : slot->object().Children())
        if ((picture = child->Get<RectTransform>())) break;
    if (!picture) co_return;
    selected = Ref<RectTransform>(picture);

    Text* label = picture->object().GetInChildren<Text>();
    RectTransform* band = label ? label->Get<RectTransform>() : nullptr;
    Ref<RectTransform> bandRef(band);
    float textScale = 1;
    if (band) {
        band->SetParentKeepingPlace(host->object());
        label->settings.wrap = true;
        // The label grows into the band at its final font size, scaled down to where it starts:
        // fitting it anew at every size on the way would lay out (and cache glyphs for) a
        // hundred font sizes in two seconds.
        const int shown = label->settings.bestFit ? label->BestFitSize() : label->settings.fontSize;
        if (label->settings.bestFit) {
            label->settings.bestFit = false;
            label->settings.fontSize = label->settings.bestFitMax;
        }
        textScale = static_cast<float>(shown) / static_cast<float>(label->settings.fontSize);
        // Scaled about its centre and widened by as much, the rect covers the same pixels.
        const Vec2 size = band->Size();
        band->sizeDelta = band->sizeDelta + size * (1 / textScale - 1);
        band->object().SetLocalScale(band->object().LocalScale() * textScale);
    }
    const Ref<RectTransform> slotRef(slot);
    for (int frame = 0; frame < kPresentFrames; ++frame) {
        if (RectTransform* s = slotRef.get()) {
            s->anchorMin = Lerp(s->anchorMin, {0, 0}, kWinnerShare);
            s->anchorMax = Lerp(s->anchorMax, {1, 1}, kWinnerShare);
            s->sizeDelta = Lerp(s->sizeDelta, {0, 0}, kWinnerShare);
            s->anchoredPosition = Lerp(s->anchoredPosition, {0, 0}, kWinnerShare);
        }
        if (RectTransform* b = bandRef.get()) {
            Object& o = b->object();
            o.SetLocalRotation(Nlerp(o.LocalRotation(), Quat::Identity(), kWinnerShare));
            b->anchorMax = Lerp(b->anchorMax, kBandAnchorMax, kWinnerShare);
            b->anchorMin = Lerp(b->anchorMin, kBandAnchorMin, kWinnerShare);
            b->sizeDelta = Lerp(b->sizeDelta, {0, 0}, kWinnerShare);
            b->anchoredPosition = Lerp(b->anchoredPosition, {0, 0}, kWinnerShare);
            if (Shadow* shadow = o.Get<Shadow>())
                shadow->effectDistance = Lerp(shadow->effectDistance, kBandShadow, kWinnerShare);
            o.SetLocalScale(Lerp(o.LocalScale(), {1, 1, 1}, kWinnerShare));
        }
        if (RectTransform* w = seeker ? seeker->Get<RectTransform>() : nullptr) {
            w->anchorMin = Lerp(w->anchorMin, kRestAnchorMin, kWheelShare);
            w->anchorMax = Lerp(w->anchorMax, kRestAnchorMax, kWheelShare);
        }
        co_await EndOfFrame{};
    }
}

void RollScene::ConfirmBuy() {
    RodSeeker* wheel = seeker.get();
    if (!wheel) return;
    const int cost = request.cost;
    const rules::RollOutcome outcome = TwirlixGame::TakeRoll(
        rules::Roll{.price = cost, .toPresets = presetRoll}, *wheel->SelectedSet());
    if (outcome == rules::RollOutcome::NoRoom) {
        collectionFull = true;
        Notice(
            "no room for another paint set: the paint sets file would grow past what the game "
            "can read back, so nothing was bought",
            "THE COLLECTION IS FULL: THERE IS NO ROOM FOR ANOTHER SET, SO NOTHING WAS BOUGHT.");
    }
    if (outcome != rules::RollOutcome::Bought) return;

    canProceed = true;
    for (const Ref<Button>* button : {&selectButton, &proceedButton}) {
        for (Graphic* g : GraphicsOf(*button)) g->CrossFadeAlpha(1, kButtonFade, true);
        ShowButton(*button, true);
    }
}

void RollScene::Select() {
    if (!canProceed) return;
    if (presetRoll) {
        TwirlixGame::SetCurrentPaintSet(static_cast<int>(TwirlixGame::PresetPaints().size()) - 1);
    } else {
        // -n encodes rolled index n - 1, the set just added.
        TwirlixGame::SetCurrentPaintSet(-static_cast<int>(TwirlixGame::RandomPaints().size()));
    }
    Proceed();
}

void RollScene::Proceed() {
    if (!canProceed) return;
    ScreenFader::LoadScene(request.returnTo, kLeaveFade);
}
