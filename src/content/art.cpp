/*
 * Draws the game's pictures by code and hands them out, taking them from baked atlases where these
 * can be read. The catalogue ties each Pic to its canvas size and drawing function, and its order
 * is what lets a Pic serve as an index. Art is the way in: it returns the picture already held,
 * else reads the atlas page listing it, else draws it. UsePictures sets the folder and scale and
 * forgets what was held, so it comes before ReadAtlasesAhead, which does nothing without a folder.
 * All of this shares the one Pictures object behind State, and the reading thread works on copies
 * and passes its results back through futures.
 */
#include "content/art.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "content/picture_atlas.h"
#include "content/raster.h"
#include "platform/files.h"
#include "platform/log.h"

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

const Color kWhite = Color::White();
const Color kBlack = Color::Black();

Color Grey(float v, float a = 1.0f) {
    return {v, v, v, a};
}

// With y running down the canvas, 0 degrees points right, 90 down and -90 up, so growing angles
// turn clockwise on screen. The arcs below count their angles the same way.
Vec2 Polar(Vec2 centre, float radius, float deg) {
    float a = deg * engine::kDegToRad;
    return centre + Vec2{std::cos(a), std::sin(a)} * radius;
}

// A pointed hexagon cut into a table and six side facets, lit from the top left. All tones are
// pale cyan-white so a tint still decides the gem's colour.
void DrawGem(Canvas& c, Vec2 centre, float half) {
    // The corners run clockwise from the top, and shade i belongs to the facet between corner i
    // and corner i + 1. The two lists have to be reordered together, or the light would seem to
    // come from several sides.
    const Vec2 outerUnit[6] = {{0, -1}, {0.82f, -0.44f}, {0.82f, 0.40f},
                               {0, 1},  {-0.82f, 0.40f}, {-0.82f, -0.44f}};
    const Color shades[6] = {
        Color::Bytes(214, 243, 252),  // upper right
        Color::Bytes(178, 226, 243),  // right
        Color::Bytes(150, 206, 230),  // lower right
        Color::Bytes(186, 230, 246),  // lower left
        Color::Bytes(226, 248, 254),  // left
        Color::Bytes(255, 255, 255),  // upper left
    };
    std::vector<Vec2> outer, inner;
    for (Vec2 u : outerUnit) {
        outer.push_back(centre + u * half);
        // The table is the outline shrunk to 46 % in width and 42 % in height, then lifted by
        // 0.08. With half = 90 its top corner lies 45 above the centre and its bottom corner only
        // 30.6 below, so the lower facets come out taller than the upper ones.
        inner.push_back(centre + Vec2{u.x * 0.46f, u.y * 0.42f - 0.08f} * half);
    }
    float round = half * 0.04f;
    // Lies under all the facets, so an edge pixel they cover only in part blends with a gem tone
    // instead of with nothing. The facets are cut to this same rounded outline, since growing them
    // would otherwise push them past it.
    c.Fill(Shape::Polygon(outer, round), shades[2]);
    for (int i = 0; i < 6; ++i) {
        int j = (i + 1) % 6;
        // Grown by half a pixel so neighbouring facets overlap instead of leaving a seam.
        Shape facet = Shape::Polygon({outer[i], outer[j], inner[j], inner[i]}).Grown(0.5f) &
                      Shape::Polygon(outer, round);
        c.Fill(facet, shades[i]);
    }
    c.Fill(Shape::Polygon(inner), Color::Bytes(222, 246, 253));
    // A small glint on the table sells the cut.
    Vec2 g = centre + Vec2{-0.16f, -0.26f} * half;
    c.Fill(Shape::Polygon({g + Vec2{0, -0.14f} * half, g + Vec2{0.04f, -0.03f} * half,
                           g + Vec2{0.14f, 0} * half, g + Vec2{0.04f, 0.03f} * half,
                           g + Vec2{0, 0.14f} * half, g + Vec2{-0.04f, 0.03f} * half,
                           g + Vec2{-0.14f, 0} * half, g + Vec2{-0.04f, -0.03f} * half}),
           kWhite);
}

// A raised tile face: slightly darker rim (lighter at the top edge) around a white top.
void DrawBevelled(Canvas& c, const Shape& tile, float rim) {
    // The gradient spans the whole 256-unit canvas and not the shape, so tile pieces of different
    // outlines have the same rim tone at the same height.
    c.Fill(tile, Paint::Linear(Grey(0.93f), {0, 0}, Grey(0.80f), {0, 256}));
    // Moving the shrunken top up by a quarter of the rim makes the rim uneven: with rim = 14 it
    // shows 10.5 wide at the top edge and 17.5 at the bottom, which gives the tile its thickness.
    c.Fill(tile.Grown(-rim).Moved({0, -rim * 0.25f}), kWhite, 1.6f);
}

Shape TileSquareShape() {
    return Shape::RoundedRect({2, 2}, {254, 254}, 26);
}

// ---- letters of the wordmark, as stroke centrelines in pixels ------------------------------

Shape LetterT(Vec2 o, float h, float w, float s) {
    // For each letter o is the top left of the centrelines, and h and w reach from centreline to
    // centreline. The ink goes half a stroke further on each side, which the spacing in DrawLogo
    // allows for.
    return Shape::Line(o, o + Vec2{w, 0}, s) |
           Shape::Line(o + Vec2{w / 2, 0}, o + Vec2{w / 2, h}, s);
}
Shape LetterW(Vec2 o, float h, float w, float s) {
    return Shape::Polyline({o, o + Vec2{w * 0.22f, h}, o + Vec2{w * 0.5f, h * 0.32f},
                            o + Vec2{w * 0.78f, h}, o + Vec2{w, 0}},
                           s);
}
// Ignores the width but has to accept it, because Glyph::build points at all the letters through
// one signature. In the word list its width is 0, so the pen moves on by the gap alone.
Shape LetterI(Vec2 o, float h, float, float s) {
    return Shape::Line(o, o + Vec2{0, h}, s);
}
Shape LetterR(Vec2 o, float h, float w, float s) {
    // The bowl is a half circle of radius r that touches the letter's right side. At h = 138 and w
    // = 96, r is about 40 and its centre lies about 56 from the stem. The bowl closes about 80
    // down, and the leg leaves that lower bar at four fifths of the way to the bowl's centre,
    // about 45 from the stem.
    float r = h * 0.29f;
    float cx = w - r;
    return Shape::Line(o, o + Vec2{0, h}, s) | Shape::Line(o, o + Vec2{cx, 0}, s) |
           Shape::Arc(o + Vec2{cx, r}, r, s, -90, 90) |
           Shape::Line(o + Vec2{cx, 2 * r}, o + Vec2{0, 2 * r}, s) |
           Shape::Line(o + Vec2{cx * 0.8f, 2 * r}, o + Vec2{w, h}, s);
}
Shape LetterL(Vec2 o, float h, float w, float s) {
    return Shape::Polyline({o, o + Vec2{0, h}, o + Vec2{w, h}}, s);
}
Shape LetterX(Vec2 o, float h, float w, float s) {
    return Shape::Line(o, o + Vec2{w, h}, s) | Shape::Line(o + Vec2{w, 0}, o + Vec2{0, h}, s);
}

