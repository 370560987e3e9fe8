#pragma once
// A TrueType/OpenType face read by stb_truetype. The rasteriser trusts its input, so the file's
// table directory is checked here first and a torn or foreign file is refused instead of read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/engine_only.h"

namespace engine {

class TrueTypeFace {
  public:
    /// Vertical metrics in font units; descent is negative (below the baseline).
    struct VMetrics {
        int ascent = 0, descent = 0, lineGap = 0;
    };
    /// An 8-bit coverage bitmap; left/top place its top-left corner relative to the pen on the
    /// baseline, in pixels, y down.
    struct Bitmap {
        int width = 0, height = 0, left = 0, top = 0;
        std::vector<std::uint8_t> coverage;  ///< width * height bytes, rows top to bottom
    };

    /// Parses the first face of a font file held in memory; nullptr with *why set if unusable.
    static std::unique_ptr<TrueTypeFace> Parse(std::vector<std::uint8_t> bytes, std::string* why);
    ~TrueTypeFace();
    TrueTypeFace(const TrueTypeFace&) = delete;
    TrueTypeFace& operator=(const TrueTypeFace&) = delete;

    /// Pixels per font unit for an em of `emPixels` pixels.
    float ScaleForEm(float emPixels) const;
    VMetrics Vertical() const;
    /// Glyph index of a code point; 0 (the "missing" glyph) when the face lacks it.
    int GlyphIndex(char32_t codePoint) const;
    /// Horizontal advance of a glyph, font units.
    int Advance(int glyph) const;
    /// Kerning adjustment between two consecutive code points, font units.
    int Kern(char32_t left, char32_t right) const;
    /// Rasterises a glyph at `scale` pixels per font unit (empty bitmap for blank glyphs).
    Bitmap Rasterize(int glyph, float scale) const;

  private:
    struct Impl;
    explicit TrueTypeFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
