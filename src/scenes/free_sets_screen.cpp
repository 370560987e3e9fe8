// Scene 5, the free-sets screen: a gift, how many free paint sets are waiting, and the roll for
// one of them or a skip to the shop.
#include <cmath>

#include "content/art.h"
#include "paints/free_sets_scene.h"
#include "platform/ui.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_kit.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::ButtonSpec;
using kit::LabelSpec;
using kit::Place;
using kit::Span;
using kit::kBottom;
using kit::kMiddle;
using kit::kTop;

namespace {


/// The gift bobs and sways a little, so the screen feels like a present.
class GiftBob : public Component {
  public:
    // Sway and pulse are both computed from the total time, not added to the last pose, so no
    // error builds up; anything else that sets this object's rotation or scale is overwritten each
    // frame. The periods differ, about 3 seconds for the sway and 1.9 for the pulse, so the
    // movement does not visibly repeat with each swing.
    void OnFrame() override {
        t_ += world().Time().delta;
        object().SetLocalEuler({0, 0, 6 * std::sin(t_ * 2.1f)});
        // Scales between 0.96 and 1.04, equally in x and y to keep the icon's proportions.
        const float s = 1 + 0.04f * std::sin(t_ * 3.3f);
        object().SetLocalScale({s, s, 1});
    }

  private:
    // Starts at zero, where both sines are zero, so the gift begins almost upright and at its
    // normal size.
    float t_ = 0;
};

}  // namespace

// Builds the screen component before the widgets, since their listeners capture it. Open is
// reached from one button; Skip is reached from the back button, the skip button and the escape
// action.
void BuildFreeSetsScene(World& world) {
    kit::AddScreenCamera(world);
    Object& root = kit::AddScreenRoot(world, "Canvas");

    Object& screenObject = world.CreateObject("FreeSets");
    auto* screen = screenObject.Add<FreeSetsScene>();

    look::ButtonParts back = kit::AddBackButton(root);
    back.button->onClick.AddListener([screen] { screen->Skip(); }, screen);

    // Added before the gift so that it shines from behind. Both share a centre in each
    // orientation, so move them together; the glow extends 160 units past the gift on every side.
    UiImage& glow = kit::AddImage(root, Place{.name = "Glow", .anchor = {0.5f, 0.5f},
                                              .position = {0, 330}, .size = {760, 760}},
                                  Art(Pic::SoftGlowSquare), Color::Bytes(255, 200, 64, 70));
    // Landscape: the gift at the left, the text and the buttons at the right.
    kit::InLandscape(*glow.Get<RectTransform>(),
                     Place{.anchor = {0.3f, 0.5f}, .position = {0, 20}, .size = {760, 760}});
    UiImage& gift = kit::AddImage(root, Place{.name = "Gift", .anchor = {0.5f, 0.5f},
                                              .position = {0, 330}, .size = {440, 440}},
                                  Art(Pic::IconGift), look::kGold);
    gift.preserveAspect = true;
    look::AddShadow(gift.object(), {0, -14}, Color(0, 0, 0, 0.3f));
    gift.object().Add<GiftBob>();
    kit::InLandscape(*gift.Get<RectTransform>(),
                     Place{.anchor = {0.3f, 0.5f}, .position = {0, 20}, .size = {440, 440}});

    // The caption is a starting text; the screen component receives the label as setsText.
    // Wrapping lets a long sentence break within the 900-unit width.
    Text& text = kit::AddLabel(root, LabelSpec{.place = {.name = "SetsText", .anchor = {0.5f, 0.5f},
                                                         .position = {0, -120}, .size = {900, 260}},
                                               .text = "YOU HAVE ONE MORE PAINT SET AVAILABLE!",
                                               .fontSize = 76,
                                               .wrap = true});
    screen->setsText = Ref<Text>(&text);
    kit::InLandscape(*text.Get<RectTransform>(),
                     Place{.anchor = {0.7f, 0.5f}, .position = {0, 230}, .size = {820, 260}});

    // The buttons stack upwards from the bottom edge. In portrait OPEN spans 360 to 580 and SKIP
    // 150 to 310, leaving 50 units between them; the landscape places below narrow that gap to 30.
    look::ButtonParts open = kit::AddButton(
        root, ButtonSpec{.place = {.name = "OpenButton", .anchor = kBottom, .position = {0, 470},
                                   .size = {700, 220}},
                         .icon = Art(Pic::IconGift),
                         .caption = "OPEN",
                         .fill = look::kGold,
                         .ink = look::kBackground,
                         .fontSize = 96});
    look::ButtonParts skip = kit::AddButton(
        root, ButtonSpec{.place = {.name = "SkipButton", .anchor = kBottom, .position = {0, 230},
                                   .size = {480, 160}},
                         .icon = Art(Pic::IconShop),
                         .caption = "SKIP",
                         .fill = look::kSecondary,
                         .fontSize = 64});
    kit::InLandscape(*open.button->Get<RectTransform>(),
                     Place{.anchor = {0.7f, 0}, .position = {0, 430}, .size = {700, 220}});
    kit::InLandscape(*skip.button->Get<RectTransform>(),
                     Place{.anchor = {0.7f, 0}, .position = {0, 210}, .size = {480, 160}});
    open.button->onClick.AddListener([screen] { screen->Open(); }, screen);
    skip.button->onClick.AddListener([screen] { screen->Skip(); }, screen);
    // Attached to the screen's own object, so the escape action and the component it calls belong
    // together.
    screenObject.Add<kit::EscapeAction>()->action = [screen] { screen->Skip(); };
}
