/*
 * Builds the fixture the paint tests share: a headless game with its scenes registered, progress
 * put into the static game state, and screens driven frame by frame. A test calls OwnSets first
 * and then Open; the button and text lookups search that world's object tree, and Click goes
 * through the button lookup before it steps. SetsFillingAFileOf stands apart and only builds lists
 * of a chosen serialized size.
 */
#include "shop/paint_screens.h"

#include <algorithm>
#include <utility>

#include "platform/input.h"
#include "platform/local_time.h"
#include "scenes/scenes.h"

using namespace engine;

namespace testing_support {

void PaintScreensTest::SetUp() {
    HeadlessTest::SetUp();
    RegisterAll();
}

void PaintScreensTest::TearDown() {
    Input::Reset();
    HeadlessTest::TearDown();
}

void PaintScreensTest::RegisterAll() {
    RegisterScenes(world());
}

void PaintScreensTest::Open(int scene, std::any request) {
    world().LoadSceneNow(scene, std::move(request));
    Step();
}

// Checks the condition before each frame, so one that already holds costs no frame, and once more
// after the last.
bool PaintScreensTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

namespace {
Object* Named(const World& world, const std::string& name) {
    for (Object* root : world.Roots()) {
        if (root->name == name) return root;
        if (Object* o = root->FindDescendant(name)) return o;
    }
    return nullptr;
}
}  // namespace

Button* PaintScreensTest::FindButton(const std::string& name) const {
    Object* o = Named(engine_->world, name);
    return o ? o->Get<Button>() : nullptr;
}

Text* PaintScreensTest::FindText(const std::string& name) const {
    Object* o = Named(engine_->world, name);
    return o ? o->Get<Text>() : nullptr;
}

void PaintScreensTest::Click(const std::string& name) {
    Button* b = FindButton(name);
    // A failure here returns from this helper only; the calling test carries on.
    ASSERT_NE(b, nullptr) << name;
    b->Click();
    Step();
}

std::shared_ptr<RodPaintSet> PaintScreensTest::Marked(float shade, PaintSetRarity rarity) {
    auto set = std::make_shared<RodPaintSet>(RodPaintSet().Colors(), rarity);
    set->SetRod_Main(Color(shade, 0.4f, 0.6f, 1));
    return set;
}

PaintSetList SetsFillingAFileOf(std::size_t bytes) {
    const auto set = [](int longer) {
        std::vector<engine::Color> colors(11, {0.5f, 0.5f, 0.5f, 1});
        // k = 4 reaches the second component of colors[1]. Alpha is left alone, so 11 colours give
        // 33 components to lengthen.
        for (int k = 0; k < longer; ++k) (&colors[k / 3].r)[k % 3] = 0.25f;
        return std::make_shared<RodPaintSet>(colors, PaintSetRarity::rare);
    };
    const std::size_t empty = TwirlixGame::RodPaintsData().ToJson().size();
    const std::size_t one = TwirlixGame::RodPaintsData({set(0)}).ToJson().size() - empty;
    // n sets take empty + n * one + (n - 1) commas; the rest is made up a byte at a time.
    const std::size_t n = (bytes - empty + 1) / (one + 1);
    std::size_t rest = bytes - (empty + n * one + n - 1);
    PaintSetList out;
    for (std::size_t i = 0; i < n; ++i) {
        const int longer = static_cast<int>(std::min<std::size_t>(rest, 33));
        rest -= static_cast<std::size_t>(longer);
        out.push_back(set(longer));
    }
    return out;
}

void PaintScreensTest::OwnSets(PaintSetList presets, PaintSetList rolled) {
    TwirlixGame::LoadData();
    TwirlixGame::SetPresetPaints(std::move(presets));
    TwirlixGame::SetRandomPaints(std::move(rolled));
}

}  // namespace testing_support
