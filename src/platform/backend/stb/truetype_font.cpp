/*
 * Turns a font file held in memory into a face that answers metric, glyph and bitmap queries
 * through stb_truetype. Parse is the way in: CheckDirectory walks the table directory, the bytes
 * move into an Impl, and stb_truetype sets up its info at the offset found. The const queries then
 * read that shared info and the bytes behind it. Metrics come back in font units, while Rasterize
 * works in pixels and takes a scale such as ScaleForEm gives.
 */
#include "platform/backend/stb/truetype_font.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

// The buffer must stay unchanged once stbtt_InitFont has run, because a reallocation would leave
// info pointing at freed memory.
struct TrueTypeFace::Impl {
    std::vector<std::uint8_t> bytes;  // stbtt_fontinfo points into this buffer
    stbtt_fontinfo info{};
};

namespace {

// Big-endian readers over an untrusted buffer; callers check the bounds first.
std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
           (std::uint32_t{d[at + 2]} << 8) | std::uint32_t{d[at + 3]};
}
std::uint16_t U16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}
// Packs four characters with the first in the top byte, the order U32 reads, so tags compare as
// plain integers: "true" becomes 0x74727565. The array of five includes the terminating null.
constexpr std::uint32_t Tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

struct Table {
    std::size_t offset = 0, length = 0;
    bool present = false;
};

// stb_truetype does no range checking, so everything it will index directly from the directory
// (glyph locations, metrics, the character map) is checked against the buffer size here. Returns
// the face's offset in the file, or -1 with *why set.
long CheckDirectory(const std::vector<std::uint8_t>& d, std::string* why) {
    auto fail = [&](const char* reason) {
        *why = reason;
        return -1L;
    };
    if (d.size() < 12) return fail("file too short");
    std::size_t base = 0;
    if (U32(d, 0) == Tag("ttcf")) {
        if (d.size() < 16 || U32(d, 8) == 0) return fail("empty font collection");
        // Takes the first face of the collection. Table offsets count from the start of the file,
        // so base is added only when reading the directory itself.
        base = U32(d, 12);
        if (base + 12 > d.size()) return fail("collection entry out of range");
    }
    const std::uint32_t version = U32(d, base);
    if (version != 0x00010000u && version != Tag("true") && version != Tag("OTTO") &&
        version != Tag("typ1")) {
        return fail("not a TrueType or OpenType file");
    }
    const std::size_t numTables = U16(d, base + 4);
    // The header takes 12 bytes and each record 16, so ten tables at base 0 need 172 bytes.
    if (base + 12 + 16 * numTables > d.size()) return fail("table directory truncated");

    Table cmap, head, hhea, hmtx, maxp, loca, glyf, cff;
    for (std::size_t i = 0; i < numTables; ++i) {
        const std::size_t rec = base + 12 + 16 * i;
        const std::uint32_t tag = U32(d, rec);
        const std::size_t off = U32(d, rec + 8), len = U32(d, rec + 12);
        // Testing off first keeps the subtraction from going below zero, and off + len, which
        // could wrap in a 32-bit size_t, is never formed.
        if (off > d.size() || len > d.size() - off) return fail("table extends past end of file");
        const Table t{off, len, true};
        if (tag == Tag("cmap")) cmap = t;
        if (tag == Tag("head")) head = t;
        if (tag == Tag("hhea")) hhea = t;
        if (tag == Tag("hmtx")) hmtx = t;
        if (tag == Tag("maxp")) maxp = t;
        if (tag == Tag("loca")) loca = t;
        if (tag == Tag("glyf")) glyf = t;
        if (tag == Tag("CFF ")) cff = t;
    }
    if (!cmap.present || !head.present || !hhea.present || !hmtx.present || !maxp.present)
        return fail("required table missing");
    // These minimums cover the fixed fields read below, the furthest being the location format at
    // bytes 50 and 51 of head.
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6 || cmap.length < 4)
        return fail("required table too short");
    // The em scale divides by this value, so zero would give ScaleForEm no finite result.
    if (U16(d, head.offset + 18) == 0) return fail("zero units per em");

    const std::size_t numGlyphs = U16(d, maxp.offset + 4);
    const std::size_t numHMetrics = U16(d, hhea.offset + 34);
    if (numHMetrics == 0) return fail("no horizontal metrics");
    // Full metrics take 4 bytes, and glyphs beyond them store only a 2-byte bearing. With 100
    // glyphs and 80 metrics that is 320 + 40 = 360 bytes.
    std::size_t hmtxNeed = 4 * numHMetrics;
    if (numGlyphs > numHMetrics) hmtxNeed += 2 * (numGlyphs - numHMetrics);
    if (hmtx.length < hmtxNeed) return fail("horizontal metrics truncated");

    if (glyf.present || loca.present) {
        if (!glyf.present || !loca.present) return fail("glyph outlines incomplete");
        const int locFormat = static_cast<std::int16_t>(U16(d, head.offset + 50));
        if (locFormat != 0 && locFormat != 1) return fail("bad glyph location format");
        const std::size_t entry = locFormat == 0 ? 2 : 4;
        // There is one more location than there are glyphs, because a glyph ends where the next
        // begins. Ten glyphs in the short format need 22 bytes.
        if (loca.length < (numGlyphs + 1) * entry) return fail("glyph locations truncated");
        std::size_t previous = 0;
        for (std::size_t g = 0; g <= numGlyphs; ++g) {
            const std::size_t at = loca.offset + g * entry;
            // The short format stores half the offset, so a stored 150 means byte 300. Equal
            // neighbours are allowed and mark a glyph without an outline.
            const std::size_t pos = entry == 2 ? std::size_t{U16(d, at)} * 2 : U32(d, at);
            if (pos < previous || pos > glyf.length) return fail("glyph outside outline table");
            previous = pos;
        }
    } else if (!cff.present) {
        return fail("no glyph outlines");
    }

    const std::size_t numMaps = U16(d, cmap.offset + 2);
    if (4 + 8 * numMaps > cmap.length) return fail("character map truncated");
    for (std::size_t i = 0; i < numMaps; ++i) {
        const std::size_t sub = U32(d, cmap.offset + 4 + 8 * i + 4);
        // Eight bytes are enough to read the format and either form of length below.
        if (sub > cmap.length || cmap.length - sub < 8) return fail("character map out of range");
        const std::size_t at = cmap.offset + sub;
        const std::uint16_t format = U16(d, at);
        std::size_t length = 0;
        // These formats keep a 16-bit length at byte 2, while 12 and 13 keep a 32-bit one at byte
        // 4.
        if (format == 0 || format == 2 || format == 4 || format == 6) length = U16(d, at + 2);
        if (format == 12 || format == 13) length = U32(d, at + 4);
        if (length > cmap.length - sub) return fail("character map entry truncated");
    }
    return static_cast<long>(base);
}

}  // namespace

