#include "shop/rod_seeker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/funcs.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/sound_source.h"
#include "platform/world.h"

using namespace engine;

namespace {

// The settling rule: inside this many degrees past a step, or this many before the next one, the
// ring snaps instead of being steered.
constexpr float kSnapPast = 1;
constexpr float kSnapBefore = 0.5f;
// Steering aims at (rotation into the step - 22.5) / 2.5 degrees per frame, a twentieth of the
// way each frame: back to the lower step below the half, on to the next above it.
constexpr float kHalfStep = RodSeeker::kSlotAngle / 2;
constexpr float kSteerDivisor = 2.5f;
constexpr float kSteerShare = 0.05f;
constexpr float kFrictionShare = 0.1f;
constexpr float kDragShare = 0.1f;
// The tick rises in pitch with the speed: 1 at rest, 1.4 at 20 degrees per frame.
constexpr float kTickPitchSpeed = 50;

float Wrap360(float degrees) {
    float r = degrees - std::floor(degrees / 360.0f) * 360.0f;
    // A tiny negative angle rounds up to 360 in floats.
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

// ---------------------------------------------------------------- RodSeeker

int RodSeeker::Wrap(int index) const {
    const int n = static_cast<int>(paintsList.size());
    if (n == 0) return 0;
    const float i = static_cast<float>(index);
    const float count = static_cast<float>(n);
    const int wrapped = TruncToInt(i - std::floor(i / count) * count);
    // Float rounding can land exactly on n for indices far from zero.
    return std::clamp(wrapped, 0, n - 1);
}

void RodSeeker::SetUpSlots(bool fromZero, int selected) {
    for (size_t k = 0; k < rodsRTsList.size(); ++k) {
        RectTransform* rect = rodsRTsList[k].get();
        RodSeekerItem* item = rect ? rect->Get<RodSeekerItem>() : nullptr;
        if (!item) continue;
        // The ring shows eight consecutive entries: the selection and the four after it on the
        // slots going counter-clockwise from it, the three before it on the others. A slot that
        // crosses the back moves by eight and so keeps them consecutive, whatever the length of
        // the list; selected + k on every slot would agree with that only for lengths dividing
        // eight. The selection is wrapped before the offset is added: any int selects a set,
        // and one near the int limits would overflow.
        int offset = static_cast<int>(k);
        if (offset > kSlots / 2 && offset < kSlots) offset -= kSlots;
        item->Initialize(fromZero ? static_cast<int>(k) : Wrap(Wrap(selected) + offset));
    }
}

void RodSeeker::Initialize(const PaintSetList& list, int selected, bool turnable) {
    isRandom = false;
    selectedIndex = selected;
    interactable = turnable;
    paintsList = list;
    SetUpSlots(false, selected);
}

void RodSeeker::InitializeRoll(float lowestRarity) {
    minRarity = lowestRarity;
    interactable = false;
    isRandom = true;
    paintsList.clear();
    for (int i = 0; i < kSlots; ++i) paintsList.push_back(std::make_shared<RodPaintSet>());
    SetUpSlots(true, 0);
    StartRoutine(Roll());
}

void RodSeeker::InitializeRoll(const PaintSetList& owned, float ownedOdds, float lowestRarity) {
    isRandom = false;
    minRarity = lowestRarity;
    paintsList.clear();
    interactable = false;
    PaintSetList pool = owned;
    for (int i = 0; i < kSlots; ++i) {
        // The odds are drawn only while the pool still has something to give.
        if (!pool.empty() && Random::Value() > ownedOdds) {
            const int pick = Random::Range(0, static_cast<int>(pool.size()));
            paintsList.push_back(pool[static_cast<size_t>(pick)]);
            pool.erase(pool.begin() + pick);
        } else {
            paintsList.push_back(RodPaintSet::RandomSet(lowestRarity));
        }
    }
    SetUpSlots(true, 0);
    StartRoutine(Roll());
}

void RodSeeker::SetSelectedIndex(int index) {
    if (index != selectedIndex) {
        selectedIndex = index;
        onNewSelected.Invoke();
    }
    if (SoundSource* tick = audioSource.get()) {
        tick->SetPitch(1 + std::fabs(speed / kTickPitchSpeed));
        tick->Play();
    }
}

std::shared_ptr<RodPaintSet> RodSeeker::SelectedSet() const {
    if (paintsList.empty()) return RodPaintSet::Locked();
    return paintsList[static_cast<size_t>(Wrap(selectedIndex))];
}

std::shared_ptr<RodPaintSet> RodSeeker::GetPaintAt(int index) {
    if (paintsList.empty()) return RodPaintSet::Locked();
    const size_t at = static_cast<size_t>(Wrap(index));
    if (isRandom) paintsList[at] = RodPaintSet::RandomSet(minRarity);
    return paintsList[at];
}

RectTransform* RodSeeker::GetSelectedRect() const {
    RectTransform* first = nullptr;
    for (const Ref<RectTransform>& ref : rodsRTsList) {
        RectTransform* rect = ref.get();
        if (!rect) continue;
        if (!first) first = rect;
        const float angle = Wrap360(rect->object().LocalRotation().ZAngle());
        if (Funcs::IsBetweenAngles(angle, 355, 5, true)) return rect;
    }
    return first;
}

void RodSeeker::SetZRotation(float degrees) {
    zRotationCurrent = Wrap360(degrees);
    const size_t count = std::min(rodsRTsList.size(), static_cast<size_t>(kSlots));
    for (size_t k = 0; k < count; ++k)
        if (RectTransform* rect = rodsRTsList[k].get())
            rect->object().SetLocalEuler({0, 0, zRotationCurrent + kSlotAngle * k});
}

void RodSeeker::OnStart() {
    audioSource = Ref<SoundSource>(Get<SoundSource>());
}

void RodSeeker::OnFrame() {
    speed = Lerp(speed, 0, kFrictionShare);
    SetZRotation(zRotationCurrent + speed);
    zRotTemp = std::fmod(zRotationCurrent, kSlotAngle);
    if (isDragging) return;

    const float rest = isRandom ? kRandomRestSpeed : kRestSpeed;
    if (std::fabs(speed) >= rest) {
        isStopped = false;
        return;
    }
    if (zRotTemp > kSnapPast && kSlotAngle - zRotTemp > kSnapBefore) {
        speed = Lerp(speed, (zRotTemp - kHalfStep) / kSteerDivisor, kSteerShare);
        return;
    }
    if (!isStopped) {
        isStopped = true;
        onStop.Invoke();
    }
    speed = 0;
    const int steps = TruncToInt(zRotationCurrent) / static_cast<int>(kSlotAngle) +
                      (zRotTemp >= kHalfStep ? 1 : 0);
    SetZRotation(kSlotAngle * static_cast<float>(steps));
}

void RodSeeker::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    isDragging = true;
}

void RodSeeker::OnPointerUp(const PointerEvent&) {
    if (!interactable) return;
    isDragging = false;
}

void RodSeeker::OnDrag(const PointerEvent& e) {
    if (!interactable || !e.dragging) return;
    // Dragging to the left turns the ring counter-clockwise: the cards follow the finger.
    speed = Clamp(Lerp(speed, -e.delta.x, kDragShare), -kMaxDragSpeed, kMaxDragSpeed);
}

Routine RodSeeker::Roll() {
    float elapsed = 0;
    while (elapsed < kRollSeconds) {
        speed = kRollSpeed;
        co_await EndOfFrame{};
        elapsed += world().Time().delta;
    }
}

// ---------------------------------------------------------------- RodSeekerItem

void RodSeekerItem::Initialize(int entry) {
    index = entry;
    UpdateSelected();
    isInitialized = true;
}

void RodSeekerItem::UpdateSelected() {
    RodSeeker* wheel = seeker.get();
    if (!wheel) return;
    set = wheel->GetPaintAt(index);
    const size_t painted = std::min(rodParts.size(), static_cast<size_t>(RodPaintSet::kSlotCount));
    for (size_t i = 0; i < painted; ++i)
        if (UiImage* part = rodParts[i].get()) part->color = set->SlotColor(static_cast<int>(i));
    if (rodParts.size() > RodPaintSet::kSlotCount)
        if (UiImage* extra = rodParts[RodPaintSet::kSlotCount].get())
            extra->color = set->Rod_Shadow();

    Text* label = rarityText.get();
    if (!label) return;
    if (!wheel->ShowRarities()) {
        label->object().SetActive(false);
        return;
    }
    label->object().SetActive(true);
    if (*set == *RodPaintSet::Locked()) {
        label->text = "LOCKED";
        label->color = Color::Black();
    } else {
        label->text = RodPaintSet::GetRarityLabelText(set->Rarity());
        label->color = RodPaintSet::GetRarityLabelColor(set->Rarity());
    }
}

float RodSeekerItem::LocalAngle() const {
    return Wrap360(object().LocalRotation().ZAngle());
}

void RodSeekerItem::OnStart() {
    rt = Ref<RectTransform>(Get<RectTransform>());
    // A slot resting at the selection position does not count as arriving there.
    lastAngle = LocalAngle();
}

void RodSeekerItem::OnFrame() {
    if (!isInitialized) return;
    RodSeeker* wheel = seeker.get();
    if (!wheel) return;
    const float a = LocalAngle();
    if (Funcs::IsBetweenAngles(a, 180, 220, false) &&
        Funcs::IsBetweenAngles(lastAngle, 140, 180, true)) {
        // Crossed the back going counter-clockwise: it comes round showing eight entries earlier.
        index = wheel->GetPrev(index);
        UpdateSelected();
    } else if (Funcs::IsBetweenAngles(a, 140, 180, true) &&
               Funcs::IsBetweenAngles(lastAngle, 180, 220, false)) {
        index = wheel->GetNext(index);
        UpdateSelected();
    }
    if (Funcs::IsBetweenAngles(a, -10, 10, true) &&
        !Funcs::IsBetweenAngles(lastAngle, -10, 10, true))
        wheel->SetSelectedIndex(index);
    lastAngle = a;
}