void DrawCircle(Canvas& c) {
    c.Fill(Shape::Circle({128, 128}, 126), kWhite);
}

void DrawCircleOutline(Canvas& c) {
    c.Fill(Shape::Ring({128, 128}, 126, 126 * 0.14f), kWhite);
}

void DrawSoftShadowCircle(Canvas& c) {
    // The disc stops 44 pixels short of the canvas edge to leave room for its soft border. A
    // larger disc or a wider blur could be cut off there, and the catalogue expects the middle of
    // the left side to be clear.
    c.Fill(Shape::Circle({128, 128}, 84), kBlack, 14);
}

void DrawRoundedSquare(Canvas& c) {
    c.Fill(Shape::RoundedRect({2, 2}, {254, 254}, 252 * 0.18f), kWhite);
}

void DrawRoundedSquareOutline(Canvas& c) {
    c.Fill(Shape::RoundedRect({2, 2}, {254, 254}, 252 * 0.18f).InnerBorder(18), kWhite);
}

void DrawSoftShadowSquare(Canvas& c) {
    c.Fill(Shape::RoundedRect({44, 44}, {212, 212}, 30), kBlack, 13);
}

void DrawSoftGlowSquare(Canvas& c) {
    c.Fill(Shape::RoundedRect({40, 40}, {216, 216}, 34), kWhite, 14);
}

void DrawBar(Canvas& c) {
    c.Fill(Shape::RoundedRect({2, 2}, {62, 254}, 30), kWhite);
}

void DrawBarOutline(Canvas& c) {
    c.Fill(Shape::RoundedRect({2, 2}, {62, 254}, 30).InnerBorder(9), kWhite);
}

void DrawHighlight(Canvas& c) {
    c.Fill(Shape::Ellipse({64, 64}, {42, 26}), Grey(1, 0.92f), 9);
}

void DrawTriangle(Canvas& c) {
    float side = 248, h = side * std::sqrt(3.0f) / 2;
    // Centres the triangle by its height and not by its centre of mass. The height is about 214.8,
    // so it runs from about 20.6 to 235.4, while the centre of mass lies near 163.8. Turned about
    // the middle of the canvas, it therefore swings around a point about 36 above its own balance
    // point.
    float top = 128 - h / 2;
    c.Fill(Shape::Polygon({{128, top}, {128 + side / 2, top + h}, {128 - side / 2, top + h}}, 16),
           kWhite);
}

void DrawCrystal(Canvas& c) {
    DrawGem(c, {96, 96}, 90);
}

void DrawSparkle(Canvas& c) {
    c.Fill(Shape::Circle({64, 64}, 12), Grey(1, 0.55f), 9);
    std::vector<Vec2> star;
    const int n = 160;
    for (int i = 0; i < n; ++i) {
        float t = 2 * engine::kPi * i / n;
        // The power is taken of the absolute value and the sign put back, since a negative base
        // with a fractional exponent gives no number. At 45 degrees 0.707 becomes about 0.287, so
        // the outline lies only about 17 from the centre on each axis, against 60 at the tips.
        float cs = std::cos(t), sn = std::sin(t);
        // A superellipse with exponent below one pinches into four curved points.
        auto pinch = [](float v) { return std::copysign(std::pow(std::fabs(v), 3.6f), v); };
        star.push_back(Vec2{64, 64} + Vec2{pinch(cs), pinch(sn)} * 60);
    }
    c.Fill(Shape::Polygon(star), kWhite);
}

void DrawTileSquare(Canvas& c) {
    DrawBevelled(c, TileSquareShape(), 14);
}

void DrawTileTight(Canvas& c) {
    // Half the strip's width is 57.6, so it covers 70.4 to 185.6 across. DrawTileTightCorner works
    // out the same two limits, and both have to change together for the pieces to meet flush.
    float half = 256 * 0.45f / 2;
    // Runs past the top and bottom so consecutive pieces join without a seam.
    DrawBevelled(c, Shape::RoundedRect({128 - half, -40}, {128 + half, 296}, 14), 12);
}

void DrawTileCorner(Canvas& c) {
    DrawBevelled(c, Shape::RoundedRect({2, 2}, {254, 254}, 120, 26, 26, 26), 14);
}

void DrawTileTightCorner(Canvas& c) {
    float half = 256 * 0.45f / 2;
    float lo = 128 - half, hi = 128 + half;
    // The bend is a large rounded square less a smaller one set in by the strip's width, 115.2,
    // which is also the outer radius. Both run far past the canvas, so the legs leave through the
    // right and bottom edges without a rim across their ends. The inner one reaches further, to
    // 500 against 400, so nothing of the outer one is left behind it.
    Shape outer = Shape::RoundedRect({lo, lo}, {400, 400}, hi - lo, 0, 0, 0);
    Shape inner = Shape::RoundedRect({hi, hi}, {500, 500}, 16, 0, 0, 0);
    DrawBevelled(c, outer - inner, 12);
}

void DrawPerfectLine(Canvas& c) {
    Shape line = Shape::Line({20, 16}, {236, 16}, 7);
    // A soft, fainter copy goes down first as a glow, and the crisp line covers its middle. The
    // ends stop 20 units from the sides so the glow has room to fade.
    c.Fill(line, Grey(1, 0.6f), 3.5f);
    c.Fill(line, kWhite);
}

