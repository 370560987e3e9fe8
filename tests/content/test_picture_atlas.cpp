#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/art.h"
#include "content/picture_atlas.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "support/case_names.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using content::AtlasPage;
using content::Pic;

// The page that holds Logo and Pixel, which the tests below use as the one read first and the one
// to damage.
const AtlasPage& StartPage() {
    return content::AtlasPages().front();
}

// The sizes count too, because a 2x8 and a 4x4 picture have equally many bytes. The id is left
// out, as a baked picture and its drawing are separate images.
bool SamePixels(const engine::Image& a, const engine::Image& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

// The atlases the build baked hold exactly what the picture code draws now, at every scale, so
// a change to a drawing that is not baked again fails here.
TEST(PictureAtlas, BakedAtlasesHoldWhatTheCodeDraws) {
    for (int scale = 1; scale <= content::kMaxPictureScale; ++scale) {
        for (const AtlasPage& page : content::AtlasPages()) {
            SCOPED_TRACE(content::AtlasFileStem(page, scale));
            std::string why;
            // The pictures come back in the order of page.pictures, which is what lets the loop
            // below pair them by index; on failure the reason lands in why.
            auto read = content::ReadAtlas(TWIRLIX_BAKED_PICTURES, page, scale, &why);
            ASSERT_TRUE(read) << why;
            ASSERT_EQ(read->size(), page.pictures.size());
            for (size_t i = 0; i < page.pictures.size(); ++i) {
                const content::Picture drawn = content::DrawPicture(page.pictures[i], scale);
                EXPECT_TRUE(SamePixels(*(*read)[i], *drawn))
                    << content::EntryOf(page.pictures[i]).name << " differs from its drawing";
            }
        }
    }
}

TEST(PictureAtlas, EveryPictureIsOnExactlyOnePage) {
    // Counts by the numeric value of Pic, so those values must stay within the catalogue's size. A
    // picture on no page ends at 0, one on two pages at 2.
    std::vector<int> seen(content::Catalogue().size(), 0);
    for (const AtlasPage& page : content::AtlasPages())
        for (Pic pic : page.pictures) ++seen[static_cast<size_t>(pic)];
    for (const content::PictureEntry& e : content::Catalogue())
        EXPECT_EQ(seen[static_cast<size_t>(e.pic)], 1) << e.name;
}

// Drawn twice as large, a picture keeps its shape: halved again, it is close to the plain one.
TEST(PictureAtlas, DoubleScaleDrawsTheSamePictureWithFinerEdges) {
    for (Pic pic : {Pic::Circle, Pic::Logo, Pic::TileTightCorner, Pic::SoftShadowSquare}) {
        const content::PictureEntry& e = content::EntryOf(pic);
        SCOPED_TRACE(e.name);
        const content::Picture one = content::DrawPicture(pic, 1);
        const content::Picture two = content::DrawPicture(pic, 2);
        ASSERT_EQ(two->width, e.width * 2);
        ASSERT_EQ(two->height, e.height * 2);
        long long off = 0;
        for (int y = 0; y < e.height; ++y) {
            for (int x = 0; x < e.width; ++x) {
                int sum = 0;
                // k walks the 2x2 block that one plain pixel becomes: for x = 5, y = 3 it reads
                // (10, 6), (11, 6), (10, 7) and (11, 7). Their mean alpha is then compared with
                // the plain pixel.
                for (int k = 0; k < 4; ++k) sum += two->Pixel(2 * x + k % 2, 2 * y + k / 2)[3];
                off += std::abs(sum / 4 - one->Pixel(x, y)[3]);
            }
        }
        // Edges move by under a pixel; the average alpha error stays a fraction of a step.
        EXPECT_LT(static_cast<double>(off) / (e.width * e.height), 2.0);
    }
}

// Gives each test its own copy of the baked 1x atlases, so one can break files without touching
// the build's output or another test.
class BakedPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "twirlix-pictures-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
        // pattern holds the real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The build's own atlases, which the test above holds to the code.
        for (const AtlasPage& page : content::AtlasPages()) {
            for (const char* extension : {".png", ".json"}) {
                const std::string name = content::AtlasFileStem(page, 1) + extension;
                fs::copy_file(fs::path(TWIRLIX_BAKED_PICTURES) / name, fs::path(folder_) / name);
            }
        }
    }
    void TearDown() override {
        // The choice of folder outlives the test, so it is changed before the files go; otherwise
        // later tests would look for pictures in a deleted folder.
        content::UsePictures("", 1);
        std::error_code ec;
        // The error_code form does not throw, so a leftover file cannot fail the test here.
        fs::remove_all(folder_, ec);
    }
    // The path without its extension; the damage cases add .png for the picture or .json for the
    // index.
    std::string Stem() const { return folder_ + "/" + content::AtlasFileStem(StartPage(), 1); }
    std::string folder_;
};

