/*
 * Checks the built-in pictures and the small rasteriser behind shapes, paints and canvases. The
 * first group walks the catalogue and fetches pictures through content::Art, comparing size,
 * sample points and edge alpha with what the catalogue lists, and it relies on repeated calls
 * returning the same cached picture. The second group fills shapes on a Canvas, turns it into an
 * Image with ToImage and reads single pixels back. Expected values follow from geometry: a pixel
 * at x spans x to x+1, and its alpha is the share of it that the shape covers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/art.h"
#include "content/raster.h"
#include "platform/log.h"
#include "support/log_capture.h"

namespace {

using content::Pic;
using content::Picture;
using engine::Image;

int Alpha(const Image& img, int x, int y) {
    return img.Pixel(x, y)[3];
}

// Every picture of the catalogue: the size it is listed with, a covered and a clear point where
// the catalogue says, antialiased edges, and drawn only once.
TEST(Art, EachPictureHasItsSizeShapeAndSmoothEdges) {
    std::set<std::string> names;
    std::set<std::uint64_t> ids;
    for (const content::PictureEntry& c : content::Catalogue()) {
        SCOPED_TRACE(c.name);
        Picture p = content::Art(c.pic);
        // These checks are fatal because the code below dereferences the picture and indexes its
        // bytes; with a wrong size the sample points could fall outside the buffer.
        ASSERT_TRUE(p);
        ASSERT_EQ(p->width, c.width);
        ASSERT_EQ(p->height, c.height);
        ASSERT_EQ(p->rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
        EXPECT_GE(Alpha(*p, c.solid.x, c.solid.y), c.solidAlpha);
        if (c.clear) {
            EXPECT_EQ(Alpha(*p, c.clear->x, c.clear->y), 0);
        }
        int partial = 0;
        // Starts at byte 3 and moves by 4, so it visits just the alpha bytes and counts those
        // strictly between clear and opaque.
        for (size_t i = 3; i < p->rgba.size(); i += 4)
            partial += p->rgba[i] > 0 && p->rgba[i] < 255;
        // A one-pixel antialiased rim around the shape, at the very least.
        if (c.softEdges) {
            // The bound grows with the width and uses integer division: a 96 pixel wide picture
            // needs more than 24 partly covered pixels.
            EXPECT_GT(partial, c.width / 4);
        }
        EXPECT_EQ(content::Art(c.pic), p) << "drawn again instead of cached";
        // Compares addresses, so EntryOf must hand back the catalogue's own element and not an
        // equal copy. That is also why the loop takes c by reference.
        EXPECT_EQ(&content::EntryOf(c.pic), &c);
        names.insert(c.name);
        ids.insert(p->id);
    }
    // A set drops duplicates, so any repeated name or id leaves it smaller than the catalogue.
    EXPECT_EQ(names.size(), content::Catalogue().size()) << "two pictures share a name";
    EXPECT_EQ(ids.size(), content::Catalogue().size()) << "two entries share a picture";
}

TEST(Art, TintablePicturesAreWhiteWithoutDarkFringes) {
    for (Pic pic :
         {Pic::Circle, Pic::RoundedSquare, Pic::Bar, Pic::IconPlay, Pic::Panel, Pic::RadialRing}) {
        // The reference outlives the handle that Art returns, so it counts on the cache to keep
        // the picture alive.
        const Image& img = *content::Art(pic);
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            // Transparent texels too: a bilinear sample next to the edge must stay white.
            ASSERT_EQ(img.rgba[i], 255);
            ASSERT_EQ(img.rgba[i + 1], 255);
            ASSERT_EQ(img.rgba[i + 2], 255);
        }
    }
    const Image& shadow = *content::Art(Pic::SoftShadowCircle);
    EXPECT_EQ(shadow.Pixel(128, 128)[0], 0);
    EXPECT_EQ(shadow.Pixel(128, 128)[3], 255);
}

TEST(Art, TightTilesAreVisiblyNarrowerThanSquareTiles) {
    // Counts the pixels of row 128 that are at least half covered, so soft rims add about the same
    // to either tile.
    auto width = [](const Image& img) {
        int n = 0;
        for (int x = 0; x < img.width; ++x) n += Alpha(img, x, 128) > 127;
        return n;
    };
    int square = width(*content::Art(Pic::TileSquare)),
        tight = width(*content::Art(Pic::TileTight));
    // The tolerance is in pixels: a square tile 200 wide would allow a tight one from 80 to 100.
    EXPECT_NEAR(tight, square * 0.45, 10);
    // The narrow corner joins tight tiles at the bottom and right edges, centred.
    const Image& corner = *content::Art(Pic::TileTightCorner);
    // The two opaque points are the middles of the right and bottom edges, where the neighbours
    // join. The clear ones show that the strip is narrow at the right edge and that the outer
    // corner stays empty.
    EXPECT_EQ(Alpha(corner, 255, 128), 255);
    EXPECT_EQ(Alpha(corner, 128, 255), 255);
    EXPECT_EQ(Alpha(corner, 255, 30), 0);
    EXPECT_EQ(Alpha(corner, 255, 255), 0);
}

TEST(Art, LogoIsTwoToneAndTheButtonCarriesItsShadow) {
    const Image& logo = *content::Art(Pic::Logo);
    bool warm = false, cool = false;
    for (size_t i = 0; i < logo.rgba.size(); i += 4) {
        const std::uint8_t* p = &logo.rgba[i];
        // Edge pixels are left out so that only fully opaque ones decide the tones. No pixel can
        // count for both, since warm needs red above 200 and cool needs it below 80.
        if (p[3] < 255) continue;
        warm = warm || (p[0] > 200 && p[1] < 140 && p[2] < 140);
        cool = cool || (p[0] < 80 && p[1] > 150 && p[2] > 150);
    }
    EXPECT_TRUE(warm);
    EXPECT_TRUE(cool);

    const Image& button = *content::Art(Pic::Button);
    const std::uint8_t* below = button.Pixel(256, 144);
    EXPECT_GT(below[3], 0);
    EXPECT_LT(below[3], 128);
    EXPECT_LT(below[0], 100) << "the baked shadow should be dark";
}

TEST(Art, FragmentsAreDistinctAndOutOfRangeIndicesWrap) {
    // Holds addresses, which tell pictures apart only while the pictures stay alive in the cache.
    std::set<const Image*> seen;
    for (int i = 0; i < content::kFragmentCount; ++i) {
        Picture f = content::Fragment(i);
        EXPECT_EQ(f->width, 96);
        EXPECT_EQ(f->height, 96);
        EXPECT_EQ(Alpha(*f, 48, 48), 255);
        EXPECT_EQ(Alpha(*f, 0, 0), 0);
        seen.insert(f.get());
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(content::kFragmentCount));
    // Separate objects could still hold equal pixels, so the bytes of the first two are compared
    // as well.
    EXPECT_NE(content::Fragment(0)->rgba, content::Fragment(1)->rgba);

    // Capturing starts after the valid indices, so the two diagnostics belong to the two calls out
    // of range. Index -1 must reach the last fragment, which a bare C++ remainder would not give,
    // as it keeps the minus sign.
    testing_support::LogCapture log;
    EXPECT_EQ(content::Fragment(content::kFragmentCount + 1), content::Fragment(1));
    EXPECT_EQ(content::Fragment(-1), content::Fragment(content::kFragmentCount - 1));
    EXPECT_EQ(log.diagnostics.size(), 2u);
}

TEST(Art, PixelIsFlatOpaqueWhite) {
    const Image& px = *content::Art(Pic::Pixel);
    ASSERT_EQ(px.width, 4);
    ASSERT_EQ(px.height, 4);
    for (std::uint8_t v : px.rgba) EXPECT_EQ(v, 255);
}

// ---- the rasteriser ---------------------------------------------------------------------

using content::Canvas;
using content::Paint;
using content::Shape;

TEST(Raster, EdgeCoverageFollowsHowMuchOfThePixelIsInside) {
    struct Case {
        float left;
        int expected;  // alpha of pixel column 10
    };
    // The rectangle starts at `left`; pixel 10 spans 10..11.
    for (Case c : {Case{10.0f, 255}, Case{10.5f, 128}, Case{10.75f, 64}, Case{11.0f, 0}}) {
        Canvas canvas(32, 8);
        // The rectangle runs past the canvas at top and bottom, so in row 4 only the left and
        // right edges matter. At left 10.75 a quarter of pixel 10 is inside, and 0.25 * 255 rounds
        // to 64.
        canvas.Fill(Shape::RoundedRect({c.left, -4}, {30, 12}, 0), engine::Color::White());
        Image img = canvas.ToImage();
        EXPECT_NEAR(Alpha(img, 10, 4), c.expected, 1) << "left " << c.left;
        EXPECT_EQ(Alpha(img, 20, 4), 255);
        EXPECT_EQ(Alpha(img, 31, 4), 0);
    }
}

TEST(Raster, RoundedPolygonsKeepTheirEdgesWhicheverTheWinding) {
    std::vector<engine::Vec2> square = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};
    std::vector<engine::Vec2> reversed(square.rbegin(), square.rend());
    Canvas a(64, 64), b(64, 64);
    a.Fill(Shape::Polygon(square, 10), engine::Color::White());
    b.Fill(Shape::Polygon(reversed, 10), engine::Color::White());
    Image ia = a.ToImage(), ib = b.ToImage();
    // Compares every byte, so the order of the points may not even change the rounding of an edge
    // pixel.
    EXPECT_EQ(ia.rgba, ib.rgba);
    EXPECT_EQ(Alpha(ia, 32, 8), 255);  // straight edge stays where the points put it
    EXPECT_EQ(Alpha(ia, 32, 7), 0);
    // The rounding circle of this corner is centred on (18, 18) with radius 10; the pixel's middle
    // at (9.5, 9.5) is about 12 away, so it is outside.
    EXPECT_EQ(Alpha(ia, 9, 9), 0);  // corner cut by the rounding
    EXPECT_EQ(Alpha(ia, 32, 32), 255);
}

TEST(Raster, ArcsCoverOnlyTheirSweepAndErasingCutsHoles) {
    Canvas c(64, 64);
    // Lower half of a circle: 0..180 degrees turns through +y, down on screen.
    c.Fill(Shape::Arc({32, 32}, 20, 6, 0, 180), engine::Color::White());
    Image img = c.ToImage();
    EXPECT_EQ(Alpha(img, 32, 52), 255);
    EXPECT_EQ(Alpha(img, 32, 12), 0);

    // The canvas can be drawn on after ToImage. The disc covers the arc, then the erased circle
    // takes alpha away: (32, 50) lies 18 from the centre, between the hole's 10 and the disc's 30.
    c.Fill(Shape::Circle({32, 32}, 30), engine::Color::White());
    c.Erase(Shape::Circle({32, 32}, 10));
    img = c.ToImage();
    EXPECT_EQ(Alpha(img, 32, 32), 0);
    EXPECT_EQ(Alpha(img, 32, 50), 255);
}

TEST(Raster, GradientsSoftEdgesAndStraightAlphaOutput) {
    Canvas c(100, 10);
    c.Fill(Shape::RoundedRect({0, 0}, {100, 10}, 0),
           Paint::Linear(engine::Color::Black(), {0, 0}, engine::Color::White(), {100, 0}));
    Image img = c.ToImage();
    // Colour is taken near the pixel's middle, so the ends are not pure: column 0 sits at 0.5 % of
    // the way, about 1, and column 99 at 99.5 %, about 254.
    EXPECT_LE(img.Pixel(0, 5)[0], 3);
    EXPECT_NEAR(img.Pixel(50, 5)[0], 128, 2);
    EXPECT_GE(img.Pixel(99, 5)[0], 252);

    Canvas soft(128, 128);
    // The last argument softens the edge. Half alpha gives 128 in the middle, and x = 94 is 64 +
    // 30, right on the circle's edge, where half of that remains.
    soft.Fill(Shape::Circle({64, 64}, 30), engine::Color(1, 0, 0, 0.5f), 8);
    img = soft.ToImage();
    EXPECT_NEAR(Alpha(img, 64, 64), 128, 1);
    EXPECT_NEAR(Alpha(img, 94, 64), 64, 4);  // about half strength at the edge
    EXPECT_EQ(Alpha(img, 127, 64), 0);
    // Half-covered pixels keep their full colour; coverage lives in alpha only.
    EXPECT_EQ(img.Pixel(94, 64)[0], 255);
    EXPECT_EQ(img.Pixel(94, 64)[1], 0);
}

TEST(Raster, DegenerateInputDrawsNothingAndDoesNotCrash) {
    // Sizes below one are raised to one, so there is still a pixel to write to.
    Canvas c(0, -5);
    EXPECT_EQ(c.Width(), 1);
    EXPECT_EQ(c.Height(), 1);
    Canvas d(16, 16);
    // Two points enclose no area, and the circle after it lies wholly off the canvas; neither may
    // touch a pixel.
    d.Fill(Shape::Polygon({{1, 1}, {5, 5}}), engine::Color::White());
    d.Fill(Shape::Circle({-100, -100}, 5), engine::Color::White());
    Image img = d.ToImage();
    for (size_t i = 3; i < img.rgba.size(); i += 4) EXPECT_EQ(img.rgba[i], 0);
}

}  // namespace
