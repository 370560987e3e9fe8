// Every screen on every shape of screen, portrait and landscape, from a small square to 4k: the
// elements a player sees stay inside the screen and apart from each other, and during a run the
// rod and the next tiles never pass under the counters. Each case also leaves its pictures in
// /tmp/twirlix-shapes/ for a person to look at.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "content/art.h"
#include "game/initialization.h"
#include "game/run_records.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "model/rod_paint_set.h"
#include "platform/camera.h"
#include "platform/draw_system.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_data.h"
#include "platform/random.h"
#include "platform/rewarded_video.h"
#include "platform/save_writer.h"
#include "platform/share_sheet.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/pause_menu.h"
#include "play/rod.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "scenes/scenes.h"
#include "shop/rod_seeker.h"
#include "shop/roll_scene.h"
#include "shop/share_panel.h"
#include "shop/showcase.h"
#include "support/case_names.h"
#include "support/fake_rewarded_video.h"
#include "support/headless_test.h"

using namespace engine;
using testing_support::FakeRewardedVideo;

namespace {

// Each case loads a scene at the case's screen size, steps it in sixtieths of a second to a
// settled moment, saves a picture and gathers the named objects as Elements. Their boxes come from
// the ink of the graphics they hold, in screen pixels, through InkOf and InkOfElement; a few are
// made by hand from rects or world positions. ExpectInsideAndApart then judges the list against
// the screen and pair by pair through Overlap. Objects that are missing or hidden drop out of the
// list silently, so many tests also check how many were gathered.
constexpr double kFrame = 1.0 / 60.0;

/// An axis-aligned box in screen pixels.
struct Box {
    // The box starts inside out, so the first Add takes the other box over whole: adding 10,20 ..
    // 30,40 to a fresh one gives just that. A fresh box also serves as the answer for "nothing
    // drawn".
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const Box& b) {
        // An empty box may still hold the inside-out start values, or a place where nothing is
        // drawn; neither may stretch the bounds.
        if (b.Empty()) return;
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
    // Boxes must share more than `slack` pixels both across and down. Spans 0..100 and 99.5..200
    // share half a pixel, so with the default they only touch, and rounding at a common edge does
    // not fail a case.
    bool Overlaps(const Box& o, float slack = 1) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack &&
               std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
    // The edges count as outside. When the box is the whole screen, a point at x = 0 has already
    // left it.
    bool Contains(Vec2 p) const { return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1; }
    std::string Text() const {
        std::ostringstream s;
        s << "[" << x0 << "," << y0 << " .. " << x1 << "," << y1 << "]";
        return s.str();
    }
};

Box BoxOf(const std::array<Vec2, 4>& corners) {
    Box b;
    // Add passes over empty boxes, so each corner gets a hair of width and height to count. The
    // hair is still felt at 3840 pixels, where neighbouring floats lie about 0.00024 apart. Taking
    // the extremes of all four corners also gives the bounds of a tilted rect.
    for (Vec2 p : corners) b.Add({p.x, p.y, p.x + 0.001f, p.y + 0.001f});
    return b;
}

/// What a graphic puts on screen: a text's line of ink, an aspect-kept picture's fitted part.
Box InkOf(const Graphic& g) {
    const auto* rt = g.Get<RectTransform>();
    // Without a rect, or without corners on the screen, the graphic has no ink, and the empty box
    // returned is ignored by Add.
    const auto corners = rt ? rt->ScreenCorners() : std::nullopt;
    if (!corners) return {};
    Box rect = BoxOf(*corners);
    if (const auto* text = dynamic_cast<const engine::Text*>(&g)) {
        if (text->text.empty()) return {};
        // The measuring below is for a single line, so a text with line breaks counts as covering
        // its whole rect.
        if (text->text.find('\n') != std::string::npos) return rect;
        const std::shared_ptr<Font> font = Font::Default();
        const int size = text->settings.bestFit ? text->BestFitSize() : text->settings.fontSize;
        // Font sizes are in the rect's own units and the boxes in pixels. A rect 100 units wide
        // that covers 200 pixels gives k = 2, so a text of size 30 is taken as 60 pixels high. The
        // floor of 1 keeps a rect of no width from dividing by zero.
        const float k = (rect.x1 - rect.x0) / std::max(1.0f, rt->Size().x);  // px per unit
        const float w = font->MeasureWidth(text->text, size) * k, h = size * k;
        // A wrapped text wider than its rect runs over several lines and covers the rect.
        if (text->settings.wrap && w > rect.x1 - rect.x0) return rect;
        const float cy = (rect.y0 + rect.y1) / 2;
        float left = (rect.x0 + rect.x1 - w) / 2;
        const TextAlign a = text->settings.align;
        if (a == TextAlign::MiddleLeft || a == TextAlign::UpperLeft || a == TextAlign::LowerLeft)
            left = rect.x0;
        if (a == TextAlign::MiddleRight || a == TextAlign::UpperRight || a == TextAlign::LowerRight)
            left = rect.x1 - w;
        return {left, cy - h / 2, left + w, cy + h / 2};
    }
    if (const auto* image = dynamic_cast<const UiImage*>(&g)) {
        // A bar filled to nothing draws nothing. One filled in part still counts with its whole
        // place, since it may grow to cover it.
        if (image->type == UiImage::Type::Filled && image->fillAmount <= 0) return {};
        const Image* picture = image->sprite.image.get();
        if (image->preserveAspect && picture && picture->height > 0) {
            const float aspect = static_cast<float>(picture->width) / picture->height;
            const float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
            // The picture takes the largest size of its own shape that fits the rect. A 200 by 100
            // picture in a 100 by 100 rect has aspect 2, so fw = min(100, 200) = 100 and fh = 50,
            // which leaves 25 pixels free above and below.
            const float fw = std::min(w, h * aspect), fh = fw / aspect;
            const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
            return {cx - fw / 2, cy - fh / 2, cx + fw / 2, cy + fh / 2};
        }
    }
    return rect;
}

/// The ink of an element: its own graphics and all it holds that is drawn.
Box InkOfElement(const Object& element) {
    Box box;
    // A graphic faded out to almost nothing adds no ink. An element whose graphics are all faded
    // ends up empty, and Elements leaves it out as if it were hidden.
    for (const Graphic* g : element.GetAllInChildren<Graphic>())
        if (g->DrawnAlpha() > 0.01f) box.Add(InkOf(*g));
    return box;
}

// The tests fill this by position, so the order of the fields matters: {name, box} alone makes a
// square-cornered element that belongs to no group.
struct Element {
    std::string name;
    Box box;           ///< what it covers; with a radius, the bounds of that circle
    float radius = 0;  ///< above 0: a round element (a swing), centred in `box`
    int group = 0;     ///< elements of one group above 0 belong together and may overlap
};

// Bounds are compared first, as two that stay apart settle the matter cheaply. With a round
// element the nearest point of the other box to its centre decides. A circle at 100,100 with
// radius 50 and a box starting at 140,140 have crossing bounds, yet dx = dy = 40 gives 3200
// against 49 * 49 = 2401, so they are apart. Of two round elements the second is taken by its
// bounds, which errs towards reporting an overlap.
bool Overlap(const Element& a, const Element& b) {
    if (a.group > 0 && a.group == b.group) return false;
    if (!a.box.Overlaps(b.box)) return false;
    if (a.radius <= 0 && b.radius <= 0) return true;
    const Element& round = a.radius > 0 ? a : b;
    const Box& other = a.radius > 0 ? b.box : a.box;
    const float cx = (round.box.x0 + round.box.x1) / 2, cy = (round.box.y0 + round.box.y1) / 2;
    const float dx = cx - std::clamp(cx, other.x0, other.x1);
    const float dy = cy - std::clamp(cy, other.y0, other.y1);
    // One pixel off the radius gives circles the same tolerance that Box::Overlaps gives boxes.
    return dx * dx + dy * dy < (round.radius - 1) * (round.radius - 1);
}

struct ShapeCase {
    int w, h;
};

// The fixture fixes the drawing size before any scene is loaded, so the layout is made for the
// case's shape from the first frame. Tests must load their scene themselves, after setting the
// progress it is to show.
class ScreenShapes : public testing_support::HeadlessTest,
                     public ::testing::WithParamInterface<ShapeCase> {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Input::Reset();
        EnableDrawing(GetParam().w, GetParam().h);
        auto fake = std::make_unique<FakeRewardedVideo>();
        // A video stands ready from the start, so screens that offer one can show their button.
        // The test of the video overlay puts another service in its place.
        fake->SetReady("rewardedVideo", true);
        RewardedVideoService::Install(std::move(fake));
        RegisterScenes(world());
        // The result is not looked at: the folder is there already for every case but the first,
        // and mkdir then just fails.
        mkdir("/tmp/twirlix-shapes", 0755);
    }
    void TearDown() override {
        RewardedVideoService::Install(nullptr);
        HeadlessTest::TearDown();
    }
    std::string Size() const {
        return std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
    }
    void Shoot(const std::string& screen) {
        // The size is part of the name, as in menu_480x800.png, so the cases do not write over
        // each other's pictures.
        eng().draw.CapturePng("/tmp/twirlix-shapes/" + screen + "_" + Size() + ".png", 1);
    }
    Box Screen() const {
        return {0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)};
    }
    /// The named children of `parent` that are shown, with their ink.
    std::vector<Element> Elements(const char* parentName, const std::vector<std::string>& names) {
        std::vector<Element> out;
        Object* parent = world().Find(parentName);
        // This function returns a value, and GoogleTest's ASSERT macros work only in functions
        // returning void. So the missing parent is reported here and an empty list goes back to
        // the caller.
        EXPECT_NE(parent, nullptr) << parentName;
        if (!parent) return out;
        for (const std::string& name : names) {
            Object* o = parent->FindChild(name);
            // A name that is not found or not active is no failure here, since some controls show
            // only in some states. A test that needs all of its names has to check the size of the
            // list.
            if (!o || !o->ActiveInHierarchy()) continue;
            const Box box = InkOfElement(*o);
            if (!box.Empty()) out.push_back({name, box});
        }
        return out;
    }
    void ExpectInsideAndApart(const std::string& screen, const std::vector<Element>& elements) {
        const Box s = Screen();
        for (const Element& e : elements) {
            // One pixel over the edge is forgiven on each side: on a 480 wide screen an element
            // may reach from -1 to 481.
            EXPECT_TRUE(e.box.x0 >= s.x0 - 1 && e.box.y0 >= s.y0 - 1 && e.box.x1 <= s.x1 + 1 &&
                        e.box.y1 <= s.y1 + 1)
                << screen << ": " << e.name << " " << e.box.Text() << " leaves the screen "
                << Size();
            for (const Element& o : elements) {
                // The elements lie in one vector, so comparing addresses compares positions. Each
                // pair is judged once, and no element is held against itself.
                if (&o >= &e) continue;
                EXPECT_FALSE(Overlap(e, o))
                    << screen << " " << Size() << ": " << e.name << " " << e.box.Text()
                    << " overlaps " << o.name << " " << o.box.Text();
            }
        }
    }
    /// The HUD's counters, the pause button and the multiplier's place.
    std::vector<Element> HudCounters() {
        std::vector<Element> counters =
            Elements("HUD", {"score", "level", "distance", "crystal icon", "crystals", "pause"});
        // The holder counts by its rect and not its ink, so its place is kept free even while no
        // multiplier is drawn in it. With the six named counters it makes the seven that the run's
        // test asks for.
        if (Object* holder = world().Find("multiplier holder"))
            counters.push_back(
                {"multiplier holder", BoxOf(*holder->Get<RectTransform>()->ScreenCorners())});
        return counters;
    }
};