const content::AtlasPage& PageOf(Pic pic) {
    for (const content::AtlasPage& page : content::AtlasPages())
        if (std::find(page.pictures.begin(), page.pictures.end(), pic) != page.pictures.end())
            return page;
    // Records the failure but still returns a page, since a reference has to refer to something.
    ADD_FAILURE() << "no atlas holds the picture";
    return content::AtlasPages().front();
}

TEST_F(BakedPictures, SoundAtlasesAreReadInsteadOfDrawn) {
    // Set up before UsePictures, so that a complaint made while choosing the folder would be
    // caught as well.
    testing_support::LogCapture log;
    content::UsePictures(folder_, 1);
    const content::Picture logo = content::Art(Pic::Logo);
    // DrawPicture makes a fresh drawing outside the held pictures, which is why the count of drawn
    // ones can still be 0 at the end.
    EXPECT_TRUE(SamePixels(*logo, *content::DrawPicture(Pic::Logo)));
    EXPECT_EQ(content::HeldPictures().baked, 2) << "the start-up page alone is read first";
    content::Art(Pic::Circle);
    EXPECT_EQ(content::HeldPictures().baked,
              static_cast<int>(2 + PageOf(Pic::Circle).pictures.size()))
        << "a picture's own atlas alone is read at its first use";
    // Touches the rest of the catalogue, so every page gets read and the baked count must reach
    // the full number.
    for (const content::PictureEntry& e : content::Catalogue()) content::Art(e.pic);
    EXPECT_EQ(content::HeldPictures().baked, static_cast<int>(content::Catalogue().size()));
    EXPECT_EQ(content::HeldPictures().drawn, 0);
    EXPECT_TRUE(log.diagnostics.empty());
}

// One way to spoil the start page: apply changes the files at the given stem, and reason must then
// appear in the logged line.
struct Damage {
    const char* name;
    std::function<void(const std::string& stem)> apply;
    const char* reason;  ///< words of the diagnostic line
};

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk when the
    // function returns. Binary mode keeps PNG bytes unchanged.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const std::string& path) {
    return engine::ReadWholeFile(path).value_or("");
}

void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = ReadText(path);
    const size_t at = text.find(from);
    // Without this a changed index format would leave the file whole and the case would test
    // nothing. Only the first match is replaced.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteText(path, text);
}

// Read ahead on a thread of their own, the atlases give the same pictures as read where they are
// first used, each atlas once; letting the reading go part way leaves nothing behind.
TEST_F(BakedPictures, AtlasesReadAheadGiveTheSamePictures) {
    testing_support::LogCapture log;
    content::UsePictures(folder_, 1);
    std::vector<content::Picture> inFrame;
    for (const content::PictureEntry& e : content::Catalogue())
        inFrame.push_back(content::Art(e.pic));

    content::UsePictures(folder_, 1);
    content::ReadAtlasesAhead(1);  // the start-up screen's, as at start
    content::ReadAtlasesAhead();   // the others, each once
    content::ReadAtlasesAhead();
    for (size_t i = 0; i < content::Catalogue().size(); ++i) {
        const content::Picture ahead = content::Art(content::Catalogue()[i].pic);
        ASSERT_TRUE(ahead);
        EXPECT_TRUE(SamePixels(*ahead, *inFrame[i])) << content::Catalogue()[i].name;
        EXPECT_TRUE(content::PictureReady(content::Catalogue()[i].pic));
    }
    EXPECT_EQ(content::HeldPictures().baked, static_cast<int>(content::Catalogue().size()));
    EXPECT_EQ(content::HeldPictures().drawn, 0);
    EXPECT_TRUE(log.diagnostics.empty());

    // Let go at once, while the first atlases are being read: the next folder is the one used.
    content::UsePictures(folder_, 1);
    content::ReadAtlasesAhead();
    content::UsePictures("", 1);
    EXPECT_TRUE(content::PictureReady(Pic::Logo));
    content::Art(Pic::Pixel);
    EXPECT_EQ(content::HeldPictures().drawn, 1);
    EXPECT_EQ(content::HeldPictures().baked, 0);
}

TEST_F(BakedPictures, ADamagedAtlasReadAheadIsOneLineAndDrawnPictures) {
    const std::string png = ReadText(Stem() + ".png");
    WriteText(Stem() + ".png", png.substr(0, png.size() / 2));
    testing_support::LogCapture log;
    content::UsePictures(folder_, 1);
    content::ReadAtlasesAhead();
    const content::Picture logo = content::Art(Pic::Logo);
    ASSERT_TRUE(logo);
    EXPECT_TRUE(SamePixels(*logo, *content::DrawPicture(Pic::Logo)));
    content::Art(Pic::Pixel);
    content::Art(Pic::Circle);
    ASSERT_EQ(log.diagnostics.size(), 1u);
    EXPECT_NE(log.diagnostics[0].find("could not be decoded"), std::string::npos)
        << log.diagnostics[0];
    EXPECT_EQ(content::HeldPictures().drawn, 2);
    EXPECT_EQ(content::HeldPictures().baked, static_cast<int>(PageOf(Pic::Circle).pictures.size()));
}

