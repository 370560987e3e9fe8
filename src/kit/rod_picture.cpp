/*
 * Colours a picture's parts by their index; a part whose image is gone is skipped but still uses
 * up its colour slot.
 */
#include "kit/rod_picture.h"

using namespace engine;

void PaintRodPicture(const std::vector<Ref<UiImage>>& parts, const RodPaintSet& set) {
    for (size_t i = 0; i < parts.size(); ++i) {
        UiImage* part = parts[i].get();
        if (!part) continue;
        part->color = i < static_cast<size_t>(RodPaintSet::kSlotCount)
                          ? set.SlotColor(static_cast<int>(i))
                          : set.Rod_Shadow();
    }
}
