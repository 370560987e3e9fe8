/*
 * Gives each test an engine of its own and clears away what it leaves behind. SetUp prepares the
 * data folders, preferences, random seed and services first, then MakeEngine builds the engine.
 * EnableDrawing and EnableSound replace that engine, so whatever was built in its world is lost;
 * when both are wanted, drawing comes first, since its options carry no audio device.
 */
#include "support/headless_test.h"

#include <cstdlib>
#include <filesystem>

#include "platform/audio.h"
#include "platform/data_folders.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/require.h"
#include "platform/rewarded_video.h"
#include "platform/save_writer.h"
#include "platform/share_sheet.h"
#include "platform/sound_source.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"

namespace {

// Every test runs as a debug build does: a reference the scene must set, left empty, stops it.
class MisuseStops : public ::testing::Environment {
  public:
    void SetUp() override { engine::StopOnMisuse(true); }
};
// Registered while statics are initialised, before the tests run; googletest owns and deletes the
// environment, hence the bare new.
[[maybe_unused]] ::testing::Environment* const kMisuseStops =
    ::testing::AddGlobalTestEnvironment(new MisuseStops);

}  // namespace

namespace testing_support {

std::string MakeTempFolder() {
    char tmpl[] = "/tmp/twirlix-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template is a writable array.
    char* made = mkdtemp(tmpl);
    return made ? std::string(made) : std::string("/tmp");
}

void RemoveFolder(const std::string& path) {
    std::error_code ec;
    // The prefix test spares plain /tmp, which MakeTempFolder returns when mkdtemp fails; errors
    // go into ec instead of being thrown.
    if (path.rfind("/tmp/twirlix-test-", 0) == 0) std::filesystem::remove_all(path, ec);
}

void ResetInstalledServices() {
    // Engine services a test installed go with it.
    engine::RewardedVideoService::Install(nullptr);
    engine::ShareSheet::Install(nullptr);
    for (engine::SoundKind kind : {engine::SoundKind::Effect, engine::SoundKind::Music})
        engine::SetKindVolume(kind, 1);
}

void HeadlessTest::SetUp() {
    QuietDiagnostics();
    engine::TakePendingNotices();  // an earlier test's must not show in this one's pictures
    dataFolder = MakeTempFolder();
    engine::SetPersistentDataFolderOverride(dataFolder);
    engine::SetAppDataFolderOverride(dataFolder + "/app");
    FreshPreferences().Open(dataFolder + "/preferences.json");
    engine::Random::Seed(12345);
    ResetInstalledServices();
    game_ = std::make_unique<GameContext>();
    MakeEngine({});
}

void HeadlessTest::MakeEngine(engine::EngineOptions options) {
    // The old engine is gone before the new one is constructed; assignment alone would let the two
    // overlap.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    engine_->world.SetContext(game_.get());
}

void HeadlessTest::FreshGame() {
    // A save still being written reports into the context that made it.
    engine::Saves().Finish();
    game_ = std::make_unique<GameContext>();
    engine_->world.SetContext(game_.get());
}

void HeadlessTest::TearDown() {
    engine::Saves().Finish();
    // The engine was given plain pointers to the context and the device, so it goes before both.
    engine_.reset();
    game_.reset();
    device_.reset();
    ResetInstalledServices();
    FreshPreferences();
    engine::SetPersistentDataFolderOverride("");
    engine::SetAppDataFolderOverride("");
    RemoveFolder(dataFolder);
}

void HeadlessTest::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine_->world.Frame(dt);
}

void HeadlessTest::EnableDrawing(int width, int height) {
    engine_.reset();
    device_ = engine::RenderDevice::CreateOffscreen(width, height);
    engine::EngineOptions o;
    o.device = device_.get();
    MakeEngine(std::move(o));
}

void HeadlessTest::EnableSound() {
    engine_.reset();
    engine::EngineOptions o;
    o.device = device_.get();
    o.audio = engine::AudioDevice::Open(false);
    MakeEngine(std::move(o));
}

}  // namespace testing_support
