#include "play/counter_plate.h"

#include <algorithm>

#include "platform/font.h"
#include "platform/math.h"
#include "platform/ui.h"

using namespace engine;

namespace {

/// -1 for text set against the rect's left edge, 1 for the right edge, 0 centred.
int Side(TextAlign align) {
    switch (align) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft:
            return -1;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

void CounterPlate::Fit() {
    const Text* label = text.get();
    auto* rect = Get<RectTransform>();
    if (!label || !rect) return;
    const auto* textRect = label->Get<RectTransform>();
    if (!textRect) return;
    const Vec2 box = textRect->Size();
    float inked = 0;
    if (const auto font = Font::Default()) {
        const int size = label->settings.bestFit ? label->BestFitSize() : label->settings.fontSize;
        if (font.get() != measuredFont_ || size != measuredSize_ || label->text != measuredText_) {
            measuredWidth_ = font->MeasureWidth(label->text, size);
            measuredFont_ = font.get();
            measuredText_ = label->text;
            measuredSize_ = size;
        }
        inked = std::min(measuredWidth_, box.x);
    }
    // A short number widens its plate from the text's own side, as a longer one would.
    inked = std::max(inked, minWidth - 2 * padding);
    if (growWithAlpha) inked *= Clamp01(label->Alpha());
    const float width = inked + 2 * padding + extendLeft + extendRight;
    // Where the inked text's middle lies in the text's rect, which the plate's rect shares.
    const float middle = static_cast<float>(Side(label->settings.align)) * (box.x - inked) / 2 +
                         (extendRight - extendLeft) / 2;
    rect->anchorMin = textRect->anchorMin;
    rect->anchorMax = textRect->anchorMax;
    rect->pivot = {0.5f, 0.5f};
    const Vec2 at = textRect->anchoredPosition;
    const Vec2 off = Vec2{0.5f, 0.5f} - textRect->pivot;
    rect->anchoredPosition = {at.x + off.x * box.x + middle, at.y + off.y * box.y};
    rect->sizeDelta = {width, height};
    if (followAlpha)
        if (auto* image = Get<UiImage>()) image->SetAlpha(label->Alpha());
}