TEST_P(ScreenShapes, StartUpKeepsTheLogoClearOfTheHint) {
    world().LoadSceneNow(0);
    // 75 frames are 1.25 seconds. Stepping on for longer would bring the menu in place of the
    // screen under test.
    Step(75, kFrame);  // the logo grown into place, just before the menu
    Shoot("startup");
    ExpectInsideAndApart("start-up", Elements("Canvas", {"Logo", "Loading"}));
}

TEST_P(ScreenShapes, MenuKeepsItsStandingButtonsAndTileApart) {
    TwirlixGame::LoadData();
    // Numbers of five and six digits make the texts wide, which is the harder case for keeping
    // them apart. They are set before the scene loads, so the menu is built with them.
    TwirlixGame::SetHighscore(98765);
    TwirlixGame::SetTravelled(123456);
    TwirlixGame::SetCrystals(12345);
    TwirlixGame::SetFreeSetsAvailable(1);
    // A best run kept, so the menu offers to watch it.
    RunRecord best;
    best.build = TwirlixGame::Build;
    best.random = {1, 2, 3, 4};
    best.plans.push_back({.level = 1, .plan = "{}"});
    best.result.level = 1;
    // The record is written straight to the best run's file, with no run played, and before the
    // menu loads, as the menu decides from it whether to show its button.
    ASSERT_TRUE(WriteFileAtomic(run_records::PathOf(run_records::kBestRun), RunRecordToJson(best)));
    world().LoadSceneNow(1);
    Step(60, kFrame);
    Shoot("menu");
    std::vector<Element> elements =
        Elements("Canvas", {"Logo", "SoundButton", "MusicButton", "Wallet", "BestLabel",
                            "HighscoreText", "TravelledLabel", "TravelledText", "PlayButton",
                            "ShopButton", "WatchBestButton"});
    // All eleven names must be there, WatchBestButton among them. Without this a button that never
    // showed up would pass as one that overlaps nothing.
    ASSERT_EQ(elements.size(), 11u);
    // The tile in the world, with the rod's whole swing around its pinned ball.
    const Camera* cam = Camera::Main();
    Object* tile = world().Find("LevelTile");
    Object* rod = world().Find("Rod");
    ASSERT_TRUE(cam && tile && rod);
    const float ppu = cam->PixelsPerUnit();
    const Vec2 t = cam->WorldToScreen(tile->Position());
    // The tile is a square of 1.3 world units around its centre; at 100 pixels a unit that is 130
    // pixels a side. It shares group 1 with the swing below, because the rod lies on the tile and
    // must be allowed to cover it.
    elements.push_back(
        {"tile",
         {t.x - 0.65f * ppu, t.y - 0.65f * ppu, t.x + 0.65f * ppu, t.y + 0.65f * ppu},
         0,
         1});
    const Vec2 p = cam->WorldToScreen(rod->Position());
    const float reach = (0.75f + 0.18f) * ppu;  // the far ball's centre and its radius
    // The swing is the circle the far ball's outer edge draws around the pinned one, 0.93 units in
    // radius. Only its bounds would reach into corners the rod never touches, and buttons there
    // would fail for nothing.
    elements.push_back(
        {"rod's swing", {p.x - reach, p.y - reach, p.x + reach, p.y + reach}, reach, 1});
    ExpectInsideAndApart("menu", elements);
}

