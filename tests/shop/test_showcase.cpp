// The showcase: the painted rod and its label, the background's first change, the share routine
// (what the share sheet receives, what the picture shows, a capture that fails) and the desktop
// share panel.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/background_scene.h"
#include "game/twirlix_game.h"
#include "platform/animation_file.h"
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

TEST_F(ShowcaseTest, ShareHandsAPortraitCardTitleAndTextToTheSheetWhateverTheWindow) {
    struct Case {
        int width, height;
    };
    // A phone, a square window and an ultrawide one.
    for (const Case c : {Case{kWidth, kHeight}, Case{480, 480}, Case{640, 270}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EnableDrawing(c.width, c.height);
        RegisterAll();
        RecordingShareSheet& sheet = Record();
        LogCapture log;
        Showcase& showcase = OpenShowcase(Marked(0.4f));
        Step(5);
        showcase.Share();
        // The caption is for the picture only: the screen keeps its buttons all along.
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            for (const Ref<Object>& o : showcase.toHide) EXPECT_TRUE(o->ActiveSelf()) << frame;
            for (const Ref<Object>& o : showcase.toShow) EXPECT_FALSE(o->ActiveSelf()) << frame;
        }

        const std::string path = PersistentDataFolder() + "/shared.png";
        const std::vector<std::string> expected = {"file:" + path, "title:Twirlix Showcase",
                                                   "text:Watch my brand new #TwirlixPaintSet! "
                                                   "Play Twirlix and roll your own one",
                                                   "share"};
        EXPECT_EQ(sheet.Calls(), expected);
        EXPECT_EQ(log.CountDebug("true"), 1);

        // The picture is the portrait layout: the caption in it, not the buttons.
        std::string why;
        const auto shot = ReadPngFile(path, &why);
        ASSERT_TRUE(shot) << why;
        EXPECT_EQ(shot->width, Showcase::kPictureWidth);
        EXPECT_EQ(shot->height, Showcase::kPictureHeight);
        const Vec2 shareButton{540, 250}, shareSize{500, 150};
        EXPECT_EQ(CoralPixels(*shot, shareButton, shareSize), 0);
        const Vec2 hashtag{540, 230}, hashtagSize{900, 110};
        EXPECT_GT(CoralPixels(*shot, hashtag, hashtagSize, true), 50);
        const Vec2 logo{540, 1690}, logoSize{700, 250};
        EXPECT_GT(CoralPixels(*shot, logo, logoSize), 50) << "the wordmark's coral";
        ShareSheet::Install(nullptr);
    }
    // On a phone's shape the screen itself shows the buttons and no hashtag.
    EnableDrawing(kWidth, kHeight);
    RegisterAll();
    Showcase& showcase = OpenShowcase(Marked(0.4f));
    showcase.Share();
    Step(2);
    const std::string live = dataFolder + "/live.png";
    ASSERT_TRUE(eng().draw.CapturePng(live, 1));
    const auto screen = ReadPngFile(live);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(showcase.sharePanel->IsOpen());
    showcase.sharePanel->Close();
    Step();
    ASSERT_TRUE(eng().draw.CapturePng(live, 1));
    const auto after = ReadPngFile(live);
    ASSERT_TRUE(after);
    EXPECT_GT(CoralPixels(*after, {540, 250}, {500, 150}), 200);
    EXPECT_EQ(CoralPixels(*after, {540, 230}, {900, 110}, true), 0);
}

