// Scene 3, the shop. Two tabs, each a panel with a wheel: the preset sets (with the next free set
// and the way to the free-sets screen) and the rolled sets (with the roll, its price and the
// countdown to the daily price reset). Over both: the back button, the title, the wallet, the tab
// buttons and the showcase button; behind everything a faint road of tiles scrolls down.
#include <array>
#include <string>

#include "content/art.h"
#include "game/twirlix_game.h"
#include "kit/screen_changer.h"
#include "kit/screen_kit.h"
#include "platform/ui.h"
#include "shop/paint_pictures.h"
#include "shop/rod_seeker.h"
#include "shop/shop.h"
#include "shop/shop_scenes.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::kBottom;
using kit::kTop;
using kit::Place;
using kit::Span;

namespace {

// Only the red, green and blue last; ShopBackRoadBlock overwrites the alpha every frame.
constexpr Color kRoadColor = Color::Bytes(23, 54, 72);
// The ring is 1520 units across with its centre 693 units up: the selected card sits under the
// tabs, its neighbours at either edge, the rest faded out below.
const Span kWheelSpan{.min = {-0.2037f, -0.0349f}, .max = {1.2037f, 0.7568f}};
// Landscape: the wheel fills the left two thirds, 1200 units across, the controls stand in a
// column at the right.
const Span kWheelSpanLandscape{.min = {0.0474f, -0.3074f}, .max = {0.6724f, 0.8037f}};
// The middle of the landscape wheel, (0.0474 + 0.6724) / 2, so the select row stands centred under
// it. Move it together with kWheelSpanLandscape.
constexpr float kWheelColumn = 0.36f;
constexpr float kControlColumn = 0.79f;
constexpr float kRowY = 820;  // select and showcase buttons
constexpr float kRowYLandscape = 330;
constexpr float kOfferY = 600;      // next free set / roll
constexpr float kSecondY = 400;     // free sets / countdown
// Used as a fraction of the width; AddRoad derives the matching fraction of the height.
constexpr float kRoadTile = 0.16f;  // of the screen's width

constexpr Vec2 kSelectSize{500, 160};
constexpr Vec2 kTabSize{430, 140};
// Scales the tabs and also their distance from the column's centre, see AddTab.
constexpr float kTabScaleLandscape = 0.82f;

constexpr kit::ButtonStyle kTabButton{.fill = kit::kCard, .fontSize = 56};
constexpr kit::ButtonStyle kSelectButton{.fontSize = 64};
constexpr kit::TextStyle kInUseText{.fontSize = 60, .color = kit::kSecondary};
constexpr kit::TextStyle kOfferText{.fontSize = 52};
// Left aligned so that the number starts beside the gem however many digits it has.
constexpr kit::TextStyle kPriceText{.fontSize = 60, .align = TextAlign::MiddleLeft};

// The same test Shop::Select uses to refuse a set, so what the badge and the showcase gate treat
// as empty is also what cannot be selected.
bool IsPlaceholder(const std::shared_ptr<RodPaintSet>& set) {
    return SameSet(set, RodPaintSet::Locked());
}

/// Colours the tab buttons after the tab that shows.
class TabLook : public Component {
  public:
    Ref<Shop> shop;
    Ref<UiImage> presetFill, rolledFill;
    // Reads presetsTab every frame instead of listening for clicks, so the colours follow any
    // change of the tab, including the click Shop::OnStart makes when the current set is a rolled
    // one.
    void OnAfterFrame() override {
        const Shop* s = shop.get();
        if (!s) return;
        if (UiImage* f = presetFill.get()) f->color = s->presetsTab ? kit::kSecondary : kit::kCard;
        if (UiImage* f = rolledFill.get()) f->color = s->presetsTab ? kit::kCard : kit::kSecondary;
    }
};

/// Shows "IN USE" where a select button was hidden because its wheel shows the current set.
class InUseBadge : public Component {
  public:
    Ref<Button> select;
    Ref<RodSeeker> wheel;
    Ref<Object> badge;
    // Works from the state Shop::UpdateButtons leaves behind rather than comparing indices itself,
    // so it runs after the frame's updates and needs no link to the shop.
    void OnAfterFrame() override {
        const Button* b = select.get();
        const RodSeeker* w = wheel.get();
        Object* o = badge.get();
        if (!b || !w || !o) return;
        // A select button is hidden for two reasons: its set is in use, or the place is empty. The
        // second test rules out the empty place, which would otherwise read "IN USE". The button's
        // own active flag is what counts here, the one UpdateButtons sets.
        o->SetActive(!b->object().ActiveSelf() && !IsPlaceholder(w->SelectedSet()));
    }
};

/// Hides the showcase button while the tab's wheel rests on an empty place.
class ShowcaseGate : public Component {
  public:
    Ref<Shop> shop;
    Ref<Object> button;
    // Follows both the tab and the wheel's selection, so switching tabs is enough to show or hide
    // the button. Shop::GoToShowcase makes no check for an empty place itself and relies on this
    // one.
    void OnAfterFrame() override {
        const Shop* s = shop.get();
        Object* b = button.get();
        if (!s || !b) return;
        // A missing wheel counts as empty and hides the button.
        const RodSeeker* w = s->presetsTab ? s->levelsRodSeeker.get() : s->rollingRodSeeker.get();
        b->SetActive(w && !IsPlaceholder(w->SelectedSet()));
    }
};

// The twelve tiles stand 0.125 of the screen apart, and 12 * 0.125 = 1.5 is exactly the distance
// ShopBackRoadBlock lifts a tile that has left at the bottom. Changing the number of tiles or
// their spacing means changing that step too, or the road gets a gap or an overlap at the seam.
void AddRoad(Object& root) {
    // A route of tiles one and a half screens long, stepping left and right.
    constexpr std::array<float, 12> kColumn = {0.5f,  0.5f,  0.66f, 0.66f, 0.66f, 0.5f,
                                               0.34f, 0.34f, 0.34f, 0.5f,  0.5f,  0.66f};
    // Anchors are fractions of each side, so a square tile needs a smaller fraction of the height:
    // 0.16 * 1080 / 1920 = 0.09, which is 172.8 units both ways on a 1080 by 1920 canvas.
    const float height = kRoadTile * 1080 / 1920;
    Object& road = kit::AddRect(root, Span{.name = "Road"}).object();
    for (size_t i = 0; i < kColumn.size(); ++i) {
        // Runs from -0.25 for the first tile to 1.125 for the last, so the road starts below the
        // screen and ends above it.
        const float y = -0.25f + 0.125f * static_cast<float>(i);
        UiImage& tile = kit::AddImage(road,
                                      Span{.name = "RoadBlock",
                                           .min = {kColumn[i] - kRoadTile / 2, y},
                                           .max = {kColumn[i] + kRoadTile / 2, y + height}},
                                      Art(Pic::TileSquare), kRoadColor);
        // The block looks up its rect and image on its own object, so it must sit on the tile
        // itself and needs no references from here.
        tile.object().Add<ShopBackRoadBlock>();
    }
}

void AddTopBar(Object& root, Shop& shop) {
    kit::ButtonParts back = kit::AddBackButton(root);
    // The lambda goes through the shop at click time, so it uses whatever request.returnTo holds
    // then.
    back.button->onClick.AddListener([&shop] { shop.Back(); }, &shop);
    kit::AddLabel(root,
                  {.name = "Title",
                   .text = "SHOP",
                   .anchor = kTop,
                   .position = {0, -120},
                   .size = {420, 110}},
                  kit::kTitleText);
    // Shop::OnStart writes the balance into this label.
    shop.crystalsText = Ref<Text>(&kit::AddWallet(root));
}

// The x offset is measured from the screen's middle in portrait and from the control column in
// landscape, where it shrinks with the tab. Tabs at -225 and 225 are 430 wide and leave 20 units
// between them; at 0.82 they stand at -184.5 and 184.5, about 353 wide, leaving some 16.
kit::ButtonParts AddTab(Object& root, const char* name, float x, Pic icon, const char* caption) {
    return kit::AddButton(root,
                          {.name = name,
                           .icon = Art(icon),
                           .caption = caption,
                           .anchor = kTop,
                           .position = {x, -295},
                           .size = kTabSize,
                           .landscape = Place{.anchor = {kControlColumn, 1},
                                              .position = {x * kTabScaleLandscape, -300},
                                              .size = kTabSize,
                                              .scale = kTabScaleLandscape}},
                          kTabButton);
}

/// The select button of a panel, and the "IN USE" badge in its place.
Button& AddSelectRow(Object& panel, RodSeeker& wheel, const std::string& name) {
    // Shared by the button and the badge's holder below, so that the two cover each other in
    // landscape as they do in portrait. Any change to the portrait position has to be made in both
    // places as well.
    const Place landscape{
        .anchor = {kWheelColumn, 0}, .position = {-70, kRowYLandscape}, .size = kSelectSize};
    kit::ButtonParts select = kit::AddButton(panel,
                                             {.name = name,
                                              .icon = Art(Pic::IconCheck),
                                              .caption = "SELECT",
                                              .anchor = kBottom,
                                              .position = {-70, kRowY},
                                              .size = kSelectSize,
                                              .landscape = landscape},
                                             kSelectButton);
    Object& holder = kit::AddRect(panel, {.name = name + "InUse",
                                          .anchor = kBottom,
                                          .position = {-70, kRowY},
                                          .size = kSelectSize,
                                          .landscape = landscape})
                         .object();
    // A child of its own, so that the badge can be switched while the holder stays active.
    Object& badge = kit::AddRect(holder, Span{.name = "Badge"}).object();
    kit::AddImage(badge, Span{.name = "Pill"}, Art(Pic::Button), kit::kCard);
    kit::AddImage(badge, {.name = "Tick",
                          .picture = Art(Pic::IconCheck),
                          .color = kit::kSecondary,
                          .position = {-150, 8},
                          .size = {62, 62}});
    kit::AddLabel(badge,
                  {.name = "InUseText", .text = "IN USE", .position = {40, 8}, .size = {300, 80}},
                  kInUseText);
    // Hidden until InUseBadge has looked at the button for the first time.
    badge.SetActive(false);
    // The watcher sits on the holder and not on the badge: it switches the badge off and must not
    // switch off the object that carries it.
    auto* watch = holder.Add<InUseBadge>();
    watch->select = Ref<Button>(select.button);
    watch->wheel = Ref<RodSeeker>(&wheel);
    watch->badge = Ref<Object>(&badge);
    // The caller binds the click, as only it knows whether the row stands for the preset or the
    // rolled wheel.
    return *select.button;
}

// The preset panel: the wheel, select, the next free set and the free-sets button.
void BuildPresetPanel(Object& presets, Shop& shop) {
    // The wheel is built without sets here; Shop::OnStart hands it the preset paints through
    // levelsRodSeeker.
    PaintWheel wheel = AddPaintWheel(presets, WheelSpec{.name = "LevelsWheel", .span = kWheelSpan});
    kit::InLandscape(*wheel.rect, kWheelSpanLandscape);
    shop.levelsRodSeeker = Ref<RodSeeker>(wheel.seeker);
    Button& select = AddSelectRow(presets, *wheel.seeker, "SelectPresetButton");
    shop.selectPresetButton = Ref<Button>(&select);
    select.onClick.AddListener([&shop] { shop.Select(true); }, &shop);

    Object& table = kit::AddRect(presets, {.name = "NextLevelTable",
                                           .anchor = kBottom,
                                           .position = {0, kOfferY},
                                           .size = {780, 170}})
                        .object();
    kit::AddImage(table, Span{.name = "Card"}, Art(Pic::Panel), kit::kCard);
    kit::AddImage(table, {.name = "Gift",
                          .picture = Art(Pic::IconGift),
                          .color = kit::kGold,
                          .anchor = kit::kLeft,
                          .position = {100, 0},
                          .size = {96, 96}});
    // The text only holds the place: Shop::OnStart replaces it, or hides the whole table when no
    // further free set is to come.
    Text& nextText = kit::AddLabel(table,
                                   {.name = "NextFreeSetLevelText",
                                    .text = "REACH NEW LEVELS \n TO UNLOCK",
                                    .position = {60, 0},
                                    .size = {560, 140}},
                                   kOfferText);
    // In landscape the table moves to the control column and shrinks to 0.9, making it 702 units
    // wide instead of 780.
    kit::InLandscape(*table.Get<RectTransform>(), Place{.anchor = {kControlColumn, 0},
                                                        .position = {0, 560},
                                                        .size = {780, 170},
                                                        .scale = 0.9f});
    shop.nextFreeSetLevelText = Ref<Text>(&nextText);
    shop.nextLevelTable = Ref<Object>(&table);

    // Read once while the scene is built, and it decides both the colours and the count marker.
    // With none waiting the button is only dimmed and can still be clicked; Shop::RollFreeSets
    // then does nothing.
    const int waiting = TwirlixGame::FreeSetsAvailable();
    const kit::ButtonStyle freeSetsStyle =
        waiting > 0 ? kit::ButtonStyle{.fill = kit::kGold, .ink = kit::kBackground, .fontSize = 64}
                    : kit::ButtonStyle{.fill = kit::kCard, .ink = kit::kTextDim, .fontSize = 64};
    kit::ButtonParts freeSets = kit::AddButton(
        presets,
        {.name = "FreeSetsButton",
         .icon = Art(Pic::IconGift),
         .caption = "FREE SETS",
         .anchor = kBottom,
         .position = {0, kSecondY},
         .size = {560, 170},
         .landscape =
             Place{.anchor = {kControlColumn, 0}, .position = {0, 350}, .size = {560, 170}}},
        freeSetsStyle);
    // How many wait, in the marker every screen uses.
    if (waiting > 0)
        kit::AddBadge(freeSets.button->object(), "Count", {250, 65}, std::to_string(waiting))
            .object()
            .SetActive(true);
    freeSets.button->onClick.AddListener([&shop] { shop.RollFreeSets(); }, &shop);
}

// The rolled panel: the wheel, select, the roll with its price, the countdown.
void BuildRolledPanel(Object& rolled, Shop& shop) {
    // Same span as the preset wheel, so the wheel keeps its place when the tab changes.
    PaintWheel wheel = AddPaintWheel(rolled, WheelSpec{.name = "RolledWheel", .span = kWheelSpan});
    kit::InLandscape(*wheel.rect, kWheelSpanLandscape);
    shop.rollingRodSeeker = Ref<RodSeeker>(wheel.seeker);
    Button& select = AddSelectRow(rolled, *wheel.seeker, "SelectRolledButton");
    shop.selectRolledButton = Ref<Button>(&select);
    select.onClick.AddListener([&shop] { shop.Select(false); }, &shop);

    // Mirrors the test in Shop::RollRod, where crystals equal to the price are enough. It only
    // picks the look: a dimmed button still takes clicks, and RollRod turns them down.
    const bool affordable = TwirlixGame::Crystals() >= TwirlixGame::RandomPaintCost();
    const kit::ButtonStyle rollStyle =
        affordable ? kit::kPrimaryButton
                   : kit::ButtonStyle{.fill = kit::kCard, .ink = kit::kTextDim, .fontSize = 72};
    kit::ButtonParts roll = kit::AddButton(rolled,
                                           {.name = "RollButton",
                                            .icon = Art(Pic::IconDice),
                                            .caption = "ROLL",
                                            .anchor = kBottom,
                                            .position = {-130, kOfferY},
                                            .size = {520, 180}},
                                           rollStyle);
    // A sibling of the roll button, not a child, so it does not follow the button and gets a
    // landscape place of its own further down.
    Object& price = kit::AddRect(rolled, {.name = "Price",
                                          .anchor = kBottom,
                                          .position = {290, kOfferY + 8},
                                          .size = {270, 130}})
                        .object();
    kit::AddImage(price, Span{.name = "Pill"}, Art(Pic::Button), kit::kCard);
    kit::AddImage(price, {.name = "Gem",
                          .picture = Art(Pic::RouteGem),
                          .anchor = kit::kLeft,
                          .position = {64, 4},
                          .size = {76, 76}});
    // The number is a placeholder until Shop::OnStart writes the price.
    Text& cost = kit::AddLabel(
        price, {.name = "RollCostText", .text = "40", .position = {38, 6}, .size = {150, 80}},
        kPriceText);
    // Shop::OnFrame rewrites this text every frame.
    Text& countdown = kit::AddLabel(
        rolled,
        {.name = "PriceResetTimeText",
         .text = "PRICE RESET IN 00:00:00",
         .anchor = kBottom,
         .position = {0, kSecondY + 40},
         .size = {860, 70},
         .landscape =
             Place{.anchor = {kControlColumn, 0}, .position = {0, 410}, .size = {760, 70}}},
        kit::kNoteText);
    kit::InLandscape(roll.Rect(), Place{.anchor = {kControlColumn, 0},
                                        .position = {-110, 560},
                                        .size = {520, 180},
                                        .scale = 0.85f});
    // Keeps the portrait arrangement at 0.85: the price stands 290 + 130 = 420 units right of the
    // button there, and 246 + 110 = 356 here, which is about 420 * 0.85. Move the two together.
    kit::InLandscape(*price.Get<RectTransform>(), Place{.anchor = {kControlColumn, 0},
                                                        .position = {246, 566},
                                                        .size = {270, 130},
                                                        .scale = 0.85f});
    // A tag across the greyed button's lower edge: how far the wallet is from the price.
    Object& missing =
        kit::AddRect(
            roll.button->object(),
            {.name = "RollMissing", .anchor = kBottom, .position = {0, 4}, .size = {300, 64}})
            .object();
    // As a child of the roll button the tag moves and shrinks with it, so it needs no landscape
    // place.
    kit::AddImage(missing, Span{.name = "Pill"}, Art(Pic::Button), kit::kBackground);
    Text& missingText = kit::AddLabel(missing, {.name = "RollMissingText", .size = {270, 54}},
                                      {.fontSize = 44, .color = kit::kGold});
    // Starts hidden; Shop::OnStart shows it and fills in the amount when the wallet is short.
    missing.SetActive(false);
    shop.rollMissing = Ref<Object>(&missing);
    shop.rollMissingText = Ref<Text>(&missingText);
    shop.rollCostText = Ref<Text>(&cost);
    shop.priceResetTimeText = Ref<Text>(&countdown);
    roll.button->onClick.AddListener([&shop] { shop.RollRod(); }, &shop);
}

// The showcase of the selected set, beside the select button.
void AddShowcaseButton(Object& root, Shop& shop) {
    // Completes the select row. The select button reaches from -320 to 180 and this one from 215
    // to 365, which leaves 35 units between them, in landscape as well since the offsets are the
    // same.
    Object& holder = kit::AddRect(root, {.name = "ShowcaseHolder",
                                         .anchor = kBottom,
                                         .position = {290, kRowY},
                                         .size = {150, 150},
                                         .landscape = Place{.anchor = {kWheelColumn, 0},
                                                            .position = {290, kRowYLandscape},
                                                            .size = {150, 150}}})
                         .object();
    kit::ButtonParts showcase = kit::AddButton(
        holder, {.name = "ShowcaseButton", .icon = Art(Pic::IconEye), .size = {150, 150}},
        kit::kSecondaryButton);
    // On the holder for the same reason as the badge's watcher: the gate switches the button
    // inside and its own object stays active.
    auto* gate = holder.Add<ShowcaseGate>();
    gate->shop = Ref<Shop>(&shop);
    gate->button = Ref<Object>(&showcase.button->object());
    showcase.button->onClick.AddListener([&shop] { shop.GoToShowcase(); }, &shop);
}

}  // namespace