TEST_P(ScreenShapes, TheRunKeepsTheRodAndTheNextTilesClearOfTheCounters) {
    // A fixed seed gives every shape of screen the same route, so a difference between cases comes
    // from the shape.
    Random::Seed(3);
    TwirlixGame::LoadData();
    world().LoadSceneNow(2);
    Autoplay player;
    const Camera* cam = nullptr;
    int checked = 0;
    for (int frame = 0; frame < 480 && TwirlixGame::GameState() == 0; ++frame) {
        // The player acts before the step, so the frame that follows already sees its input.
        player.Tick(eng().ui);
        Step(1, kFrame);
        if (frame == 420) Shoot("game");
        // From frame 60 on, each tenth frame is looked at: 60, 70 and so on up to 470, which is 42
        // looks in a full run.
        if (frame < 60 || frame % 10) continue;  // once the run has settled in
        cam = Camera::Main();
        ASSERT_NE(cam, nullptr);
        const std::vector<Element> counters = HudCounters();
        ASSERT_EQ(counters.size(), 7u);
        // The counters are held against each other once. The later looks only ask whether a ball
        // or tile has come under one of them.
        if (frame == 60) ExpectInsideAndApart("game", counters);
        std::vector<std::pair<std::string, Vec2>> watched;
        const Rod* rod = world().FindFirst<Rod>();
        ASSERT_NE(rod, nullptr);
        for (int i = 0; i < 2; ++i)
            watched.push_back(
                {"ball " + std::to_string(i), cam->WorldToScreen(rod->edges[i]->Position())});
        // Only the next two tiles matter to the player. With tile 4 the last one counted, 5 and 6
        // are watched; platforms not yet initialized have no place on the route and are passed
        // over.
        for (const RoutePlatform* tile : world().FindAll<RoutePlatform>())
            if (tile->IsInitialized() && tile->Index() > game().run.lastCountedTile &&
                tile->Index() <= game().run.lastCountedTile + 2)
                watched.push_back({"tile " + std::to_string(tile->Index()),
                                   cam->WorldToScreen(tile->object().Position())});
        for (const auto& [what, at] : watched) {
            EXPECT_TRUE(Screen().Contains(at)) << what << " left the screen at frame " << frame;
            for (const Element& c : counters)
                EXPECT_FALSE(c.box.Contains(at))
                    << what << " under " << c.name << " at frame " << frame << " on " << Size();
        }
        ++checked;
    }
    // A run that ended early would have been looked at too seldom to prove anything. The 36th look
    // comes at frame 410.
    EXPECT_GT(checked, 35);
    EXPECT_EQ(TwirlixGame::GameState(), 0) << "the built-in player kept the run going";
}

