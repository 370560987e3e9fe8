// Scene 3, the shop. Two tabs, each a panel with a wheel: the preset sets (with the next free set
// and the way to the free-sets screen) and the rolled sets (with the roll, its price and the
// countdown to the daily price reset). Over both: the back button, the title, the wallet, the tab
// buttons and the showcase button; behind everything a faint road of tiles scrolls down.
#include <array>
#include <string>

#include "content/art.h"
#include "core/twirlix_game.h"
#include "paints/rod_seeker.h"
#include "paints/shop.h"
#include "platform/ui.h"
#include "scenes/paint_pictures.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_kit.h"
#include "screens/screen_changer.h"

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

constexpr Color kRoadColor = Color::Bytes(23, 54, 72);
// The ring is 1520 units across with its centre 693 units up: the selected card sits under the
// tabs, its neighbours at either edge, the rest faded out below.
const Span kWheelSpan{.min = {-0.2037f, -0.0349f}, .max = {1.2037f, 0.7568f}};
// Landscape: the wheel fills the left two thirds, 1200 units across, the controls stand in a
// column at the right.
const Span kWheelSpanLandscape{.min = {0.0474f, -0.3074f}, .max = {0.6724f, 0.8037f}};
// Middle of the landscape wheel as a fraction of the width: (0.0474 + 0.6724) / 2 is about 0.36.
// It has to follow kWheelSpanLandscape, or the select row and the showcase button drift off the
// wheel's centre line.
constexpr float kWheelColumn = 0.36f;
// Centre line of the landscape controls. The tabs, both offers, the free-sets button and the
// countdown hang from it, so changing it moves the whole column.
constexpr float kControlColumn = 0.79f;
// Row heights run from the bottom edge to a control's centre. In portrait the 160-unit select
// button covers 740 to 900, the 170-unit table 515 to 685 and the free-sets button 315 to 485, so
// a row has only 30 to 55 units to move before it meets its neighbour.
constexpr float kRowY = 820;       // select and showcase buttons
constexpr float kRowYLandscape = 330;
constexpr float kOfferY = 600;     // next free set / roll
constexpr float kSecondY = 400;    // free sets / countdown
constexpr float kRoadTile = 0.16f;  // of the screen's width

// The locked set doubles as the mark of an empty place on a wheel, so emptiness is tested by
// comparing with that set and not by a null check.
bool IsPlaceholder(const std::shared_ptr<RodPaintSet>& set) {
    return SameSet(set, RodPaintSet::Locked());
}

/// Colours the tab buttons after the tab that shows.
class TabLook : public Component {
  public:
    Ref<Shop> shop;
    Ref<UiImage> presetFill, rolledFill;
    // Polls the tab state after the frame instead of reacting to clicks, so the colours follow
    // presetsTab whoever changes it. Each fill is checked on its own: if one is gone, the other is
    // still coloured.
    void OnAfterFrame() override {
        const Shop* s = shop.get();
        if (!s) return;
        if (UiImage* f = presetFill.get()) f->color = s->presetsTab ? look::kSecondary : look::kCard;
        if (UiImage* f = rolledFill.get()) f->color = s->presetsTab ? look::kCard : look::kSecondary;
    }
};

/// Shows "IN USE" where a select button was hidden because its wheel shows the current set.
class InUseBadge : public Component {
  public:
    Ref<Button> select;
    Ref<RodSeeker> wheel;
    Ref<Object> badge;
    void OnAfterFrame() override {
        const Button* b = select.get();
        const RodSeeker* w = wheel.get();
        Object* o = badge.get();
        if (!b || !w || !o) return;
        // The select button's own active flag is the signal. Button showing: no badge. Button
        // hidden over a real set: badge. Button hidden over an empty place: no badge either, since
        // there is nothing to be in use.
        o->SetActive(!b->object().ActiveSelf() && !IsPlaceholder(w->SelectedSet()));
    }
};

/// Hides the showcase button while the tab's wheel rests on an empty place.
class ShowcaseGate : public Component {
  public:
    Ref<Shop> shop;
    Ref<Object> button;
    void OnAfterFrame() override {
        const Shop* s = shop.get();
        Object* b = button.get();
        if (!s || !b) return;
        // Picks the wheel of the tab that shows, because both wheels exist all the time and one
        // button serves them both.
        const RodSeeker* w = s->presetsTab ? s->levelsRodSeeker.get() : s->rollingRodSeeker.get();
        // A missing wheel counts as an empty place: the test stops at the null pointer and the
        // button is hidden. A missing shop or button returns earlier and changes nothing.
        b->SetActive(w && !IsPlaceholder(w->SelectedSet()));
    }
};