void DrawTileGap(Canvas& c) {
    // A bite out of the top edge and a chipped corner, bevelled like any other edge, with a
    // crack running down from the bite.
    Shape bite = Shape::Polygon(
        {{78, -6}, {180, -6}, {166, 20}, {148, 28}, {140, 54}, {122, 38}, {100, 32}});
    // Both cutters reach outside the tile, to -6 and 262 where its edges lie at 2 and 254, so no
    // thin sliver of edge is left standing. They are taken away before the bevel is drawn, which
    // is why the rim follows the cuts.
    Shape chip = Shape::Polygon({{200, 262}, {262, 262}, {262, 196}, {238, 214}, {226, 240}});
    DrawBevelled(c, TileSquareShape() - bite - chip, 14);
    c.Fill(Shape::Polyline({{136, 52}, {121, 92}, {142, 128}, {126, 174}, {136, 200}}, 5),
           Grey(0.70f));
    // The side crack starts on the third point of the main one, (142, 128), so moving that point
    // means moving this start too.
    c.Fill(Shape::Line({142, 128}, {174, 148}, 4), Grey(0.74f));
}

void DrawTileShadow(Canvas& c) {
    c.Fill(Shape::RoundedRect({32, 32}, {224, 224}, 24), kBlack, 10);
}

void DrawLogo(Canvas& c) {
    const Color coralTop = Color::Bytes(255, 122, 102), coralBottom = Color::Bytes(240, 78, 86);
    const Color tealTop = Color::Bytes(44, 214, 200), tealBottom = Color::Bytes(14, 160, 172);
    const Color ink = Color::Bytes(44, 52, 78);
    const float stroke = 34, outline = 10, h = 138, top = 172;
    struct Glyph {
        Shape (*build)(Vec2, float, float, float);
        float width;
        bool teal;
    };
    const Glyph word[] = {{LetterT, 86, false}, {LetterW, 150, false}, {LetterI, 0, false},
                          {LetterR, 96, false}, {LetterL, 68, false},  {LetterI, 0, true},
                          {LetterX, 96, true}};
    // Space between the centrelines of neighbouring letters: 34 + 20 - 4 = 50. The strokes
    // themselves end 16 apart, which is 4 less than two outlines of 10, so the white borders
    // overlap and the word becomes one sticker.
    const float gap = stroke + outline * 2 - 4;
    float total = 0;
    for (const Glyph& g : word) total += g.width + gap;
    // No gap follows the last letter. The widths add up to 496 and the six gaps that remain to
    // 300, so the word is 796 wide and starts at x = 52, centred on 450.
    total -= gap;
    float x = 450 - total / 2;
    // The shapes are kept because they are needed twice: joined for the outline and shadow
    // underneath, then one by one for their own colours.
    std::vector<std::pair<Shape, bool>> letters;
    for (const Glyph& g : word) {
        letters.emplace_back(g.build({x, top}, h, g.width, stroke), g.teal);
        x += g.width + gap;
    }

    // Emblem: a tilted rod with a coral and a teal ball, sitting over the word.
    Vec2 ballA{372, 100}, ballB{528, 54};
    const float ballR = 30;
    Shape rod = Shape::Line(ballA, ballB, 16);
    Shape emblem = rod | Shape::Circle(ballA, ballR) | Shape::Circle(ballB, ballR);

    // Everything is joined into one silhouette before it is grown. Shadows filled letter by letter
    // would darken where they overlap, and one letter's white border would cover the letter before
    // it.
    Shape all = emblem;
    for (auto& [shape, teal] : letters) all = all | shape;
    Shape sticker = all.Grown(outline);

    c.Fill(sticker.Moved({0, 9}), Grey(0, 0.32f), 6);
    c.Fill(sticker, kWhite);
    for (auto& [shape, teal] : letters) {
        Paint paint = teal ? Paint::Linear(tealTop, {0, top}, tealBottom, {0, top + h})
                           : Paint::Linear(coralTop, {0, top}, coralBottom, {0, top + h});
        c.Fill(shape, paint);
        // A light band across the upper part gives the strokes a soft candy sheen.
        c.Fill(shape & Shape::RoundedRect({0, top - 40}, {900, top + h * 0.32f}, 0),
               Grey(1, 0.16f));
    }
    // The emblem goes on after the letters, and its order matters too: the balls hide the ends of
    // the rod, the glints lie on the balls, and the pin comes last on the coral one.
    c.Fill(rod, ink);
    c.Fill(Shape::Circle(ballA, ballR),
           Paint::Linear(coralTop, ballA - Vec2{0, ballR}, coralBottom, ballA + Vec2{0, ballR}));
    c.Fill(Shape::Circle(ballB, ballR),
           Paint::Linear(tealTop, ballB - Vec2{0, ballR}, tealBottom, ballB + Vec2{0, ballR}));
    for (Vec2 b : {ballA, ballB}) {
        c.Fill(Shape::Ellipse(b + Vec2{-9, -11}, {11, 7}), Grey(1, 0.75f), 2.5f);
    }
    c.Fill(Shape::Circle(ballA, 7), ink);
}

void DrawIconPlay(Canvas& c) {
    c.Fill(Shape::Polygon({{42, 20}, {108, 64}, {42, 108}}, 10), kWhite);
}

void DrawIconShop(Canvas& c) {
    // The angles 180 to 360 give the upper half of a circle, with ends at x = 64 - 21 = 43 and 64
    // + 21 = 85. The two short lines go on from exactly there into the bag, so the handle shows no
    // break.
    c.Fill(Shape::Arc({64, 46}, 21, 10, 180, 360) | Shape::Line({43, 46}, {43, 54}, 10) |
               Shape::Line({85, 46}, {85, 54}, 10),
           kWhite);
    c.Fill(Shape::Polygon({{24, 46}, {104, 46}, {110, 114}, {18, 114}}, 10), kWhite);
    // Details inside the icons are erased and not painted dark, so whatever lies behind the icon
    // shows through and a tint cannot fill them in.
    c.Erase(Shape::Arc({64, 68}, 16, 7, 25, 155));
}

void DrawSpeaker(Canvas& c, float dx) {
    c.Fill(Shape::RoundedRect({14 + dx, 46}, {40 + dx, 82}, 6) |
               Shape::Polygon({{30 + dx, 48}, {62 + dx, 22}, {62 + dx, 106}, {30 + dx, 80}}, 6),
           kWhite);
}
void DrawIconSoundOn(Canvas& c) {
    DrawSpeaker(c, 0);
    // Both waves are centred on the middle of the horn's front edge at x = 62, so they spread from
    // its mouth. With a stroke of 10 the inner one starts 17 from there, which keeps the space
    // before it open, where the catalogue expects a clear pixel.
    c.Fill(Shape::Arc({62, 64}, 22, 10, -48, 48), kWhite);
    c.Fill(Shape::Arc({62, 64}, 42, 10, -50, 50), kWhite);
}

void DrawIconSoundOff(Canvas& c) {
    DrawSpeaker(c, 0);
    c.Fill(Shape::Line({80, 48}, {110, 80}, 11) | Shape::Line({110, 48}, {80, 80}, 11), kWhite);
}

