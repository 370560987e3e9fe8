/*
 * Turns presses, drags and typed digits into edits of the paint-set list held by DebugRodEditor,
 * and redraws the editing surface from that list. Choosing a set or slot loads its colour into
 * hsva_; a slider or a typed value changes one entry of hsva_, StoreColor writes the result back
 * through the editor, and Refresh repaints. hsva_ is the working copy between those steps and is
 * not reloaded after an edit. Actions that change the selection or the list first end any typing,
 * so a pending value goes to the slot it was typed for.
 */
#include "editor/rod_editor_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kit/rod_picture.h"
#include "platform/app_control.h"
#include "platform/input.h"
#include "platform/math.h"

using namespace engine;

namespace {

constexpr Color kProblem = Color::Bytes(255, 120, 120);
constexpr Color kNote = Color::Bytes(150, 190, 204);
constexpr Color kFieldIdle = Color::Bytes(255, 255, 255, 26);
constexpr Color kFieldTyping = Color::Bytes(255, 200, 64, 120);
// Largest value each box takes: degrees of hue, percent of the rest.
constexpr float kChannelScale[] = {360, 100, 100, 100};
// Long enough for a hue with three decimals, such as 359.999.
constexpr size_t kMaxTyped = 7;

void SetPixel(Image& image, int x, int y, Color c) {
    std::uint8_t* p = image.Pixel(x, y);
    const Color k{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
    p[0] = static_cast<std::uint8_t>(std::lround(k.r * 255));
    p[1] = static_cast<std::uint8_t>(std::lround(k.g * 255));
    p[2] = static_cast<std::uint8_t>(std::lround(k.b * 255));
    p[3] = static_cast<std::uint8_t>(std::lround(k.a * 255));
}

// The track of each channel shows what moving along it does to the colour; the alpha track
// blends the colour over a checkerboard so transparency reads as such.
void PaintGradient(Image& image, int channel, const std::array<float, 4>& hsva) {
    const float h = hsva[0], s = hsva[1], v = hsva[2];
    for (int x = 0; x < image.width; ++x) {
        // Runs from 0 in the first column to exactly 1 in the last, so the image must be at least
        // 2 pixels wide.
        const float t = static_cast<float>(x) / static_cast<float>(image.width - 1);
        for (int y = 0; y < image.height; ++y) {
            Color c;
            switch (channel) {
                case RodEditorPanel::kHue:
                    // Full saturation and value whatever the current colour is, so the hues stay
                    // readable for a grey or black slot.
                    c = HsvColor(t, 1, 1);
                    break;
                case RodEditorPanel::kSaturation:
                    // Value is held at 0.35 or more here; with a black colour the whole track
                    // would otherwise be black.
                    c = HsvColor(h, t, std::max(v, 0.35f));
                    break;
                case RodEditorPanel::kValue:
                    c = HsvColor(h, s, t);
                    break;
                default: {
                    // Squares of 4 x 4 pixels, so the 96 x 8 image made in OnStart holds two rows
                    // of 24.
                    const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
                    const Color check = dark ? Color(0.45f, 0.45f, 0.5f) : Color(0.8f, 0.8f, 0.84f);
                    c = Lerp(check, HsvColor(h, s, v), t);
                    break;
                }
            }
            c.a = 1;
            SetPixel(image, x, y, c);
        }
    }
    image.Touch();
}

// Leaves alpha out and rounds as SetPixel does: (1, 0.5, 0) gives #FF8000.
std::string Hex(Color c) {
    char text[16];
    auto byte = [](float f) { return static_cast<int>(std::lround(Clamp01(f) * 255)); };
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

}  // namespace

// ---- ChannelSlider ------------------------------------------------------------------------

void ChannelSlider::Show(float value) {
    // Moves the handle without calling onChange, so RefreshChannels can call it during a redraw
    // without setting off another edit.
    if (RectTransform* h = handle.get()) {
        const float t = Clamp01(value);
        h->anchorMin = {t, 0.5f};
        h->anchorMax = {t, 0.5f};
    }
}

void ChannelSlider::OnPointerDown(const PointerEvent& e) {
    Follow(e.position);
}

void ChannelSlider::OnDrag(const PointerEvent& e) {
    Follow(e.position);
}

// Turns a screen position into a value from 0 to 1 along the track, ignoring height. With the
// track from 400 to 940 pixels, a press at 535 gives 135 / 540 = 0.25.
void ChannelSlider::Follow(Vec2 screenPx) {
    RectTransform* t = track.get();
    if (!t) return;
    const auto corners = t->ScreenCorners();
    if (!corners) return;
    const float left = (*corners)[0].x, right = (*corners)[2].x;
    // A track narrower than a pixel has no usable scale, and a width of zero would divide by zero.
    if (right - left < 1) return;
    const float value = Clamp01((screenPx.x - left) / (right - left));
    Show(value);
    if (onChange) onChange(value);
}

// ---- RodEditorPanel -----------------------------------------------------------------------

const char* RodEditorPanel::SlotName(int slot) {
    // The order is that of the slot numbers given to RodPaintSet::SlotColor.
    static const char* const kNames[RodPaintSet::kSlotCount] = {
        "BALL 0 OUTLINE", "BALL 1 OUTLINE",   "ROD OUTLINE",     "BALL 0 MAIN",
        "BALL 1 MAIN",    "ROD MAIN",         "BALL 0 SHADOW",   "BALL 1 SHADOW",
        "ROD SHADOW",     "BALL 0 HIGHLIGHT", "BALL 1 HIGHLIGHT"};
    return slot >= 0 && slot < RodPaintSet::kSlotCount ? kNames[slot] : "";
}

std::string RodEditorPanel::FormatChannel(int channel, float value) {
    // The index is clamped so that a bad channel cannot read outside the table. Rounding affects
    // the text alone: a hue of 0.5 reads 180 degrees, a saturation of 0.256 reads 26%.
    const float shown = value * kChannelScale[std::clamp(channel, 0, kChannels - 1)];
    char text[24];
    std::snprintf(text, sizeof text, channel == kHue ? "%.0f\u00B0" : "%.0f%%", shown);
    return text;
}

void RodEditorPanel::OnStart() {
    for (int k = 0; k < kChannels; ++k) {
        ChannelView& view = channels[static_cast<size_t>(k)];
        // The view keeps the image its sprite was made from, so RefreshChannels can repaint it in
        // place.
        view.gradient = std::make_shared<Image>(96, 8);
        if (UiImage* track = view.track.get()) track->sprite = Sprite{view.gradient, "Gradient"};
        if (ChannelSlider* slider = view.slider.get())
            slider->onChange = [this, k](float value) { SetChannel(k, value); };
    }
    // Select does not touch the status line, so the note stays up until the next message.
    if (DebugRodEditor* e = editor.get()) Status(e->SourceNote());
    Select(0);
}

void RodEditorPanel::OnFrame() {
    // Escape quits when no box is open; while one is open it cancels the typing instead.
    if (typingChannel_ < 0) {
        if (Input::KeyDown(Key::Escape)) Quit();
        return;
    }
    for (char c : Input::TypedText())
        if (((c >= '0' && c <= '9') || c == '.') && typed_.size() < kMaxTyped) typed_ += c;
    if (Input::KeyDown(Key::Backspace) && !typed_.empty()) typed_.pop_back();
    // The box text is updated only when neither key was pressed, because EndTyping sets
    // typingChannel_ to -1, which must not be used as an index.
    if (Input::KeyDown(Key::Enter)) {
        EndTyping(true);
    } else if (Input::KeyDown(Key::Escape)) {
        EndTyping(false);
    } else if (Text* t = channels[static_cast<size_t>(typingChannel_)].value.get()) {
        t->text = typed_ + "_";
    }
}

// Gives null without an editor or when the selection is outside the list, and the entry itself may
// be null, so callers test the result.
RodPaintSet* RodEditorPanel::Current() const {
    DebugRodEditor* e = editor.get();
    if (!e || selectedSet_ < 0 || selectedSet_ >= e->Count()) return nullptr;
    return e->presetPaints.sets[static_cast<size_t>(selectedSet_)].get();
}

void RodEditorPanel::Select(int set) {
    DebugRodEditor* e = editor.get();
    const int count = e ? e->Count() : 0;
    // With an empty list this gives 0, and Current then returns null.
    selectedSet_ = std::clamp(set, 0, std::max(count - 1, 0));
    page_ = selectedSet_ / kCardsPerPage;
    // Must come before Refresh, which draws the sliders from hsva_.
    LoadChannels();
    Refresh();
}

void RodEditorPanel::SelectCard(int card) {
    EndTyping(true);
    DebugRodEditor* e = editor.get();
    // Card 3 on the second page is set 16 + 3 = 19, counted from 0.
    const int set = page_ * kCardsPerPage + card;
    if (!e || set >= e->Count()) return;
    Select(set);
}

void RodEditorPanel::SelectSlot(int slot) {
    EndTyping(true);
    selectedSlot_ = std::clamp(slot, 0, RodPaintSet::kSlotCount - 1);
    LoadChannels();
    Refresh();
}

void RodEditorPanel::LoadChannels() {
    const RodPaintSet* set = Current();
    if (!set) return;
    const Color c = set->SlotColor(selectedSlot_);
    float h = 0, s = 0, v = 0;
    // Red, green and blue are clamped for the conversion; alpha takes no part in it and is copied
    // as stored.
    ColorToHsv({Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1}, h, s, v);
    hsva_ = {h, s, v, c.a};
}

// Only the slot being edited is written, so every other colour keeps its exact stored value.
void RodEditorPanel::StoreColor() {
    DebugRodEditor* e = editor.get();
    if (!e || !Current()) return;
    Color c = HsvColor(hsva_[kHue], hsva_[kSaturation], hsva_[kValue]);
    c.a = hsva_[kAlpha];
    e->SetColor(selectedSet_, selectedSlot_, c);
}

void RodEditorPanel::SetChannel(int channel, float value) {
    if (channel < 0 || channel >= kChannels) return;
    // The typed value is stored first, so if it belongs to this same channel the slider's value
    // replaces it.
    if (typingChannel_ >= 0) EndTyping(true);
    // Working on hsva_ and not on the stored colour keeps the hue while saturation or value is
    // dragged to 0 and back.
    hsva_[static_cast<size_t>(channel)] = Clamp01(value);
    StoreColor();
    Refresh();
}

void RodEditorPanel::BeginTyping(int channel) {
    EndTyping(true);
    if (channel < 0 || channel >= kChannels) return;
    typingChannel_ = channel;
    // The box opens empty, and Enter on an empty box leaves the old value.
    typed_.clear();
    Status("TYPE A VALUE, ENTER SETS IT, ESC CANCELS");
    RefreshChannels();
}

void RodEditorPanel::EndTyping(bool commit) {
    if (typingChannel_ < 0) return;
    const int channel = typingChannel_;
    // Cleared before Refresh so that the box is drawn as idle again.
    typingChannel_ = -1;
    if (commit && !typed_.empty() && typed_ != ".") {
        const float scale = kChannelScale[channel];
        // A hue of 400 is cut to 360 and stored as 1; 45 in a percent box is stored as 0.45.
        // strtod stops at a second dot, so 1.2.3 counts as 1.2.
        const float typed =
            std::clamp(static_cast<float>(std::strtod(typed_.c_str(), nullptr)), 0.0f, scale);
        hsva_[static_cast<size_t>(channel)] = typed / scale;
        StoreColor();
    }
    typed_.clear();
    Status("");
    Refresh();
}

void RodEditorPanel::AddSet() {
    EndTyping(true);
    if (DebugRodEditor* e = editor.get()) Select(e->AddSet(selectedSet_));
}

void RodEditorPanel::CopySet() {
    EndTyping(true);
    if (DebugRodEditor* e = editor.get()) {
        const int at = e->CopySet(selectedSet_);
        // A result of -1 means nothing was copied, and the selection stays.
        if (at >= 0) Select(at);
    }
}

void RodEditorPanel::RemoveSet() {
    EndTyping(true);
    DebugRodEditor* e = editor.get();
    if (!e) return;
    if (e->Count() <= 1) {
        Status("THE LIST KEEPS AT LEAST ONE SET", true);
        return;
    }
    Select(e->RemoveSet(selectedSet_));
}

void RodEditorPanel::MoveSet(int delta) {
    EndTyping(true);
    // The selection follows the moved set to its new index.
    if (DebugRodEditor* e = editor.get()) Select(e->MoveSet(selectedSet_, delta));
}

void RodEditorPanel::CycleRarity() {
    EndTyping(true);
    if (DebugRodEditor* e = editor.get()) e->CycleRarity(selectedSet_);
    Refresh();
}

void RodEditorPanel::TurnPage(int delta) {
    EndTyping(true);
    DebugRodEditor* e = editor.get();
    if (!e) return;
    // Rounds up: 17 sets give (17 + 15) / 16 = 2 pages, and an empty list still counts as one.
    const int pages = std::max(1, (e->Count() + kCardsPerPage - 1) / kCardsPerPage);
    const int to = std::clamp(page_ + delta, 0, pages - 1);
    // Turning a page selects its first set; at either end the current selection is kept.
    if (to != page_) Select(to * kCardsPerPage);
}

void RodEditorPanel::SaveNow() {
    // Commits first so that a value still in the box is part of what is saved.
    EndTyping(true);
    DebugRodEditor* e = editor.get();
    if (!e) return;
    std::string report;
    const bool ok = e->Save(&report);
    Status(report, !ok);
}

void RodEditorPanel::Quit() {
    // Unlike the other actions, this drops a half-typed value.
    EndTyping(false);
    AppControl::RequestQuit();
}

void RodEditorPanel::Status(const std::string& text, bool problem) {
    if (Text* t = statusText.get()) {
        // Empty text stands for the default line with the current count, unless a problem is being
        // reported.
        if (text.empty() && !problem) {
            DebugRodEditor* e = editor.get();
            t->text = e ? std::to_string(e->Count()) + " SETS, SAVED ON QUIT (ESC)" : "";
        } else {
            t->text = text;
        }
        t->color = problem ? kProblem : kNote;
    }
}

void RodEditorPanel::Refresh() {
    DebugRodEditor* e = editor.get();
    if (!e) return;
    const PaintSetList& sets = e->presetPaints.sets;
    const int first = page_ * kCardsPerPage;
    for (size_t i = 0; i < cards.size(); ++i) {
        Card& card = cards[i];
        const int index = first + static_cast<int>(i);
        // A place past the end of the list or a null entry hides its card.
        const bool shown = index < e->Count() && sets[static_cast<size_t>(index)];
        if (Object* root = card.root.get()) root->SetActive(shown);
        if (!shown) continue;
        const RodPaintSet& set = *sets[static_cast<size_t>(index)];
        PaintRodPicture(card.parts, set);
        if (Text* r = card.rarity.get()) {
            r->text = RodPaintSet::GetRarityLabelText(set.Rarity());
            r->color = RodPaintSet::GetRarityLabelColor(set.Rarity());
        }
        if (Text* n = card.number.get()) n->text = std::to_string(index + 1);
        if (UiImage* f = card.frame.get()) f->SetAlpha(index == selectedSet_ ? 1.0f : 0.0f);
    }
    const int pages = std::max(1, (e->Count() + kCardsPerPage - 1) / kCardsPerPage);
    if (Text* p = pageText.get()) p->text = std::to_string(page_ + 1) + "/" + std::to_string(pages);

    const RodPaintSet* set = Current();
    if (!set) return;
    PaintRodPicture(picture, *set);
    for (size_t k = 0; k < slots.size(); ++k) {
        if (UiImage* swatch = slots[k].swatch.get())
            swatch->color = set->SlotColor(static_cast<int>(k));
        if (UiImage* h = slots[k].highlight.get())
            h->SetAlpha(static_cast<int>(k) == selectedSlot_ ? 1.0f : 0.0f);
    }
    const Color c = set->SlotColor(selectedSlot_);
    if (Text* t = slotTitle.get()) t->text = std::string(SlotName(selectedSlot_)) + "  " + Hex(c);
    if (Text* r = rarityText.get()) {
        r->text = RodPaintSet::GetRarityLabelText(set->Rarity());
        r->color = RodPaintSet::GetRarityLabelColor(set->Rarity());
    }
    RefreshChannels();
}

void RodEditorPanel::RefreshChannels() {
    for (int k = 0; k < kChannels; ++k) {
        ChannelView& view = channels[static_cast<size_t>(k)];
        const float value = hsva_[static_cast<size_t>(k)];
        // Every track is repainted after any change, because one channel's gradient can depend on
        // the others: the saturation track uses the current hue and value.
        if (view.gradient) PaintGradient(*view.gradient, k, hsva_);
        if (ChannelSlider* s = view.slider.get()) s->Show(value);
        const bool typing = k == typingChannel_;
        if (Text* t = view.value.get()) t->text = typing ? typed_ + "_" : FormatChannel(k, value);
        if (UiImage* f = view.field.get()) f->color = typing ? kFieldTyping : kFieldIdle;
    }
}