TEST_F(ShowcaseTest, TheSharePanelsFirstFrameShownIsItsFinishedLayout) {
    Draw();
    Showcase& showcase = OpenShowcase(Marked(0.4f));
    Step(5);
    SharePanel& panel = *showcase.sharePanel;
    showcase.Share();
    // Checked in the draw phase, just after each frame is drawn: what the player sees.
    int framesShown = 0;
    std::vector<std::string> faults;
    const auto check = [&](bool) {
        if (!panel.IsOpen()) return;
        ++framesShown;
        for (const char* name : {"CopyButton", "SaveButton", "FolderButton", "CloseButton"}) {
            const Button* button = FindButton(name);
            const Object* icon =
                button ? button->object().FindChild(std::string(name) + "Icon") : nullptr;
            const Object* label =
                button ? button->object().FindChild(std::string(name) + "Label") : nullptr;
            if (!icon || !label) {
                faults.push_back(std::string(name) + " has no icon or caption");
                continue;
            }
            const auto iconCorners = icon->Get<RectTransform>()->ScreenCorners();
            const auto labelCorners = label->Get<RectTransform>()->ScreenCorners();
            if (!iconCorners || !labelCorners) continue;
            // The caption's words start at its rect's left edge (left aligned beside an icon).
            if ((*iconCorners)[2].x > (*labelCorners)[0].x + 0.5f)
                faults.push_back(std::string(name) + ": icon over its caption");
        }
    };
    for (int frame = 0; frame < 60 && framesShown == 0; ++frame) {
        eng().draw.RequestCapture(dataFolder + "/frame.png", 1, check);
        Step();
    }
    EXPECT_EQ(framesShown, 1) << "the panel opened";
    EXPECT_EQ(faults, std::vector<std::string>{});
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
    EXPECT_EQ(panel.picture->sprite.image->width, Showcase::kPictureWidth);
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

// A run's clip comes to the same panel: a still of it, how long it plays, and SAVE keeps it as
// the animation it is, numbered beside the pictures.
TEST_F(ShowcaseTest, ThePanelShowsAClipAsAStillAndSavesItAsAClip) {
    Draw();
    const std::string pictures = dataFolder + "/Pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    Showcase& showcase = OpenShowcase(Marked(0.4f));
    SharePanel& panel = *showcase.sharePanel;
    constexpr int kFrames = 8;
    AnimationWriter writer({.width = 36, .height = 64, .frameMillis = 67, .lossless = true});
    for (int i = 0; i < kFrames; ++i) {
        std::vector<std::uint8_t> rgba(36 * 64 * 4, 255);
        for (size_t k = 0; k < rgba.size(); k += 4) rgba[k] = static_cast<std::uint8_t>(i * 30);
        ASSERT_TRUE(writer.AddFrame(rgba.data()));
    }
    const std::string clip = dataFolder + "/clip.webp";
    ASSERT_TRUE(writer.Finish(clip));

    panel.Present({.filePath = clip, .title = "My run", .text = "Look"});
    ASSERT_TRUE(panel.IsOpen());
    const std::shared_ptr<const Image> still = panel.picture->sprite.image;
    ASSERT_TRUE(still);
    EXPECT_EQ(still->width, 36);
    EXPECT_EQ(still->height, 64);
    EXPECT_EQ(still->Pixel(10, 10)[0], SharePanel::StillOf(kFrames) * 30);
    EXPECT_TRUE(panel.picture->preserveAspect) << "a clip of any shape is shown in its shape";
    EXPECT_EQ(panel.statusText->text, "An animated clip of 0.5 seconds.");
    EXPECT_TRUE(panel.fileButtons->ActiveSelf());
    panel.SavePicture();
    const std::string saved = pictures + "/Twirlix/Twirlix_1.webp";
    EXPECT_EQ(panel.statusText->text, "Saved as " + saved);
    EXPECT_EQ(ReadWholeFile(saved), ReadWholeFile(clip));

    // A clip that cannot be read is said, and nothing is offered to save.
    ASSERT_TRUE(WriteFileAtomic(clip, "RIFF torn"));
    panel.Present({.filePath = clip, .title = "My run", .text = "Look"});
    EXPECT_EQ(panel.statusText->text.rfind("The clip could not be read: ", 0), 0u)
        << panel.statusText->text;
    EXPECT_FALSE(panel.fileButtons->ActiveSelf());
    std::remove(clip.c_str());

    // The showcase's own picture after it fills the panel's frame as before.
    showcase.Share();
    Step(60);
    EXPECT_FALSE(panel.picture->preserveAspect);
}

// In the browser the clip's still comes from the worker that made it, and SHARE hands the clip
// on to the browser's sheet as it was asked for.
TEST_F(ShowcaseTest, AClipsStillFromElsewhereIsShownAndSharedOnAsTheClip) {
    Draw();
    RecordingShareSheet& sheet = Record();
    Showcase& showcase = OpenShowcase(Marked(0.4f));
    SharePanel& panel = *showcase.sharePanel;
    const ShareRequest request{
        .filePath = dataFolder + "/Twirlix.webp", .title = "My run", .text = "Look"};
    auto still = std::make_shared<Image>(36, 64);

    panel.PresentClip(request, still, 4.2, "");
    ASSERT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.picture->sprite.image, still);
    EXPECT_TRUE(panel.picture->object().ActiveSelf());
    EXPECT_TRUE(panel.picture->preserveAspect);
    EXPECT_EQ(panel.statusText->text, "An animated clip of 4.2 seconds.");
    EXPECT_TRUE(panel.fileButtons->ActiveSelf());
    EXPECT_TRUE(sheet.Shared().empty()) << "the panel shows the clip before anything is shared";
    panel.ShareOn();
    ASSERT_EQ(sheet.Shared().size(), 1u);
    EXPECT_EQ(sheet.Shared()[0].filePath, request.filePath);
    EXPECT_EQ(sheet.Shared()[0].title, "My run");
    EXPECT_EQ(sheet.Shared()[0].text, "Look");

    // Without a still: why, and no file button to share a clip the panel cannot show.
    panel.PresentClip(request, nullptr, 0, "torn");
    EXPECT_EQ(panel.statusText->text, "The clip could not be read: torn");
    EXPECT_FALSE(panel.picture->object().ActiveSelf());
    EXPECT_FALSE(panel.fileButtons->ActiveSelf());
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