// Two beamed eighth notes.
Shape MusicNotes() {
    return Shape::Ellipse({38, 96}, {17, 13}) | Shape::Ellipse({92, 86}, {17, 13}) |
           Shape::Line({51, 96}, {51, 30}, 9) | Shape::Line({105, 86}, {105, 20}, 9) |
           Shape::Polygon({{47, 24}, {109, 12}, {109, 32}, {47, 44}});
}
void DrawIconMusicOn(Canvas& c) {
    c.Fill(MusicNotes(), kWhite);
}

// Struck through, with a gap cut either side of the stroke so it reads over the notes.
void DrawIconMusicOff(Canvas& c) {
    c.Fill(MusicNotes(), kWhite);
    // The cut is 24 wide and the stroke drawn into it 11, which leaves 6.5 clear on each side. The
    // cut has to come between the notes and the stroke, or it would remove the stroke as well.
    c.Erase(Shape::Line({18, 18}, {110, 110}, 24));
    c.Fill(Shape::Line({20, 20}, {108, 108}, 11), kWhite);
}

void DrawIconRestart(Canvas& c) {
    Vec2 centre{64, 66};
    const float r = 38, from = 20, to = 285;
    c.Fill(Shape::Arc(centre, r, 13, from, to), kWhite);
    // The arc ends at 285 degrees, just right of the top. There the unit vector outwards is about
    // (0.26, -0.97), and a quarter turn gives (0.97, 0.26), right and slightly down, which is the
    // way the arrow points. The head's base sits 3 units back along that line so that it overlaps
    // the stroke and leaves no seam.
    Vec2 end = Polar(centre, r, to);
    Vec2 radial = (end - centre) / r;
    Vec2 along{-radial.y, radial.x};  // direction of travel, clockwise on screen
    c.Fill(Shape::Polygon(
               {end + along * 24, end + radial * 21 - along * 3, end - radial * 21 - along * 3}, 3),
           kWhite);
}

void DrawIconVideo(Canvas& c) {
    c.Fill(Shape::RoundedRect({12, 34}, {86, 94}, 14), kWhite);
    c.Fill(Shape::Polygon({{92, 56}, {116, 38}, {116, 90}, {92, 72}}, 5), kWhite);
    c.Erase(Shape::Polygon({{40, 48}, {64, 64}, {40, 80}}, 3));
}

void DrawIconBack(Canvas& c) {
    c.Fill(
        Shape::Line({32, 64}, {104, 64}, 15) | Shape::Polyline({{64, 32}, {30, 64}, {64, 96}}, 15),
        kWhite);
}

void DrawIconCrystal(Canvas& c) {
    DrawGem(c, {64, 64}, 58);
}

void DrawIconStar(Canvas& c) {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting straight up, take turns between the tips at 58 and
        // the notches at 25. The centre is at 68 and not 64 because the star reaches 58 upwards
        // but only about 47 downwards.
        star.push_back(Polar({64, 68}, i % 2 ? 25.0f : 58.0f, -90 + 36.0f * i));
    }
    c.Fill(Shape::Polygon(star, 5), kWhite);
}

void DrawIconLock(Canvas& c) {
    // The shackle is built like the shop bag's handle. Its legs run down to 60 while the body
    // starts at 56, so the two overlap.
    c.Fill(Shape::Arc({64, 46}, 24, 12, 180, 360) | Shape::Line({40, 46}, {40, 60}, 12) |
               Shape::Line({88, 46}, {88, 60}, 12),
           kWhite);
    c.Fill(Shape::RoundedRect({22, 56}, {106, 116}, 13), kWhite);
    c.Erase(Shape::Circle({64, 80}, 9) |
            Shape::Polygon({{60, 82}, {68, 82}, {71, 102}, {57, 102}}, 2.5f));
}

void DrawIconShare(Canvas& c) {
    const Vec2 a{36, 64}, b{92, 30}, d{92, 98};
    c.Fill(Shape::Line(a, b, 10) | Shape::Line(a, d, 10), kWhite);
    c.Fill(Shape::Circle(a, 18) | Shape::Circle(b, 18) | Shape::Circle(d, 18), kWhite);
}

void DrawIconGift(Canvas& c) {
    // A bow of two loops over a lid and a box, split by a ribbon.
    c.Fill(Shape::Ring({46, 30}, 17, 9) | Shape::Ring({82, 30}, 17, 9), kWhite);
    c.Fill(Shape::RoundedRect({14, 44}, {114, 66}, 6), kWhite);
    c.Fill(Shape::RoundedRect({22, 70}, {106, 116}, 8), kWhite);
    // The cut runs from 40 to 120, past the lid's top at 44 and the box's foot at 116, so the
    // ribbon divides both from end to end.
    c.Erase(Shape::RoundedRect({58, 40}, {70, 120}, 2));
}

void DrawIconCheck(Canvas& c) {
    c.Fill(Shape::Polyline({{22, 66}, {52, 96}, {108, 34}}, 17), kWhite);
}

void DrawIconDice(Canvas& c) {
    c.Fill(Shape::RoundedRect({16, 16}, {112, 112}, 22), kWhite);
    for (Vec2 pip : {Vec2{40, 40}, Vec2{88, 40}, Vec2{64, 64}, Vec2{40, 88}, Vec2{88, 88}})
        c.Erase(Shape::Circle(pip, 10));
}

void DrawIconCopy(Canvas& c) {
    c.Fill(Shape::RoundedRect({18, 14}, {82, 88}, 10) - Shape::RoundedRect({29, 25}, {71, 77}, 4),
           kWhite);
    // Clears a little more than the front sheet covers: 8 units on the left and at the top. That
    // gap is what separates the two sheets, so the order has to stay back sheet, cut, front sheet.
    c.Erase(Shape::RoundedRect({38, 34}, {114, 116}, 14));
    c.Fill(Shape::RoundedRect({46, 42}, {110, 116}, 10), kWhite);
}

void DrawIconFolder(Canvas& c) {
    c.Fill(Shape::RoundedRect({12, 24}, {58, 50}, 8), kWhite);
    c.Fill(Shape::RoundedRect({12, 38}, {116, 108}, 10), kWhite);
    c.Erase(Shape::RoundedRect({12, 50}, {116, 56}, 0));
}

void DrawIconSave(Canvas& c) {
    c.Fill(
        Shape::Line({64, 14}, {64, 78}, 14) | Shape::Polyline({{38, 54}, {64, 80}, {90, 54}}, 14),
        kWhite);
    c.Fill(Shape::Polyline({{18, 84}, {18, 110}, {110, 110}, {110, 84}}, 13), kWhite);
}

