// The paint-set wheel in a headless scene: what each slot shows, the selection, dragging through
// the pointer queue, settling and snapping, the rolls, the labels and the tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/screen_kit.h"
#include "model/rod_paint_set.h"
#include "platform/random.h"
#include "platform/sound_source.h"
#include "platform/ui.h"
#include "shop/paint_pictures.h"
#include "shop/rod_seeker.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

PaintSetList Numbered(int n) {
    PaintSetList list;
    for (int i = 0; i < n; ++i) {
        auto set = std::make_shared<RodPaintSet>();
        set->SetRod_Main(Color(0.01f * static_cast<float>(i), 0.2f, 0.3f, 1));
        list.push_back(set);
    }
    return list;
}

int IndexOf(const PaintSetList& list, const std::shared_ptr<RodPaintSet>& set) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == set) return static_cast<int>(i);
    return -1;
}

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360 : a;
}

class RodSeekerTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Object& root = kit::AddScreenCanvas(world(), "Canvas");
        // A 1080-unit ring filling the width of the 1080x1920 screen, centred.
        PaintWheel built =
            AddPaintWheel(root, WheelSpec{.span = {.min = {0, 0.2f}, .max = {1, 0.8f}}});
        wheel = built.seeker;
        wheel->onStop.AddListener([this] { ++stops; });
        wheel->onNewSelected.AddListener([this] { ++newSelections; });
    }

    std::vector<RodSeekerItem*> Items() const {
        std::vector<RodSeekerItem*> items;
        for (const Ref<RectTransform>& rt : wheel->rodsRTsList)
            items.push_back(rt->Get<RodSeekerItem>());
        return items;
    }
    /// The item whose card rests at the selection position (within a hundredth of a degree).
    RodSeekerItem* AtSelection() const { return AtAngle(0); }
    /// The item whose card rests at `degrees` (within a hundredth of a degree).
    RodSeekerItem* AtAngle(float degrees) const {
        for (RodSeekerItem* item : Items()) {
            const float off = std::fabs(Wrap360(item->LocalAngle() - degrees + 180) - 180);
            if (off < 0.01f) return item;
        }
        return nullptr;
    }
    SoundSource& Tick() const { return *wheel->Get<SoundSource>(); }
    /// Screen pixel of the top card's centre.
    static Vec2 TopCard() { return {540, 960 - 0.36f * 1080}; }

    RodSeeker* wheel = nullptr;
    int stops = 0;
    int newSelections = 0;
};

