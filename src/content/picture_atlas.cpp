#include "content/picture_atlas.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <numeric>
#include <string>

#include "content/raster.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace content {
namespace {

constexpr int kFormat = 1;
constexpr int kAtlasWidth = 1024;  // per unit of scale; the widest picture (Logo) fits
constexpr int kGap = 1;            // clear pixels between pictures, for anyone viewing the file
// Pixels of one atlas at scale 1, about: an atlas is read at the first use of one of its
// pictures, within a frame, so none may take long to read (a quarter megapixel is a few
// milliseconds; the start-up prepares them one a frame).
constexpr long kPagePixels = 320 * 1024;
// An index lists a page's few dozen pictures in a few hundred bytes each at most; one far larger
// was not written by the bake.
constexpr std::size_t kMaxIndexBytes = 1024 * 1024;
// What a picture file may declare (the PNG reader's own limit); a page is far smaller.
constexpr int kMaxAtlasSide = 8192;

// A picture read from an atlas reads its pixels again from it (a drawing path that holds its
// own copy lets the picture's go), or draws them by code, the same pixels, where the atlas is
// no longer what it was when first read.
class AtlasPixels final : public engine::PixelSource {
  public:
    AtlasPixels(std::string png, std::string hash, int width, int height, int x, int y, Pic pic,
                int scale)
        : png_(std::move(png)),
          hash_(std::move(hash)),
          width_(width),
          height_(height),
          x_(x),
          y_(y),
          pic_(pic),
          scale_(scale) {}

    bool Read(const engine::Image& image, std::vector<std::uint8_t>& into) const override {
        const size_t row = static_cast<size_t>(image.width) * 4;
        std::string error;
        std::shared_ptr<engine::Image> atlas = engine::ReadPngFile(png_, &error);
        if (atlas && atlas->width == width_ && atlas->height == height_ &&
            PixelHash(*atlas) == hash_) {
            into.resize(row * image.height);
            for (int r = 0; r < image.height; ++r)
                std::memcpy(&into[row * r], atlas->Pixel(x_, y_ + r), row);
            return true;
        }
        engine::Diagnostic("art: " + png_ + " changed since it was read (" +
                           (atlas ? std::string("other pixels") : error) + "); drawing " +
                           EntryOf(pic_).name + " by code");
        const Picture drawn = DrawPicture(pic_, scale_);
        if (!drawn || drawn->width != image.width || drawn->height != image.height) return false;
        into = drawn->rgba;
        return true;
    }