TEST_P(ScreenShapes, GameOverKeepsItsTextsAndButtonsApart) {
    // A program to draw the run's clip brings SHARE CLIP onto the card.
    game().clipProgram = "twirlix";
    Random::Seed(3);
    TwirlixGame::LoadData();
    world().LoadSceneNow(2);
    // Long enough for the run to pick up a crystal, which brings the watch-video button.
    Autoplay player(8);
    // The limit of 3000 frames, 50 seconds, keeps a run that does not end from looping forever;
    // the check after the loop then fails the case.
    for (int frame = 0; frame < 3000 && TwirlixGame::GameState() == 0; ++frame) {
        player.Tick(eng().ui);
        Step(1, kFrame);
    }
    ASSERT_EQ(TwirlixGame::GameState(), 1);
    Step(120, kFrame);  // the backdrop faded in, the score caught up
    Shoot("gameover");
    // The run just ended is kept as the best, which the card offers to watch.
    std::vector<Element> elements = Elements(
        "HUD", {"score", "level", "distance", "crystal icon", "crystals", "highscore", "collected",
                "watch video", "restart", "shop", "home", "share clip", "watch best"});
    // The whole card has to be up, with the buttons that depend on a crystal, a clip program and a
    // kept best run. Any of them missing means the crowded case was not tested.
    EXPECT_EQ(elements.size(), 13u);
    ExpectInsideAndApart("game over", elements);
}

