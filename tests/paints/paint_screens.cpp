/*
 * Carries the shared steps of the paint screen tests: open a scene, run frames until something
 * holds, find a control by name and press it. Lookups go through the current engine's world, so
 * they see only what the last opened scene holds or kept. Paint sets are put straight into the
 * static game state.
 */
#include "paints/paint_screens.h"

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

void PaintScreensTest::Open(int scene) {
    world().LoadSceneNow(scene);
    Step();
}

bool PaintScreensTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each frame and once more after the last, so a limit of 0
    // still tests it once.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

namespace {
Object* Named(const World& world, const std::string& name) {
    for (Object* root : world.Roots()) {
        // A root is tested before its descendants, and the first match wins when names repeat.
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
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_NE(b, nullptr) << name;
    b->Click();
    Step();
}

std::shared_ptr<RodPaintSet> PaintScreensTest::Marked(float shade, PaintSetRarity rarity) {
    auto set = std::make_shared<RodPaintSet>(RodPaintSet().Colors(), rarity);
    set->SetRod_Main(Color(shade, 0.4f, 0.6f, 1));
    return set;
}

void PaintScreensTest::OwnSets(PaintSetList presets, PaintSetList rolled) {
    TwirlixGame::LoadData();
    TwirlixGame::SetPresetPaints(std::move(presets));
    TwirlixGame::SetRandomPaints(std::move(rolled));
}

}  // namespace testing_support
