// The whole shop path as a player clicks it, in the real binary: from a data folder with 200
// crystals the script of examples/buy-a-roll.txt opens the shop, buys a roll, selects the winner
// and goes back to the menu. The stored files are then read with a JSON parser, and a second
// roll the same day costs more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/rod_paint_set.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

using nlohmann::json;

class ShopFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testing_support::MakeTempFolder();
        data = folder + "/data";
        FreshData();
    }
    void TearDown() override { testing_support::RemoveFolder(folder); }

    /// Runs the game headless on the data folder with an input script; the exit status.
    int Play(const std::string& script, int frames, const std::string& seed = "--seed 5") {
        const std::string command = "cd " + folder + " && " + TWIRLIX_BINARY +
                                    " --headless --size 540x960 --fixed-delta 0.0166667 " + seed +
                                    " --frames " + std::to_string(frames) + " --data-dir " + data +
                                    " --input " + script + " >out.txt 2>err.txt";
        return std::system(command.c_str());
    }
    /// Puts the data folder back as a new player with 200 crystals has it.
    void FreshData() {
        std::filesystem::remove_all(data);
        ASSERT_TRUE(engine::CreateFolder(data));
        ASSERT_TRUE(engine::WriteFileAtomic(
            data + "/preferences.json",
            R"({"version":1,"ints":{"crystals":200},"floats":{},"strings":{}})"));
    }
    json ReadJson(const std::string& name) {
        const auto text = engine::ReadWholeFile(data + "/" + name);
        EXPECT_TRUE(text) << name;
        return json::parse(text.value_or("null"));
    }

    std::string folder, data;
};

TEST_F(ShopFlowTest, BuyingARollThroughTheScreensStoresTheSetAndMakesItCurrent) {
    const std::string script = std::string(TWIRLIX_SOURCE_DIR) + "/examples/buy-a-roll.txt";
    ASSERT_EQ(Play(script, 1140), 0) << engine::ReadWholeFile(folder + "/err.txt").value_or("");

    const json prefs = ReadJson("preferences.json");
    EXPECT_EQ(prefs["ints"]["crystals"], 160);
    EXPECT_EQ(prefs["ints"]["rollstoday"], 1);
    EXPECT_EQ(prefs["ints"]["currentpaintset"], -1);
    const json rolled = ReadJson("RandomPaints");
    ASSERT_EQ(rolled["sets"].size(), 1u) << "the placeholder is gone";
    const json& won = rolled["sets"][0];
    ASSERT_EQ(won["colors"].size(), 11u);
    const bool grey = won["colors"][3]["r"] == 0.3 && won["colors"][3]["g"] == 0.3;
    EXPECT_FALSE(grey);

    for (const char* shot : {"roll-0-menu.png", "roll-1-shop.png", "roll-2-spinning.png",
                             "roll-3-winner.png", "roll-4-shop.png", "roll-5-menu.png"}) {
        const auto picture = engine::ReadPngFile(folder + "/" + shot);
        ASSERT_TRUE(picture) << shot;
        EXPECT_EQ(picture->width, 540) << shot;
    }
    // The menu afterwards shows the rod in the won colours: the ball's body colour is on screen.
    const auto menu = engine::ReadPngFile(folder + "/roll-5-menu.png");
    const int r = static_cast<int>(std::lround(won["colors"][3]["r"].get<double>() * 255));
    const int g = static_cast<int>(std::lround(won["colors"][3]["g"].get<double>() * 255));
    const int b = static_cast<int>(std::lround(won["colors"][3]["b"].get<double>() * 255));
    int matching = 0;
    for (int y = 0; y < menu->height; ++y)
        for (int x = 0; x < menu->width; ++x) {
            const auto* p = menu->Pixel(x, y);
            matching +=
                std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
        }
    EXPECT_GT(matching, 100);

    // A second roll the same day: 50 crystals. The shop, the roll and back, from the shop.
    const std::string again = folder + "/again.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(again, "30 tap 382 147\n70 tap 205 660\n"));
    const std::string command = "cd " + folder + " && " + TWIRLIX_BINARY +
                                " --headless --size 540x960 --fixed-delta 0.0166667 --scene 3"
                                " --frames 700 --data-dir " +
                                data + " --input " + again + " >out2.txt 2>err2.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const json after = ReadJson("preferences.json");
    EXPECT_EQ(after["ints"]["crystals"], 110);
    EXPECT_EQ(after["ints"]["rollstoday"], 2);
    EXPECT_EQ(ReadJson("RandomPaints")["sets"].size(), 2u);
}

// Each launch draws from a seed of its own, so the first roll of one launch is not the first
// roll of every launch; a seed given on the command line plays the same roll again.
TEST_F(ShopFlowTest, TheFirstRollOfALaunchWinsANewSetUnlessTheSeedIsGiven) {
    struct Case {
        const char* name;
        const char* seed;
        bool sameSet;
    };
    const Case cases[] = {
        {"two launches on the system's entropy", "", false},
        {"two launches with --seed 11", "--seed 11", true},
    };
    const std::string script = std::string(TWIRLIX_SOURCE_DIR) + "/examples/buy-a-roll.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<json> won;
        for (int launch = 0; launch < 2; ++launch) {
            FreshData();
            ASSERT_EQ(Play(script, 1140, c.seed), 0)
                << engine::ReadWholeFile(folder + "/err.txt").value_or("");
            const json rolled = ReadJson("RandomPaints");
            ASSERT_EQ(rolled["sets"].size(), 1u);
            won.push_back(rolled["sets"][0]);
        }
        EXPECT_EQ(won[0] == won[1], c.sameSet) << won[0].dump() << "\n" << won[1].dump();
    }
}

TEST_F(ShopFlowTest, AMistypedScriptStopsTheGameWithTheLineThatIsWrong) {
    const std::string script = folder + "/bad.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(script, "10 tap 1 2\n20 tapp 3 4\n"));
    EXPECT_EQ(Play(script, 10), 2 << 8);
    EXPECT_EQ(
        engine::ReadWholeFile(folder + "/err.txt").value_or(""),
        "twirlix: " + script + ", line 2: unknown event \"tapp\" (tap, drag, key or screenshot)\n");
}

}  // namespace