TEST_P(ScreenShapes, AWatchedRunKeepsSkipAndItsCaptionClearOfTheCounters) {
    Random::Seed(3);
    TwirlixGame::LoadData();
    world().LoadSceneNow(2);
    Autoplay player(8);
    for (int frame = 0; frame < 3000 && TwirlixGame::GameState() == 0; ++frame) {
        player.Tick(eng().ui);
        Step(1, kFrame);
    }
    ASSERT_EQ(TwirlixGame::GameState(), 1);
    // The record of the ended run is written by the save writer in the background. Reading the
    // best run before the writer is done could find no file yet.
    ASSERT_TRUE(Saves().Finish());
    std::optional<RunRecord> best = watching::PlayableBestRun();
    ASSERT_TRUE(best);
    // The same game scene is loaded again, this time with a request that carries the record, so it
    // replays that run instead of starting a new one.
    world().LoadSceneNow(2, watching::WatchRequest{.record = *best, .returnTo = 1});
    Step(60, kFrame);
    ASSERT_NE(game().watching, nullptr);
    Shoot("watching");
    std::vector<Element> elements = HudCounters();
    std::vector<Element> watch = Elements("Watch", {"skip", "watching plate", "watching"});
    ASSERT_EQ(watch.size(), 3u);
    for (Element& e : watch) {
        // The caption and its plate may cover each other, but skip stays out of their group and
        // has to keep clear of both.
        if (e.name != "skip") e.group = 1;  // the caption on its plate
        elements.push_back(e);
    }
    ExpectInsideAndApart("watching", elements);
}

TEST_P(ScreenShapes, PausePanelFitsWithItsButtonsApart) {
    TwirlixGame::LoadData();
    world().LoadSceneNow(2);
    Step(5, kFrame);
    PauseMenu* pause = world().FindFirst<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    Step(2, kFrame);
    Shoot("pause");
    std::vector<Element> parts = Elements("card", {"title", "resume", "menu"});
    EXPECT_EQ(parts.size(), 3u);
    ExpectInsideAndApart("pause", parts);
    // The card is checked in a list of its own: its ink takes in the title and buttons it holds,
    // so next to them it would overlap every one.
    ExpectInsideAndApart("pause", Elements("panel", {"card"}));
}

