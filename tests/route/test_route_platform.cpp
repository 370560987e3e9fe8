/*
 * Checks route tiles in a headless world: what a landing on them counts, how they appear, fade out
 * and come back, how they turn, and what each template is built from. Tiles are built directly or
 * cloned from the template set, then driven through Reset, Use and stepped frames. The tests steer
 * them through shared run state: tilesLaid gives a tile its index at Reset, and lastCountedTile
 * decides what a landing adds and which tiles fade. Those fields therefore have to be set before
 * the call or the frame that reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/fade_destroyer.h"
#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "route/route_templates.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

class RoutePlatformTest : public testing_support::HeadlessTest {
  protected:
    // The fade destroyer, the tagged main camera and one stepped frame come before any tile, so a
    // tile never meets a world without them.
    void SetUp() override {
        HeadlessTest::SetUp();
        world().CreateObject("FadeDestroyer").Add<FadeDestroyer>();
        Object& cam = world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.Add<Camera>();
        Step(1);
    }

    // Builds a tile without calling Reset, so it has taken no index from the run yet; LaidTile
    // does that second half.
    RoutePlatform* Tile(PlatformType type) {
        Object& root = world().CreateObject("tile");
        BuildRouteTile(root, type);
        return root.Get<RoutePlatform>();
    }

    /// A laid tile with the given index.
    RoutePlatform* LaidTile(int index, PlatformType type = PlatformType::defaultStraight) {
        // Reset takes the index from tilesLaid and then raises it by one, so LaidTile(4) gives
        // index 4 and leaves tilesLaid at 5. Setting it after Reset would not change this tile.
        game().run.tilesLaid = index;
        RoutePlatform* t = Tile(type);
        t->Reset();
        return t;
    }

    static bool AnyColliderEnabled(RoutePlatform& t) {
        for (Collider2D* c : t.object().GetAllInChildren<Collider2D>(true))
            if (c->enabled()) return true;
        return false;
    }
};

TEST_F(RoutePlatformTest, ALandingCountsEveryTileSinceTheLastCountedOnce) {
    RoutePlatform* t = LaidTile(12);
    // The landing adds 12 - 9 = 3, for tiles 10, 11 and 12, though only the last was landed on.
    // Score goes from 100 to 103 and distance from 40 to 43. The second Use finds tile 12 already
    // counted and adds nothing.
    game().run.lastCountedTile = 9;
    TwirlixGame::SetScore(100);
    TwirlixGame::SetTravelled(40);
    EXPECT_TRUE(t->Use());
    EXPECT_EQ(TwirlixGame::Score(), 103);
    EXPECT_EQ(TwirlixGame::Travelled(), 43);
    EXPECT_EQ(game().run.lastCountedTile, 12);
    EXPECT_FALSE(t->Use());
    EXPECT_EQ(TwirlixGame::Score(), 103);
    EXPECT_EQ(TwirlixGame::Travelled(), 43);
}

TEST_F(RoutePlatformTest, TheFirstTileLaidNeverCounts) {
    RoutePlatform* first = LaidTile(0);
    EXPECT_EQ(first->Index(), 0);
    EXPECT_FALSE(first->Use());
    EXPECT_EQ(TwirlixGame::Travelled(), 0);
    // Landing on tile 5 when 7 is already counted is refused, and it must not pull lastCountedTile
    // back, or tiles 6 and 7 could count twice.
    RoutePlatform* behind = LaidTile(5);
    game().run.lastCountedTile = 7;
    EXPECT_FALSE(behind->Use());
    EXPECT_EQ(game().run.lastCountedTile, 7);
}

TEST_F(RoutePlatformTest, TilesMoreThanTwoBehindTheLastCountedFadeOutAndHide) {
    std::vector<RoutePlatform*> tiles;
    for (int i = 0; i < 10; ++i) tiles.push_back(LaidTile(i));
    game().run.lastCountedTile = 10;
    Step(1);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        // With 10 as the last counted tile, index 7 is three behind and fades, while index 8 is
        // exactly two behind and stays. Colliders and the initialized state go in the first frame,
        // well before the fade has finished.
        const bool fades = i <= 7;
        EXPECT_EQ(tiles[i]->IsInitialized(), !fades);
        EXPECT_EQ(AnyColliderEnabled(*tiles[i]), !fades);
    }
    Step(40);  // 0.5 s of fade and a little more
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tiles[i]->object().ActiveSelf(), i > 7) << i;
    // Reset brings a hidden tile back with its colliders on.
    game().run.tilesLaid = 20;
    tiles[3]->Reset();
    EXPECT_TRUE(tiles[3]->object().ActiveInHierarchy());
    EXPECT_TRUE(AnyColliderEnabled(*tiles[3]));
    // The tile laid as index 3 takes a new index from the run, as a reused tile must; with its old
    // one it would still be too far behind to stay.
    EXPECT_EQ(tiles[3]->Index(), 20);
}

TEST_F(RoutePlatformTest, AppearanceFadesInOverHalfASecondAndStopsWhenOvertaken) {
    RoutePlatform* t = LaidTile(4);
    auto* body = t->object().FindChild("sprite")->Get<SpriteRenderer>();
    auto* shade = t->object().FindChild("shadow")->Get<SpriteRenderer>();
    EXPECT_TRUE(t->IsInitialized());
    EXPECT_EQ(game().run.tilesLaid, 5);
    EXPECT_FLOAT_EQ(t->object().LocalScale().x, 0.8f);
    // Fifteen frames are 0.25 s, half of the appearance: alpha is near 0.5, and the scale, growing
    // from 0.8 to 1, is near 0.9. The alpha tolerance of 0.04 allows for about one frame, which
    // adds 1/30.
    Step(15, 1.0 / 60);  // a quarter of a second
    EXPECT_NEAR(body->color.a, 0.5f, 0.04f);
    EXPECT_GT(t->object().LocalScale().x, 0.85f);
    EXPECT_LT(t->object().LocalScale().x, 0.95f);
    // That makes 35 frames, about 0.58 s, so the appearance is over and the end values hold
    // exactly. The shadow stops at an alpha of 0.125, not at 1.
    Step(20, 1.0 / 60);
    EXPECT_FLOAT_EQ(body->color.a, 1.0f);
    EXPECT_FLOAT_EQ(shade->color.a, 0.125f);
    EXPECT_EQ(t->object().LocalScale(), Vec3(1, 1, 1));

    RoutePlatform* late = LaidTile(1);
    Step(5, 1.0 / 60);
    // Tile 1 is now three behind after only five frames, so it is overtaken in the middle of its
    // appearance. One frame lets it notice before its scale is taken as the reference.
    game().run.lastCountedTile = 4;
    Step(1);
    const Vec3 scale = late->object().LocalScale();
    Step(3);
    // The fade-out now shrinks it; the appearance no longer grows it.
    EXPECT_LT(late->object().LocalScale().x, scale.x);
}

TEST_F(RoutePlatformTest, RotateTurnsAboutZOnlyAndResetRestoresTheInitialAngles) {
    RoutePlatform* t = LaidTile(0, PlatformType::perfectStraight);
    t->initialRotation = {30, 20, 45};
    // The angles are applied by Reset, so the one already done in LaidTile came too early for
    // them.
    t->Reset();
    for (const Ref<Object>& part : {t->block, t->shadow, t->perfectway}) {
        ASSERT_TRUE(part);
        const Vec3 e = part->LocalRotation().EulerAngles();
        EXPECT_NEAR(e.x, 30, 1e-2f);
        EXPECT_NEAR(e.y, 20, 1e-2f);
        EXPECT_NEAR(e.z, 45, 1e-2f);
    }
    // Turning adds to the initial z angle, 45 + 90 = 135, and drops the x and y tilt to zero.
    t->Rotate(90);
    for (const Ref<Object>& part : {t->block, t->shadow, t->perfectway}) {
        const Vec3 e = part->LocalRotation().EulerAngles();
        // Zero may come back as slightly under 360. Adding half a degree before the remainder
        // brings both forms together: 359.999 becomes 0.499, within the tolerance of 0.5.
        EXPECT_NEAR(std::fmod(e.x + 0.5f, 360.0f), 0.5f, 1e-2f);
        EXPECT_NEAR(std::fmod(e.y + 0.5f, 360.0f), 0.5f, 1e-2f);
        EXPECT_NEAR(e.z, 135, 1e-2f);
    }
}

TEST_F(RoutePlatformTest, ALevelStartTileStartsItsLevelOncePerReset) {
    auto* start = dynamic_cast<NewLevelPlatform*>(Tile(PlatformType::newLevel));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->text);
    start->Init(7);
    EXPECT_EQ(start->text->text, "7");
    // A level start moves the level from 6 to 7 and pays 10 crystals, but it is no counted tile:
    // lastCountedTile stays at 3 and the distance at 0. Until the next Reset a second landing pays
    // nothing.
    game().run.lastCountedTile = 3;
    TwirlixGame::SetCurrentLevel(6);
    EXPECT_TRUE(start->Use());
    EXPECT_EQ(TwirlixGame::CurrentLevel(), 7);
    EXPECT_EQ(TwirlixGame::Crystals(), 10);
    EXPECT_FALSE(start->Use());
    EXPECT_EQ(TwirlixGame::Crystals(), 10);
    EXPECT_EQ(game().run.lastCountedTile, 3);
    EXPECT_EQ(TwirlixGame::Travelled(), 0);
    start->Reset();
    EXPECT_TRUE(start->Use());
}

TEST_F(RoutePlatformTest, EveryTemplateCarriesWhatTheRodAndTheGeneratorNeed) {
    const PlatformsSet set = MakeRouteTiles();
    ASSERT_EQ(set.set.size(), static_cast<size_t>(kPlatformTypeCount));
    const int platforms = LayerIndex("Platforms");
    const int perfect = LayerIndex("Perfect Way");
    for (int slot = 0; slot < kPlatformTypeCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        RoutePlatform* t = set.set[slot].Clone(world(), {0, 0, 0});
        ASSERT_NE(t, nullptr);
        // The set is indexed by platform type, so a template in the wrong slot would lay the wrong
        // tile.
        EXPECT_EQ(static_cast<int>(t->platformType), slot);
        ASSERT_NE(t->object().FindChild("sprite"), nullptr);
        ASSERT_NE(t->object().FindChild("shadow"), nullptr);
        EXPECT_NE(t->object().FindChild("sprite")->Get<SpriteRenderer>(), nullptr);
        EXPECT_NE(t->object().FindChild("shadow")->Get<SpriteRenderer>(), nullptr);
        auto* body = t->Get<Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->type, BodyType::Kinematic);
        int solid = 0, ways = 0;
        for (Collider2D* c : t->object().GetAllInChildren<Collider2D>()) {
            if (c->object().layer == platforms) {
                ++solid;
                EXPECT_EQ(c->object().tag, "Platform");
                // A collider may sit on a child object, so the tile has to be reachable from it
                // through its parents.
                EXPECT_EQ(c->GetInParent<RoutePlatform>(), t);
            } else if (c->object().layer == perfect) {
                ++ways;
                EXPECT_NE(dynamic_cast<EdgeCollider2D*>(c), nullptr);
                EXPECT_EQ(c->object().Parent(), &t->object());
            }
        }
        EXPECT_GE(solid, 1);
        // Only slots 6 to 8 carry a perfect way, exactly one each: an edge collider placed
        // directly under the tile's object.
        EXPECT_EQ(ways, slot >= 6 && slot <= 8 ? 1 : 0);
    }
}

TEST_F(RoutePlatformTest, TightTilesAreNarrowerUnderTheBall) {
    RoutePlatform* wide = LaidTile(0, PlatformType::defaultStraight);
    RoutePlatform* tight = LaidTile(1, PlatformType::tightStraight);
    // Moved five units aside so that each query can hit only one of the tiles. Both were reset
    // before the same frame, so they are compared at the same stage of their appearance.
    tight->object().SetPosition({5, 0, 0});
    Step(1);
    const std::uint32_t mask = LayerMaskOf({"Platforms"});
    EXPECT_NE(Physics2D::OverlapPoint({0.3f, 0}, mask), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({5.3f, 0}, mask), nullptr);
    // The tight tile is missed 0.3 to the side but hit at 0.1 to the side and 0.3 up, so it is
    // narrower rather than absent.
    EXPECT_NE(Physics2D::OverlapPoint({5.1f, 0.3f}, mask), nullptr);
    (void)wide;
}

}  // namespace
