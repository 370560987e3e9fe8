#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/backend/stb/truetype_font.h"
#include "platform/log.h"

#ifndef UI_FONT_PATH
#define UI_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace engine {
namespace {

// Sizes past this make single glyphs so large that an atlas holds only a handful of them.
constexpr int kMaxFontSize = 512;
constexpr int kMaxAtlasSide = 4096;
// A size's atlas starts this small and doubles as its glyphs need, so a big score number of
// ten digits does not hold a megapixel of blank space.
constexpr int kFirstAtlasSide = 64;
// Sizes kept at once: about what one screen shows (a run passes through some twenty sizes in two
// minutes, most of them large and brief). A text that eases its scale passes through many
// ladder sizes; past this many, the one not laid out or drawn for the longest is let go (its
// texts keep their own images), unless it was in use a moment ago: letting go of a size still
// on screen would lay its texts out again every frame.
constexpr std::size_t kMaxSizeAtlases = 8;
constexpr std::uint64_t kRecentUses = 512;  // a few frames of every text on screen
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNoBreakSpace = 0xA0;
// Widths are compared with a little slack so a rect sized from MeasureWidth holds its text.
constexpr float kFitSlack = 0.01f;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

int ClampSize(int size) {
    return std::clamp(size, 1, kMaxFontSize);
}

// Invalid sequences become U+FFFD and decoding resumes at the first byte that broke the
// sequence, so one bad byte never swallows the valid text after it.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Sequence length, payload bits of the lead byte, and the smallest code point that
        // needs this length (anything below is an overlong encoding).
        std::size_t len = 0;
        char32_t cp = 0, smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            len = 2;
            cp = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            len = 3;
            cp = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            len = 4;
            cp = lead & 0x07;
            smallest = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < len && i + k < s.size(); ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k < len) {
            out.push_back(kReplacement);
            i += k;
            continue;
        }
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Tabs read as spaces, every line-ending convention as "\n", and other control characters
// (which have no glyphs worth drawing) are dropped.
std::vector<char32_t> Normalise(std::vector<char32_t> in) {
    std::vector<char32_t> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c == '\r') {
            if (i + 1 < in.size() && in[i + 1] == '\n') continue;
            c = '\n';
        }
        if (c == 0x2028 || c == 0x2029) c = '\n';
        if (c == '\t') c = ' ';
        if ((c < 0x20 && c != '\n') || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

bool BreaksAfter(char32_t c) {
    return c == '-' || c == 0x2010;
}

struct Slot {
    int x = 0, y = 0, w = 0, h = 0, left = 0, top = 0;
    bool placed = false;
    // Until the glyph is in an atlas; a re-pack then copies it from the old image, so it is
    // never rasterised twice nor held twice.
    std::vector<std::uint8_t> coverage;
};

struct Shelf {
    int y = 0, h = 0, x = 0;
};

// The glyphs' coverage, one byte a texel: what a size's atlas is, and what its white RGBA pixels
// are made from again. The drawing path lets those pixels go once it holds its own copy, so a
// glyph is held as coverage and as that copy, not also as four bytes of white and alpha.
struct Coverage final : PixelSource {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;

    bool Read(const Image& image, std::vector<std::uint8_t>& into) const override {
        if (image.width != width || image.height != height) return false;
        into.assign(alpha.size() * 4, 255);
        for (std::size_t i = 0; i < alpha.size(); ++i) into[i * 4 + 3] = alpha[i];
        return true;
    }
    bool Cheap() const override { return true; }
};

struct SizeAtlas {
    float scale = 0;
    std::shared_ptr<Image> image;
    std::shared_ptr<Coverage> coverage;  // the image's source
    std::vector<Shelf> shelves;
    std::unordered_map<int, Slot> slots;  // by glyph index, blank glyphs included
    bool warnedFull = false;
    std::uint64_t lastUse = 0;
};

// A clear atlas of w x h with its coverage, which the image's pixels are read from again.
std::shared_ptr<Image> BlankAtlas(int w, int h, std::shared_ptr<Coverage>& coverage) {
    coverage = std::make_shared<Coverage>();
    coverage->width = w;
    coverage->height = h;
    coverage->alpha.assign(static_cast<std::size_t>(w) * h, 0);
    auto image = std::make_shared<Image>(w, h);
    // White everywhere, so filtering at glyph edges blends towards white, not black.
    coverage->Read(*image, image->rgba);
    image->source = coverage;
    return image;
}

// Into the coverage, and into the pixels while the image holds them.
void Blit(Image& image, Coverage& coverage, const Slot& s) {
    const bool held = !image.PixelsLetGo();
    for (int row = 0; row < s.h; ++row) {
        for (int col = 0; col < s.w; ++col) {
            const std::uint8_t a = s.coverage[static_cast<std::size_t>(row) * s.w + col];
            coverage.alpha[static_cast<std::size_t>(s.y + row) * coverage.width + s.x + col] = a;
            if (held) image.Pixel(s.x + col, s.y + row)[3] = a;
        }
    }
}

// Shelf packing with a one-pixel transparent gap around every glyph so filtering never picks
// up a neighbour.
bool Pack(std::vector<Shelf>& shelves, int atlasW, int atlasH, Slot& s) {
    const int w = s.w + 1, h = s.h + 1;
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves) {
        if (shelf.h >= h && shelf.x + w <= atlasW && (!best || shelf.h < best->h)) best = &shelf;
    }
    if (!best) {
        const int y = shelves.empty() ? 1 : shelves.back().y + shelves.back().h;
        if (y + h > atlasH || 1 + w > atlasW) return false;
        shelves.push_back({y, h, 1});
        best = &shelves.back();
    }
    s.x = best->x;
    s.y = best->y;
    best->x += w;
    return true;
}