TEST_F(RodSeekerTest, BrowseSlotsShowTheEntriesAroundTheSelection) {
    struct Case {
        int count, selected;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {8, 2, {2, 3, 4, 5, 6, 7, 0, 1}},
        // The four slots past the selection show the entries after it, the three before it the
        // entries before it, whatever the length.
        {3, 2, {2, 0, 1, 2, 0, 2, 0, 1}},
        {5, 0, {0, 1, 2, 3, 4, 2, 3, 4}},
        {10, 9, {9, 0, 1, 2, 3, 6, 7, 8}},
        {1, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        // The index is wrapped in floats, where these four are +-2^31 and wrap to 0; the ring
        // still counts on from there.
        {3, 2147483647, {0, 1, 2, 0, 1, 0, 1, 2}},
        {3, 2147483645, {0, 1, 2, 0, 1, 0, 1, 2}},
        {3, -2147483647 - 1, {0, 1, 2, 0, 1, 0, 1, 2}},
        {3, -2147483645, {0, 1, 2, 0, 1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " sets from " + std::to_string(c.selected));
        const PaintSetList list = Numbered(c.count);
        wheel->Initialize(list, c.selected, true);
        std::vector<int> shown;
        for (RodSeekerItem* item : Items()) shown.push_back(IndexOf(list, item->set));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(wheel->paintsList, list) << "the same records, in a list of its own";
        EXPECT_NE(&wheel->paintsList, &list);
    }
}

// A finger turning the ring a step at a time, either way, for two rounds of the list and at least
// two turns of the ring: each set comes to the selection after the one before it in the list,
// and at every rest the cards on either side show the entries before and after the selection.
TEST_F(RodSeekerTest, TurningStepByStepBringsTheSetsInListOrderWithTheirNeighbours) {
    for (const int count : {1, 2, 3, 5, 8, 10}) {
        // Degrees a frame: a slow drag, and one near the fastest a drag can turn the ring.
        for (const int way : {+5, -5, +15, -15}) {
            SCOPED_TRACE("a list of " + std::to_string(count) + ", " + std::to_string(way) +
                         " degrees a frame");
            const PaintSetList list = Numbered(count);
            const auto wrap = [count](int i) { return ((i % count) + count) % count; };
            int expected = count - 1;
            wheel->speed = 0;
            wheel->SetZRotation(0);
            wheel->Initialize(list, expected, true);
            Step(2);
            const int steps = 2 * std::max(count, RodSeeker::kSlots);
            for (int step = 0; step < steps; ++step) {
                for (int f = 0; f < 45 / std::abs(way); ++f) {
                    wheel->speed = static_cast<float>(way) / 0.9f;  // after the frame's friction
                    Step();
                }
                wheel->speed = 0;
                Step(3);  // snapped onto the step
                // Turning counter-clockwise brings the card from 315 degrees, the entry before.
                expected = wrap(expected - (way > 0 ? 1 : -1));
                ASSERT_EQ(IndexOf(list, wheel->SelectedSet()), expected) << "step " << step;
                for (int side = -3; side <= 3; ++side) {
                    RodSeekerItem* card = AtAngle(static_cast<float>(45 * side));
                    ASSERT_NE(card, nullptr) << "step " << step << ", side " << side;
                    EXPECT_EQ(IndexOf(list, card->set), wrap(expected + side))
                        << "step " << step << ", the card at " << 45 * side << " degrees";
                }
            }
        }
    }
}

TEST_F(RodSeekerTest, SelectedSetWrapsWhileTheIndexWaitsForASlotToArrive) {
    const PaintSetList list = Numbered(3);
    wheel->Initialize(list, 10, true);
    EXPECT_EQ(wheel->SelectedIndex(), 10);
    EXPECT_EQ(wheel->SelectedSet(), list[1]);

    wheel->Initialize({}, 0, true);
    EXPECT_TRUE(SameSet(wheel->SelectedSet(), RodPaintSet::Locked()));
}

TEST_F(RodSeekerTest, DraggingThroughThePointerQueueTurnsTheRingWithTheFinger) {
    struct Case {
        const char* name;
        float dx;
        bool interactable;
        float expectedSpeed;  // after the frame's friction takes its tenth
    };
    const Case cases[] = {
        {"a short drag left", -100, true, 10 * 0.9f},
        {"a long drag left is capped", -300, true, 20 * 0.9f},
        {"a long drag right is capped", 300, true, -20 * 0.9f},
        {"a wobble under the drag threshold", -5, true, 0},
        {"a wheel that is not interactive", -300, false, 0},
    };
    const PaintSetList list = Numbered(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wheel->Initialize(list, 0, c.interactable);
        wheel->speed = 0;
        wheel->SetZRotation(0);
        Step();
        const Vec2 at = TopCard();
        eng().ui.QueuePointer(PointerEvent::Kind::Down, 0, at);
        eng().ui.QueuePointer(PointerEvent::Kind::Move, 0, at + Vec2{c.dx, 0});
        Step();
        EXPECT_NEAR(wheel->speed, c.expectedSpeed, 1e-4f);
        EXPECT_EQ(wheel->isDragging, c.interactable);
        eng().ui.QueuePointer(PointerEvent::Kind::Up, 0, at + Vec2{c.dx, 0});
        Step();
        EXPECT_FALSE(wheel->isDragging);
    }
}

TEST_F(RodSeekerTest, TwoFingersAreTwoStreams) {
    wheel->Initialize(Numbered(8), 0, true);
    Step();
    const Vec2 at = TopCard();
    // A second finger pressing elsewhere and lifting does not end the first finger's drag.
    eng().ui.QueuePointer(PointerEvent::Kind::Down, 1, at);
    eng().ui.QueuePointer(PointerEvent::Kind::Down, 2, {20, 20});
    eng().ui.QueuePointer(PointerEvent::Kind::Up, 2, {20, 20});
    eng().ui.QueuePointer(PointerEvent::Kind::Move, 1, at + Vec2{-50, 0});
    Step();
    EXPECT_TRUE(wheel->isDragging);
    EXPECT_NEAR(wheel->speed, 5 * 0.9f, 1e-4f);
}

TEST_F(RodSeekerTest, SettlingSnapsToTheNearestStepAndStopsOnce) {
    struct Case {
        float rotation;
        float restsAt;
        bool snapsAtOnce;
    };
    const Case cases[] = {{44.7f, 45, true}, {0.8f, 0, true}, {30, 45, false}, {10, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        wheel->Initialize(Numbered(8), 0, true);
        wheel->speed = 0;
        wheel->isStopped = false;
        wheel->SetZRotation(c.rotation);
        stops = 0;
        Step();
        if (c.snapsAtOnce) {
            EXPECT_FLOAT_EQ(wheel->ZRotation(), c.restsAt);
            EXPECT_EQ(stops, 1);
        } else {
            // Steered, not snapped: forward above half a step, back below it.
            EXPECT_EQ(wheel->speed > 0, c.rotation > 22.5f);
            EXPECT_EQ(stops, 0);
        }
        Step(600);
        EXPECT_FLOAT_EQ(wheel->ZRotation(), Wrap360(c.restsAt));
        EXPECT_EQ(wheel->speed, 0);
        EXPECT_EQ(stops, 1) << "raised once while it stays at rest";
    }
}

TEST_F(RodSeekerTest, ARandomRollSpinsAboutFiveSecondsAndRestsOnTheSetItShows) {
    Random::Seed(3);
    wheel->InitializeRoll(0);
    EXPECT_FALSE(wheel->interactable);
    EXPECT_TRUE(wheel->isRandom);
    ASSERT_EQ(wheel->paintsList.size(), 8u);
    int frames = 0;
    while (stops == 0 && frames < 2000) {
        Step();
        ++frames;
    }
    ASSERT_EQ(stops, 1);
    // Five seconds at 18 degrees a frame, then coasting and settling.
    EXPECT_GT(frames, 300);
    EXPECT_LT(frames, 500);
    Step();
    EXPECT_FLOAT_EQ(std::fmod(wheel->ZRotation(), 45.0f), 0);
    RodSeekerItem* shown = AtSelection();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->set, wheel->SelectedSet());
    EXPECT_EQ(wheel->GetSelectedRect(), shown->Get<RectTransform>());

    Step(120);
    EXPECT_EQ(stops, 1) << "not again until it moves fast once more";
    wheel->speed = 3;
    Step(300);
    EXPECT_EQ(stops, 2);
}

TEST_F(RodSeekerTest, CrossingTheBackBringsANewSetOnlyInARandomRoll) {
    struct Case {
        const char* name;
        bool random;
    };
    for (const Case& c : {Case{"random roll", true}, Case{"mixed roll", false}}) {
        SCOPED_TRACE(c.name);
        if (c.random)
            wheel->InitializeRoll(0);
        else
            wheel->InitializeRoll(Numbered(24), 0.5f, 0.5f);
        wheel->StopAllRoutines();  // turn it by hand instead of the roll's speed
        wheel->speed = 0;
        wheel->SetZRotation(0);
        Step();
        // Slot 3 rests at 135 degrees; turning counter-clockwise carries it over the back.
        RodSeekerItem* slot = Items()[3];
        const auto before = slot->set;
        const int index = slot->Index();
        for (int i = 0; i < 12; ++i) {
            wheel->speed = 5.0f / 0.9f;  // 5 degrees a frame after friction
            Step();
        }
        EXPECT_GT(slot->LocalAngle(), 180);
        EXPECT_EQ(slot->Index(), index) << "eight back in a list of eight is the same entry";
        if (c.random)
            EXPECT_NE(slot->set, before);
        else
            EXPECT_EQ(slot->set, before);
    }
}

TEST_F(RodSeekerTest, AMixedRollTakesPoolRecordsAtMostOnce) {
    // An empty pool: eight random sets of at least the floor's rarity.
    Random::Seed(5);
    wheel->InitializeRoll({}, 0.5f, 0.5f);
    ASSERT_EQ(wheel->paintsList.size(), 8u);
    for (const auto& set : wheel->paintsList) EXPECT_NE(set->Rarity(), PaintSetRarity::common);

    const PaintSetList pool = Numbered(24);
    int fromPool = 0;
    constexpr int kRolls = 300;
    for (int roll = 0; roll < kRolls; ++roll) {
        wheel->InitializeRoll(pool, 0.5f, 0.5f);
        std::set<const RodPaintSet*> taken;
        for (const auto& set : wheel->paintsList) {
            if (IndexOf(pool, set) < 0) continue;
            EXPECT_TRUE(taken.insert(set.get()).second) << "a pool record twice";
            ++fromPool;
        }
        wheel->StopAllRoutines();
    }
    EXPECT_NEAR(fromPool / double(kRolls * 8), 0.5, 0.05);
}

TEST_F(RodSeekerTest, SlotsPaintTwelveImagesAndLabelTheirRarity) {
    auto custom = std::make_shared<RodPaintSet>(RodPaintSet().Colors(), PaintSetRarity::custom);
    custom->SetRod_Shadow(Color(0.9f, 0.1f, 0.4f, 1));
    auto legendary =
        std::make_shared<RodPaintSet>(RodPaintSet().Colors(), PaintSetRarity::legendary);
    wheel->Initialize({custom, legendary, RodPaintSet::Locked()}, 0, true);
    const std::vector<RodSeekerItem*> items = Items();

    ASSERT_EQ(items[0]->rodParts.size(), 12u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(items[0]->rodParts[i]->color, custom->Colors()[i]) << i;
    EXPECT_EQ(items[0]->rodParts[11]->color, custom->Rod_Shadow());

    struct Case {
        int slot;
        const char* text;
        Color color;
    };
    const Case cases[] = {
        {0, "CUSTOM", Color::White()},
        {1, "LEGENDARY", RodPaintSet::GetRarityLabelColor(PaintSetRarity::legendary)},
        {2, "LOCKED", Color::Black()},
    };
    for (const Case& c : cases) {
        Text* label = items[c.slot]->rarityText.get();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->object().ActiveSelf());
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color, c.color);
    }

    wheel->showRarities = false;
    wheel->Initialize({legendary}, 0, true);
    EXPECT_FALSE(items[0]->rarityText->object().ActiveSelf());
}

TEST_F(RodSeekerTest, ASlotArrivingAtTheSelectionSelectsItAndTicks) {
    wheel->Initialize(Numbered(8), 0, true);
    Step(3);
    EXPECT_EQ(Tick().PlayCount(), 0) << "resting there from the start is not arriving";
    EXPECT_EQ(newSelections, 0);

    // Turned 40 degrees on, slot 7 (entry 7) is 5 degrees short of the top, coming back to it.
    wheel->SetZRotation(40);
    wheel->speed = -1.5f;
    Step();
    Step(200);
    EXPECT_EQ(wheel->SelectedIndex(), 7);
    EXPECT_GE(Tick().PlayCount(), 1);
    EXPECT_GE(newSelections, 1);
    EXPECT_GE(Tick().Pitch(), 1.0f);
}

TEST_F(RodSeekerTest, TheTickRisesWithTheSpeed) {
    wheel->Initialize(Numbered(8), 0, true);
    Step();
    wheel->speed = 25;
    wheel->SetSelectedIndex(3);
    EXPECT_FLOAT_EQ(Tick().Pitch(), 1.5f);
    EXPECT_EQ(newSelections, 1);
    wheel->speed = -10;
    wheel->SetSelectedIndex(3);
    EXPECT_FLOAT_EQ(Tick().Pitch(), 1.2f);
    EXPECT_EQ(newSelections, 1) << "the same index raises nothing, but still ticks";
    EXPECT_EQ(Tick().PlayCount(), 2);
}

}  // namespace
