/*
 * Checks how a font is loaded, how it measures and lays out text, and how its glyph atlas behaves
 * as more glyphs are needed. The layout tests take the shared default font through UiFont, call
 * Layout, often with settings from Plain, and look at line counts, chosen sizes or quads. Widths
 * for the wrapping and fitting cases are mostly measured from the same font at run time, so few
 * glyph metrics are written in. The atlas tests load a font by path and compare image ids,
 * pointers and pixels between successive layouts, so the order of their calls matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/log.h"
#include "support/log_capture.h"

namespace {

using engine::Font;
using engine::GlyphQuad;
using engine::TextAlign;
using engine::TextLayout;
using engine::TextSettings;

// A rect height far above what the texts laid out with it need, so height never decides the
// result.
constexpr float kTall = 100000.0f;

// ADD_FAILURE records the failure but does not stop the test, and the null pointer is still
// returned. That is why callers assert on the result before using it.
std::shared_ptr<Font> UiFont() {
    auto font = Font::Default();
    if (!font) ADD_FAILURE() << "the UI font did not load";
    return font;
}

// Starts inside out, with the minimum at the largest float and the maximum at the lowest, so the
// first quad replaces all four edges. With no quads it stays inside out.
struct Box {
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
};

Box Bounds(const TextLayout& layout) {
    Box b;
    for (const GlyphQuad& q : layout.quads) {
        b.x0 = std::min(b.x0, q.x0), b.y0 = std::min(b.y0, q.y0);
        b.x1 = std::max(b.x1, q.x1), b.y1 = std::max(b.y1, q.y1);
    }
    return b;
}

// Lets text overflow downwards, so that no line is dropped unless a test turns this off again.
// Fields not set here keep the defaults of TextSettings.
TextSettings Plain(int size = 40, TextAlign align = TextAlign::UpperLeft) {
    TextSettings s;
    s.fontSize = size;
    s.align = align;
    s.overflowVertical = true;
    return s;
}

// The coverage under a quad, row by row, read back from the layout's atlas.
std::vector<int> CoverageUnder(const TextLayout& layout, const GlyphQuad& q) {
    // The layout must have an atlas: the pointer is followed without a check.
    const engine::Image& a = *layout.atlas;
    // A drawing path may have let the pixels go.
    EXPECT_TRUE(a.TakePixelsBack());
    // Texture coordinates are fractions of the atlas size. Multiplying back can land a hair below
    // the whole pixel, so the result is rounded; truncating could lose a column or a row.
    const int x0 = static_cast<int>(std::lround(q.u0 * a.width));
    const int y0 = static_cast<int>(std::lround(q.v0 * a.height));
    const int x1 = static_cast<int>(std::lround(q.u1 * a.width));
    const int y1 = static_cast<int>(std::lround(q.v1 * a.height));
    std::vector<int> alpha;
    for (int y = y0; y < y1; ++y) {
        // The fourth channel, alpha, carries the glyph's coverage.
        for (int x = x0; x < x1; ++x) alpha.push_back(a.Pixel(x, y)[3]);
    }
    return alpha;
}

// The stream is closed when the function returns, so the bytes are on disk before the caller opens
// the path. Returning the path lets the case tables write their files in place.
std::string WriteTempFile(const std::string& name, const std::vector<char>& bytes) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A file that cannot be opened gives an empty vector, not an error, so the caller has to check the
// size.
std::vector<char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontLoad, DefaultFontLoadsOnce) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    // Compares the pointers: the second call must hand back the same font object, not an equal
    // one.
    EXPECT_EQ(Font::Default(), font);
    EXPECT_GT(font->LineHeight(40), 40.0f);
}

TEST(FontLoad, UnusableFilesGiveOneDiagnosticAndNoFont) {
    const std::vector<char> real = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    // Proves that the file was found, and that it is long enough for the offsets 12, 40 and 200
    // used below.
    ASSERT_GT(real.size(), 100000u);
    std::vector<char> zeroedDirectory = real;
    // Leaves the 12-byte header intact and overwrites the table directory that follows it with
    // 0xFF, so the file still begins like a font but its tables point nowhere useful.
    std::fill(zeroedDirectory.begin() + 12, zeroedDirectory.begin() + 200, '\xff');
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", ::testing::TempDir() + "no_such_font.ttf"},
        {"empty", WriteTempFile("font_empty.ttf", {})},
        {"text", WriteTempFile("font_text.ttf", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l',
                                                 'd', '!', '!', '!', '!', '!'})},
        {"torn header", WriteTempFile("font_torn_header.ttf", {real.begin(), real.begin() + 40})},
        {"torn half",
         WriteTempFile("font_torn_half.ttf", {real.begin(), real.begin() + real.size() / 2})},
        {"bad directory", WriteTempFile("font_bad_directory.ttf", zeroedDirectory)},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the count of one belongs to this file alone.
        testing_support::LogCapture capture;
        EXPECT_EQ(Font::Load(c.path), nullptr) << c.name;
        EXPECT_EQ(capture.diagnostics.size(), 1u) << c.name;
    }
}

TEST(FontMeasure, GrowsWithTextAndSize) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->MeasureWidth("", 40), 0.0f);
    const float a = font->MeasureWidth("A", 40);
    const float ab = font->MeasureWidth("AB", 40);
    const float abc = font->MeasureWidth("ABC", 40);
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, ab);
    EXPECT_LT(ab, abc);
    const float small = font->MeasureWidth("Twirlix", 20);
    const float large = font->MeasureWidth("Twirlix", 40);
    EXPECT_NEAR(large / small, 2.0f, 0.01f);
    // Text with a newline measures as wide as its widest line, here "ABC", not as the sum of its
    // lines.
    EXPECT_FLOAT_EQ(font->MeasureWidth("AB\nABC", 40), abc);
}

TEST(FontLayout, WrapsAtSpacesHyphensAndNewlines) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    const std::string eight = "go go go go go go go go";
    struct Case {
        std::string text;
        const char* widthOf;  // the rect is as wide as this text; nullptr: very wide
        int lines;
    };
    // Spaces at a break vanish: "go go" with two trailing spaces still makes 2 lines, not 3. An
    // empty line between newlines counts, and "\r\n" is one break. A word without a break point is
    // split between letters, as "TwirlixTwirlix" shows. A no-break space joins its words even
    // against the rect: "YOUR HIGHSCORE:" takes 2 lines of its own with a plain space and 1 with a
    // no-break space, even when the rect is only as wide as "Y".
    const Case cases[] = {
        {eight, nullptr, 1},
        {eight, "go go go go go go go go", 1},
        {eight, "go go go go", 2},
        {eight, "go go go", 3},
        {eight, "go", 8},
        {"go go  ", "go", 2},
        {"go    go", "go", 2},
        {"one\ntwo", nullptr, 2},
        {"one\n\ntwo", nullptr, 3},
        {"one\r\ntwo", nullptr, 2},
        {"well-known fact", "well-known", 2},
        {"TwirlixTwirlix", "Twirlix", 2},
        {"YOUR HIGHSCORE:\n123", "HIGHSCORE:", 3},
        {"YOUR\u00A0HIGHSCORE:\n123", "HIGHSCORE:", 2},
        {"YOUR\u00A0HIGHSCORE:\n1", "Y", 2},
    };
    for (const Case& c : cases) {
        // The extra half pixel keeps rounding from pushing out a line that fits exactly.
        const float width = c.widthOf ? font->MeasureWidth(c.widthOf, 40) + 0.5f : 10000.0f;
        const TextLayout layout = font->Layout(c.text, width, kTall, Plain());
        EXPECT_EQ(layout.lineCount, c.lines) << c.text << " in " << width << " px";
        // Words joined by a no-break space may run past the rect, so the width limit is not
        // checked for them.
        if (c.text.find("\u00A0") == std::string::npos) {
            EXPECT_LE(layout.width, width) << c.text;
        }
    }
}

TEST(FontLayout, NoBreakSpaceRendersAsASpace) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(font->MeasureWidth("YOUR\u00A0HIGHSCORE:", 40),
                font->MeasureWidth("YOUR HIGHSCORE:", 40), 2.0f);
    const TextLayout layout = font->Layout("A\u00A0B", 1000, kTall, Plain());
    // The no-break space makes no quad of its own; the two are A and B.
    EXPECT_EQ(layout.quads.size(), 2u);
}

TEST(FontLayout, HyphenStaysOnTheLineItEnds) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    // Wide enough for "re-ent" but not for the whole word. Filling the line letter by letter would
    // leave six glyphs on it, so a count of three shows that the break after the hyphen is
    // preferred.
    const float width = font->MeasureWidth("re-ent", 40) + 0.5f;
    const TextLayout layout = font->Layout("re-enter", width, kTall, Plain());
    ASSERT_EQ(layout.lineCount, 2);
    const float lineHeight = font->LineHeight(40);
    // Y grows downwards, so a quad whose bottom edge lies above one line height belongs to the
    // first line.
    const auto firstLine = std::count_if(layout.quads.begin(), layout.quads.end(),
                                         [&](const GlyphQuad& q) { return q.y1 < lineHeight; });
    EXPECT_EQ(firstLine, 3);  // "re-"
}

TEST(FontLayout, WithoutWrapLinesRunPastTheRect) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    TextSettings s = Plain();
    // With wrapping off, a newline is the one thing that starts a line here, and the reported
    // width is that of the whole line, not cut to the 50 pixel rect.
    s.wrap = false;
    const TextLayout layout = font->Layout("go go go go\ngo", 50, kTall, s);
    EXPECT_EQ(layout.lineCount, 2);
    EXPECT_FLOAT_EQ(layout.width, font->MeasureWidth("go go go go", 40));
}

TEST(FontLayout, LinesBelowTheRectAreDroppedUnlessOverflowing) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    const std::string text = "one\ntwo\nthree";
    const float twoLines = font->Layout("one\ntwo", 1000, kTall, Plain()).height;
    TextSettings s = Plain();
    s.overflowVertical = false;
    EXPECT_EQ(font->Layout(text, 1000, twoLines + 0.5f, s).lineCount, 2);
    // The first line is kept even when the rect is too low for it, so text never disappears
    // completely.
    EXPECT_EQ(font->Layout(text, 1000, 1.0f, s).lineCount, 1);
    s.overflowVertical = true;
    EXPECT_EQ(font->Layout(text, 1000, 1.0f, s).lineCount, 3);
    s.lineSpacing = 2.0f;
    const TextLayout spaced = font->Layout(text, 1000, kTall, s);
    // Three lines have two gaps between them, and raising the spacing to 2 adds one line height to
    // each gap.
    EXPECT_NEAR(spaced.height - font->Layout(text, 1000, kTall, Plain()).height,
                2 * font->LineHeight(40), 0.01f);
}

TEST(FontLayout, BestFitPicksTheLargestSizeThatFits) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    const std::string word = "HIGHSCORE";
    // Each limit is measured at the size the case expects, plus half a pixel. Size 30 then just
    // fits, while 31 should be too wide.
    const float wideFor30 = font->MeasureWidth(word, 30) + 0.5f;
    const float tallFor25 = font->Layout(word, 10000, kTall, Plain(25)).height + 0.5f;
    const float twoLinesFor20 =
        font->Layout("BEST SCORE", font->MeasureWidth("SCORE", 20) + 0.5f, kTall, Plain(20))
            .height +
        0.5f;
    struct Case {
        const char* name;
        std::string text;
        float w, h;
        int min, max, expected;
    };
    // When nothing fits, the answer is the minimum, even if a smaller size would fit: a rect made
    // for size 8 still gets 10.
    const Case cases[] = {
        {"width limits", word, wideFor30, kTall, 10, 40, 30},
        {"height limits", word, 10000, tallFor25, 10, 40, 25},
        {"wrapping to two lines", "BEST SCORE", font->MeasureWidth("SCORE", 20) + 0.5f,
         twoLinesFor20, 10, 40, 20},
        {"max caps a roomy rect", word, 10000, kTall, 10, 40, 40},
        {"narrower range", word, 10000, kTall, 12, 18, 18},
        {"nothing fits", word, 3, 3, 10, 40, 10},
        {"fits only below min", word, font->MeasureWidth(word, 8) + 0.5f, kTall, 10, 40, 10},
    };
    for (const Case& c : cases) {
        // The size 99 lies outside all the ranges, so a result of 99 would show that best fit had
        // used the fixed size by mistake.
        TextSettings s = Plain(99);
        s.bestFit = true;
        s.bestFitMin = c.min;
        s.bestFitMax = c.max;
        const TextLayout layout = font->Layout(c.text, c.w, c.h, s);
        EXPECT_EQ(layout.fontSize, c.expected) << c.name;
    }
    TextSettings fixed = Plain(33);
    EXPECT_EQ(font->Layout(word, 3, 3, fixed).fontSize, 33);
}

TEST(FontLayout, AlignmentPlacesTheTextInTheRect) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    const float w = 400, h = 300, line = font->LineHeight(40);
    // The values serve as indices into the arrays of edges and targets below, so their order must
    // match: near edge, middle, far edge.
    enum Edge { Low, Mid, High };
    struct Case {
        TextAlign align;
        Edge x, y;
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, Low, Low},    {TextAlign::UpperCenter, Mid, Low},
        {TextAlign::UpperRight, High, Low},  {TextAlign::MiddleLeft, Low, Mid},
        {TextAlign::MiddleCenter, Mid, Mid}, {TextAlign::MiddleRight, High, Mid},
        {TextAlign::LowerLeft, Low, High},   {TextAlign::LowerCenter, Mid, High},
        {TextAlign::LowerRight, High, High},
    };
    for (const Case& c : cases) {
        const TextLayout layout = font->Layout("Hi", w, h, Plain(40, c.align));
        ASSERT_EQ(layout.quads.size(), 2u);
        const Box b = Bounds(layout);
        const int id = static_cast<int>(c.align);
        // Edge by edge: the ink's left/centre/right (top/middle/bottom) against the rect's.
        const float xs[] = {b.x0, (b.x0 + b.x1) / 2, b.x1};
        // With a tolerance of 4, left-aligned ink must start between 0 and 8 pixels and
        // right-aligned ink must end between 392 and 400. The ink rarely touches the rect exactly,
        // because glyphs have side bearings.
        const float xTargets[] = {4, w / 2, w - 4};
        const float ys[] = {b.y0, (b.y0 + b.y1) / 2, b.y1};
        // The same idea vertically: upper text must begin within the first half line, lower text
        // must end within the last.
        const float yTargets[] = {line / 4, h / 2, h - line / 4};
        EXPECT_NEAR(xs[c.x], xTargets[c.x], 4) << id;
        EXPECT_NEAR(ys[c.y], yTargets[c.y], line / 4) << id;
        EXPECT_TRUE(b.x0 >= 0 && b.x1 <= w && b.y0 >= 0 && b.y1 <= h) << id;
    }
}

TEST(FontLayout, QuadsAreWholePixelsOverTheirGlyphs) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    // The fractional rect would give fractional positions if the layout did not snap them. Nine
    // characters make eight quads, since the space draws nothing.
    const TextLayout layout = font->Layout("Twirlix 7", 333.3f, 77.7f, TextSettings{});
    ASSERT_NE(layout.atlas, nullptr);
    ASSERT_EQ(layout.quads.size(), 8u);
    for (const GlyphQuad& q : layout.quads) {
        EXPECT_EQ(q.x0, std::floor(q.x0));
        EXPECT_EQ(q.y0, std::floor(q.y0));
        // A quad is exactly as large as its piece of the atlas, so glyphs are drawn one texel to
        // one pixel, without scaling.
        EXPECT_FLOAT_EQ((q.x1 - q.x0), (q.u1 - q.u0) * layout.atlas->width);
        EXPECT_FLOAT_EQ((q.y1 - q.y0), (q.v1 - q.v0) * layout.atlas->height);
        const std::vector<int> alpha = CoverageUnder(layout, q);
        // At least one nearly solid pixel shows that the quad points at a drawn glyph and not at
        // an empty part of the atlas.
        EXPECT_GT(*std::max_element(alpha.begin(), alpha.end()), 200);
    }
    ASSERT_TRUE(layout.atlas->TakePixelsBack());
    const std::uint8_t* texel = layout.atlas->Pixel(0, 0);
    // The colour channels are white even in the corner texel; the shape of a glyph is in alpha
    // alone.
    EXPECT_EQ(texel[0] + texel[1] + texel[2], 3 * 255);
}

TEST(FontLayout, InvalidUtf8IsReplacedNotFatal) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    // Covers bytes that never start a character, sequences cut short, an overlong form, a
    // surrogate, a value above U+10FFFF, stray continuation bytes and control characters. The
    // string with a zero byte is given its length, or it would end after the A.
    const std::string cases[] = {
        "\xff\xfe",
        "A\xC3",
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xC0\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\x80\x80\x80\x80",
        std::string("A\0B", 3),
        "A\xE2\x82"  // NOLINT(bugprone-suspicious-missing-comma): a cut sequence before a B
        "B",
        "\xC3\xA9\xC3",
        "\t\x01\x7f",
    };
    for (const std::string& text : cases) {
        const TextLayout layout = font->Layout(text, 1000, 100, TextSettings{});
        EXPECT_LE(layout.lineCount, 1);
        EXPECT_GE(font->MeasureWidth(text, 40), 0.0f);
    }
    // A broken sequence costs one replacement and keeps the letters after it.
    EXPECT_GT(font->MeasureWidth("A\xE2\x82"
                                 "B",
                                 40),
              font->MeasureWidth("AB", 40));
    // A, one replacement and B make the three quads. The literal is split before the B because a
    // hex escape would otherwise take it as another digit.
    EXPECT_EQ(font->Layout("A\xE2\x82"
                           "B",
                           1000, 100, TextSettings{})
                  .quads.size(),
              3u);
}

TEST(FontLayout, DegenerateInputsStaySafe) {
    auto font = UiFont();
    ASSERT_NE(font, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, h;
        int size;
        float spacing;
        bool bestFit;
    };
    // Zero, negative and NaN rects, and sizes from -7 to 100000, must still give a size and a line
    // count of at least 1. The size is also used as the best-fit minimum, so a bad lower bound is
    // tried as well.
    const Case cases[] = {
        {0, 0, 40, 1, false},    {-50, -50, 40, 1, false}, {nan, nan, 40, 1, true},
        {100, 100, 0, 1, false}, {100, 100, -7, 0, true},  {100, 100, 100000, -1, false},
    };
    for (const Case& c : cases) {
        TextSettings s;
        s.fontSize = c.size;
        s.lineSpacing = c.spacing;
        s.bestFit = c.bestFit;
        s.bestFitMin = c.size;
        const TextLayout layout = font->Layout("go go-go\ngo", c.w, c.h, s);
        EXPECT_GE(layout.fontSize, 1);
        EXPECT_GE(layout.lineCount, 1);
        EXPECT_NE(layout.atlas, nullptr);
    }
    // Empty text is the exception to the one-line minimum: no lines and no quads, though the atlas
    // is still there.
    const TextLayout empty = font->Layout("", 100, 100, TextSettings{});
    EXPECT_EQ(empty.lineCount, 0);
    EXPECT_TRUE(empty.quads.empty());
    EXPECT_NE(empty.atlas, nullptr);
}

TEST(FontAtlas, RepeatedLayoutRasterisesNothingNew) {
    auto font = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ASSERT_NE(font, nullptr);
    const TextLayout first = font->Layout("SCORE 128", 400, 100, Plain(52));
    ASSERT_NE(first.atlas, nullptr);
    // Kept as a number, because a later layout may give the same image a new id.
    const std::uint64_t id = first.atlas->id;
    const TextLayout again = font->Layout("SCORE 128", 400, 100, Plain(52));
    EXPECT_EQ(again.atlas, first.atlas);
    EXPECT_EQ(again.atlas->id, id);
    // All of these glyphs were needed by the first text, so the atlas stays unchanged and keeps
    // its id.
    const TextLayout subset = font->Layout("CORE 12", 400, 100, Plain(52));
    EXPECT_EQ(subset.atlas->id, id);
    // New glyphs change the pixels, and the renderer must see a new id.
    const TextLayout more = font->Layout("SCORE 129", 400, 100, Plain(52));
    EXPECT_NE(more.atlas->id, id);
    // Another size has an atlas of its own.
    EXPECT_NE(font->Layout("SCORE 128", 400, 100, Plain(53)).atlas, more.atlas);
}

TEST(FontAtlas, GrowingKeepsEveryGlyphIntact) {
    auto font = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ASSERT_NE(font, nullptr);
    const TextLayout before = font->Layout("Ag", 1000, 1000, Plain(120));
    std::string many;
    // The 94 printable ASCII characters and ten accented letters, each once. At size 120 they need
    // more room than the atlas made for "Ag" has.
    for (char c = '!'; c <= '~'; ++c) many += c;
    many += "\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF\u00E9\u00E8\u00C9";
    const TextLayout grown = font->Layout(many, 100000, 100000, Plain(120));
    // The earlier layout still holds the old atlas, so its quads can be read back below and
    // compared with the new one.
    ASSERT_NE(grown.atlas, before.atlas);
    EXPECT_GT(grown.atlas->width * grown.atlas->height, before.atlas->width * before.atlas->height);
    const TextLayout after = font->Layout("Ag", 1000, 1000, Plain(120));
    EXPECT_EQ(after.atlas, grown.atlas);
    ASSERT_EQ(after.quads.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Compares pixels and not texture coordinates, which may change when the atlas grows.
        EXPECT_EQ(CoverageUnder(after, after.quads[i]), CoverageUnder(before, before.quads[i]));
        EXPECT_EQ(after.quads[i].x0, before.quads[i].x0);
    }
    // No two glyphs share atlas pixels.
    for (std::size_t i = 0; i < grown.quads.size(); ++i) {
        for (std::size_t j = i + 1; j < grown.quads.size(); ++j) {
            const GlyphQuad &a = grown.quads[i], &b = grown.quads[j];
            // Two rectangles are apart if they are separated along either axis; touching edges are
            // allowed. The check relies on the text repeating no character, since a repeated one
            // could rightly use the same pixels.
            const bool apart = a.u1 <= b.u0 || b.u1 <= a.u0 || a.v1 <= b.v0 || b.v1 <= a.v0;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

}  // namespace
