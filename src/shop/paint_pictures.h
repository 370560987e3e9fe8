#pragma once
// The pictures of paint sets on the screens: a rod with its two balls drawn with twelve UI images
// (one per colour slot of a set, and the rod shadow once more for the groove along the bar), and
// the wheel of eight such pictures on cards around a ring. Everything is laid out in fractions of
// its parent, so a picture or a wheel can grow into a bigger rect without changing its shape.
#include <string>
#include <vector>

#include "kit/rod_picture.h"
#include "kit/screen_kit.h"
#include "model/rod_paint_set.h"
#include "platform/ref.h"
#include "platform/ui.h"

class RodSeeker;

struct RodPicture {
    engine::RectTransform* root = nullptr;
    /// In the order of a set's colour slots, then the groove: image i takes colour i.
    std::vector<engine::Ref<engine::UiImage>> parts;
};

/// A rod picture in a square rect spanning `span` of `parent`, painted with `set`, its shadow
/// cast `shadowOffset` units (down on screen whichever way the picture turns).
RodPicture AddRodPicture(engine::Object& parent, const kit::Span& span, const RodPaintSet& set,
                         engine::Vec2 shadowOffset = {3, -8});

struct WheelSpec {
    std::string name = "Wheel";
    kit::Span span;  ///< the wheel's rect; the ring is the largest square inside it
    /// Ring centre to card centre, fraction of the ring's side.
    float radius = 0.36f;
    /// Card side, fraction of the ring's side; at most 0.77 radius keeps neighbours apart.
    float card = 0.21f;
    bool showRarities = true;
    /// Cards fade with their distance from the top, so only the upper arc shows.
    bool fadeLowerArc = true;
};

struct PaintWheel {
    RodSeeker* seeker = nullptr;
    engine::RectTransform* rect = nullptr;  ///< the wheel's own rect (the one the roll zooms)
};

/// A wheel of eight cards, the selection at the top, with its tick sound.
PaintWheel AddPaintWheel(engine::Object& parent, const WheelSpec& spec);
