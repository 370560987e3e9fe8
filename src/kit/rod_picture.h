#pragma once
// Painting a rod picture of UI images with a paint set. The pictures themselves are laid out by
// the scenes (scenes/paint_pictures.h); the editor panel repaints its own as a set changes.
#include <vector>

#include "model/rod_paint_set.h"
#include "platform/ref.h"
#include "platform/ui.h"

/// Paints a picture's parts with `set`: part i takes colour slot i; parts past the slots (the
/// groove along the bar) take the rod's shadow.
void PaintRodPicture(const std::vector<engine::Ref<engine::UiImage>>& parts,
                     const RodPaintSet& set);