  private:
    std::string png_, hash_;
    int width_, height_, x_, y_;
    Pic pic_;
    int scale_;
};

// `pictures` in their order, cut into pages of about kPagePixels each: "name", "name-2", ...
void AddPages(std::vector<AtlasPage>& pages, const char* name, const std::vector<Pic>& pictures) {
    // A deque does not move its elements when it grows at the end, so the c_str() pointers held by
    // earlier pages stay valid. In a vector, a reallocation would leave them dangling.
    static std::deque<std::string> names;  // the pages keep pointers to their names
    std::vector<Pic> page;
    long pixels = 0;
    int number = 1;
    // The first page keeps the bare name and later ones get "-2", "-3" and so on; the count starts
    // over for each call.
    auto close = [&] {
        names.push_back(number == 1 ? std::string(name)
                                    : std::string(name) + "-" + std::to_string(number));
        ++number;
        pages.push_back({names.back().c_str(), page});
        page.clear();
        pixels = 0;
    };
    for (Pic pic : pictures) {
        const PictureEntry& e = EntryOf(pic);
        const long size = static_cast<long>(e.width) * e.height;
        // The limit itself still fits: five 256x256 pictures make exactly 327680 pixels and share
        // a page, and a sixth opens the next. The test for an empty page lets a picture above the
        // limit have a page of its own instead of closing an empty one.
        if (!page.empty() && pixels + size > kPagePixels) close();
        page.push_back(pic);
        pixels += size;
    }
    // The last page is usually below the limit, so the loop has not closed it. An empty list adds
    // no page.
    if (!page.empty()) close();
}

// What only the shop, the roll, the free sets, the showcase and the editor show, read when one
// of them first opens; the menu and the game need none of it.
const std::vector<Pic>& OtherScreensPictures() {
    static const std::vector<Pic> screens = {Pic::RoundedSquare,    Pic::RoundedSquareOutline,
                                             Pic::SoftShadowCircle, Pic::SoftShadowSquare,
                                             Pic::SoftGlowSquare,   Pic::BarOutline,
                                             Pic::Crystal,          Pic::IconCrystal,
                                             Pic::IconLock,         Pic::IconShare,
                                             Pic::IconGift,         Pic::IconCheck,
                                             Pic::IconDice,         Pic::IconCopy,
                                             Pic::IconFolder,       Pic::IconSave,
                                             Pic::IconClose,        Pic::IconEye};
    return screens;
}

std::vector<AtlasPage> MakePages() {
    // What the start-up screen shows comes first and alone, so the first frame reads only that.
    const std::vector<Pic> start = {Pic::Logo, Pic::Pixel};
    const std::vector<Pic>& screens = OtherScreensPictures();
    auto listed = [](const std::vector<Pic>& list, Pic pic) {
        return std::find(list.begin(), list.end(), pic) != list.end();
    };
    std::vector<Pic> play;
    for (const PictureEntry& e : Catalogue())
        if (!listed(start, e.pic) && !listed(screens, e.pic)) play.push_back(e.pic);
    std::vector<AtlasPage> pages = {{"pictures-start", start}};
    AddPages(pages, "pictures", play);
    AddPages(pages, "pictures-screens", screens);
    return pages;
}

// A picture's rectangle in its atlas, in image pixels, so already multiplied by the scale.
struct Place {
    int x = 0, y = 0, w = 0, h = 0;
};

// Shelves, tallest pictures first; the atlas is as tall as the shelves need.
std::vector<Place> Pack(const AtlasPage& page, int scale, int* height) {
    std::vector<Place> places(page.pictures.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const PictureEntry& e = EntryOf(page.pictures[i]);
        places[i].w = e.width * scale;
        places[i].h = e.height * scale;
    }
    // Only this list of indices is sorted. `places` stays in page order, which the index and the
    // reader rely on.
    std::vector<size_t> order(places.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so pictures of equal height keep their page order and the layout is the same at
    // every bake.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return places[a].h > places[b].h; });
    const int width = kAtlasWidth * scale;
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        Place& p = places[i];
        // Four 256 px wide pictures at scale 1 would start at 0, 257, 514 and 771; the fourth
        // would end at 1027, past 1024, so it opens a new shelf. The test x > 0 keeps a picture
        // wider than the atlas from opening a shelf below an empty one.
        if (x > 0 && x + p.w > width) {
            y += shelf + kGap;
            x = 0;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.w + kGap;
        // With the tallest picture first this is settled by the first one on the shelf.
        shelf = std::max(shelf, p.h);
    }
    *height = std::max(1, y + shelf);
    return places;
}

}  // namespace

bool OnlyOnOtherScreens(Pic pic) {
    const std::vector<Pic>& screens = OtherScreensPictures();
    return std::find(screens.begin(), screens.end(), pic) != screens.end();
}

std::span<const AtlasPage> AtlasPages() {
    static const std::vector<AtlasPage> pages = MakePages();
    return pages;
}

std::string AtlasFileStem(const AtlasPage& page, int scale) {
    return std::string(page.name) + "@" + std::to_string(scale) + "x";
}

std::string PixelHash(const engine::Image& image) {
    // Eight bytes a step keeps a megapixel's hash well under a millisecond.
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::uint64_t word) {
        h ^= word;
        h *= 0x100000001b3ull;
    };
    // The size goes in first, so the same bytes arranged as another width and height give another
    // hash.
    mix(static_cast<std::uint64_t>(image.width));
    mix(static_cast<std::uint64_t>(image.height));
    const std::uint8_t* p = image.rgba.data();
    const size_t n = image.rgba.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        mix(word);
    }
    // Bytes that do not fill a word are mixed one at a time: a 3x1 image has 12 bytes, hence one
    // word and four single steps.
    for (; i < n; ++i) mix(p[i]);
    // Sixteen digits and the terminator. The zero padding keeps the text at a fixed length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

BakedAtlas BakeAtlas(const AtlasPage& page, int scale) {
    int height = 0;
    const std::vector<Place> places = Pack(page, scale, &height);
    BakedAtlas out;
    out.image = engine::Image(kAtlasWidth * scale, height);
    for (size_t i = 0; i < places.size(); ++i) {
        const PictureEntry& e = EntryOf(page.pictures[i]);
        // The canvas takes the catalogue size and applies the scale itself, so the drawing code
        // works in the same coordinates at either scale.
        Canvas canvas(e.width, e.height, scale);
        e.draw(canvas);
        const engine::Image drawn = canvas.ToImage();
        const Place& p = places[i];
        for (int row = 0; row < p.h; ++row)
            std::memcpy(out.image.Pixel(p.x, p.y + row), drawn.Pixel(0, row),
                        static_cast<size_t>(p.w) * 4);
    }
    engine::JsonWriter w;
    w.BeginObject();
    w.Key("format");
    w.Int(kFormat);
    w.Key("scale");
    w.Int(scale);
    w.Key("width");
    w.Int(out.image.width);
    w.Key("height");
    w.Int(out.image.height);
    // The hash covers the finished atlas, so it has to come after all pictures are copied in.
    w.Key("pixels");
    w.String(PixelHash(out.image));
    w.Key("pictures");
    w.BeginArray();
    // Entries follow the page's order, not the order of placement, because ReadAtlas compares them
    // by position.
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        w.BeginObject();
        w.Key("name");
        w.String(EntryOf(page.pictures[i]).name);
        w.Key("x");
        w.Int(p.x);
        w.Key("y");
        w.Int(p.y);
        w.Key("w");
        w.Int(p.w);
        w.Key("h");
        w.Int(p.h);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out.index = w.Text() + "\n";
    return out;
}

