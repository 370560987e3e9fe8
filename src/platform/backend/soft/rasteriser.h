#pragma once
// The engine's own rasteriser for screens in memory: textured quads written straight into 32-bit
// pixels, one pass for filtering, tint, blending and antialiased edges. SDL's software renderer
// turns pictures slowly and loses their last row and column, so the SDL device hands it every
// image it draws into a surface. Needs no library.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend/engine_only.h"
#include "platform/math.h"

namespace engine::soft {

/// 32-bit pixels with 8-bit colour channels, written directly. aShift is the byte the colour
/// channels leave free (the surface's alpha or unused bits); alphaBits are set in every pixel
/// written.
struct Target {
    std::uint32_t* pixels = nullptr;
    int pitchWords = 0, width = 0, height = 0;
    int rShift = 16, gShift = 8, bShift = 0, aShift = 24;
    std::uint32_t alphaBits = 0;
};

/// Texels premultiplied by alpha and packed in the target's channel order, so a blend works on
/// whole words. A one-texel border repeats the edge texels all round: filtering that reaches past
/// the edge reads the border instead of clamping every coordinate.
struct Texels {
    int width = 0, height = 0;  ///< without the border
    int stride = 0;             ///< words per bordered row
    std::vector<std::uint32_t> px;
    const std::uint32_t* Origin() const { return px.data() + stride + 1; }  ///< texel (0, 0)
};

/// A rectangle of texels inside Texels (a glyph in its atlas): the texels around it stand in for
/// the border, so it needs texels, or the border, all round it.
struct TexelRect {
    const std::uint32_t* origin = nullptr;  ///< its texel (0, 0)
    int width = 0, height = 0;
    int stride = 0;                      ///< words per row of the Texels it lies in
    const std::uint32_t* end = nullptr;  ///< past the last word of the Texels it lies in
};
/// The whole of `tex`.
TexelRect Whole(const Texels& tex);

/// Packs w x h straight RGBA8 pixels (w, h >= 1) for drawing into `t`.
void Premultiply(const std::uint8_t* rgba, int w, int h, const Target& t, Texels& out);

/// Draws a textured quad over the target with bilinear filtering (edges clamped), tint and
/// premultiplied "over" blending. The quad's own edges are antialiased over one screen pixel
/// whatever the scale, which SDL's software renderer does not do. clip is x0, y0, x1, y1 in
/// pixels; centre and size in pixels (a negative size mirrors that axis), the angle in degrees
/// counter-clockwise as seen on screen.
void DrawQuad(const Target& t, const std::array<int, 4>& clip, const Texels& tex, Vec2 centre,
              Vec2 size, float angleCcwDeg, Color tint);
/// The same with a rectangle of texels.
void DrawQuad(const Target& t, const std::array<int, 4>& clip, const TexelRect& tex, Vec2 centre,
              Vec2 size, float angleCcwDeg, Color tint);

/// A corner of a triangle: where it is on screen in pixels, and the place in the texels it shows,
/// 0..1 across and down.
struct Corner {
    Vec2 position, uv;
};

/// The smallest upright box holding the triangle: left, top, right, bottom in pixels.
std::array<float, 4> BoundsOf(const std::array<Corner, 3>& corners);

/// Draws the triangle with the texels' bilinear samples, tint and premultiplied "over" blending,
/// over the pixels whose centres are inside it (edges not antialiased). A pixel centre on an edge
/// shared by two triangles of the same turn is drawn by one of them. Texel coordinates beyond
/// 0..1 take the edge texels.
void DrawTriangle(const Target& t, const std::array<int, 4>& clip, const TexelRect& tex,
                  const std::array<Corner, 3>& corners, Color tint);

}  // namespace engine::soft
