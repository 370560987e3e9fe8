// Scene 5, the free-sets screen: a gift, how many free paint sets are waiting, and the roll for
// one of them or a skip to the shop.
#include <cmath>

#include "content/art.h"
#include "kit/screen_kit.h"
#include "platform/ui.h"
#include "shop/free_sets_scene.h"
#include "shop/shop_scenes.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::kBottom;
using kit::Place;

namespace {

// Landscape: the gift at the left, the text and the buttons at the right.
constexpr Vec2 kGiftColumn{0.3f, 0.5f};
// The x anchor the label and both buttons share in landscape, which keeps the three in one column.
constexpr float kTextColumn = 0.7f;

constexpr kit::TextStyle kSetsText{.fontSize = 76, .wrap = true};
constexpr kit::ButtonStyle kOpenButton{.fill = kit::kGold, .ink = kit::kBackground, .fontSize = 96};
constexpr kit::ButtonStyle kSkipButton{.fill = kit::kSecondary, .fontSize = 64};

/// The gift bobs and sways a little, so the screen feels like a present.
class GiftBob : public Component {
  public:
    // Both values are computed afresh from the running time, so nothing drifts with the frame
    // rate, but any rotation or scale set elsewhere on this object is overwritten. The tilt swings
    // 6 degrees either way in about 3 s and the scale runs from 0.96 to 1.04 in about 1.9 s; at t_
    // = 0.75 the tilt is near its 6 degree peak.
    void OnFrame() override {
        t_ += world().Time().delta;
        object().SetLocalEuler({0, 0, 6 * std::sin(t_ * 2.1f)});
        const float s = 1 + 0.04f * std::sin(t_ * 3.3f);
        object().SetLocalScale({s, s, 1});
    }

  private:
    float t_ = 0;
};

}  // namespace

// The FreeSetsScene component is made before the widgets because the button and escape callbacks
// capture its pointer.
void BuildFreeSetsScene(World& world) {
    kit::AddCamera(world);
    Object& root = kit::AddScreenCanvas(world, "Canvas");

    Object& screenObject = world.CreateObject("FreeSets");
    auto* screen = screenObject.Add<FreeSetsScene>();

    kit::ButtonParts back = kit::AddBackButton(root);
    back.button->onClick.AddListener([screen] { screen->Skip(); }, screen);

    // Centred with the gift in both orientations, so a move of one needs the same move of the
    // other. At 760 against 440 units it shows 160 beyond each side of the gift.
    kit::AddImage(
        root, {.name = "Glow",
               .picture = Art(Pic::SoftGlowSquare),
               .color = Color::Bytes(255, 200, 64, 70),
               .position = {0, 330},
               .size = {760, 760},
               .keepAspect = false,
               .landscape = Place{.anchor = kGiftColumn, .position = {0, 20}, .size = {760, 760}}});
    UiImage& gift = kit::AddImage(root, {.name = "Gift",
                                         .picture = Art(Pic::IconGift),
                                         .color = kit::kGold,
                                         .position = {0, 330},
                                         .size = {440, 440}});
    kit::AddShadow(gift.object(), {.offset = {0, -14}, .color = Color(0, 0, 0, 0.3f)});
    gift.object().Add<GiftBob>();
    kit::InLandscape(*gift.Get<RectTransform>(),
                     Place{.anchor = kGiftColumn, .position = {0, 20}, .size = {440, 440}});

    // The caption is only a starting value: OnStart rewrites it with the number of sets waiting,
    // through the reference stored below.
    Text& text = kit::AddLabel(
        root,
        {.name = "SetsText",
         .text = "YOU HAVE ONE MORE PAINT SET AVAILABLE!",
         .position = {0, -120},
         .size = {900, 260},
         .landscape =
             Place{.anchor = {kTextColumn, 0.5f}, .position = {0, 230}, .size = {820, 260}}},
        kSetsText);
    screen->setsText = Ref<Text>(&text);

    kit::ButtonParts open = kit::AddButton(
        root,
        {.name = "OpenButton",
         .icon = Art(Pic::IconGift),
         .caption = "OPEN",
         .anchor = kBottom,
         .position = {0, 470},
         .size = {700, 220},
         .landscape = Place{.anchor = {kTextColumn, 0}, .position = {0, 430}, .size = {700, 220}}},
        kOpenButton);
    kit::ButtonParts skip = kit::AddButton(
        root,
        {.name = "SkipButton",
         .icon = Art(Pic::IconShop),
         .caption = "SKIP",
         .anchor = kBottom,
         .position = {0, 230},
         .size = {480, 160},
         .landscape = Place{.anchor = {kTextColumn, 0}, .position = {0, 210}, .size = {480, 160}}},
        kSkipButton);
    // Open() rolls at cost 0 and picks the return scene from the count: with 3 sets waiting the
    // roll leads back here, with 1 it goes on to the shop.
    open.button->onClick.AddListener([screen] { screen->Open(); }, screen);
    skip.button->onClick.AddListener([screen] { screen->Skip(); }, screen);
    // Escape takes the same way out as the back button and SKIP: a fade to the shop, with no roll
    // started.
    screenObject.Add<kit::EscapeAction>()->action = [screen] { screen->Skip(); };
}