std::optional<std::vector<Picture>> ReadAtlas(const std::string& folder, const AtlasPage& page,
                                              int scale, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const std::string stem = folder + "/" + AtlasFileStem(page, scale);
    const engine::StoredFile file = engine::ReadStoredFile(stem + ".json", kMaxIndexBytes);
    if (file.state == engine::StoredFile::State::Missing) return fail("no index " + stem + ".json");
    if (file.state != engine::StoredFile::State::Read)
        return fail("cannot read the index " + stem + ".json: " + file.problem);
    const std::optional<nlohmann::json> index = engine::ParseJson(file.text);
    if (!index || !index->is_object()) return fail(stem + ".json is not an atlas index");
    auto number = [&](const nlohmann::json& j, const char* key, int* out) {
        return j.contains(key) && engine::ReadInt(j.at(key), *out);
    };
    int format = 0, indexScale = 0, width = 0, height = 0;
    if (!number(*index, "format", &format) || format != kFormat ||
        !number(*index, "scale", &indexScale) || indexScale != scale ||
        !number(*index, "width", &width) || !number(*index, "height", &height) ||
        !index->contains("pixels") || !index->at("pixels").is_string() ||
        !index->contains("pictures") || !index->at("pictures").is_array())
        return fail(stem + ".json is not an atlas index of this game at " + std::to_string(scale) +
                    "x");
    // Places are checked against width - w and height - h, which only a positive size keeps
    // from overflowing.
    if (width < 1 || height < 1 || width > kMaxAtlasSide || height > kMaxAtlasSide)
        return fail(stem + ".json gives the atlas " + std::to_string(width) + "x" +
                    std::to_string(height) + " pixels, not 1 to " + std::to_string(kMaxAtlasSide) +
                    " a side");
    const nlohmann::json& list = index->at("pictures");
    if (list.size() != page.pictures.size())
        return fail(stem + ".json lists " + std::to_string(list.size()) + " pictures, not " +
                    std::to_string(page.pictures.size()));
    std::vector<Place> places(page.pictures.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const nlohmann::json& item = list[i];
        const PictureEntry& e = EntryOf(page.pictures[i]);
        Place& p = places[i];
        if (!item.is_object() || !item.contains("name") || item.at("name") != e.name ||
            !number(item, "x", &p.x) || !number(item, "y", &p.y) || !number(item, "w", &p.w) ||
            !number(item, "h", &p.h))
            return fail(stem + ".json does not list " + e.name + " where this game expects it");
        if (p.w != e.width * scale || p.h != e.height * scale || p.x < 0 || p.y < 0 ||
            p.x > width - p.w || p.y > height - p.h)
            return fail(stem + ".json places " + e.name + " outside the atlas or at another size");
    }
    std::string error;
    // At the index's size or not at all: a picture file declaring more is refused from its header.
    std::shared_ptr<engine::Image> atlas =
        engine::ReadPngFile(stem + ".png", width, height, &error);
    if (!atlas) return fail(error);
    if (atlas->width != width || atlas->height != height)
        return fail(stem + ".png is not the size its index gives");
    if (PixelHash(*atlas) != index->at("pixels").get<std::string>())
        return fail(stem + ".png does not hold the pixels its index was made with");
    std::vector<Picture> pictures;
    pictures.reserve(places.size());
    const std::string hash = index->at("pixels").get<std::string>();
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        auto picture = std::make_shared<engine::Image>(p.w, p.h);
        for (int row = 0; row < p.h; ++row)
            std::memcpy(picture->Pixel(0, row), atlas->Pixel(p.x, p.y + row),
                        static_cast<size_t>(p.w) * 4);
        picture->source = std::make_shared<AtlasPixels>(stem + ".png", hash, width, height, p.x,
                                                        p.y, page.pictures[i], scale);
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

}  // namespace content