void DrawIconClose(Canvas& c) {
    c.Fill(Shape::Line({32, 32}, {96, 96}, 15) | Shape::Line({96, 32}, {32, 96}, 15), kWhite);
}

void DrawIconEye(Canvas& c) {
    c.Fill(Shape::Ellipse({64, 64}, {56, 34}) - Shape::Ellipse({64, 64}, {45, 25}), kWhite);
    c.Fill(Shape::Circle({64, 64}, 18), kWhite);
    c.Erase(Shape::Circle({57, 57}, 6));
}

void DrawIconPause(Canvas& c) {
    c.Fill(Shape::RoundedRect({30, 24}, {56, 104}, 8) | Shape::RoundedRect({72, 24}, {98, 104}, 8),
           kWhite);
}

void DrawIconHome(Canvas& c) {
    c.Fill(Shape::Polygon({{12, 62}, {64, 16}, {116, 62}}, 6) |
               Shape::RoundedRect({28, 56}, {100, 112}, 6),
           kWhite);
    c.Erase(Shape::RoundedRect({54, 78}, {74, 112}, 4));
}

void DrawButton(Canvas& c) {
    c.Fill(Shape::RoundedRect({14, 18}, {498, 146}, 64), Grey(0, 0.30f), 4.5f);
    // The grey shape reaches down to 138 and the white one over it only to 129. The 9 units
    // between them show as a lip that gives the button its depth.
    c.Fill(Shape::RoundedRect({8, 6}, {504, 138}, 66), Grey(0.84f));
    c.Fill(Shape::RoundedRect({8, 6}, {504, 129}, 62), kWhite);
}

void DrawPanel(Canvas& c) {
    c.Fill(Shape::RoundedRect({4, 4}, {508, 508}, 48), kWhite);
}

void DrawRadialRing(Canvas& c) {
    c.Fill(Shape::Ring({128, 128}, 126, 24), kWhite);
}

void DrawFragment(Canvas& c, int i) {
    // A tiny fixed-seed generator keeps every shard the same from run to run.
    std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(i + 1);
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, and dividing by 2 to the 24th gives a value from 0 up
        // to but not including 1. A float holds 24 bits exactly, so the result cannot round up to
        // 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    // Shards 0 to 5 get 3, 4, 5, 3, 4 and 5 corners.
    int n = 3 + i % 3;
    float spin = next() * 360;
    std::vector<Vec2> pts;
    for (int k = 0; k < n; ++k) {
        // Each corner strays by at most a quarter of a step, so neighbours stay at least half a
        // step apart and in order, and the outline cannot cross itself. With three corners the
        // step is 120 degrees and the stray at most 30. The angle is drawn before the radius, and
        // swapping the two calls would change every shard.
        float deg = spin + 360.0f * (k + (next() - 0.5f) * 0.5f) / n;
        pts.push_back(Polar({48, 48}, 24 + next() * 20, deg));
    }
    c.Fill(Shape::Polygon(pts, 2), kWhite);
    // One darker facet from the middle to an edge reads as a broken, angled piece.
    Vec2 mid{48, 48};
    c.Fill(Shape::Polygon({mid, pts[0], pts[1]}).Grown(0.5f) & Shape::Polygon(pts, 2), Grey(0.84f));
}
// The catalogue calls a drawing with a canvas and nothing else, so the shard's number is fixed
// through the template argument.
template <int kIndex>
void DrawFragmentOf(Canvas& c) {
    DrawFragment(c, kIndex);
}

void DrawRouteGem(Canvas& c) {
    const Vec2 centre{96, 96};
    const float half = 84;
    const Vec2 unit[6] = {{0, -1}, {0.82f, -0.44f}, {0.82f, 0.40f},
                          {0, 1},  {-0.82f, 0.40f}, {-0.82f, -0.44f}};
    // Lit from the upper left, like the other pictures.
    const Color shades[6] = {Color::Bytes(255, 120, 200), Color::Bytes(214, 60, 160),
                             Color::Bytes(150, 30, 130),  Color::Bytes(186, 50, 150),
                             Color::Bytes(255, 150, 215), Color::Bytes(255, 190, 232)};
    std::vector<Vec2> outer, inner;
    for (Vec2 u : unit) {
        outer.push_back(centre + u * half);
        inner.push_back(centre + Vec2{u.x * 0.46f, u.y * 0.42f - 0.08f} * half);
    }
    const Shape body = Shape::Polygon(outer, 4);
    // The dark border lies behind the body and adds 6 to its 84, which stays within the 96
    // available from the centre. Unlike DrawGem's pale tones, the colours here are part of the
    // picture.
    c.Fill(body.Grown(6), Color::Bytes(70, 16, 70));
    c.Fill(body, shades[2]);
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        c.Fill(Shape::Polygon({outer[i], outer[j], inner[j], inner[i]}).Grown(0.5f) & body,
               shades[i]);
    }
    c.Fill(Shape::Polygon(inner), Color::Bytes(255, 170, 224));
    const Vec2 g = centre + Vec2{-0.18f, -0.28f} * half;
    c.Fill(Shape::Ellipse(g, Vec2{0.13f, 0.07f} * half), Color(1, 1, 1, 0.95f), 1.5f);
}

void DrawRouteGemHalo(Canvas& c) {
    c.Fill(Shape::Circle({96, 96}, 46), Color(1, 0.86f, 0.42f, 0.75f), 22);
}

void DrawFlame(Canvas& c) {
    // The outer glow carries the colour; the bright core keeps the head from looking flat.
    const Shape body =
        Shape::Circle({52, 64}, 38) | Shape::Polygon({{52, 26}, {236, 64}, {52, 102}}, 14);
    // The head is at the left and the tail points right. The fade ends at x = 250, beyond the
    // tail's tip at 236, so the tip is nearly gone before the shape stops.
    c.Fill(body, Paint::Linear(Color(1, 1, 1, 0.95f), {40, 64}, Color(1, 1, 1, 0), {250, 64}), 6);
    const Shape core =
        Shape::Circle({50, 64}, 22) | Shape::Polygon({{50, 44}, {150, 64}, {50, 84}}, 8);
    c.Fill(core, Paint::Linear(Color(1, 1, 1, 1), {40, 64}, Color(1, 1, 1, 0.2f), {160, 64}), 3);
}

