#pragma once
// A headless game with every scene registered, for the shop, roll, free-sets and showcase tests:
// progress set up through the game state, screens opened by number or name, buttons found by
// name.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "game/twirlix_game.h"
#include "model/rod_paint_set.h"
#include "platform/ui.h"
#include "support/headless_test.h"

namespace testing_support {

/// Sets whose paint file text is exactly `bytes` long (at least one set's worth): greys of 0.5,
/// with as many components written a character longer (0.25) as the last bytes take.
PaintSetList SetsFillingAFileOf(std::size_t bytes);

class PaintScreensTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    /// Registers the scenes on the current engine (again after EnableDrawing).
    void RegisterAll();

    /// Loads a scene at once, with what a caller would hand it, and runs its first frame.
    void Open(int scene, std::any request = {});
    /// Steps frames until `done` holds; false after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000);
    /// The named object's button or text, searched among hidden objects too; nullptr if none.
    engine::Button* FindButton(const std::string& name) const;
    engine::Text* FindText(const std::string& name) const;
    /// Clicks the named button from code and runs a frame.
    void Click(const std::string& name);

    /// A set told apart by its rod colour.
    static std::shared_ptr<RodPaintSet> Marked(float shade,
                                               PaintSetRarity rarity = PaintSetRarity::rare);
    /// A progress store as LoadData leaves it, with these lists.
    static void OwnSets(PaintSetList presets, PaintSetList rolled);
};

}  // namespace testing_support