// A notice met at start-up shows over the menu for several seconds: it must hide none of the
// controls, the worst case being the longest, a second game that also finds damaged progress.
TEST_P(ScreenShapes, NoticesLieClearOfTheMenusControls) {
    TwirlixGame::LoadData();
    TwirlixGame::SetCrystals(12345);
    TwirlixGame::SetFreeSetsAvailable(1);
    world().LoadSceneNow(1);
    Step(2, kFrame);
    Notice("the data folder is in use", kInUseShown);
    Notice("the preferences file is unusable",
           "YOUR SAVED PROGRESS IS DAMAGED. IT IS LEFT AS IT IS, AND NOTHING IS SAVED THIS TIME.");
    Step(30, kFrame);
    Shoot("notice");
    Object* band = world().Find("Notice");
    ASSERT_NE(band, nullptr);
    std::vector<Element> elements =
        Elements("Canvas", {"SoundButton", "Wallet", "PlayButton", "ShopButton"});
    ASSERT_EQ(elements.size(), 4u);
    elements.push_back({"notice", InkOfElement(*band), 0, 0});
    ExpectInsideAndApart("notice over the menu", elements);
    // The words fit their band at a size a player reads.
    const auto* text = band->GetInChildren<engine::Text>();
    ASSERT_NE(text, nullptr);
    // The words shrink until they fit, so a long notice could pass the checks above by becoming
    // tiny. This floor on the chosen size rules that out.
    EXPECT_GE(text->BestFitSize(), 24) << Size();
}

