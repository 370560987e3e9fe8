#pragma once
// Fonts for UI text: a TrueType face, its glyphs rasterised into one atlas image per pixel size,
// and the layout of UTF-8 text inside a rectangle (alignment, wrapping, best-fit sizing).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace engine {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextSettings {
    int fontSize = 40;  ///< px em size when not best-fitting
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;          ///< off: lines break only at "\n" and may run past the rect
    float lineSpacing = 1.0f;  ///< multiplies the font's line height
    bool bestFit = false;      ///< picks the largest size in [bestFitMin, bestFitMax] that fits
    int bestFitMin = 10;       ///< px
    int bestFitMax = 40;       ///< px
    bool overflowVertical = false;  ///< off: lines below the rect are dropped (the first stays)
    bool operator==(const TextSettings&) const = default;
};

/// One glyph to draw: pixels relative to the rect's top-left corner, y down, snapped to whole
/// pixels; uv in 0..1 of the layout's atlas.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayout {
    int fontSize = 0;  ///< px em size used (the size best fit chose)
    std::vector<GlyphQuad> quads;
    /// White RGBA image whose alpha is glyph coverage, so a tint colours the text.
    std::shared_ptr<const Image> atlas;
    float width = 0;    ///< px, widest laid-out line
    float height = 0;   ///< px, top of the first line to the bottom of the last
    int lineCount = 0;  ///< lines laid out, empty ones included
};

class Font {
  public:
    /// Reads a TTF/OTF file; nullptr and one diagnostic line if it is missing or unusable.
    static std::shared_ptr<Font> Load(const std::string& ttfPath);
    /// The UI font (UI_FONT_PATH, set by the build), loaded on first use; nullptr if it cannot
    /// be read.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Lays out UTF-8 text in a rect of rectW x rectH px. Glyphs new to the size's atlas are
    /// rasterised once; later layouts of them reuse the cached atlas.
    TextLayout Layout(std::string_view utf8, float rectW, float rectH,
                      const TextSettings& settings) const;
    /// Width in px of the text on one line at `fontSize` px (widest line if it holds "\n").
    float MeasureWidth(std::string_view utf8, int fontSize) const;
    /// Distance in px between baselines at `fontSize` px and line spacing 1.
    float LineHeight(int fontSize) const;
    /// Whether `layout` still draws from its size's atlas. A size's atlas moves to a larger
    /// image when it runs out of room, and a size not used for long is let go; a layout made
    /// before either keeps its old image alive and should be laid out again.
    bool Current(const TextLayout& layout) const;
    /// Bytes of the glyph atlases the font holds now.
    std::size_t AtlasBytes() const;

  private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
