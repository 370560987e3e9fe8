// The showcase: the painted rod and its label, the background's first change, the share routine
// (what the share sheet receives, what the picture shows, a capture that fails) and the desktop
// share panel.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <string>

#include "effects/background_scene.h"
#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/data_folders.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/share_sheet.h"
#include "shop/paint_screens.h"
#include "shop/share_panel.h"
#include "shop/showcase.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"
#include "support/recording_share_sheet.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::RecordingShareSheet;

namespace {

constexpr int kWidth = 270, kHeight = 480;

class ShowcaseTest : public testing_support::PaintScreensTest {
  protected:
    void TearDown() override {
        unsetenv("XDG_PICTURES_DIR");
        PaintScreensTest::TearDown();
    }
    Showcase& OpenShowcase(std::shared_ptr<RodPaintSet> set) {
        world().LoadSceneNow(*world().SceneIndexByName(Showcase::kSceneName),
                             ShowcaseRequest{std::move(set)});
        Step();
        return *world().FindFirst<Showcase>();
    }
    void Draw() {
        EnableDrawing(kWidth, kHeight);
        RegisterAll();
    }
    RecordingShareSheet& Record() {
        auto sheet = std::make_unique<RecordingShareSheet>();
        RecordingShareSheet& ref = *sheet;
        ShareSheet::Install(std::move(sheet));
        return ref;
    }
    /// Pixels in a screen rect (canvas units of the 1080x1920 layout) that look like the coral of
    /// the share button, or (gold) like the hashtag of the caption.
    static int CoralPixels(const Image& shot, Vec2 centre, Vec2 size, bool gold = false) {
        const float k = static_cast<float>(shot.width) / 1080;
        int n = 0;
        for (int y = static_cast<int>((1920 - centre.y - size.y / 2) * k);
             y < static_cast<int>((1920 - centre.y + size.y / 2) * k); ++y)
            for (int x = static_cast<int>((centre.x - size.x / 2) * k);
                 x < static_cast<int>((centre.x + size.x / 2) * k); ++x) {
                const auto* p = shot.Pixel(x, y);
                n += gold ? p[0] > 200 && p[1] > 170 && p[2] < 120
                          : p[0] > 200 && p[1] > 80 && p[1] < 150 && p[2] < 120;
            }
        return n;
    }
};

TEST_F(ShowcaseTest, PaintsTheRodAndShowsTheRarityInItsColour) {
    auto set = Marked(0.9f, PaintSetRarity::legendary);
    set->SetRod_Shadow(Color(0.1f, 0.8f, 0.3f, 1));
    Showcase& showcase = OpenShowcase(set);
    ASSERT_EQ(showcase.rodParts.size(), 12u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(showcase.rodParts[i]->color, set->Colors()[i]) << i;
    EXPECT_EQ(showcase.rodParts[11]->color, showcase.rodParts[8]->color);
    EXPECT_EQ(showcase.rarityText->text, "LEGENDARY");
    EXPECT_EQ(showcase.rarityText->color,
              RodPaintSet::GetRarityLabelColor(PaintSetRarity::legendary));

    const float before = showcase.showedRod->object().LocalRotation().ZAngle();
    Step(30);
    float turned = showcase.showedRod->object().LocalRotation().ZAngle() - before;
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 30, 0.5f) << "60 degrees a second";
}

TEST_F(ShowcaseTest, TheBackgroundFirstChangesAfterThreeToFiveSeconds) {
    struct Case {
        float draw;   // every value the random source gives
        int seconds;  // the wait it picks from 3, 4 and 5
    };
    for (const Case& c : {Case{0.0f, 3}, Case{0.5f, 4}, Case{0.9f, 5}}) {
        SCOPED_TRACE(c.seconds);
        testing_support::RandomScript random(c.draw);
        OpenShowcase(std::make_shared<RodPaintSet>());
        Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        const Color start = camera->background;
        EXPECT_EQ(start, BackgroundStart());
        Step(c.seconds * 60 - 6);
        EXPECT_EQ(camera->background, start) << "not before the wait is over";
        random.Set(0.9f);  // a scheme other than the first
        Step(40);
        EXPECT_NE(camera->background, start);
    }
}

TEST_F(ShowcaseTest, ShareHandsTheFreshPictureTitleAndTextToTheSheetInOrder) {
    Draw();
    RecordingShareSheet& sheet = Record();
    LogCapture log;
    Showcase& showcase = OpenShowcase(Marked(0.4f));
    Step(5);
    showcase.Share();
    Step(60);

    const std::string path = PersistentDataFolder() + "/shared.png";
    const std::vector<std::string> expected = {"file:" + path, "title:Twirlix Showcase",
                                               "text:Watch my brand new #TwirlixPaintSet! Play "
                                               "Twirlix and roll your own one",
                                               "share"};
    EXPECT_EQ(sheet.Calls(), expected);
    EXPECT_EQ(log.CountDebug("true"), 1);

    // In the picture: the caption, not the buttons. On screen afterwards: the buttons again.
    std::string why;
    const auto shot = ReadPngFile(path, &why);
    ASSERT_TRUE(shot) << why;
    ASSERT_EQ(shot->width, kWidth);
    const Vec2 shareButton{540, 250}, shareSize{500, 150};
    EXPECT_EQ(CoralPixels(*shot, shareButton, shareSize), 0);
    for (const Ref<Object>& o : showcase.toHide) EXPECT_TRUE(o->ActiveSelf());
    for (const Ref<Object>& o : showcase.toShow) EXPECT_FALSE(o->ActiveSelf());
    const std::string after = dataFolder + "/after.png";
    ASSERT_TRUE(eng().draw.CapturePng(after, 1));
    const auto live = ReadPngFile(after);
    ASSERT_TRUE(live);
    EXPECT_GT(CoralPixels(*live, shareButton, shareSize), 200);
    // The hashtag is in the picture only.
    const Vec2 hashtag{540, 230}, hashtagSize{900, 110};
    EXPECT_GT(CoralPixels(*shot, hashtag, hashtagSize, true), 50);
    EXPECT_EQ(CoralPixels(*live, hashtag, hashtagSize, true), 0);
}

TEST_F(ShowcaseTest, ACaptureThatFailsSharesNothingNotEvenAnOldPicture) {
    // No drawing device: the capture cannot be made. A picture left by an earlier share is there.
    RecordingShareSheet& sheet = Record();
    const std::string path = PersistentDataFolder() + "/shared.png";
    ASSERT_TRUE(WriteFileAtomic(path, "an old picture"));
    LogCapture log;
    Showcase& showcase = OpenShowcase(Marked(0.4f));
    showcase.Share();
    Step(60);
    EXPECT_TRUE(sheet.Calls().empty());
    EXPECT_EQ(log.CountDebug("false"), 1);
    ASSERT_TRUE(showcase.sharePanel);
    EXPECT_TRUE(showcase.sharePanel->IsOpen());
    EXPECT_EQ(showcase.sharePanel->titleText->text, "Nothing to share");
    EXPECT_FALSE(showcase.sharePanel->fileButtons->ActiveSelf());
    for (const Ref<Object>& o : showcase.toHide) EXPECT_TRUE(o->ActiveSelf());
}

TEST_F(ShowcaseTest, TheDesktopPanelSavesNumberedPicturesAndOpensTheirFolder) {
    Draw();
    LogCapture log;
    const std::string pictures = dataFolder + "/Pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    testing_support::RecordingFileManager files;
    Showcase& showcase = OpenShowcase(Marked(0.4f));
    showcase.Share();
    Step(60);
    SharePanel& panel = *showcase.sharePanel;
    ASSERT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.titleText->text, "Twirlix Showcase");
    ASSERT_TRUE(panel.picture->sprite.image);
    EXPECT_EQ(panel.picture->sprite.image->width, kWidth);
    EXPECT_TRUE(panel.fileButtons->ActiveSelf());