void DrawPixel(Canvas& c) {
    // Fills the canvas right to its edges, which is why its catalogue entry names no clear pixel.
    c.Fill(Shape::RoundedRect({0, 0}, {4, 4}, 0), kWhite);
}

// name, width x height, drawing, a covered pixel, a clear one (and what else the checks need)
constexpr PictureEntry kCatalogue[] = {
    {Pic::Circle, "Circle", 256, 256, DrawCircle, {128, 128}, Spot{2, 2}},
    {Pic::CircleOutline, "CircleOutline", 256, 256, DrawCircleOutline, {128, 10}, Spot{128, 128}},
    {Pic::SoftShadowCircle,
     "SoftShadowCircle",
     256,
     256,
     DrawSoftShadowCircle,
     {128, 128},
     Spot{0, 128}},
    {Pic::RoundedSquare, "RoundedSquare", 256, 256, DrawRoundedSquare, {128, 128}, Spot{3, 3}},
    {Pic::RoundedSquareOutline,
     "RoundedSquareOutline",
     256,
     256,
     DrawRoundedSquareOutline,
     {128, 8},
     Spot{128, 128}},
    {Pic::SoftShadowSquare,
     "SoftShadowSquare",
     256,
     256,
     DrawSoftShadowSquare,
     {128, 128},
     Spot{0, 0}},
    {Pic::SoftGlowSquare, "SoftGlowSquare", 256, 256, DrawSoftGlowSquare, {128, 128}, Spot{0, 0}},
    {Pic::Bar, "Bar", 64, 256, DrawBar, {32, 128}, Spot{2, 2}},
    {Pic::BarOutline, "BarOutline", 64, 256, DrawBarOutline, {5, 128}, Spot{32, 128}},
    {Pic::Highlight, "Highlight", 128, 128, DrawHighlight, {64, 64}, Spot{0, 0}, 200},
    {Pic::Triangle, "Triangle", 256, 256, DrawTriangle, {128, 150}, Spot{10, 10}},
    {Pic::Crystal, "Crystal", 192, 192, DrawCrystal, {96, 96}, Spot{10, 10}},
    {Pic::Sparkle, "Sparkle", 128, 128, DrawSparkle, {64, 22}, Spot{108, 108}},
    {Pic::TileSquare, "TileSquare", 256, 256, DrawTileSquare, {128, 128}, Spot{1, 1}},
    // Narrow piece: solid down the middle from edge to edge, empty at the sides.
    {Pic::TileTight, "TileTight", 256, 256, DrawTileTight, {128, 0}, Spot{30, 128}},
    // Only the top-left corner is rounded wide.
    {Pic::TileCorner, "TileCorner", 256, 256, DrawTileCorner, {240, 16}, Spot{30, 30}},
    {Pic::TileTightCorner,
     "TileTightCorner",
     256,
     256,
     DrawTileTightCorner,
     {128, 255},
     Spot{30, 30}},
    {Pic::PerfectLine, "PerfectLine", 256, 32, DrawPerfectLine, {128, 16}, Spot{128, 0}},
    {Pic::TileGap, "TileGap", 256, 256, DrawTileGap, {60, 200}, Spot{128, 8}},
    {Pic::TileShadow, "TileShadow", 256, 256, DrawTileShadow, {128, 128}, Spot{0, 0}},
    {Pic::Logo, "Logo", 900, 360, DrawLogo, {450, 240}, Spot{5, 5}},
    {Pic::IconPlay, "IconPlay", 128, 128, DrawIconPlay, {64, 64}, Spot{100, 24}},
    {Pic::IconShop, "IconShop", 128, 128, DrawIconShop, {40, 100}, Spot{64, 40}},
    {Pic::IconSoundOn, "IconSoundOn", 128, 128, DrawIconSoundOn, {50, 64}, Spot{72, 64}},
    {Pic::IconSoundOff, "IconSoundOff", 128, 128, DrawIconSoundOff, {95, 64}, Spot{95, 48}},
    {Pic::IconMusicOn, "IconMusicOn", 128, 128, DrawIconMusicOn, {38, 96}, Spot{10, 10}},
    {Pic::IconMusicOff, "IconMusicOff", 128, 128, DrawIconMusicOff, {64, 64}, Spot{10, 110}},
    {Pic::IconRestart, "IconRestart", 128, 128, DrawIconRestart, {27, 66}, Spot{64, 66}},
    {Pic::IconVideo, "IconVideo", 128, 128, DrawIconVideo, {24, 64}, Spot{46, 64}},
    {Pic::IconBack, "IconBack", 128, 128, DrawIconBack, {70, 64}, Spot{90, 40}},
    {Pic::IconCrystal, "IconCrystal", 128, 128, DrawIconCrystal, {64, 64}, Spot{4, 4}},
    {Pic::IconStar, "IconStar", 128, 128, DrawIconStar, {64, 68}, Spot{64, 118}},
    {Pic::IconLock, "IconLock", 128, 128, DrawIconLock, {40, 100}, Spot{64, 80}},
    {Pic::IconShare, "IconShare", 128, 128, DrawIconShare, {36, 64}, Spot{64, 120}},
    // The ribbon is cut out of the middle of the box.
    {Pic::IconGift, "IconGift", 128, 128, DrawIconGift, {40, 90}, Spot{64, 90}},
    {Pic::IconCheck, "IconCheck", 128, 128, DrawIconCheck, {52, 96}, Spot{100, 100}},
    {Pic::IconDice, "IconDice", 128, 128, DrawIconDice, {64, 24}, Spot{64, 64}},
    {Pic::IconCopy, "IconCopy", 128, 128, DrawIconCopy, {78, 80}, Spot{24, 110}},
    {Pic::IconFolder, "IconFolder", 128, 128, DrawIconFolder, {64, 80}, Spot{100, 20}},
    {Pic::IconSave, "IconSave", 128, 128, DrawIconSave, {64, 40}, Spot{64, 96}},
    {Pic::IconClose, "IconClose", 128, 128, DrawIconClose, {64, 64}, Spot{64, 20}},
    {Pic::IconEye, "IconEye", 128, 128, DrawIconEye, {64, 64}, Spot{64, 110}},
    // Two bars with the gap between them clear.
    {Pic::IconPause, "IconPause", 128, 128, DrawIconPause, {43, 64}, Spot{64, 64}},
    // The door is cut out of the house.
    {Pic::IconHome, "IconHome", 128, 128, DrawIconHome, {40, 90}, Spot{64, 104}},
    {Pic::Button, "Button", 512, 160, DrawButton, {256, 70}, Spot{2, 2}},
    {Pic::Panel, "Panel", 512, 512, DrawPanel, {256, 256}, Spot{1, 1}},
    {Pic::RadialRing, "RadialRing", 256, 256, DrawRadialRing, {128, 12}, Spot{128, 128}},
    {Pic::Fragment0, "Fragment0", 96, 96, DrawFragmentOf<0>, {48, 48}, Spot{0, 0}, 255},
    {Pic::Fragment1, "Fragment1", 96, 96, DrawFragmentOf<1>, {48, 48}, Spot{0, 0}, 255},
    {Pic::Fragment2, "Fragment2", 96, 96, DrawFragmentOf<2>, {48, 48}, Spot{0, 0}, 255},
    {Pic::Fragment3, "Fragment3", 96, 96, DrawFragmentOf<3>, {48, 48}, Spot{0, 0}, 255},
    {Pic::Fragment4, "Fragment4", 96, 96, DrawFragmentOf<4>, {48, 48}, Spot{0, 0}, 255},
    {Pic::Fragment5, "Fragment5", 96, 96, DrawFragmentOf<5>, {48, 48}, Spot{0, 0}, 255},
    {Pic::RouteGem, "RouteGem", 192, 192, DrawRouteGem, {96, 96}, Spot{4, 4}},
    {Pic::RouteGemHalo, "RouteGemHalo", 192, 192, DrawRouteGemHalo, {96, 96}, Spot{0, 0}, 180},
    {Pic::Flame, "Flame", 256, 128, DrawFlame, {44, 64}, Spot{250, 4}},
    {Pic::Pixel, "Pixel", 4, 4, DrawPixel, {2, 2}, std::nullopt, 255, false},
};
// Takes Pic::Pixel as the last picture. A new one goes before it, in the enum and in the table
// alike.
static_assert(std::size(kCatalogue) == static_cast<size_t>(Pic::Pixel) + 1,
              "one entry for every picture");