TEST_P(ScreenShapes, RewardedVideoKeepsItsPartsApart) {
    // The service that draws its own overlay takes the place of the ready fake from SetUp, which
    // is there only to report a video.
    RewardedVideoService::Install(MakeLocalRewardedVideo(GameRewardedVideo()));
    TwirlixGame::LoadData();
    world().LoadSceneNow(1);
    Step(2, kFrame);
    RewardedVideoService::Get().Initialize("1234");
    Step(2, kFrame);
    RewardedVideoService::Get().Show(Initialization::kRewardedPlacement);
    Step(30, kFrame);
    Shoot("video");
    // The reward is the crystal the route and every wallet show, not a picture of its own.
    const Object* gem = world().Find("RewardedVideoOverlay")->FindDescendant("Gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->Get<UiImage>()->sprite.image, content::Art(content::Pic::RouteGem));
    ExpectInsideAndApart("rewarded video",
                         Elements("RewardedVideoOverlay", {"Title", "Gem", "Caption", "Track",
                                                           "Countdown", "RewardedVideoSkip"}));
}

// ---- the paint-set screens ----

/// A shown element by its place in the tree.
Element ElementOf(const std::string& name, const Object& o, int group = 0) {
    return {name, InkOfElement(o), 0, group};
}

/// The card resting at a wheel's selection, and the marker over it: they belong together.
std::vector<Element> SelectedCard(const RodSeeker& wheel) {
    // The card counts by its rect and the marker by its ink. Group 2 lets these two overlap, while
    // both must still keep clear of the tabs and buttons around the wheel.
    std::vector<Element> out;
    if (const RectTransform* card = wheel.GetSelectedRect())
        out.push_back({"selected card", BoxOf(*card->ScreenCorners()), 0, 2});
    if (const Object* marker = wheel.object().FindDescendant("Marker"))
        out.push_back(ElementOf("marker", *marker, 2));
    return out;
}

PaintSetList SomeSets(int n) {
    PaintSetList sets;
    for (int i = 0; i < n; ++i) sets.push_back(RodPaintSet::RandomSet(0.5f));
    return sets;
}

TEST_P(ScreenShapes, ShopKeepsItsWheelTabsAndButtonsApartOnBothTabs) {
    Random::Seed(9);
    TwirlixGame::LoadData();
    TwirlixGame::SetPresetPaints(SomeSets(4));
    TwirlixGame::SetRandomPaints(SomeSets(3));
    TwirlixGame::SetCrystals(12345);
    TwirlixGame::SetFreeSetsAvailable(2);
    for (const bool rolledTab : {false, true}) {
        SCOPED_TRACE(rolledTab ? "rolled tab" : "preset tab");
        // A rolled set is told from a preset one by the bitwise complement of its index: ~1 is -2.
        // Even index 0 stays distinct this way, as ~0 is -1.
        TwirlixGame::SetCurrentPaintSet(rolledTab ? ~1 : 1);
        // Short of the price on the rolled tab, so the roll wears the tag of what is missing.
        TwirlixGame::SetCrystals(rolledTab ? 12 : 12345);
        world().LoadSceneNow(3);
        Step(40, kFrame);
        Shoot(rolledTab ? "shop-rolled" : "shop");
        std::vector<Element> elements =
            Elements("Canvas",
                     {"BackButton", "Title", "Wallet", "PresetTab", "RolledTab", "ShowcaseHolder"});
        const char* panel = rolledTab ? "RolledPanel" : "PresetPanel";
        // Both looks of the select button are asked for, and Elements keeps whichever is shown.
        const std::vector<std::string> parts =
            rolledTab ? std::vector<std::string>{"SelectRolledButton", "SelectRolledButtonInUse",
                                                 "RollButton", "Price", "PriceResetTimeText"}
                      : std::vector<std::string>{"SelectPresetButton", "SelectPresetButtonInUse",
                                                 "NextLevelTable", "FreeSetsButton"};
        for (Element& e : Elements(panel, parts)) elements.push_back(e);
        const RodSeeker* wheel = world().Find(panel)->GetInChildren<RodSeeker>();
        ASSERT_NE(wheel, nullptr);
        for (Element& e : SelectedCard(*wheel)) elements.push_back(e);
        // On the preset tab the six parts of the canvas, one select button, the table, the free
        // sets button, the card and its marker make 11.
        EXPECT_GE(elements.size(), 11u);
        ExpectInsideAndApart(rolledTab ? "shop, rolled tab" : "shop", elements);
    }
}

TEST_P(ScreenShapes, RollScreenPresentsTheWinnerApartFromItsButtons) {
    Random::Seed(5);
    TwirlixGame::LoadData();
    TwirlixGame::SetCrystals(100);
    world().LoadSceneNow(RollScene::kScene, RollRequest{.cost = 40});
    RollScene* roll = nullptr;
    // The scene is looked up again after every step, and the wait ends when the winner can be
    // accepted. The limit is 1200 frames, or 20 seconds.
    for (int i = 0; i < 1200 && !(roll && roll->canProceed); ++i) {
        Step(1, kFrame);
        roll = world().FindFirst<RollScene>();
    }
    ASSERT_TRUE(roll && roll->canProceed);
    // A little over two more seconds let the winner's presentation come to rest before it is
    // measured.
    Step(130, kFrame);
    Shoot("roll");
    std::vector<Element> elements =
        Elements("Root", {"Title", "Wallet", "SelectButton", "ProceedButton"});
    ASSERT_TRUE(roll->selected);
    const Object& card = *roll->selected->object().Parent();
    const Object* rarity = roll->zoomedRoot->object().FindChild("Rarity");
    ASSERT_NE(rarity, nullptr);
    elements.push_back({"card", BoxOf(*card.Get<RectTransform>()->ScreenCorners())});
    elements.push_back(ElementOf("rarity", *rarity));
    EXPECT_EQ(elements.size(), 6u);
    ExpectInsideAndApart("roll", elements);
    // The rarity reads as the card's caption: just under it and centred on it.
    const Box c = elements[4].box, r = elements[5].box;
    const float cardHeight = c.y1 - c.y0;
    // Screen y grows downwards, so this is the gap from the card's lower edge to the caption. For
    // a card 400 pixels high it must stay under 60, and the two centres may differ by 8 at most.
    EXPECT_LT(r.y0 - c.y1, 0.15f * cardHeight) << "card " << c.Text() << " rarity " << r.Text();
    EXPECT_NEAR((r.x0 + r.x1) / 2, (c.x0 + c.x1) / 2, 0.02f * cardHeight);
}

TEST_P(ScreenShapes, FreeSetsScreenKeepsTheGiftTextAndButtonsApart) {
    TwirlixGame::LoadData();
    TwirlixGame::SetFreeSetsAvailable(3);
    world().LoadSceneNow(5);
    Step(20, kFrame);
    Shoot("free-sets");
    const std::vector<Element> elements =
        Elements("Canvas", {"BackButton", "Gift", "SetsText", "OpenButton", "SkipButton"});
    EXPECT_EQ(elements.size(), 5u);
    ExpectInsideAndApart("free sets", elements);
}

TEST_P(ScreenShapes, ShowcaseAndItsSharePanelFit) {
    TwirlixGame::LoadData();
    // With no share sheet installed, sharing opens the game's own panel, which is the one measured
    // below.
    ShareSheet::Install(nullptr);
    world().LoadSceneNow(*world().SceneIndexByName("Showcase"),
                         ShowcaseRequest{RodPaintSet::RandomSet(0.999f)});
    Step(20, kFrame);
    Shoot("showcase");
    std::vector<Element> elements =
        Elements("Canvas", {"BackButton", "Stage", "RarityText", "ShareButton"});
    EXPECT_EQ(elements.size(), 4u);
    ExpectInsideAndApart("showcase", elements);

    world().FindFirst<Showcase>()->Share();
    Step(60, kFrame);
    SharePanel* panel = world().FindFirst<SharePanel>();
    ASSERT_TRUE(panel && panel->IsOpen());
    Shoot("share-panel");
    elements = Elements("Card", {"ShareTitle", "SharedPicture", "ShareText", "CopyButton",
                                 "CloseButton", "ShareStatus"});
    for (Element& e : Elements("FileButtons", {"SaveButton", "FolderButton"}))
        elements.push_back(e);
    // Eight names are asked for, so one may be hidden or without ink, such as a status line that
    // has nothing to say.
    EXPECT_GE(elements.size(), 7u);
    ExpectInsideAndApart("share panel", elements);
    ShareSheet::Install(nullptr);
}

TEST_P(ScreenShapes, EditorKeepsEveryControlOnScreenAndApart) {
    TwirlixGame::LoadData();
    world().LoadSceneNow(7);
    Step(10, kFrame);
    Shoot("editor");
    std::vector<std::string> sets = {"Title", "PageDown", "Page", "PageUp"};
    // Sixteen cards are asked for on every shape, but a small screen may show fewer; Elements
    // passes over the rest.
    for (int i = 0; i < 16; ++i) sets.push_back("Card" + std::to_string(i));
    for (int i = 0; i < 5; ++i) sets.push_back("List" + std::to_string(i));
    std::vector<std::string> set = {"Status", "Picture", "SlotTitle", "Rarity", "Save", "Quit"};
    for (int i = 0; i < 11; ++i) set.push_back("Slot" + std::to_string(i));
    // This gives a letter, a slider and a field for each channel, LetterH, SliderH, FieldH and so
    // on, 12 names in all.
    for (const char* c : {"H", "S", "V", "A"})
        for (const char* part : {"Letter", "Slider", "Field"}) set.push_back(std::string(part) + c);
    std::vector<Element> elements = Elements("SetsBlock", sets);
    for (Element& e : Elements("SetBlock", set)) elements.push_back(e);
    EXPECT_GE(elements.size(), 36u) << "at least one card, every control of the set";
    ExpectInsideAndApart("editor", elements);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShapes,
                         ::testing::Values(ShapeCase{480, 480}, ShapeCase{480, 800},
                                           ShapeCase{720, 1280}, ShapeCase{1080, 1920},
                                           ShapeCase{1080, 2400}, ShapeCase{768, 1024},
                                           ShapeCase{800, 480}, ShapeCase{1280, 1024},
                                           ShapeCase{1920, 1080}, ShapeCase{2560, 1080},
                                           ShapeCase{3840, 2160}),
                         [](const auto& p) {
                             // The case's name comes out as Portrait480x800 or Square480x480, made
                             // of letters and digits alone, as GoogleTest wants. The brackets are
                             // needed because + binds tighter than the choice between the words.
                             return (p.param.w > p.param.h   ? "Landscape"
                                     : p.param.w < p.param.h ? "Portrait"
                                                             : "Square") +
                                    std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace
