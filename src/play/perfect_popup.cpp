#include "play/perfect_popup.h"

#include <algorithm>

#include "platform/ui.h"

using namespace engine;

namespace {
constexpr Color kCalm = Color::Bytes(255, 214, 84);
constexpr Color kHot = Color::Bytes(255, 96, 72);
constexpr int kHottestAt = 8;  // multiplier at which the title has turned fully hot
}  // namespace

float PerfectPopup::ScaleFor(int multiplier) {
    const int steps = std::max(multiplier, 1) - 1;
    return std::min(1 + kGrowth * static_cast<float>(steps), kLargest);
}

Color PerfectPopup::ColourFor(int multiplier) {
    const float t = static_cast<float>(std::max(multiplier, 1) - 1) / (kHottestAt - 1);
    return Lerp(kCalm, kHot, t);
}

void PerfectPopup::Show(int multiplier) {
    // On top of the template's own scale, which maps its canvas units to the world's.
    const float s = ScaleFor(multiplier);
    const Vec3 own = object().LocalScale();
    object().SetLocalScale({own.x * s, own.y * s, own.z});
    if (Text* t = title.get()) t->color = ColourFor(multiplier);
}