// The road has to be added before the other children of the root to lie behind them. Its images
// keep the default of not taking pointers, so they never catch a press meant for a control.
void AddRoad(Object& root) {
    // A route of tiles one and a half screens long, stepping left and right.
    constexpr std::array<float, 12> kColumn = {0.5f,  0.5f,  0.66f, 0.66f, 0.66f, 0.5f,
                                               0.34f, 0.34f, 0.34f, 0.5f,  0.5f,  0.66f};
    // Turns a fraction of the width into a fraction of the height, so a tile is square on the
    // portrait layout: 0.16 * 1080 / 1920 = 0.09, and both 0.16 of 1080 and 0.09 of 1920 are 172.8
    // units.
    const float height = kRoadTile * 1080 / 1920;
    Object& road = kit::AddRect(root, Span{.name = "Road"}).object();
    for (size_t i = 0; i < kColumn.size(); ++i) {
        // Lower edge of tile i, in steps of an eighth of the screen. Tiles 0 and 1 start wholly
        // below the screen (-0.25 and -0.125), tiles 2 to 9 on it, tiles 10 and 11 above it (1.0
        // and 1.125), so the route already runs past both edges when the scene opens.
        const float y = -0.25f + 0.125f * static_cast<float>(i);
        UiImage& tile = kit::AddImage(
            road,
            Span{.name = "RoadBlock",
                 .min = {kColumn[i] - kRoadTile / 2, y},
                 .max = {kColumn[i] + kRoadTile / 2, y + height}},
            Art(Pic::TileSquare), kRoadColor);
        // Each tile carries its own scrolling component; the Road rect merely groups them and has
        // no behaviour of its own.
        tile.object().Add<ShopBackRoadBlock>();
    }
}

// Both tabs start in the card colour, and TabLook lights the right one once it runs. The caller
// needs two of the returned parts: the button for the click and the background for TabLook.
look::ButtonParts AddTab(Object& root, const char* name, float x,
                         const std::shared_ptr<const Image>& icon, const char* caption) {
    look::ButtonParts tab =
        kit::AddButton(root, ButtonSpec{.place = {.name = name, .anchor = kTop,
                                                  .position = {x, -295}, .size = {430, 140}},
                                        .icon = icon,
                                        .caption = caption,
                                        .fill = look::kCard,
                                        .fontSize = 56});
    // The offset shrinks by the same factor as the button, which keeps the pair in proportion. At
    // x = 225 the centres end up 369 units apart and the buttons about 353 wide, leaving a gap of
    // 16 where portrait has 20.
    kit::InLandscape(*tab.button->Get<RectTransform>(),
                     Place{.anchor = {kControlColumn, 1}, .position = {x * 0.82f, -300},
                           .size = {430, 140}},
                     0.82f);
    return tab;
}

/// The select button of a panel, and the "IN USE" badge in its place.
Button& AddSelectRow(Object& panel, RodSeeker& wheel, const char* name) {
    // Sits 70 units left of centre to leave room for the showcase button: this one ends at 180,
    // and that one, 150 wide around 290, begins at 215.
    look::ButtonParts select = kit::AddButton(
        panel, ButtonSpec{.place = {.name = name, .anchor = kBottom, .position = {-70, kRowY},
                                    .size = {500, 160}},
                          .icon = Art(Pic::IconCheck),
                          .caption = "SELECT",
                          .fontSize = 64});
    // Same anchor, position and size as the select button, so the badge appears exactly where the
    // button was. A change to one rect must be made to the other.
    RectTransform& holderRect = kit::AddRect(panel, Place{.name = std::string(name) + "InUse",
                                                          .anchor = kBottom,
                                                          .position = {-70, kRowY},
                                                          .size = {500, 160}});
    Object& holder = holderRect.object();
    // One landscape place is used for both rects, so the badge also covers the button's spot
    // there.
    const Place landscape{.anchor = {kWheelColumn, 0}, .position = {-70, kRowYLandscape},
                          .size = {500, 160}};
    kit::InLandscape(*select.button->Get<RectTransform>(), landscape);
    kit::InLandscape(holderRect, landscape);
    Object& badge = kit::AddRect(holder, Span{.name = "Badge"}).object();
    kit::AddImage(badge, Span{.name = "Pill"}, Art(Pic::Button), look::kCard);
    kit::AddImage(badge, Place{.name = "Tick", .anchor = {0.5f, 0.5f}, .position = {-150, 8},
                               .size = {62, 62}},
                  Art(Pic::IconCheck), look::kSecondary)
        .preserveAspect = true;
    kit::AddLabel(badge, LabelSpec{.place = {.name = "InUseText", .position = {40, 8},
                                             .size = {300, 80}},
                                   .text = "IN USE",
                                   .fontSize = 60,
                                   .color = look::kSecondary});
    badge.SetActive(false);
    // The watcher sits on the holder and not on the badge it switches, so hiding the badge does
    // not deactivate the watcher's own object.
    auto* watch = holder.Add<InUseBadge>();
    watch->select = Ref<Button>(select.button);
    watch->wheel = Ref<RodSeeker>(&wheel);
    watch->badge = Ref<Object>(&badge);
    return *select.button;
}

}  // namespace