// EntryOf and the arrays in Pictures use the value of a Pic as an index without searching. Two
// entries swapped in the table would hand out the wrong picture under each name, so the order is
// checked while compiling.
constexpr bool InOrderOfPic() {
    for (size_t i = 0; i < std::size(kCatalogue); ++i)
        if (kCatalogue[i].pic != static_cast<Pic>(i)) return false;
    return true;
}
static_assert(InOrderOfPic(), "the catalogue lists the pictures in the order of Pic");
// Fragment reaches a shard by adding its number to Fragment0, so the shards have to follow one
// another in Pic without a gap.
static_assert(static_cast<int>(Pic::Fragment5) - static_cast<int>(Pic::Fragment0) + 1 ==
              kFragmentCount);

}  // namespace

std::span<const PictureEntry> Catalogue() {
    return kCatalogue;
}

const PictureEntry& EntryOf(Pic pic) {
    return kCatalogue[static_cast<size_t>(pic)];
}

namespace {

// An atlas as ReadAtlas gave it: its pictures, or why there are none.
struct PageRead {
    std::optional<std::vector<Picture>> pictures;
    std::string why;
};

// Uses only its arguments and nothing from State, so both the main thread and the reading thread
// can call it.
PageRead ReadPage(const std::string& folder, const AtlasPage& page, int scale) {
    PageRead read;
    read.pictures = ReadAtlas(folder, page, scale, &read.why);
    return read;
}

// The pictures handed out, their scale and where their atlases are. Everything runs on the main
// thread, like the rest of the game, except the reading ahead: that thread reads the files and
// decodes them into its own pictures, which only the main thread hands out.
struct Pictures {
    // One slot per Pic, empty until the picture is first needed or its atlas is read. The flags in
    // baked tell the slots filled from an atlas from those drawn by code.
    std::array<Picture, std::size(kCatalogue)> held;
    std::array<bool, std::size(kCatalogue)> baked{};
    int scale = 1;
    std::string folder;  // empty: draw every picture by code
    // One flag per atlas page, set once the page has been tried, whether or not that worked. While
    // the list is empty, nothing has been tried since UsePictures and the folder is still to be
    // checked.
    std::vector<bool> pageTried;
    // Per page, while reading ahead: its reading, let go once it is used.
    std::vector<std::future<PageRead>> ahead;
    std::shared_ptr<std::atomic<bool>> stopReading;
    std::vector<std::future<void>> readers;  // the threads reading ahead

    Pictures() = default;
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;
    ~Pictures() { StopReadingAhead(); }
    // Lets the reading ahead go: its thread finishes the atlas it is on, reads no other, and
    // is waited for, so nothing it uses can go before it does.
    void StopReadingAhead() {
        // The flag is raised before the wait, or the thread would read all its remaining pages
        // first. Pages it never reached leave futures that can only throw, so these are dropped as
        // well. The flag itself is let go last, so the next reading ahead makes a fresh one and
        // does not stop at once.
        if (stopReading) stopReading->store(true);
        for (std::future<void>& reader : readers) reader.wait();
        readers.clear();
        ahead.clear();
        stopReading.reset();
    }
};

Pictures& State() {
    static Pictures state;
    return state;
}

// Reads the atlas holding `pic` once; on any fault one line says so and its pictures are drawn.
void ReadPageOf(Pictures& s, Pic pic) {
    const std::span<const AtlasPage> pages = AtlasPages();
    if (s.pageTried.empty() && !engine::FolderExists(s.folder)) {
        engine::Diagnostic("pictures: no baked atlases in " + s.folder + "; drawing them instead");
        // With every page marked as tried, the loop below returns without reading, and the missing
        // folder is reported once and not for each picture.
        s.pageTried.assign(pages.size(), true);
    }
    s.pageTried.resize(pages.size(), false);
    for (size_t i = 0; i < pages.size(); ++i) {
        const AtlasPage& page = pages[i];
        if (std::find(page.pictures.begin(), page.pictures.end(), pic) == page.pictures.end())
            continue;
        if (s.pageTried[i]) return;
        // Marked before the reading, so a page that fails is neither read nor reported again for
        // its other pictures.
        s.pageTried[i] = true;
        PageRead pageRead;
        if (i < s.ahead.size() && s.ahead[i].valid()) {
            // Waits here if the thread is still on this page, and throws whatever the reading
            // threw.
            pageRead = s.ahead[i].get();  // moved out: the future is let go with it
        } else {
            pageRead = ReadPage(s.folder, page, s.scale);
        }
        std::optional<std::vector<Picture>>& read = pageRead.pictures;
        if (!read) {
            engine::Diagnostic("pictures: cannot use the baked atlas (" + pageRead.why +
                               "); drawing its pictures instead");
            return;
        }
        for (size_t k = 0; k < page.pictures.size(); ++k) {
            const auto at = static_cast<size_t>(page.pictures[k]);
            // A picture already held stays in place, so later callers get the same one as earlier
            // callers. The atlas gives its pictures in the order of page.pictures, which is why
            // one index serves both lists.
            if (s.held[at]) continue;
            s.held[at] = std::move((*read)[k]);
            s.baked[at] = true;
        }
        return;
    }
}

}  // namespace