    // A picture already there under the first name is never replaced.
    const std::string folder = pictures + "/Twirlix";
    ASSERT_TRUE(CreateFolder(folder));
    ASSERT_TRUE(WriteFileAtomic(folder + "/Twirlix_1.png", "mine"));
    panel.SavePicture();
    panel.SavePicture();
    EXPECT_EQ(ReadWholeFile(folder + "/Twirlix_1.png").value_or(""), "mine");
    const auto shared = ReadWholeFile(PersistentDataFolder() + "/shared.png");
    ASSERT_TRUE(shared);
    EXPECT_EQ(ReadWholeFile(folder + "/Twirlix_2.png"), shared);
    EXPECT_EQ(ReadWholeFile(folder + "/Twirlix_3.png"), shared);
    EXPECT_EQ(panel.statusText->text, "Saved as " + folder + "/Twirlix_3.png");

    panel.OpenFolder();
    EXPECT_EQ(files.opened, std::vector<std::string>{folder});

    // Headless there is no clipboard, and the panel says so rather than claiming a copy.
    panel.CopyText();
    EXPECT_EQ(panel.statusText->text.rfind("Could not copy the message", 0), 0u)
        << panel.statusText->text;

    panel.Close();
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(ShowcaseTest, WithoutASetItShowsTheCurrentPaintSet) {
    struct Case {
        const char* name;
        std::any request;
    };
    const Case cases[] = {{"opened bare", {}}, {"a request without a set", ShowcaseRequest{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnSets({std::make_shared<RodPaintSet>(), Marked(0.3f)}, {RodPaintSet::Locked()});
        TwirlixGame::SetCurrentPaintSet(1);
        world().LoadSceneNow(*world().SceneIndexByName(Showcase::kSceneName), c.request);
        Step();
        Showcase* showcase = world().FindFirst<Showcase>();
        ASSERT_NE(showcase, nullptr);
        EXPECT_EQ(showcase->current, TwirlixGame::PresetPaints()[1]);
        ASSERT_EQ(showcase->rodParts.size(), 12u);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(showcase->rodParts[i]->color, TwirlixGame::PresetPaints()[1]->Colors()[i])
                << i;
    }
}

}  // namespace
