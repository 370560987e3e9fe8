// The background of the game and the showcase: colour schemes for the camera and slowly
// turning triangles.
#include "effects/background_scene.h"

#include <vector>

#include "content/art.h"
#include "effects/background_script.h"
#include "kit/screen_kit.h"
#include "platform/curve.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

constexpr int kTriangleCount = 12;

// Dark, saturated backgrounds, each with a lighter tint of itself for the triangles.
const std::vector<Color>& SchemeColors() {
    static const std::vector<Color> colors = {
        Color::Bytes(27, 46, 84),  Color::Bytes(52, 86, 140),   // midnight blue
        Color::Bytes(17, 76, 82),  Color::Bytes(34, 122, 124),  // deep teal
        Color::Bytes(70, 30, 92),  Color::Bytes(112, 60, 140),  // plum
        Color::Bytes(120, 36, 58), Color::Bytes(170, 68, 92),   // raspberry
        Color::Bytes(28, 82, 52),  Color::Bytes(54, 126, 84),   // forest
        Color::Bytes(150, 70, 30), Color::Bytes(204, 112, 58),  // burnt orange
        Color::Bytes(44, 48, 62),  Color::Bytes(80, 88, 110),   // slate
    };
    return colors;
}

}  // namespace

engine::Color BackgroundStart() {
    return SchemeColors()[0];
}

void BuildBackground(World& world) {
    Object& bgObject = world.CreateObject("Background");
    auto* bg = bgObject.Add<BackgroundScript>();
    bg->colors = SchemeColors();
    // Each triangle swells in, holds and shrinks away over one life.
    const Curve life = Curve::Smooth({{0, 0}, {0.25f, 0.85f}, {0.55f, 1}, {1, 0}});
    for (int i = 0; i < kTriangleCount; ++i) {
        Object& tri = world.CreateObject("triangle", &bgObject);
        // A spread of sizes gives the background depth.
        const float size = 1.6f + 0.35f * static_cast<float>(i % 5);
        kit::AddSprite(tri, {.picture = Art(Pic::Triangle),
                             .size = {size, size},
                             .color = SchemeColors()[1].WithAlpha(0.55f),
                             .sortOrder = -100});
        auto* t = tri.Add<BackgroundTriangle>();
        t->curve = life;
        // Staggered starts keep the triangles from all growing and shrinking in step.
        t->startDelay = i < 6 ? 0.0f : 0.8f * static_cast<float>(i - 5);
    }
}