// Builds the scene in two passes: first the rects, labels and buttons, then the wiring that gives
// Shop and the small watcher components their references. Anything Shop should reach must be
// created here and handed over in the second pass.
void BuildShopScene(World& world) {
    kit::AddScreenCamera(world);
    Object& root = kit::AddScreenRoot(world, "Canvas");
    AddRoad(root);

    Object& shopObject = world.CreateObject("Shop");
    // Created before the controls because the click listeners capture this pointer. Its references
    // are filled in further down, once the wheels, texts and buttons exist.
    auto* shop = shopObject.Add<Shop>();

    // Top bar.
    look::ButtonParts back = kit::AddBackButton(root);
    back.button->onClick.AddListener([shop] { shop->Back(); }, shop);
    kit::AddLabel(root, LabelSpec{.place = {.name = "Title", .anchor = kTop, .position = {0, -120},
                                            .size = {420, 110}},
                                  .text = "SHOP",
                                  .fontSize = 84});
    shop->crystalsText = Ref<Text>(&kit::AddWallet(root));

    // Tabs and their panels.
    look::ButtonParts presetTab = AddTab(root, "PresetTab", -225, Art(Pic::IconStar), "LEVELS");
    look::ButtonParts rolledTab = AddTab(root, "RolledTab", 225, Art(Pic::IconDice), "ROLLED");
    // Both panels cover the whole root and lie over each other, so just one of them may be active
    // at a time.
    RectTransform& presetPanel = kit::AddRect(root, Span{.name = "PresetPanel"});
    RectTransform& rolledPanel = kit::AddRect(root, Span{.name = "RolledPanel"});

    // Preset panel: the wheel, select, the next free set and the free-sets button.
    Object& presets = presetPanel.object();
    // The wheel goes into the panel before its controls because their areas overlap: the ring
    // reaches up to 0.7568 * 1920, about 1453 units, while the rows stand between 315 and 900. The
    // rolled wheel uses the same spans, so a tab change does not shift the ring.
    PaintWheel presetWheel = AddPaintWheel(presets, WheelSpec{.name = "LevelsWheel", .span = kWheelSpan});
    kit::InLandscape(*presetWheel.rect, kWheelSpanLandscape);
    Button& selectPreset = AddSelectRow(presets, *presetWheel.seeker, "SelectPresetButton");
    RectTransform& table = kit::AddRect(
        presets, Place{.name = "NextLevelTable", .anchor = kBottom, .position = {0, kOfferY},
                       .size = {780, 170}});
    kit::AddImage(table.object(), Span{.name = "Card"}, Art(Pic::Panel), look::kCard);
    kit::AddImage(table.object(),
                  Place{.name = "Gift", .anchor = {0, 0.5f}, .position = {100, 0}, .size = {96, 96}},
                  Art(Pic::IconGift), look::kGold)
        .preserveAspect = true;
    // The text is a placeholder until Shop, which gets this label below, writes its own. The label
    // starts 220 units left of the table's centre and the gift ends at 242, so long text stays
    // clear of the picture.
    Text& nextText = kit::AddLabel(
        table.object(), LabelSpec{.place = {.name = "NextFreeSetLevelText", .anchor = {0.5f, 0.5f},
                                            .position = {60, 0}, .size = {560, 140}},
                                  .text = "REACH NEW LEVELS \n TO UNLOCK",
                                  .fontSize = 52,
                                  .color = look::kText});
    kit::InLandscape(table, Place{.anchor = {kControlColumn, 0}, .position = {0, 560},
                                  .size = {780, 170}},
                     0.9f);
    // Read once while the scene is built. The button's colours and the count badge are fixed from
    // this number, and nothing in this function refreshes them later.
    const int waiting = TwirlixGame::FreeSetsAvailable();
    look::ButtonParts freeSets = kit::AddButton(
        presets, ButtonSpec{.place = {.name = "FreeSetsButton", .anchor = kBottom,
                                      .position = {0, kSecondY}, .size = {560, 170}},
                            .icon = Art(Pic::IconGift),
                            .caption = "FREE SETS",
                            .fill = waiting > 0 ? look::kGold : look::kCard,
                            .ink = waiting > 0 ? look::kBackground : look::kTextDim,
                            .fontSize = 64});
    kit::InLandscape(*freeSets.button->Get<RectTransform>(),
                     Place{.anchor = {kControlColumn, 0}, .position = {0, 350}, .size = {560, 170}});
    // With no sets waiting there is no badge at all, not a zero. It is a child of the button, so
    // it follows the button into the landscape column without a place of its own.
    if (waiting > 0) {
        RectTransform& badge =
            kit::AddRect(freeSets.button->object(),
                         Place{.name = "Count", .anchor = {1, 1}, .position = {-30, -20}, .size = {84, 84}});
        kit::AddImage(badge.object(), Span{.name = "Dot"}, Art(Pic::Circle), look::kBadge);
        kit::AddLabel(badge.object(), LabelSpec{.place = {.name = "CountText", .size = {70, 60}},
                                                .text = std::to_string(waiting),
                                                .fontSize = 48});
    }

    // Rolled panel: the wheel, select, the roll with its price, the countdown.
    Object& rolled = rolledPanel.object();
    PaintWheel rolledWheel = AddPaintWheel(rolled, WheelSpec{.name = "RolledWheel", .span = kWheelSpan});
    kit::InLandscape(*rolledWheel.rect, kWheelSpanLandscape);
    Button& selectRolled = AddSelectRow(rolled, *rolledWheel.seeker, "SelectRolledButton");
    // Having exactly the price is enough: with a cost of 40, a balance of 40 lights the button and
    // 39 dims it. This decides just the colours; the click reaches RollRod either way, so the real
    // check cannot rest on them.
    const bool affordable = TwirlixGame::Crystals() >= TwirlixGame::RandomPaintCost();
    look::ButtonParts roll = kit::AddButton(
        rolled, ButtonSpec{.place = {.name = "RollButton", .anchor = kBottom,
                                     .position = {-130, kOfferY}, .size = {520, 180}},
                           .icon = Art(Pic::IconDice),
                           .caption = "ROLL",
                           .fill = affordable ? look::kPrimary : look::kCard,
                           .ink = affordable ? look::kText : look::kTextDim,
                           .fontSize = 72});
    // Stands 25 units right of the roll button, which ends at 130 while the pill begins at 155.
    // The landscape places below scale both offsets and sizes by 0.85 to keep the two together.
    RectTransform& price = kit::AddRect(
        rolled, Place{.name = "Price", .anchor = kBottom, .position = {290, kOfferY + 8},
                      .size = {270, 130}});
    kit::AddImage(price.object(), Span{.name = "Pill"}, Art(Pic::Button), look::kCard);
    kit::AddImage(price.object(),
                  Place{.name = "Gem", .anchor = {0, 0.5f}, .position = {64, 6}, .size = {70, 70}},
                  Art(Pic::IconCrystal), look::kCrystal)
        .preserveAspect = true;
    // Aligned left so that the number starts next to the gem whatever its number of digits. The
    // "40" is a placeholder for Shop to replace.
    Text& cost = kit::AddLabel(
        price.object(), LabelSpec{.place = {.name = "RollCostText", .position = {38, 6},
                                            .size = {150, 80}},
                                  .text = "40",
                                  .fontSize = 60,
                                  .align = TextAlign::MiddleLeft});
    Text& countdown = kit::AddLabel(
        rolled, LabelSpec{.place = {.name = "PriceResetTimeText", .anchor = kBottom,
                                    .position = {0, kSecondY + 40}, .size = {860, 70}},
                          .text = "PRICE RESET IN 00:00:00",
                          .fontSize = 44,
                          .color = look::kTextDim});
    kit::InLandscape(*roll.button->Get<RectTransform>(),
                     Place{.anchor = {kControlColumn, 0}, .position = {-110, 560},
                           .size = {520, 180}},
                     0.85f);
    kit::InLandscape(price, Place{.anchor = {kControlColumn, 0}, .position = {246, 566},
                                  .size = {270, 130}},
                     0.85f);
    kit::InLandscape(*countdown.Get<RectTransform>(),
                     Place{.anchor = {kControlColumn, 0}, .position = {0, 410}, .size = {760, 70}});
    // Hidden after it is filled, which leaves the preset panel as the one that shows first.
    rolled.SetActive(false);

    // The showcase of the selected set, beside the select button.
    RectTransform& showcaseRect = kit::AddRect(
        root, Place{.name = "ShowcaseHolder", .anchor = kBottom, .position = {290, kRowY},
                    .size = {150, 150}});
    kit::InLandscape(showcaseRect, Place{.anchor = {kWheelColumn, 0},
                                         .position = {290, kRowYLandscape}, .size = {150, 150}});
    Object& showcaseHolder = showcaseRect.object();
    look::ButtonParts showcase = kit::AddButton(
        showcaseHolder, ButtonSpec{.place = {.name = "ShowcaseButton", .size = {150, 150}},
                                   .icon = Art(Pic::IconEye),
                                   .fill = look::kSecondary});
    // The holder belongs to the root and not to a panel, so it survives tab changes, and the gate
    // on it stays active while it hides the button inside.
    auto* gate = showcaseHolder.Add<ShowcaseGate>();
    gate->shop = Ref<Shop>(shop);
    gate->button = Ref<Object>(&showcase.button->object());

    auto* changer = root.Add<ScreenChanger>();
    // The order matters: the tab listeners below select these panels by index, 0 for the presets
    // and 1 for the rolled sets.
    changer->screens = {Ref<RectTransform>(&presetPanel), Ref<RectTransform>(&rolledPanel)};
    auto* tabs = root.Add<TabLook>();
    tabs->shop = Ref<Shop>(shop);
    tabs->presetFill = Ref<UiImage>(presetTab.background);
    tabs->rolledFill = Ref<UiImage>(rolledTab.background);

    shop->levelsRodSeeker = Ref<RodSeeker>(presetWheel.seeker);
    shop->rollingRodSeeker = Ref<RodSeeker>(rolledWheel.seeker);
    shop->nextFreeSetLevelText = Ref<Text>(&nextText);
    shop->priceResetTimeText = Ref<Text>(&countdown);
    shop->rollCostText = Ref<Text>(&cost);
    shop->selectPresetButton = Ref<Button>(&selectPreset);
    shop->selectRolledButton = Ref<Button>(&selectRolled);
    shop->presetTabButton = Ref<Button>(presetTab.button);
    shop->rolledTabButton = Ref<Button>(rolledTab.button);
    shop->nextLevelTable = Ref<Object>(&table.object());

    // Shop and the changer are told separately and must agree: true goes with screen 0, false with
    // screen 1. If they differed, the tab colours and the showcase button would follow one wheel
    // while the panel showed the other.
    presetTab.button->onClick.AddListener([shop, changer] {
        shop->SetTabType(true);
        changer->SetScreen(0);
    }, shop);
    rolledTab.button->onClick.AddListener([shop, changer] {
        shop->SetTabType(false);
        changer->SetScreen(1);
    }, shop);
    // The flag has the same meaning as in SetTabType: true for the preset wheel, false for the
    // rolled one.
    selectPreset.onClick.AddListener([shop] { shop->Select(true); }, shop);
    selectRolled.onClick.AddListener([shop] { shop->Select(false); }, shop);
    roll.button->onClick.AddListener([shop] { shop->RollRod(); }, shop);
    freeSets.button->onClick.AddListener([shop] { shop->RollFreeSets(); }, shop);
    showcase.button->onClick.AddListener([shop] { shop->GoToShowcase(); }, shop);
    shopObject.Add<kit::EscapeAction>()->action = [shop] { shop->Back(); };
}
