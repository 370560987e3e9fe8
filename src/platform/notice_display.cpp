#include "platform/notice_display.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

void NoticeDisplay::OnPointerPhase() {
    std::vector<std::string> fresh = TakePendingNotices();
    if (!fresh.empty()) {
        // Several at once (a start-up that found two damaged files) are read together.
        // Two files in the same state say the same sentence; once is enough.
        std::vector<std::string> lines;
        for (std::string line : fresh) {
            // Diagnostics run on after the app's name; on their own they start a sentence.
            if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] -= 'a' - 'A';
            if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
        }
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
        Show(text);
        remaining_ = kShowSeconds;
        return;
    }
    if (!banner_) return;
    remaining_ -= world_.Time().unscaledDelta;
    if (remaining_ <= 0) {
        world_.Destroy(banner_.get());
        banner_.reset();
        text_.reset();
    }
}

std::string NoticeDisplay::Shown() const {
    const Text* text = text_.get();
    return text ? text->text : "";
}

void NoticeDisplay::Show(const std::string& text) {
    if (Text* shown = text_.get()) {
        shown->text = text;
        return;
    }
    Object& root = world_.CreateObject("Notice");
    root.KeepAcrossLoads();
    auto* canvas = root.Add<Canvas>();
    canvas->sortOrder = 10000;  // above the fader and the video overlay

    Object& band = world_.CreateObject("Band", &root);
    auto* bandRect = band.Add<RectTransform>();
    // Under the row of controls along a screen's top edge (back, sound, wallet) and above the
    // middle, where screens keep their main buttons: the notice hides nothing the player may
    // need to press while it shows.
    bandRect->anchorMin = {0, 1};
    bandRect->anchorMax = {1, 1};
    bandRect->pivot = {0.5f, 1};
    bandRect->anchoredPosition = {0, -kTopRowUnits};
    bandRect->sizeDelta = {-80, kBandUnits};
    auto* backdrop = band.Add<UiImage>();
    backdrop->color = Color(0.08f, 0.08f, 0.1f, 0.85f);
    backdrop->raycastTarget = false;

    Object& label = world_.CreateObject("Text", &band);
    auto* labelRect = label.Add<RectTransform>();
    labelRect->Stretch();
    labelRect->sizeDelta = {-60, -24};
    auto* shown = label.Add<Text>();
    shown->text = text;
    shown->settings.bestFit = true;
    shown->settings.bestFitMin = 18;
    shown->settings.bestFitMax = 42;
    shown->settings.wrap = true;
    shown->color = Color(1, 0.92f, 0.75f, 1);
    shown->raycastTarget = false;

    banner_ = Ref<Object>(&root);
    text_ = Ref<Text>(shown);
}

}  // namespace engine
