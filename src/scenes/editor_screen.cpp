// The designers' paint-set editor (twirlix --editor): a landscape developer screen over the
// designer catalogue. Left, a page of sets as rod pictures with their rarity; right, the chosen
// set large, its eleven colour slots, hue, saturation, value and alpha sliders with typed-value
// boxes, the rarity button and save/quit. The screenshot key works here too.
#include "scenes/editor_screen.h"

#include <string>

#include "content/art.h"
#include "effects/screenshoter.h"
#include "paints/debug_rod_editor.h"
#include "paints/rod_editor_panel.h"
#include "scenes/paint_pictures.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_kit.h"

using namespace engine;
using content::Art;
using content::Pic;
using namespace editor_layout;
using kit::ButtonSpec;
using kit::LabelSpec;
using kit::Place;
using kit::Span;

namespace {

// Anchor shared by the whole editor canvas: positions given through At are measured in canvas
// units from the bottom left corner, so y grows upwards and the title row at y 1040 sits above the
// panels, whose top edge is at 1000.
constexpr Vec2 kBottomLeft{0, 0};
constexpr Color kCardColor = Color::Bytes(40, 86, 110);
constexpr Color kPanelColor = Color::Bytes(255, 255, 255, 14);
constexpr Color kTrackEdge = Color::Bytes(8, 24, 34);
constexpr Color kButtonFill = Color::Bytes(255, 255, 255, 34);

// Turns a centre and a size into a Place on the root. It suits direct children of the canvas root
// only; parts inside a card, a row or a slider use Place or Span relative to their parent instead.
Place At(const std::string& name, Vec2 centre, Vec2 size) {
    return Place{.name = name, .anchor = kBottomLeft, .position = centre, .size = size};
}

void AddPanel(Object& root, const std::string& name, Vec2 centre, Vec2 size) {
    kit::AddImage(root, At(name, centre, size), Art(Pic::Panel), kPanelColor);
}

// The fill defaults to a faint white, and the caption is always 44 here. A caller that needs
// another size changes it afterwards through the returned label, as the list buttons do.
look::ButtonParts AddTextButton(Object& root, const std::string& name, Vec2 centre, Vec2 size,
                                const std::string& caption, Color fill = kButtonFill) {
    return kit::AddButton(
        root,
        ButtonSpec{
            .place = At(name, centre, size), .caption = caption, .fill = fill, .fontSize = 44});
}

// Builds one page of cards once. Paging creates no objects here, so the panel gets references to
// the frame, picture parts, rarity and number of each card.
void AddCards(Object& root, RodEditorPanel& panel) {
    // A default set is enough to create the picture's parts, which then go to the panel in
    // card.parts.
    const RodPaintSet placeholder;
    for (int i = 0; i < RodEditorPanel::kCardsPerPage; ++i) {
        RodEditorPanel::Card card;
        RectTransform& rt =
            kit::AddRect(root, At("Card" + std::to_string(i), CardCentre(i), kCardSize));
        Object& o = rt.object();
        card.root = Ref<Object>(&o);
        // The frame reaches 5% past the card at the sides and 6% at top and bottom. Since it is
        // added before Back, the card covers its middle and only a gold rim stays visible.
        UiImage& frame =
            kit::AddImage(o, Span{.name = "Frame", .min = {-0.05f, -0.06f}, .max = {1.05f, 1.06f}},
                          Art(Pic::Panel), look::kGold);
        card.frame = Ref<UiImage>(&frame);
        UiImage& back = kit::AddImage(o, Span{.name = "Back"}, Art(Pic::Panel), kCardColor, true);
        look::AddShadow(back.object(), {0, -8}, Color(0, 0, 0, 0.25f));
        auto* button = o.Add<Button>();
        button->targetGraphic = Ref<Graphic>(&back);
        // i is captured by value because the loop variable is gone by the time of a press. It is
        // the card's fixed place in the grid, not an index into the catalogue, so the same number
        // is sent whichever page is showing. The panel is held by reference and has to be alive
        // when the listener runs.
        button->onClick.AddListener([&panel, i] { panel.SelectCard(i); }, &panel);

        RodPicture picture = AddRodPicture(
            o, Span{.name = "Picture", .min = {0.1f, 0.2f}, .max = {0.9f, 0.98f}}, placeholder);
        card.parts = picture.parts;
        Text& rarity = kit::AddLabel(o, LabelSpec{.place = {.name = "Rarity",
                                                            .anchor = {0.5f, 0},
                                                            .position = {0, 22},
                                                            .size = {200, 36}},
                                                  .text = "COMMON",
                                                  .fontSize = 30});
        card.rarity = Ref<Text>(&rarity);
        Text& number = kit::AddLabel(o, LabelSpec{.place = {.name = "Number",
                                                            .anchor = {0, 1},
                                                            .position = {26, -22},
                                                            .size = {44, 34}},
                                                  .text = "1",
                                                  .fontSize = 28,
                                                  .color = look::kTextDim,
                                                  .align = TextAlign::MiddleLeft});
        card.number = Ref<Text>(&number);
        // Pushed last, because push_back copies the card and references filled in later would be
        // lost. The push order also makes entry i of panel.cards the card whose button sends i.
        panel.cards.push_back(card);
    }
}

// Builds one row for each paint slot, numbered by k throughout: the row's centre, its name, the
// index its button sends and its entry in panel.slots all have to agree.
void AddSlotRows(Object& root, RodEditorPanel& panel) {
    for (int k = 0; k < RodPaintSet::kSlotCount; ++k) {
        RodEditorPanel::SlotRow row;
        RectTransform& rt =
            kit::AddRect(root, At("Slot" + std::to_string(k), SlotRowCentre(k), kSlotRowSize));
        Object& o = rt.object();
        // The row's press target is almost invisible, but its alpha must stay above zero: a
        // graphic drawn with zero alpha takes no pointers, and the row's button would stop
        // reacting.
        UiImage& hit =
            kit::AddImage(o, Span{.name = "Row"}, Art(Pic::Pixel), Color(1, 1, 1, 0.04f), true);
        // Added after the press target but before the swatch and the name, so the amber tint lies
        // beneath both and leaves the swatch colour unchanged.
        UiImage& highlight = kit::AddImage(o, Span{.name = "Highlight"}, Art(Pic::Panel),
                                           Color::Bytes(255, 200, 64, 70));
        row.highlight = Ref<UiImage>(&highlight);
        auto* button = o.Add<Button>();
        button->targetGraphic = Ref<Graphic>(&hit);
        button->onClick.AddListener([&panel, k] { panel.SelectSlot(k); }, &panel);
        // A 32-unit dark square under the 26-unit swatch leaves a rim of 3 units on each side,
        // which keeps pale or transparent swatch colours distinguishable from the row.
        kit::AddImage(
            o,
            Place{.name = "SwatchEdge", .anchor = {0, 0.5f}, .position = {24, 0}, .size = {32, 32}},
            Art(Pic::RoundedSquare), kTrackEdge);
        UiImage& swatch = kit::AddImage(
            o, Place{.name = "Swatch", .anchor = {0, 0.5f}, .position = {24, 0}, .size = {26, 26}},
            Art(Pic::RoundedSquare));
        row.swatch = Ref<UiImage>(&swatch);
        kit::AddLabel(o, LabelSpec{.place = {.name = "Name",
                                             .anchor = {0, 0.5f},
                                             .position = {230, 0},
                                             .size = {360, 32}},
                                   .text = RodEditorPanel::SlotName(k),
                                   .fontSize = 26,
                                   .align = TextAlign::MiddleLeft,
                                   .shadow = false});
        panel.slots.push_back(row);
    }
}

void AddChannels(Object& root, RodEditorPanel& panel) {
    // Indexed by channel number, so the order here must match the panel's channels, and kChannels
    // may not exceed the four letters.
    const char* const letters[] = {"H", "S", "V", "A"};
    for (int k = 0; k < RodEditorPanel::kChannels; ++k) {
        // Unlike the cards and slot rows, the channel views are filled in place, so panel.channels
        // must already hold kChannels entries.
        RodEditorPanel::ChannelView& view = panel.channels[static_cast<size_t>(k)];
        const Vec2 centre = TrackCentre(k);
        kit::AddLabel(root, LabelSpec{.place = At(std::string("Letter") + letters[k],
                                                  {1070, centre.y}, {60, 60}),
                                      .text = letters[k],
                                      .fontSize = 44});
        // The slider takes presses over a band taller and wider than its track, so a drag that
        // wanders a little off the track keeps going.
        RectTransform& sliderRect = kit::AddRect(
            root, At(std::string("Slider") + letters[k], centre, {kTrackWidth + 60, 72}));
        Object& sliderObject = sliderRect.object();
        kit::AddRect(sliderObject, Span{.name = "PressArea"}).object().Add<HitArea>();
        auto* slider = sliderObject.Add<ChannelSlider>();
        // The slider's rectangle is 60 units wider than the track, so 30 units at each end, as a
        // fraction of the full width, bring the track back to exactly kTrackWidth. With a track of
        // 540, for example, the inset is 30 / 600 = 0.05 and the track covers 0.05 to 0.95 of 600,
        // which is 540. Change the 60 and the 30 together.
        const float inset = 30 / (kTrackWidth + 60);
        // Drawn before the track and slightly larger, it shows as a dark border: 0.06 of the
        // 72-unit height is about 4 units above and below.
        kit::AddImage(sliderObject,
                      Span{.name = "TrackEdge",
                           .min = {inset - 0.008f, 0.22f},
                           .max = {1 - inset + 0.008f, 0.78f}},
                      Art(Pic::Pixel), kTrackEdge);
        UiImage& track = kit::AddImage(
            sliderObject, Span{.name = "Track", .min = {inset, 0.28f}, .max = {1 - inset, 0.72f}},
            Art(Pic::Pixel));
        view.track = Ref<UiImage>(&track);
        RectTransform* trackRect = track.Get<RectTransform>();
        slider->track = Ref<RectTransform>(trackRect);
        // The handle is a child of the track and anchored at its left end, so x = 0 means the
        // start of the track. There the 50-unit knob sticks out by 25, which still fits in the
        // 30-unit margin.
        RectTransform& handle = kit::AddRect(
            track.object(), Place{.name = "Handle", .anchor = {0, 0.5f}, .size = {50, 50}});
        UiImage& knob = kit::AddImage(handle.object(), Span{.name = "Knob"}, Art(Pic::Circle));
        look::AddShadow(knob.object(), {0, -5}, Color(0, 0, 0, 0.4f));
        kit::AddImage(handle.object(),
                      Span{.name = "Dot", .min = {0.3f, 0.3f}, .max = {0.7f, 0.7f}},
                      Art(Pic::Circle), kTrackEdge);
        slider->handle = Ref<RectTransform>(&handle);
        view.slider = Ref<ChannelSlider>(slider);

        // The typed-value box is an ordinary button: a press tells the panel which channel to type
        // into, and the panel keeps the background and label so that it can update them.
        look::ButtonParts field =
            AddTextButton(root, std::string("Field") + letters[k], FieldCentre(k), kFieldSize, "0");
        view.field = Ref<UiImage>(field.background);
        view.value = Ref<Text>(field.label);
        field.button->onClick.AddListener([&panel, k] { panel.BeginTyping(k); }, &panel);
    }
}

}  // namespace

