// The designers' paint-set editor (twirlix --editor): a developer screen over the designer
// catalogue. One block holds a page of sets as rod pictures with their rarity; the other the
// chosen set large, its eleven colour slots, hue, saturation, value and alpha sliders with
// typed-value boxes, the rarity button and save/quit. Side by side in landscape, the sets above
// the set in portrait. The screenshot key works here too.
#include "editor/editor_screen.h"

#include <string>

#include "content/art.h"
#include "editor/debug_rod_editor.h"
#include "editor/editor_scene.h"
#include "editor/rod_editor_panel.h"
#include "effects/screenshoter.h"
#include "kit/screen_kit.h"
#include "shop/paint_pictures.h"

using namespace engine;
using content::Art;
using content::Pic;
using namespace editor_layout;
using kit::kBottomLeft;
using kit::Span;

namespace {

// Everything stands at a point of the 1920x1080 layout, measured from its bottom-left corner,
// and is placed from the bottom-left corner of the block it belongs to.
constexpr Color kPanelColor = Color::Bytes(255, 255, 255, 14);
// Used for the strip around a slider's track, the dot in its knob and the rim around a slot's
// swatch, so a change shows in all three.
constexpr Color kTrackEdge = Color::Bytes(8, 24, 34);
constexpr Color kButtonFill = Color::Bytes(255, 255, 255, 34);

// The colour holds until the first RodEditorPanel::Status call, which sets the label's colour
// along with its text.
constexpr kit::TextStyle kStatusText{.fontSize = 28,
                                     .color = kit::kTextDim,
                                     .align = TextAlign::MiddleRight,
                                     .shadow = std::nullopt};
constexpr kit::ShadowLook kCardShadow{.offset = {0, -8}, .color = Color(0, 0, 0, 0.25f)};
constexpr kit::ShadowLook kKnobShadow{.offset = {0, -5}, .color = Color(0, 0, 0, 0.4f)};

/// One of the two blocks: its object, and the layout's x where it starts.
struct Block {
    // Used while the scene is being built; the listeners capture the panel, not the block.
    Object* object = nullptr;
    float x = 0;
    float width = 0;
    /// A point of the layout in the block's own units.
    Vec2 At(Vec2 layout) const { return {layout.x - x, layout.y}; }
};

/// A block of the layout's whole height from x to x + width: side by side with the other in the
/// middle of a landscape screen, stacked (`top` above) and scaled on a portrait one.
Block AddBlock(Object& root, const std::string& name, float x, float width, bool top) {
    // The size stays in layout units for both shapes, and the callback below changes anchors,
    // position and scale. It holds a Ref and tests it on each run, since a bare reference captured
    // here could outlive the rectangle.
    RectTransform& rect = kit::AddRect(root, {.name = name, .size = {width, kReference.y}});
    const Ref<RectTransform> ref(&rect);
    kit::OnShape(rect.object(), [ref, x, top](bool landscape) {
        RectTransform* r = ref.get();
        if (!r) return;
        if (landscape) {
            // The pivot is the block's bottom-left corner but the anchor is the middle of the
            // canvas, so half the layout is taken off. The block at x = 20 lands at (-940, -540)
            // from the middle and the one at x = 1020 at (60, -540), whatever the canvas width.
            r->anchorMin = r->anchorMax = kit::kMiddle;
            r->pivot = {0, 0};
            r->anchoredPosition = Vec2{x, 0} - kReference * 0.5f;
            // The scale has to be put back here, as an earlier portrait run leaves it at
            // kStackedScale.
            r->object().SetLocalScale({1, 1, 1});
        } else {
            // Anchor and pivot are the same point, so scaling shrinks the block towards its own
            // screen edge. At 0.88 a block is 950.4 units high, and the two take 1900.8 of the
            // 1920 a portrait canvas has at least. editor_layout::OnCanvas repeats this arithmetic
            // and must change with it.
            r->anchorMin = r->anchorMax = r->pivot = top ? kit::kTop : kit::kBottom;
            r->anchoredPosition = {0, 0};
            r->object().SetLocalScale({kStackedScale, kStackedScale, 1});
        }
    });
    // x travels with the object so that At can turn layout points into block points: in the sets'
    // block, which starts at 20, layout (160, 858) becomes (140, 858).
    return {&rect.object(), x, width};
}

/// A translucent panel behind a group of controls; `spec` is placed from the bottom-left corner.
void AddPanel(Object& root, kit::ImageSpec spec) {
    // The spec is a copy, and these four fields replace whatever the caller put there. Name,
    // position and size come from the call.
    spec.picture = Art(Pic::Panel);
    spec.color = kPanelColor;
    spec.anchor = kBottomLeft;
    spec.keepAspect = false;
    kit::AddImage(root, spec);
}

/// A captioned button placed from the bottom-left corner.
kit::ButtonParts AddTextButton(Object& root, kit::ButtonSpec spec, Color fill = kButtonFill) {
    // The anchor is forced, so the caller's position must already have gone through Block::At.
    spec.anchor = kBottomLeft;
    return kit::AddButton(root, spec, {.fill = fill, .fontSize = 44});
}

// Builds the fixed card places of one page. Other pages reuse them: RodEditorPanel::Refresh
// repaints the cards from the sets of the current page and hides those past the end of the list.
void AddCards(const Block& sets, RodEditorPanel& panel) {
    Object& root = *sets.object;
    // Gives the pictures a set to be built from. Refresh later paints the real sets through the
    // parts kept in each card.
    const RodPaintSet placeholder;
    for (int i = 0; i < RodEditorPanel::kCardsPerPage; ++i) {
        RodEditorPanel::Card card;
        Object& o = kit::AddRect(root, {.name = "Card" + std::to_string(i),
                                        .anchor = kBottomLeft,
                                        .position = sets.At(CardCentre(i)),
                                        .size = kCardSize})
                        .object();
        card.root = Ref<Object>(&o);
        // Stretches past the card by 5% of 220 and 6% of 186, about 11 units on each side, which
        // leaves a gold rim around the back. Refresh gives it alpha 1 on the chosen card and 0 on
        // the others.
        UiImage& frame =
            kit::AddImage(o, Span{.name = "Frame", .min = {-0.05f, -0.06f}, .max = {1.05f, 1.06f}},
                          Art(Pic::Panel), kit::kGold);
        card.frame = Ref<UiImage>(&frame);
        UiImage& back =
            kit::AddImage(o, Span{.name = "Back"}, Art(Pic::Panel), kit::kSetCard, true);
        kit::AddShadow(back.object(), kCardShadow);
        auto* button = o.Add<Button>();
        button->targetGraphic = Ref<Graphic>(&back);
        // i is copied because the loop variable is gone when the press comes; the panel is held by
        // reference and must still exist then. The card passes its place on the page, and
        // SelectCard adds the page's offset.
        button->onClick.AddListener([&panel, i] { panel.SelectCard(i); }, &panel);

        RodPicture picture = AddRodPicture(
            o, Span{.name = "Picture", .min = {0.1f, 0.2f}, .max = {0.9f, 0.98f}}, placeholder);
        card.parts = picture.parts;
        // Refresh replaces both the text and the colour with those of the set's rarity.
        Text& rarity = kit::AddLabel(o,
                                     {.name = "Rarity",
                                      .text = "COMMON",
                                      .anchor = kit::kBottom,
                                      .position = {0, 22},
                                      .size = {200, 36}},
                                     {.fontSize = 30});
        card.rarity = Ref<Text>(&rarity);
        // Refresh writes the set's place in the whole list, counted from 1, so the first card of
        // the second page reads 17.
        Text& number =
            kit::AddLabel(o,
                          {.name = "Number",
                           .text = "1",
                           .anchor = kit::kTopLeft,
                           .position = {26, -22},
                           .size = {44, 34}},
                          {.fontSize = 28, .color = kit::kTextDim, .align = TextAlign::MiddleLeft});
        card.number = Ref<Text>(&number);
        // Pushed in loop order because Refresh takes cards[i] as place i of the page, the same i
        // the button passes on.
        panel.cards.push_back(card);
    }
}

// Builds one row per colour slot. Rows are 36 units high at a pitch of 38, from y = 950 for slot 0
// down to 570 for slot 10, which leaves 2 units between neighbours.
void AddSlotRows(const Block& set, RodEditorPanel& panel) {
    Object& root = *set.object;
    for (int k = 0; k < RodPaintSet::kSlotCount; ++k) {
        RodEditorPanel::SlotRow row;
        Object& o = kit::AddRect(root, {.name = "Slot" + std::to_string(k),
                                        .anchor = kBottomLeft,
                                        .position = set.At(SlotRowCentre(k)),
                                        .size = kSlotRowSize})
                        .object();
        // Nearly invisible at 4% alpha, it gives the button a graphic as large as the row.
        UiImage& hit =
            kit::AddImage(o, Span{.name = "Row"}, Art(Pic::Pixel), Color(1, 1, 1, 0.04f), true);
        UiImage& highlight = kit::AddImage(o, Span{.name = "Highlight"}, Art(Pic::Panel),
                                           Color::Bytes(255, 200, 64, 70));
        row.highlight = Ref<UiImage>(&highlight);
        auto* button = o.Add<Button>();
        button->targetGraphic = Ref<Graphic>(&hit);
        button->onClick.AddListener([&panel, k] { panel.SelectSlot(k); }, &panel);
        // At 32 units against the swatch's 26 around the same centre, it leaves a rim of 3, so a
        // swatch stands out even when its colour is close to the row's.
        kit::AddImage(o, {.name = "SwatchEdge",
                          .picture = Art(Pic::RoundedSquare),
                          .color = kTrackEdge,
                          .anchor = kit::kLeft,
                          .position = {24, 0},
                          .size = {32, 32},
                          .keepAspect = false});
        // No colour is given here; Refresh fills it from SlotColor(k).
        UiImage& swatch = kit::AddImage(o, {.name = "Swatch",
                                            .picture = Art(Pic::RoundedSquare),
                                            .anchor = kit::kLeft,
                                            .position = {24, 0},
                                            .size = {26, 26},
                                            .keepAspect = false});
        row.swatch = Ref<UiImage>(&swatch);
        kit::AddLabel(o,
                      {.name = "Name",
                       .text = RodEditorPanel::SlotName(k),
                       .anchor = kit::kLeft,
                       .position = {230, 0},
                       .size = {360, 32}},
                      {.fontSize = 26, .align = TextAlign::MiddleLeft, .shadow = std::nullopt});
        // The position in this list is the slot number: Refresh reads SlotColor(k) for slots[k]
        // and compares k with the selected slot.
        panel.slots.push_back(row);
    }
}

void AddChannels(const Block& set, RodEditorPanel& panel) {
    Object& root = *set.object;
    // The order must follow the panel's channel numbers, since the same k picks the letter, the
    // track's place and the value that the slider edits.
    const char* const letters[] = {"H", "S", "V", "A"};
    for (int k = 0; k < RodEditorPanel::kChannels; ++k) {
        RodEditorPanel::ChannelView& view = panel.channels[static_cast<size_t>(k)];
        const Vec2 centre = TrackCentre(k);
        kit::AddLabel(root,
                      {.name = std::string("Letter") + letters[k],
                       .text = letters[k],
                       .anchor = kBottomLeft,
                       .position = set.At({1050, centre.y}),
                       .size = {60, 60}},
                      {.fontSize = 44});
        // The slider takes presses over a band taller and wider than its track, so a drag that
        // wanders a little off the track keeps going.
        Object& sliderObject = kit::AddRect(root, {.name = std::string("Slider") + letters[k],
                                                   .anchor = kBottomLeft,
                                                   .position = set.At(centre),
                                                   .size = {kTrackWidth + 60, 72}})
                                   .object();
        // Fills the slider's 600 x 72 rectangle, so a press beside the thinner track still counts.
        kit::AddRect(sliderObject, Span{.name = "PressArea"}).object().Add<HitArea>();
        auto* slider = sliderObject.Add<ChannelSlider>();
        // This is 30 units as a fraction of the slider's width: 30 / 600 = 0.05. The track then
        // runs from 0.05 to 0.95, exactly kTrackWidth, and ChannelSlider::Follow clamps a press in
        // the margin past either end to 0 or 1.
        const float inset = 30 / (kTrackWidth + 60);
        // Sticks out about 5 units at the ends (0.008 * 600) and 4 above and below (0.06 * 72).
        kit::AddImage(sliderObject,
                      Span{.name = "TrackEdge",
                           .min = {inset - 0.008f, 0.22f},
                           .max = {1 - inset + 0.008f, 0.78f}},
                      Art(Pic::Pixel), kTrackEdge);
        // Starts as a plain pixel; RodEditorPanel::OnStart swaps in the channel's gradient through
        // view.track.
        UiImage& track = kit::AddImage(
            sliderObject, Span{.name = "Track", .min = {inset, 0.28f}, .max = {1 - inset, 0.72f}},
            Art(Pic::Pixel));
        view.track = Ref<UiImage>(&track);
        RectTransform* trackRect = track.Get<RectTransform>();
        // Follow measures against the track and not the wider slider, so the values 0 and 1 fall
        // on the ends of the gradient.
        slider->track = Ref<RectTransform>(trackRect);
        // Being a child of the track, the handle can take the value itself as its anchor in
        // ChannelSlider::Show: 0.25 stands a quarter of the way along.
        RectTransform& handle = kit::AddRect(
            track.object(), {.name = "Handle", .anchor = kit::kLeft, .size = {50, 50}});
        UiImage& knob = kit::AddImage(handle.object(), Span{.name = "Knob"}, Art(Pic::Circle));
        kit::AddShadow(knob.object(), kKnobShadow);
        kit::AddImage(handle.object(),
                      Span{.name = "Dot", .min = {0.3f, 0.3f}, .max = {0.7f, 0.7f}},
                      Art(Pic::Circle), kTrackEdge);
        slider->handle = Ref<RectTransform>(&handle);
        // OnStart reaches the slider through this ref to set onChange; without it a drag would
        // move the knob and change no colour.
        view.slider = Ref<ChannelSlider>(slider);

        // The box is a button: a press starts typing, and RodEditorPanel::OnFrame then gathers the
        // keys. RefreshChannels writes the caption and tints the background while the box takes
        // input.
        kit::ButtonParts field = AddTextButton(root, {.name = std::string("Field") + letters[k],
                                                      .caption = "0",
                                                      .position = set.At(FieldCentre(k)),
                                                      .size = kFieldSize});
        view.field = Ref<UiImage>(field.background);
        view.value = Ref<Text>(field.label);
        field.button->onClick.AddListener([&panel, k] { panel.BeginTyping(k); }, &panel);
    }
}

// The title over the grid, and the status line over the chosen set.
void AddHeader(const Block& sets, const Block& set, RodEditorPanel& panel) {
    // Ends at x = 560, short of the page switch, which starts at 590 on the same line.
    kit::AddLabel(*sets.object,
                  {.name = "Title",
                   .text = "PAINT-SET EDITOR",
                   .anchor = kBottomLeft,
                   .position = sets.At({300, 1040}),
                   .size = {520, 60}},
                  {.fontSize = 48, .align = TextAlign::MiddleLeft});
    // Has no text yet; the panel's OnStart puts the editor's source note here. The label ends at x
    // = 1880, 20 units inside the block.
    Text& status = kit::AddLabel(*set.object,
                                 {.name = "Status",
                                  .anchor = kBottomLeft,
                                  .position = set.At({1460, 1040}),
                                  .size = {kSetBlockWidth - 40, 44}},
                                 kStatusText);
    panel.statusText = Ref<Text>(&status);
}

// Pages of sixteen, for catalogues larger than one grid.
void AddPageSwitch(const Block& sets, RodEditorPanel& panel) {
    Object& root = *sets.object;
    kit::ButtonParts pageDown = AddTextButton(root, {.name = "PageDown",
                                                     .caption = "\u25C0",
                                                     .position = sets.At({630, 1040}),
                                                     .size = {80, 64}});
    // TurnPage stops at the first and last page, so a press there changes nothing and the buttons
    // can stay enabled.
    pageDown.button->onClick.AddListener([&panel] { panel.TurnPage(-1); }, &panel);
    // Fills the space between the two buttons exactly, from x = 670 to 740, so a wider label would
    // overlap them.
    Text& page = kit::AddLabel(root,
                               {.name = "Page",
                                .text = "1/1",
                                .anchor = kBottomLeft,
                                .position = sets.At({705, 1040}),
                                .size = {70, 50}},
                               {.fontSize = 32});
    panel.pageText = Ref<Text>(&page);
    kit::ButtonParts pageUp = AddTextButton(root, {.name = "PageUp",
                                                   .caption = "\u25B6",
                                                   .position = sets.At({780, 1040}),
                                                   .size = {80, 64}});
    pageUp.button->onClick.AddListener([&panel] { panel.TurnPage(1); }, &panel);
}

// Add, copy, remove and move under the grid.
void AddListButtons(const Block& sets, RodEditorPanel& panel) {
    Object& root = *sets.object;
    struct ListButton {
        const char* caption;
        float width;
        // Takes the panel as an argument so that the lambdas in the table capture nothing and
        // convert to plain function pointers.
        void (*action)(RodEditorPanel&);
    };
    // Entries pair up with kListButtonX by index. The widths leave 10 units between neighbours:
    // ADD ends at 212.5 and COPY starts at 222.5.
    const ListButton listButtons[] = {
        {"ADD", 175, [](RodEditorPanel& p) { p.AddSet(); }},
        {"COPY", 175, [](RodEditorPanel& p) { p.CopySet(); }},
        {"REMOVE", 195, [](RodEditorPanel& p) { p.RemoveSet(); }},
        {"\u25C0 MOVE", 175, [](RodEditorPanel& p) { p.MoveSet(-1); }},
        {"MOVE \u25B6", 175, [](RodEditorPanel& p) { p.MoveSet(1); }},
    };
    // The 5 must match both the table above and kListButtonX.
    for (int i = 0; i < 5; ++i) {
        const ListButton& spec = listButtons[i];
        kit::ButtonParts b =
            AddTextButton(root, {.name = std::string("List") + std::to_string(i),
                                 .caption = spec.caption,
                                 .position = sets.At({kListButtonX[i], kListButtonsY}),
                                 .size = {spec.width, 100}});
        if (b.label) b.label->SetFontSize(38);
        // The function pointer is copied into the listener, because spec refers to a table that is
        // gone once this function returns.
        b.button->onClick.AddListener([&panel, action = spec.action] { action(panel); }, &panel);
    }
}

// The chosen set large, with the name of the slot being edited under it.
void AddSetPicture(const Block& set, RodEditorPanel& panel) {
    // The picture is placed by a Span, so its centre and side become fractions of the block. The
    // corner is (1040, 570) in the layout and (20, 570) in the block, which gives x from 20 / 880
    // to 400 / 880 and y from 570 / 1080 to 950 / 1080.
    const Vec2 corner = set.At(kPicture - Vec2{kPictureSide, kPictureSide} * 0.5f);
    const Vec2 block{set.width, kReference.y};
    RodPicture picture = AddRodPicture(
        *set.object,
        Span{.name = "Picture",
             .min = {corner.x / block.x, corner.y / block.y},
             .max = {(corner.x + kPictureSide) / block.x, (corner.y + kPictureSide) / block.y}},
        RodPaintSet(), {5, -14});
    panel.picture = picture.parts;
    // Its top is at y = 567, just under the picture's lower edge at 570. Refresh writes the slot's
    // name and hex colour into it.
    Text& slotTitle = kit::AddLabel(*set.object,
                                    {.name = "SlotTitle",
                                     .anchor = kBottomLeft,
                                     .position = set.At({1230, 545}),
                                     .size = {400, 44}},
                                    {.fontSize = 30});
    panel.slotTitle = Ref<Text>(&slotTitle);
}

// The rarity, save and quit buttons along the bottom right.
void AddSetButtons(const Block& set, RodEditorPanel& panel) {
    Object& root = *set.object;
    kit::ButtonParts rarity = AddTextButton(root,
                                            {.name = "Rarity",
                                             .caption = "COMMON",
                                             .position = set.At(kRarityButton),
                                             .size = {400, 100}},
                                            Color::Bytes(0, 0, 0, 70));
    // Refresh sets this caption's colour as well as its text from the chosen set's rarity.
    panel.rarityText = Ref<Text>(rarity.label);
    rarity.button->onClick.AddListener([&panel] { panel.CycleRarity(); }, &panel);
    kit::ButtonParts save = AddTextButton(
        root,
        {.name = "Save", .caption = "SAVE", .position = set.At(kSaveButton), .size = {200, 100}},
        kit::kSecondary);
    // SaveNow commits a half-typed value first and puts the outcome on the status line.
    save.button->onClick.AddListener([&panel] { panel.SaveNow(); }, &panel);
    kit::ButtonParts quit = AddTextButton(
        root,
        {.name = "Quit", .caption = "QUIT", .position = set.At(kQuitButton), .size = {200, 100}},
        kit::kPrimary);
    // Goes through the panel, which drops a half-typed value before it asks the app to quit. The
    // list itself is written by DebugRodEditor::OnAppQuitting.
    quit.button->onClick.AddListener([&panel] { panel.Quit(); }, &panel);
}

}  // namespace

