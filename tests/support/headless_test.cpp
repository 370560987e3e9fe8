#include "support/headless_test.h"

#include <cstdlib>
#include <filesystem>

#include "platform/audio.h"
#include "platform/data_folders.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/require.h"
#include "platform/sound_source.h"
#include "scenes/reset_statics.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"

namespace {

// Every test runs as a debug build does: a reference the scene must set, left empty, stops it.
class MisuseStops : public ::testing::Environment {
  public:
    void SetUp() override { engine::StopOnMisuse(true); }
};
[[maybe_unused]] ::testing::Environment* const kMisuseStops =
    ::testing::AddGlobalTestEnvironment(new MisuseStops);

}  // namespace

namespace testing_support {

std::string MakeTempFolder() {
    char tmpl[] = "/tmp/twirlix-test-XXXXXX";
    char* made = mkdtemp(tmpl);
    return made ? std::string(made) : std::string("/tmp");
}

void RemoveFolder(const std::string& path) {
    std::error_code ec;
    if (path.rfind("/tmp/twirlix-test-", 0) == 0) std::filesystem::remove_all(path, ec);
}

void ResetGameStatics() {
    ResetAllGameStatics();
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
    ResetGameStatics();
    engine_ = std::make_unique<engine::Engine>();
}

void HeadlessTest::TearDown() {
    engine_.reset();
    device_.reset();
    ResetGameStatics();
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
    engine_ = std::make_unique<engine::Engine>(std::move(o));
}

void HeadlessTest::EnableSound() {
    engine_.reset();
    engine::EngineOptions o;
    o.device = device_.get();
    o.audio = engine::AudioDevice::Open(false);
    engine_ = std::make_unique<engine::Engine>(std::move(o));
}

}  // namespace testing_support