bool TallerFirst(const Slot* a, const Slot* b) {
    if (a->h != b->h) return a->h > b->h;
    return a->w > b->w;
}

// Characters of a text with their glyphs and pen positions in font units, which do not depend
// on the size, so best fit can try every size without measuring again.
struct Run {
    std::vector<char32_t> cps;
    std::vector<int> glyph;
    std::vector<int> advance;
    std::vector<std::int64_t> pen;  // origin of each character from the start of the text

    std::int64_t Width(std::size_t begin, std::size_t end) const {
        return end > begin ? pen[end - 1] + advance[end - 1] - pen[begin] : 0;
    }
};

struct Line {
    std::size_t begin = 0, end = 0;
    std::int64_t width = 0;  // font units
};

class Wrapper {
  public:
    Wrapper(const Run& run, float scale, float maxWidth, bool wrap, std::vector<Line>& lines)
        : r_(run), scale_(scale), maxWidth_(maxWidth), wrap_(wrap), lines_(lines) {}

    // Returns whether every line fits the width without splitting a word.
    bool operator()() {
        lines_.clear();
        const std::size_t n = r_.cps.size();
        if (n == 0) return true;
        std::size_t start = 0;
        for (;;) {
            std::size_t end = start;
            while (end < n && r_.cps[end] != '\n') ++end;
            Paragraph(start, end);
            if (end == n) break;
            start = end + 1;
        }
        return fits_;
    }

  private:
    bool Over(std::size_t begin, std::size_t end) const {
        return static_cast<float>(r_.Width(begin, end)) * scale_ > maxWidth_ + kFitSlack;
    }

    void Emit(std::size_t begin, std::size_t end) {
        while (end > begin && r_.cps[end - 1] == ' ') --end;
        lines_.push_back({begin, end, r_.Width(begin, end)});
        if (Over(begin, end)) fits_ = false;
    }

    // A word joined to the next by a no-break space was glued on purpose, so it overflows the
    // rect whole rather than being split between characters.
    bool Glued(std::size_t start, std::size_t end) const {
        for (std::size_t j = start; j < end; ++j) {
            const char32_t c = r_.cps[j];
            if (c == kNoBreakSpace) return true;
            if (c == ' ' || BreaksAfter(c)) return false;
        }
        return false;
    }

    void Paragraph(std::size_t begin, std::size_t end) {
        if (!wrap_) {
            Emit(begin, end);
            return;
        }
        std::size_t start = begin;
        std::size_t breakEnd = kNone, breakNext = 0;
        for (std::size_t i = start; i < end; ++i) {
            const char32_t c = r_.cps[i];
            if (c == ' ') {
                std::size_t visibleEnd = i;
                while (visibleEnd > start && r_.cps[visibleEnd - 1] == ' ') --visibleEnd;
                if (visibleEnd > start) {
                    breakEnd = visibleEnd;
                    breakNext = i + 1;
                }
                continue;
            }
            if (Over(start, i + 1)) {
                if (breakEnd != kNone) {
                    Emit(start, breakEnd);
                    start = breakNext;
                    while (start < end && r_.cps[start] == ' ') ++start;
                    breakEnd = kNone;
                    i = start - 1;
                    continue;
                }
                if (i > start && !Glued(start, end)) {
                    Emit(start, i);
                    fits_ = false;
                    start = i;
                    i = start - 1;
                    continue;
                }
                fits_ = false;
            }
            if (BreaksAfter(c)) breakEnd = breakNext = i + 1;
        }
        // Spaces left over after the last wrap do not make a line of their own.
        if (start < end || start == begin) Emit(start, end);
    }