// Builds the camera and canvas, then the editor and its panel, and last the blocks and controls.
// The panel must exist before the controls, because their listeners capture it and their refs are
// stored in it.
void BuildEditorScene(World& world) {
    kit::AddCamera(world);
    Object& root = kit::AddScreenCanvas(world, "Canvas");
    // Makes the canvas count in the layout's units, which the positions in editor_layout rely on.
    if (auto* canvas = root.Get<Canvas>()) canvas->referenceSize = kReference;

    Object& editorObject = world.CreateObject("DebugRodEditor");
    // The panel's OnStart reads the sets and the source note that this component's OnStart loads,
    // so the editor has to start before the panel.
    auto* editor = editorObject.Add<DebugRodEditor>();
    auto* panel = editorObject.Add<RodEditorPanel>();
    panel->editor = Ref<DebugRodEditor>(editor);
    world.CreateObject("Screenshoter").Add<Screenshoter>();

    const Block sets = AddBlock(root, "SetsBlock", kSetsBlockX, kSetsBlockWidth, true);
    const Block set = AddBlock(root, "SetBlock", kSetBlockX, kSetBlockWidth, false);
    // The two panels are added ahead of the controls, which have to lie in front of them.
    AddPanel(*sets.object,
             {.name = "SetsPanel", .position = sets.At({520, 582}), .size = {1000, 836}});
    AddPanel(*set.object,
             {.name = "SetPanel", .position = set.At({1460, 582}), .size = {880, 836}});
    // These calls fill the panel's refs and lists. They must be done before
    // RodEditorPanel::OnStart, which passes over a track or slider whose ref is empty and would
    // leave it without a gradient or without effect.
    AddHeader(sets, set, *panel);
    AddCards(sets, *panel);
    AddListButtons(sets, *panel);
    AddPageSwitch(sets, *panel);
    AddSetPicture(set, *panel);
    AddSlotRows(set, *panel);
    AddChannels(set, *panel);
    AddSetButtons(set, *panel);
}