void BuildShopScene(World& world) {
    kit::AddCamera(world);
    Object& root = kit::AddScreenCanvas(world, "Canvas");
    // Added before the canvas's other children so that the road lies behind them.
    AddRoad(root);
    Object& shopObject = world.CreateObject("Shop");
    // Created before the widgets because their click handlers capture it by reference and the
    // builders store their references in it. Shop::OnStart silently skips an empty reference, so a
    // widget left unassigned shows no error, only a label or button that never changes.
    Shop& shop = *shopObject.Add<Shop>();
    // Without a request the default stays, and Back leads to the menu.
    if (const auto* asked = world.SceneRequest<ShopRequest>()) shop.request = *asked;
    AddTopBar(root, shop);

    kit::ButtonParts presetTab = AddTab(root, "PresetTab", -225, Pic::IconStar, "LEVELS");
    kit::ButtonParts rolledTab = AddTab(root, "RolledTab", 225, Pic::IconDice, "ROLLED");
    RectTransform& presetPanel = kit::AddRect(root, Span{.name = "PresetPanel"});
    RectTransform& rolledPanel = kit::AddRect(root, Span{.name = "RolledPanel"});
    BuildPresetPanel(presetPanel.object(), shop);
    BuildRolledPanel(rolledPanel.object(), shop);
    // Matches presetsTab, which starts as true. When the current set is a rolled one,
    // Shop::OnStart clicks the rolled tab and turns this round.
    rolledPanel.object().SetActive(false);
    // Goes on the canvas and not in a panel, so one button serves both tabs.
    AddShowcaseButton(root, shop);

    auto* changer = root.Add<ScreenChanger>();
    // The order fixes the numbers the tab handlers pass to SetScreen: 0 for the preset panel, 1
    // for the rolled one.
    changer->screens = {Ref<RectTransform>(&presetPanel), Ref<RectTransform>(&rolledPanel)};
    auto* tabs = root.Add<TabLook>();
    tabs->shop = Ref<Shop>(&shop);
    tabs->presetFill = Ref<UiImage>(presetTab.background);
    tabs->rolledFill = Ref<UiImage>(rolledTab.background);
    shop.presetTabButton = Ref<Button>(presetTab.button);
    shop.rolledTabButton = Ref<Button>(rolledTab.button);
    // Both calls belong together. SetScreen changes the panel, while SetTabType sets the flag that
    // the tab colours, the showcase gate and GoToShowcase go by; with only one of them the screen
    // and the flag would disagree.
    presetTab.button->onClick.AddListener(
        [&shop, changer] {
            shop.SetTabType(true);
            changer->SetScreen(0);
        },
        &shop);
    rolledTab.button->onClick.AddListener(
        [&shop, changer] {
            shop.SetTabType(false);
            changer->SetScreen(1);
        },
        &shop);
    // Escape takes the same way out as the back button.
    shopObject.Add<kit::EscapeAction>()->action = [&shop] { shop.Back(); };
}