// The PNG's header chunk says these dimensions, its checksum mended, the pixels left as they are.
void DeclareSize(const std::string& path, std::uint32_t width, std::uint32_t height) {
    std::string png = ReadText(path);
    ASSERT_GT(png.size(), 33u);
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    std::uint32_t crc = 0xffffffffu;
    for (size_t at = 12; at < 29; ++at) {
        crc ^= static_cast<unsigned char>(png[at]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    crc ^= 0xffffffffu;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    WriteText(path, png);
}

class DamagedAtlas : public BakedPictures, public ::testing::WithParamInterface<Damage> {};

// Whatever is wrong with an atlas, its pictures are drawn by code, the same pixels as ever,
// after one line that says which atlas and why; the other atlas is still read.
TEST_P(DamagedAtlas, FallsBackToDrawingWithOneLine) {
    // The damage comes before UsePictures, so no sound copy can have been loaded yet.
    GetParam().apply(Stem());
    testing_support::LogCapture log;
    content::UsePictures(folder_, 1);
    const content::Picture logo = content::Art(Pic::Logo);
    ASSERT_TRUE(logo);
    EXPECT_TRUE(SamePixels(*logo, *content::DrawPicture(Pic::Logo)));
    // Pixel shares the damaged page with Logo and must not log a second line; Circle is on another
    // page, which still loads.
    content::Art(Pic::Pixel);
    content::Art(Pic::Circle);
    ASSERT_EQ(log.diagnostics.size(), 1u);
    EXPECT_NE(log.diagnostics[0].find(GetParam().reason), std::string::npos) << log.diagnostics[0];
    EXPECT_NE(log.diagnostics[0].find("drawing its pictures instead"), std::string::npos);
    // Logo and Pixel, the two asked for from the damaged page; Circle brought in its whole page as
    // baked.
    EXPECT_EQ(content::HeldPictures().drawn, 2);
    EXPECT_EQ(content::HeldPictures().baked, static_cast<int>(PageOf(Pic::Circle).pictures.size()));
}

// A picture read from an atlas can give its pixels again, so that drawing can let them go: from
// the atlas as it was read, or, where the atlas changed or went since, drawn by code (the same
// pixels) after one line that says so.
TEST_F(BakedPictures, APictureReadFromItsAtlasGivesTheSamePixelsAgain) {
    struct Case {
        const char* name;
        std::function<void(const std::string& stem)> change;
        const char* reason;  ///< words of the one line; null: no line
    };
    const std::string otherPage =
        folder_ + "/" + content::AtlasFileStem(content::AtlasPages()[1], 1) + ".png";
    const Case cases[] = {
        {"as it was", [](const std::string&) {}, nullptr},
        {"replaced by another atlas",
         [&](const std::string& stem) { WriteText(stem + ".png", ReadText(otherPage)); },
         "changed since it was read"},
        {"gone", [](const std::string& stem) { fs::remove(stem + ".png"); },
         "changed since it was read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto read = content::ReadAtlas(folder_, StartPage(), 1, &why);
        ASSERT_TRUE(read) << why;
        const std::string png = ReadText(Stem() + ".png");
        c.change(Stem());
        testing_support::LogCapture log;
        for (size_t i = 0; i < read->size(); ++i) {
            const engine::Image& picture = *(*read)[i];
            ASSERT_TRUE(picture.source) << "a baked picture cannot be read again";
            std::vector<std::uint8_t> again;
            ASSERT_TRUE(picture.source->Read(picture, again));
            EXPECT_EQ(again, content::DrawPicture(StartPage().pictures[i])->rgba);
        }
        if (c.reason) {
            ASSERT_EQ(log.diagnostics.size(), read->size());
            EXPECT_NE(log.diagnostics[0].find(c.reason), std::string::npos) << log.diagnostics[0];
        } else {
            EXPECT_TRUE(log.diagnostics.empty());
        }
        WriteText(Stem() + ".png", png);
    }
}

// The build lists the atlases it bakes, installs and packs for the browser by name; a picture
// added to the catalogue can open a new page, which the list must then name too, or an install
// and the browser's package would go without it.
TEST(AtlasPages, TheBuildNamesEveryPageTheCatalogueIsCutInto) {
    std::vector<std::string> built;
    std::string list = TWIRLIX_PICTURE_PAGE_LIST;
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(',', at), list.size());
        built.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> cut;
    for (const content::AtlasPage& page : content::AtlasPages()) cut.emplace_back(page.name);
    std::sort(built.begin(), built.end());
    std::sort(cut.begin(), cut.end());
    EXPECT_EQ(built, cut) << "TWIRLIX_PICTURE_PAGES in CMakeLists.txt";
}

TEST_F(BakedPictures, NoFolderOfAtlasesIsOneLineForAll) {
    testing_support::LogCapture log;
    // This folder is never created. Asking for the entire catalogue shows that the line is not
    // repeated for each page or picture.
    content::UsePictures(folder_ + "/nowhere", 1);
    for (const content::PictureEntry& e : content::Catalogue()) content::Art(e.pic);
    ASSERT_EQ(log.diagnostics.size(), 1u);
    EXPECT_NE(log.diagnostics[0].find("no baked atlases"), std::string::npos);
    EXPECT_EQ(content::HeldPictures().baked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAtlas,
    ::testing::Values(
        Damage{"missing picture", [](const std::string& s) { fs::remove(s + ".png"); },
               "cannot read"},
        Damage{"missing index", [](const std::string& s) { fs::remove(s + ".json"); }, "no index"},
        Damage{"torn picture",
               [](const std::string& s) {
                   const std::string png = ReadText(s + ".png");
                   WriteText(s + ".png", png.substr(0, png.size() / 2));
               },
               "could not be decoded"},
        Damage{"picture painted over",
               [](const std::string& s) {
                   auto image = engine::ReadPngFile(s + ".png");
                   ASSERT_TRUE(image);
                   image->Pixel(10, 10)[0] ^= 0x40;
                   ASSERT_TRUE(engine::WritePngFile(s + ".png", *image));
               },
               "does not hold the pixels"},
        Damage{"index not json", [](const std::string& s) { WriteText(s + ".json", "{\"for"); },
               "is not an atlas index"},
        Damage{
            "index of another scale",
            [](const std::string& s) { ReplaceInFile(s + ".json", "\"scale\":1", "\"scale\":2"); },
            "at 1x"},
        Damage{"index names another picture",
               [](const std::string& s) { ReplaceInFile(s + ".json", "\"Logo\"", "\"Lugo\""); },
               "does not list Logo"},
        Damage{"index gives another size",
               [](const std::string& s) { ReplaceInFile(s + ".json", "\"w\":900", "\"w\":901"); },
               "at another size"},
        Damage{"index places it outside",
               [](const std::string& s) { ReplaceInFile(s + ".json", "\"x\":901", "\"x\":1021"); },
               "outside the atlas"},
        // The bounds of a place are worked out from these; at the int limits they would
        // overflow instead of refusing the index.
        Damage{"index gives the smallest width",
               [](const std::string& s) {
                   ReplaceInFile(s + ".json", "\"width\":1024", "\"width\":-2147483648");
               },
               "gives the atlas -2147483648x360 pixels"},
        Damage{"index gives the smallest height",
               [](const std::string& s) {
                   ReplaceInFile(s + ".json", "\"height\":360", "\"height\":-2147483648");
               },
               "gives the atlas 1024x-2147483648 pixels"},
        Damage{"index gives no width",
               [](const std::string& s) {
                   ReplaceInFile(s + ".json", "\"width\":1024", "\"width\":0");
               },
               "gives the atlas 0x360 pixels"},
        // A small file can declare a picture that would take half a gigabyte to decode: it is
        // held to its index's size from its header alone.
        Damage{"picture declares a huge size",
               [](const std::string& s) { DeclareSize(s + ".png", 8192, 8192); },
               "declares 8192x8192 pixels, not 1024x360"},
        Damage{"picture declares a slightly larger size",
               [](const std::string& s) { DeclareSize(s + ".png", 1024, 361); },
               "declares 1024x361 pixels, not 1024x360"},
        Damage{"picture larger than its pixels can take",
               [](const std::string& s) {
                   WriteText(s + ".png", ReadText(s + ".png") + std::string(3 << 20, '\0'));
               },
               "more than its picture can take"},
        Damage{"index larger than an index can be",
               [](const std::string& s) {
                   WriteText(s + ".json", ReadText(s + ".json") + std::string(1 << 20, ' '));
               },
               "larger than 1048576 bytes"},
        Damage{"index of a huge atlas",
               [](const std::string& s) {
                   ReplaceInFile(s + ".json", "\"width\":1024", "\"width\":8193");
               },
               "gives the atlas 8193x360 pixels, not 1 to 8192 a side"}),
    [](const auto& test) { return testing_support::CaseName(test.param.name); });

}  // namespace