// Creates the canvas and the panel component first, then each group of widgets, handing the panel
// a reference to whatever it must update. The panel has to exist before the widgets because their
// listeners capture it.
void BuildEditorScene(World& world) {
    kit::AddScreenCamera(world);
    Object& root = kit::AddScreenRoot(world, "Canvas");
    // The numbers below are laid out for kReference, so the canvas must use it as its reference
    // size or the widgets would land in the wrong places.
    if (auto* canvas = root.Get<Canvas>()) canvas->referenceSize = kReference;

    // The editor and the panel share one object. Buttons in this scene call only the panel, which
    // reaches the editor through this reference.
    Object& editorObject = world.CreateObject("DebugRodEditor");
    auto* editor = editorObject.Add<DebugRodEditor>();
    auto* panel = editorObject.Add<RodEditorPanel>();
    panel->editor = Ref<DebugRodEditor>(editor);
    world.CreateObject("Screenshoter").Add<Screenshoter>();

    // The backgrounds go in before their contents so that they draw beneath them. They meet at x =
    // 1020: 520 + 500 on the left, 1460 - 440 on the right.
    AddPanel(root, "SetsPanel", {520, 582}, {1000, 836});
    AddPanel(root, "SetPanel", {1460, 582}, {880, 836});

    kit::AddLabel(root, LabelSpec{.place = At("Title", {300, 1040}, {520, 60}),
                                  .text = "PAINT-SET EDITOR",
                                  .fontSize = 48,
                                  .align = TextAlign::MiddleLeft});
    Text& status = kit::AddLabel(root, LabelSpec{.place = At("Status", {1360, 1040}, {1040, 44}),
                                                 .text = "",
                                                 .fontSize = 28,
                                                 .color = look::kTextDim,
                                                 .align = TextAlign::MiddleRight,
                                                 .shadow = false});
    panel->statusText = Ref<Text>(&status);

    AddCards(root, *panel);
    // The lambdas in the table capture nothing, so they convert to plain function pointers and the
    // whole button row fits in a constant array.
    struct ListButton {
        const char* caption;
        float width;
        void (*action)(RodEditorPanel&);
    };
    const ListButton listButtons[] = {
        {"ADD", 175, [](RodEditorPanel& p) { p.AddSet(); }},
        {"COPY", 175, [](RodEditorPanel& p) { p.CopySet(); }},
        {"REMOVE", 195, [](RodEditorPanel& p) { p.RemoveSet(); }},
        {"\u25C0 MOVE", 175, [](RodEditorPanel& p) { p.MoveSet(-1); }},
        {"MOVE \u25B6", 175, [](RodEditorPanel& p) { p.MoveSet(1); }},
    };
    // The bound must match both listButtons and the positions in kListButtonX.
    for (int i = 0; i < 5; ++i) {
        const ListButton& spec = listButtons[i];
        look::ButtonParts b = AddTextButton(root, std::string("List") + std::to_string(i),
                                            {kListButtonX[i], kListButtonsY}, {spec.width, 100},
                                            spec.caption);
        if (b.label) b.label->SetFontSize(38);
        // The action is copied into the listener because spec refers to a local array that is gone
        // once this function returns.
        b.button->onClick.AddListener([panel, action = spec.action] { action(*panel); }, panel);
    }
    // Pages of sixteen, for catalogues larger than one grid.
    look::ButtonParts pageDown = AddTextButton(root, "PageDown", {630, 1040}, {80, 64}, "\u25C0");
    pageDown.button->onClick.AddListener([panel] { panel->TurnPage(-1); }, panel);
    // The 70-unit label exactly fills the gap between the arrows: PageDown ends at 670 and PageUp
    // starts at 740.
    Text& page = kit::AddLabel(
        root, LabelSpec{.place = At("Page", {705, 1040}, {70, 50}), .text = "1/1", .fontSize = 32});
    panel->pageText = Ref<Text>(&page);
    look::ButtonParts pageUp = AddTextButton(root, "PageUp", {780, 1040}, {80, 64}, "\u25B6");
    pageUp.button->onClick.AddListener([panel] { panel->TurnPage(1); }, panel);

    // AddRodPicture takes a Span, so the picture's centre and side are converted to fractions of
    // the reference canvas. It lines up with the widgets placed through At as long as the canvas
    // has that size.
    RodPicture picture =
        AddRodPicture(root,
                      Span{.name = "Picture",
                           .min = {(kPicture.x - kPictureSide / 2) / kReference.x,
                                   (kPicture.y - kPictureSide / 2) / kReference.y},
                           .max = {(kPicture.x + kPictureSide / 2) / kReference.x,
                                   (kPicture.y + kPictureSide / 2) / kReference.y}},
                      RodPaintSet(), {5, -14});
    panel->picture = picture.parts;
    Text& slotTitle = kit::AddLabel(
        root,
        LabelSpec{.place = At("SlotTitle", {1230, 545}, {400, 44}), .text = "", .fontSize = 30});
    panel->slotTitle = Ref<Text>(&slotTitle);
    AddSlotRows(root, *panel);
    AddChannels(root, *panel);

    look::ButtonParts rarity = AddTextButton(root, "Rarity", kRarityButton, {400, 100}, "COMMON",
                                             Color::Bytes(0, 0, 0, 70));
    // The button's own caption doubles as the rarity display, so the panel keeps the label as well
    // as receiving the press.
    panel->rarityText = Ref<Text>(rarity.label);
    rarity.button->onClick.AddListener([panel] { panel->CycleRarity(); }, panel);
    look::ButtonParts save =
        AddTextButton(root, "Save", kSaveButton, {200, 100}, "SAVE", look::kSecondary);
    save.button->onClick.AddListener([panel] { panel->SaveNow(); }, panel);
    look::ButtonParts quit =
        AddTextButton(root, "Quit", kQuitButton, {200, 100}, "QUIT", look::kPrimary);
    // Quitting goes through the panel, like saving, rather than closing the scene from here.
    quit.button->onClick.AddListener([panel] { panel->Quit(); }, panel);
}