TrueTypeFace::TrueTypeFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
TrueTypeFace::~TrueTypeFace() = default;

std::unique_ptr<TrueTypeFace> TrueTypeFace::Parse(std::vector<std::uint8_t> bytes,
                                                  std::string* why) {
    std::string reason;
    const long offset = CheckDirectory(bytes, &reason);
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    // The short circuit keeps stb_truetype away from bytes CheckDirectory refused. The pointer is
    // taken after the move, from the buffer that will live as long as info.
    if (offset >= 0 && !stbtt_InitFont(&impl->info, impl->bytes.data(), static_cast<int>(offset)))
        reason = "no usable character map";
    // Both checks report failure through reason, so an empty one means success, and *why is then
    // left untouched.
    if (!reason.empty()) {
        if (why) *why = reason;
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<TrueTypeFace>(new TrueTypeFace(std::move(impl)));
}

float TrueTypeFace::ScaleForEm(float emPixels) const {
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, emPixels);
}

TrueTypeFace::VMetrics TrueTypeFace::Vertical() const {
    VMetrics m;
    stbtt_GetFontVMetrics(&impl_->info, &m.ascent, &m.descent, &m.lineGap);
    return m;
}

int TrueTypeFace::GlyphIndex(char32_t codePoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codePoint));
}

int TrueTypeFace::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return advance;
}

int TrueTypeFace::Kern(char32_t left, char32_t right) const {
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                         static_cast<int>(right));
}

TrueTypeFace::Bitmap TrueTypeFace::Rasterize(int glyph, float scale) const {
    Bitmap b;
    // Writing the test as !(scale > 0) also catches NaN, which every comparison rejects. The early
    // returns give a bitmap of zero size with no coverage.
    if (!(scale > 0) || !std::isfinite(scale) || stbtt_IsGlyphEmpty(&impl_->info, glyph)) return b;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is in whole pixels around the pen, with x1 and y1 exclusive. A box from (1, -12) to
    // (9, 0) gives width 8, height 12, left 1, top -12 and 96 coverage bytes.
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return b;
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.left = x0;
    b.top = y0;
    b.coverage.assign(static_cast<std::size_t>(b.width) * b.height, 0);
    // The third size argument is the row stride, equal to the width because rows are packed
    // without gaps. Glyph and scale must match those given for the box, or the shape would not fit
    // the buffer.
    stbtt_MakeGlyphBitmap(&impl_->info, b.coverage.data(), b.width, b.height, b.width, scale, scale,
                          glyph);
    return b;
}

}  // namespace engine