int PictureScaleFor(int width, int height) {
    // The shorter side decides, so turning a screen on its side does not change the scale.
    return std::min(width, height) >= kLargeScreenSide ? 2 : 1;
}

void UsePictures(const std::string& folder, int scale) {
    Pictures& s = State();
    // Comes first, because pages being read ahead belong to the old folder and scale and must not
    // end up among the new pictures. Emptying pageTried below also makes the new folder be checked
    // and its pages tried afresh.
    s.StopReadingAhead();
    s.held = {};
    s.baked = {};
    s.pageTried.clear();
    s.scale = std::clamp(scale, 1, kMaxPictureScale);
    s.folder = folder;
}

int PictureScale() {
    return State().scale;
}

Picture DrawPicture(Pic pic, int scale) {
    const PictureEntry& entry = EntryOf(pic);
    // The drawing functions work in the catalogue's own units whatever the scale, and the canvas
    // does the enlarging. Nothing is kept here, so each call draws anew; Art is the one that
    // remembers.
    Canvas canvas(entry.width, entry.height, std::clamp(scale, 1, kMaxPictureScale));
    entry.draw(canvas);
    return std::make_shared<const engine::Image>(canvas.ToImage());
}

Picture Art(Pic pic) {
    Pictures& s = State();
    const auto at = static_cast<size_t>(pic);
    // The slot can still be empty after this, when the page could not be used or no page lists the
    // picture. The next line then draws it and keeps it, so the work is done once.
    if (!s.held[at] && !s.folder.empty()) ReadPageOf(s, pic);
    if (!s.held[at]) s.held[at] = DrawPicture(pic, s.scale);
    return s.held[at];
}

void ReadAtlasesAhead(std::size_t pageCount) {
#if !defined(__EMSCRIPTEN__)
    Pictures& s = State();
    if (s.folder.empty() || !engine::FolderExists(s.folder)) return;
    const std::span<const AtlasPage> pages = AtlasPages();
    // Also tells ReadPageOf that the folder has been checked, since it looks for the folder only
    // while this list is empty.
    s.pageTried.resize(pages.size(), false);
    s.ahead.resize(pages.size());
    // The pages neither read where they were first needed nor being read ahead already.
    std::vector<bool> skip(pages.size(), true);
    std::vector<std::promise<PageRead>> promised(pages.size());
    std::vector<std::future<PageRead>> ahead(pages.size());
    bool any = false;
    // Only the first pageCount pages are considered. If a first call asks for 2 and a later one
    // for 4, the later call starts pages 2 and 3 only, as 0 and 1 are already tried or under way.
    for (size_t i = 0; i < std::min(pageCount, pages.size()); ++i) {
        if (s.pageTried[i] || s.ahead[i].valid()) continue;
        skip[i] = false;
        ahead[i] = promised[i].get_future();
        any = true;
    }
    if (!any) return;
    // Later calls share the flag of a reading still under way, so one StopReadingAhead ends them
    // all.
    if (!s.stopReading) s.stopReading = std::make_shared<std::atomic<bool>>(false);
    try {
        // The pages are copied: the reader may still be on one while the program's statics are
        // destroyed at exit (the list of pages among them) and ~Pictures waits for it.
        s.readers.push_back(std::async(
            std::launch::async, [folder = s.folder, scale = s.scale,
                                 pages = std::vector<AtlasPage>(pages.begin(), pages.end()), skip,
                                 stop = s.stopReading, promised = std::move(promised)]() mutable {
                for (size_t i = 0; i < pages.size() && !stop->load(); ++i) {
                    if (skip[i]) continue;
                    try {
                        promised[i].set_value(ReadPage(folder, pages[i], scale));
                    } catch (...) {
                        // The error travels with this page's promise, so it comes out where the
                        // page is used and the remaining pages are still read.
                        promised[i].set_exception(std::current_exception());
                    }
                }
            }));
    } catch (const std::system_error&) {
        return;  // no thread to be had: each atlas is read where it is first needed
    }
    // The futures are handed over only once the thread has started. Had they been stored earlier
    // and the start failed, ReadPageOf would find futures whose promises nobody keeps, instead of
    // reading the page itself.
    for (size_t i = 0; i < pages.size(); ++i)
        if (!skip[i]) s.ahead[i] = std::move(ahead[i]);
#else
    (void)pageCount;  // the browser build has no threads: pictures are read where needed
#endif
}

bool PictureReady(Pic pic) {
    const Pictures& s = State();
    for (size_t i = 0; i < s.ahead.size(); ++i) {
        const AtlasPage& page = AtlasPages()[i];
        if (!s.ahead[i].valid() ||
            std::find(page.pictures.begin(), page.pictures.end(), pic) == page.pictures.end())
            continue;
        // A wait of zero seconds only asks and does not block. False means that Art would have to
        // wait for the thread. True promises less: a picture that is not being read ahead may
        // still have to be read or drawn on the spot.
        return s.ahead[i].wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    return true;
}

PictureCounts HeldPictures() {
    const Pictures& s = State();
    PictureCounts counts;
    for (size_t i = 0; i < s.held.size(); ++i) {
        if (!s.held[i]) continue;
        counts.bytes += s.held[i]->rgba.size();
        // The condition picks which of the two counters goes up. Pictures no one has needed yet
        // and whose atlas was not read are left out of both the counts and the bytes.
        ++(s.baked[i] ? counts.baked : counts.drawn);
    }
    return counts;
}

Picture Fragment(int i) {
    if (i < 0 || i >= kFragmentCount) {
        // The remainder keeps the sign of i, so a second step is needed for negative numbers. With
        // six shards, -1 gives -1, then 5, and stays 5, while 7 gives 1, then 7, and ends at 1.
        int wrapped = ((i % kFragmentCount) + kFragmentCount) % kFragmentCount;
        engine::Diagnostic("art: fragment " + std::to_string(i) + " does not exist, using " +
                           std::to_string(wrapped));
        i = wrapped;
    }
    return Art(static_cast<Pic>(static_cast<int>(Pic::Fragment0) + i));
}

}  // namespace content