    const Run& r_;
    float scale_, maxWidth_;
    bool wrap_;
    std::vector<Line>& lines_;
    bool fits_ = true;
};

}  // namespace

struct Font::Impl {
    std::unique_ptr<TrueTypeFace> face;
    TrueTypeFace::VMetrics vertical;
    std::string path;

    std::mutex mutex;
    struct Metric {
        int glyph = 0, advance = 0;
    };
    std::unordered_map<char32_t, Metric> metrics;
    std::unordered_map<std::uint64_t, int> kerning;
    std::unordered_map<int, SizeAtlas> atlases;
    std::uint64_t uses = 0;

    const Metric& MetricOf(char32_t c) {
        auto it = metrics.find(c);
        if (it != metrics.end()) return it->second;
        int glyph = face->GlyphIndex(c);
        // A face without its own no-break space still has to show one.
        if (glyph == 0 && c == kNoBreakSpace) glyph = face->GlyphIndex(' ');
        return metrics.emplace(c, Metric{glyph, face->Advance(glyph)}).first->second;
    }

    int KernOf(char32_t a, char32_t b) {
        const std::uint64_t key = (std::uint64_t{a} << 32) | b;
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        return kerning.emplace(key, face->Kern(a, b)).first->second;
    }

    Run Shape(std::string_view utf8) {
        Run r;
        r.cps = Normalise(DecodeUtf8(utf8));
        const std::size_t n = r.cps.size();
        r.glyph.resize(n);
        r.advance.resize(n);
        r.pen.resize(n);
        std::int64_t pen = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t c = r.cps[i];
            if (c == '\n') {
                r.glyph[i] = -1;
                r.advance[i] = 0;
            } else {
                const Metric& m = MetricOf(c);
                r.glyph[i] = m.glyph;
                r.advance[i] = m.advance;
            }
            r.pen[i] = pen;
            pen += r.advance[i];
            if (i + 1 < n && c != '\n' && r.cps[i + 1] != '\n') pen += KernOf(c, r.cps[i + 1]);
        }
        return r;
    }

    float Scale(int size) const { return face->ScaleForEm(static_cast<float>(size)); }

    float LineHeight(float scale, float spacing) const {
        return static_cast<float>(vertical.ascent - vertical.descent + vertical.lineGap) * scale *
               spacing;
    }

    float BlockHeight(std::size_t lines, float scale, float spacing) const {
        if (lines == 0) return 0;
        return static_cast<float>(lines - 1) * LineHeight(scale, spacing) +
               static_cast<float>(vertical.ascent - vertical.descent) * scale;
    }

    SizeAtlas& AtlasFor(int size) {
        auto it = atlases.find(size);
        if (it == atlases.end()) {
            if (atlases.size() >= kMaxSizeAtlases) {
                auto oldest = std::min_element(atlases.begin(), atlases.end(),
                                               [](const auto& a, const auto& b) {
                                                   return a.second.lastUse < b.second.lastUse;
                                               });
                if (oldest->second.lastUse + kRecentUses < uses) atlases.erase(oldest);
            }
            SizeAtlas atlas;
            atlas.scale = Scale(size);
            atlas.image = BlankAtlas(kFirstAtlasSide, kFirstAtlasSide, atlas.coverage);
            it = atlases.emplace(size, std::move(atlas)).first;
        }
        it->second.lastUse = ++uses;
        return it->second;
    }

    // Rasterises the glyphs the atlas lacks and places them: in the free space when they fit
    // (same image, touched), otherwise by re-packing everything into a larger fresh image so
    // layouts that still hold the old image keep valid coordinates.
    void Ensure(SizeAtlas& atlas, const Run& run, const std::vector<Line>& lines) {
        std::vector<Slot*> fresh;
        for (const Line& line : lines) {
            for (std::size_t i = line.begin; i < line.end; ++i) {
                const int glyph = run.glyph[i];
                if (glyph < 0 || atlas.slots.count(glyph)) continue;
                TrueTypeFace::Bitmap b = face->Rasterize(glyph, atlas.scale);
                Slot& s = atlas.slots[glyph];
                s.w = b.width;
                s.h = b.height;
                s.left = b.left;
                s.top = b.top;
                s.coverage = std::move(b.coverage);
                if (s.w > 0) fresh.push_back(&s);
            }
        }
        if (fresh.empty()) return;
        std::sort(fresh.begin(), fresh.end(), TallerFirst);
        Image& image = *atlas.image;
        std::vector<Shelf> shelves = atlas.shelves;
        bool fitted = true;
        for (Slot* s : fresh) fitted = fitted && Pack(shelves, image.width, image.height, *s);
        if (fitted) {
            atlas.shelves = std::move(shelves);
            for (Slot* s : fresh) {
                s->placed = true;
                Blit(image, *atlas.coverage, *s);
                s->coverage = {};
            }
            image.Touch();
            return;
        }
        Repack(atlas);
    }

    // Packs every glyph of the size into a fresh image just large enough for them and an
    // eighth more, so a few new glyphs still fit in place.
    void Repack(SizeAtlas& atlas) {
        std::vector<Slot*> all;
        std::size_t area = 0;
        int widest = 1;
        for (auto& [glyph, slot] : atlas.slots) {
            if (slot.w <= 0) continue;
            all.push_back(&slot);
            area += static_cast<std::size_t>(slot.w + 1) * static_cast<std::size_t>(slot.h + 1);
            widest = std::max(widest, slot.w + 2);
        }
        std::sort(all.begin(), all.end(), TallerFirst);
        struct Was {
            int x, y;
        };
        std::vector<Was> was;
        was.reserve(all.size());
        for (const Slot* s : all) was.push_back({s->x, s->y});
        auto roundUp = [](double v) {
            return std::min(kMaxAtlasSide, (static_cast<int>(std::ceil(v)) + 15) / 16 * 16);
        };
        int w = roundUp(std::max<double>(widest, std::sqrt(static_cast<double>(area) * 1.125)));
        int h = roundUp(static_cast<double>(area) * 1.125 / w);
        std::vector<Shelf> shelves;
        for (;;) {
            shelves.clear();
            bool fitted = true;
            for (Slot* s : all) {
                s->placed = Pack(shelves, w, h, *s);
                fitted = fitted && s->placed;
            }
            if (fitted) break;
            if (w >= kMaxAtlasSide && h >= kMaxAtlasSide) {
                if (!atlas.warnedFull) {
                    Diagnostic("font: glyph atlas full for " + path +
                               ", some characters not shown");
                    atlas.warnedFull = true;
                }
                break;
            }
            // Shelves waste the ends of their rows: a little taller each time until all fit.
            if (h < kMaxAtlasSide)
                h = roundUp(h * 1.125 + 16);
            else
                w = roundUp(w * 1.125 + 16);
        }
        const Coverage& old = *atlas.coverage;
        auto oldAt = [&old](int x, int y) {
            return old.alpha[static_cast<std::size_t>(y) * old.width + x];
        };
        std::shared_ptr<Coverage> coverage;
        auto image = BlankAtlas(w, h, coverage);
        for (size_t i = 0; i < all.size(); ++i) {
            Slot& s = *all[i];
            if (s.coverage.empty()) {
                // In the old image: copied from there, or kept aside when it no longer fits.
                if (s.placed) {
                    for (int row = 0; row < s.h; ++row)
                        for (int col = 0; col < s.w; ++col)
                            image->Pixel(s.x + col, s.y + row)[3] =
                                coverage
                                    ->alpha[static_cast<std::size_t>(s.y + row) * w + s.x + col] =
                                    oldAt(was[i].x + col, was[i].y + row);
                } else {
                    s.coverage.resize(static_cast<std::size_t>(s.w) * s.h);
                    for (int row = 0; row < s.h; ++row)
                        for (int col = 0; col < s.w; ++col)
                            s.coverage[static_cast<std::size_t>(row) * s.w + col] =
                                oldAt(was[i].x + col, was[i].y + row);
                }
            } else if (s.placed) {
                Blit(*image, *coverage, s);
                s.coverage = {};
            }
        }
        atlas.image = std::move(image);
        atlas.coverage = std::move(coverage);
        atlas.shelves = std::move(shelves);
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& ttfPath) {
    std::ifstream in(ttfPath, std::ios::binary);
    if (!in) {
        Diagnostic("font: cannot open " + ttfPath);
        return nullptr;
    }
    // Read at its size: the face keeps these bytes for the life of the program.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    std::string why;
    auto face = TrueTypeFace::Parse(std::move(bytes), &why);
    if (!face) {
        Diagnostic("font: " + ttfPath + " is not a usable font (" + why + ")");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->vertical = face->Vertical();
    impl->face = std::move(face);
    impl->path = ttfPath;
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

bool Font::Current(const TextLayout& layout) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->atlases.find(layout.fontSize);
    if (it == impl_->atlases.end() || it->second.image != layout.atlas) return false;
    it->second.lastUse = ++impl_->uses;
    return true;
}

std::size_t Font::AtlasBytes() const {
    std::lock_guard lock(impl_->mutex);
    std::size_t bytes = 0;
    for (const auto& [size, atlas] : impl_->atlases)
        bytes += atlas.image->rgba.size() + atlas.coverage->alpha.size();
    return bytes;
}

std::shared_ptr<Font> Font::Default() {
    static const std::shared_ptr<Font> font = Load(UI_FONT_PATH);
    return font;
}

float Font::LineHeight(int fontSize) const {
    return impl_->LineHeight(impl_->Scale(ClampSize(fontSize)), 1.0f);
}

float Font::MeasureWidth(std::string_view utf8, int fontSize) const {
    std::lock_guard lock(impl_->mutex);
    const Run run = impl_->Shape(utf8);
    std::vector<Line> lines;
    Wrapper(run, 0, 0, false, lines)();
    std::int64_t widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    return static_cast<float>(widest) * impl_->Scale(ClampSize(fontSize));
}

TextLayout Font::Layout(std::string_view utf8, float rectW, float rectH,
                        const TextSettings& settings) const {
    std::lock_guard lock(impl_->mutex);
    Impl& m = *impl_;
    const Run run = m.Shape(utf8);
    const float spacing = settings.lineSpacing;
    std::vector<Line> lines;

    int size = ClampSize(settings.fontSize);
    if (settings.bestFit) {
        const int lo = ClampSize(settings.bestFitMin);
        const int hi = std::max(lo, ClampSize(settings.bestFitMax));
        size = lo;
        for (int candidate = hi; candidate > lo; --candidate) {
            const float scale = m.Scale(candidate);
            const bool wide = Wrapper(run, scale, rectW, settings.wrap, lines)();
            if (wide && m.BlockHeight(lines.size(), scale, spacing) <= rectH + kFitSlack) {
                size = candidate;
                break;
            }
        }
    }
    const float scale = m.Scale(size);
    Wrapper(run, scale, rectW, settings.wrap, lines)();
    if (!settings.overflowVertical) {
        std::size_t keep = lines.size();
        while (keep > 1 && m.BlockHeight(keep, scale, spacing) > rectH + kFitSlack) --keep;
        lines.resize(keep);
    }

    SizeAtlas& atlas = m.AtlasFor(size);
    m.Ensure(atlas, run, lines);

    TextLayout out;
    out.fontSize = size;
    out.atlas = atlas.image;
    out.lineCount = static_cast<int>(lines.size());
    out.height = m.BlockHeight(lines.size(), scale, spacing);
    for (const Line& line : lines)
        out.width = std::max(out.width, static_cast<float>(line.width) * scale);

    const int column = static_cast<int>(settings.align) % 3;  // 0 left, 1 center, 2 right
    const int row = static_cast<int>(settings.align) / 3;     // 0 upper, 1 middle, 2 lower
    const float top = row == 0 ? 0.0f : (rectH - out.height) * (row == 1 ? 0.5f : 1.0f);
    const float lineHeight = m.LineHeight(scale, spacing);
    const float atlasW = static_cast<float>(atlas.image->width);
    const float atlasH = static_cast<float>(atlas.image->height);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        const float lineW = static_cast<float>(line.width) * scale;
        const float left = column == 0 ? 0.0f : (rectW - lineW) * (column == 1 ? 0.5f : 1.0f);
        const float baseline = std::floor(top + static_cast<float>(m.vertical.ascent) * scale +
                                          static_cast<float>(k) * lineHeight + 0.5f);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (run.glyph[i] < 0) continue;
            const Slot& s = atlas.slots[run.glyph[i]];
            if (!s.placed) continue;
            const float penX = left + static_cast<float>(run.pen[i] - run.pen[line.begin]) * scale;
            const float x0 = std::floor(penX + 0.5f) + static_cast<float>(s.left);
            const float y0 = baseline + static_cast<float>(s.top);
            out.quads.push_back({x0, y0, x0 + static_cast<float>(s.w), y0 + static_cast<float>(s.h),
                                 static_cast<float>(s.x) / atlasW, static_cast<float>(s.y) / atlasH,
                                 static_cast<float>(s.x + s.w) / atlasW,
                                 static_cast<float>(s.y + s.h) / atlasH});
        }
    }
    return out;
}

}  // namespace engine
