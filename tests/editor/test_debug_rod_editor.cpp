// The designers' paint-set editor: what it loads, what quitting writes (and what it never
// loses when writing fails), the list edits, and the surface driven by pointer presses, drags
// and typed values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/debug_rod_editor.h"
#include "editor/editor_screen.h"
#include "editor/rod_editor_panel.h"
#include "game/designer_sets.h"
#include "game/twirlix_game.h"
#include "platform/app_control.h"
#include "platform/camera.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/save_writer.h"
#include "scenes/scenes.h"
#include "shop/paint_screens.h"
#include "support/log_capture.h"
#include "support/sim_disk.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

namespace fs = std::filesystem;

// Tests write a designer file first, then open the editor scene, change the list through the
// editor's methods or the pointer, and compare what lands on disk with the sets they started from.
// Sets are recognised by the shade of one slot, so an order can be checked as a row of numbers.
// The file helpers go through the game's own path and JSON reader, which means a test reads the
// file as the game would. A second fixture further down adds a drawn window and turns layout
// points into pixels, so the same editor can be worked by presses, drags and typing at two window
// shapes.
class DebugRodEditorTest : public testing_support::PaintScreensTest {
  protected:
    // A failed ASSERT returns from this helper alone; the calling test runs on. It also has to
    // stay a void function, because ASSERT cannot be used in one that returns a value.
    static void WriteDesignerFile(const std::string& text) {
        ASSERT_TRUE(CreateFolder(AppDataFolder() + "/Data"));
        ASSERT_TRUE(WriteFileAtomic(designer_sets::FilePath(), text));
    }
    // A missing file and an empty one both read as "", so a test that cares about the difference
    // has to look at the folder.
    static std::string DesignerText() {
        return ReadWholeFile(designer_sets::FilePath()).value_or("");
    }
    // Text that does not parse gives an empty list instead of a null, so check the size before
    // indexing the result.
    static PaintSetList Stored() {
        auto data = TwirlixGame::RodPaintsData::FromJson(DesignerText());
        return data ? data->sets : PaintSetList{};
    }
    // Write the designer file before calling this: the editor holds the loaded sets as soon as the
    // scene is open. The reference points into the scene and is good only while that scene lives.
    DebugRodEditor& OpenEditor() {
        Open(kEditorScene);
        return *world().FindFirst<DebugRodEditor>();
    }
    /// Five sets told apart by their rod colour, the last one custom.
    static PaintSetList FiveSets() {
        // The shades are 0.2 apart, so each stays distinct after Shades() rounds to tenths.
        return {Marked(0.1f, PaintSetRarity::common), Marked(0.3f, PaintSetRarity::uncommon),
                Marked(0.5f, PaintSetRarity::rare), Marked(0.7f, PaintSetRarity::legendary),
                Marked(0.9f, PaintSetRarity::custom)};
    }
    /// The rod shade of each set, the marker of Marked().
    static std::vector<float> Shades(const PaintSetList& sets) {
        std::vector<float> out;
        // Rounding makes exact vector comparison possible: 0.3 becomes round(3.0) / 10, the same
        // float as the literal 0.3f, even if the shade came back from the file slightly off.
        for (const auto& s : sets) out.push_back(std::round(s->Rod_Main().r * 10) / 10);
        return out;
    }
};

TEST_F(DebugRodEditorTest, QuittingWithoutAFileLeavesExactlyOneDefaultSet) {
    OpenEditor();
    // The quit notification does the saving here; the test never calls Save itself.
    world().NotifyAppQuitting();
    const PaintSetList stored = Stored();
    // This has to be an ASSERT, as the next lines index the first set.
    ASSERT_EQ(stored.size(), 1u) << DesignerText();
    EXPECT_TRUE(SameSet(stored[0], std::make_shared<RodPaintSet>()));
    EXPECT_EQ(stored[0]->Rarity(), PaintSetRarity::common);
}

TEST_F(DebugRodEditorTest, QuittingWithoutEditsKeepsTheSameSetsInOrderCustomKept) {
    const std::string text = TwirlixGame::RodPaintsData(FiveSets()).ToJson();
    WriteDesignerFile(text);
    // Equal text cannot show whether a file was rewritten. The inode changes when a new file is
    // renamed over the old one, and the modification time changes when it is written in place, so
    // the pair catches either way.
    const auto identity = [] {
        struct stat st {};
        // EXPECT and not ASSERT, because the lambda returns a value.
        EXPECT_EQ(::stat(designer_sets::FilePath().c_str(), &st), 0);
        return std::pair{st.st_ino, st.st_mtim.tv_nsec};
    };
    const auto before = identity();
    DebugRodEditor& editor = OpenEditor();
    EXPECT_EQ(editor.Count(), 5);
    Step(10);
    world().NotifyAppQuitting();
    // The comparison is of the whole text, so a change in number formatting or field order between
    // loading and saving would fail here too.
    EXPECT_EQ(DesignerText(), text);
    EXPECT_EQ(identity(), before) << "the same text is not written again";
    EXPECT_EQ(Stored()[4]->Rarity(), PaintSetRarity::custom);
    // The editor's own card for a custom set reads CUSTOM in white.
    Object* card = world().Find("Card4");
    // Cards are named from zero, so Card4 shows the fifth set, the custom one.
    ASSERT_NE(card, nullptr);
    Text* label = card->FindDescendant("Rarity")->Get<Text>();
    EXPECT_EQ(label->text, "CUSTOM");
    EXPECT_EQ(label->color, Color::White());

    // An edit is written.
    editor.MoveSet(4, -4);
    std::string report;
    EXPECT_TRUE(editor.Save(&report)) << report;
    // The counterpart of the check above: it shows that the identity does change on a real save,
    // so its staying equal earlier meant something.
    EXPECT_NE(identity(), before);
    EXPECT_EQ(Shades(Stored()), (std::vector<float>{0.9f, 0.1f, 0.3f, 0.5f, 0.7f}));
}

TEST_F(DebugRodEditorTest, ListEditsAddCopyRemoveMoveAndCycleTheRarity) {
    WriteDesignerFile(TwirlixGame::RodPaintsData(FiveSets()).ToJson());
    DebugRodEditor& editor = OpenEditor();
    // MoveSet returns the index where the set ends up, which is 4 - 1 = 3 here.
    EXPECT_EQ(editor.MoveSet(4, -1), 3);
    EXPECT_EQ(Shades(editor.presetPaints.sets), (std::vector<float>{0.1f, 0.3f, 0.5f, 0.9f, 0.7f}));
    EXPECT_EQ(editor.MoveSet(0, -3), 0) << "stops at the front";
    // The 0.9 set is at index 3; moving it by 9 is cut to the last index, 4, which restores the
    // original order.
    EXPECT_EQ(editor.MoveSet(3, 9), 4) << "stops at the back";
    // The copy goes right behind its source, so the shades are now 0.1, 0.3, 0.3, 0.5, 0.7, 0.9.
    EXPECT_EQ(editor.CopySet(1), 2);
    // These are shared pointers. If the copy shared its record, the colour edit below would change
    // both sets.
    EXPECT_NE(editor.presetPaints.sets[1], editor.presetPaints.sets[2]) << "a new record";
    // Slot 5 is the one Rod_Main() reads, so the copy at index 2 shows up in Shades() as 0.2 while
    // its source at index 1 stays 0.3.
    editor.SetColor(2, 5, Color(0.2f, 0, 0, 1));
    EXPECT_EQ(Shades(editor.presetPaints.sets),
              (std::vector<float>{0.1f, 0.3f, 0.2f, 0.5f, 0.7f, 0.9f}));
    EXPECT_EQ(editor.RemoveSet(5), 4) << "the one before the last is chosen next";
    // A new set is put behind the given index, so asking at 0 gives 1.
    EXPECT_EQ(editor.AddSet(0), 1);
    EXPECT_TRUE(SameSet(editor.presetPaints.sets[1], std::make_shared<RodPaintSet>()));

    std::vector<PaintSetRarity> seen;
    // There are six rarities and the set starts as common, so the sixth step comes back to common
    // and the seventh shows that the cycle goes on from there.
    for (int i = 0; i < 7; ++i) {
        editor.CycleRarity(0);
        seen.push_back(editor.presetPaints.sets[0]->Rarity());
    }
    using R = PaintSetRarity;
    EXPECT_EQ(seen, (std::vector<R>{R::uncommon, R::rare, R::ultrarare, R::legendary, R::custom,
                                    R::common, R::uncommon}));

    // A short hand-edited set grows to eleven slots, the new ones in the default greys.
    editor.presetPaints.sets[0] = std::make_shared<RodPaintSet>(
        std::vector<Color>(3, Color(0.1f, 0.2f, 0.3f, 1)), PaintSetRarity::rare);
    editor.SetColor(0, 7, Color(1, 0, 0, 1));
    // Bound after SetColor, so it refers to the record that is in the list now, whether the edit
    // changed the old one or put another in its place.
    const RodPaintSet& grown = *editor.presetPaints.sets[0];
    // An ASSERT, because the checks below read slots up to the last index, 10.
    ASSERT_EQ(grown.ColorsCount(), RodPaintSet::kSlotCount);
    // Slot 2 is the last of the three colours that were there before, so growing must not disturb
    // it.
    EXPECT_EQ(grown.SlotColor(2), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(grown.SlotColor(5), RodPaintSet().SlotColor(5));
    EXPECT_EQ(grown.SlotColor(7), Color(1, 0, 0, 1));
    EXPECT_EQ(grown.SlotColor(10), RodPaintSet().SlotColor(10));

    while (editor.Count() > 1) editor.RemoveSet(0);
    // With one set left nothing is removed, and the returned index 0 still names a valid set.
    EXPECT_EQ(editor.RemoveSet(0), 0);
    EXPECT_EQ(editor.Count(), 1) << "the list keeps one set";
}

TEST_F(DebugRodEditorTest, AFolderThatCannotBeWrittenLosesNothingAndSaysWhere) {
    // A file where the Data folder should be: the folder cannot be made.
    ASSERT_TRUE(CreateFolder(AppDataFolder()));
    ASSERT_TRUE(WriteFileAtomic(AppDataFolder() + "/Data", "not a folder"));
    DebugRodEditor& editor = OpenEditor();
    // The copy makes two sets. A rescue file with two sets therefore holds the edited list and not
    // the single default one.
    editor.CopySet(0);
    // Capturing starts after the editor has opened, so the count below covers the quit alone.
    LogCapture log;
    world().NotifyAppQuitting();
    ASSERT_EQ(log.diagnostics.size(), 1u);
    const std::string& said = log.diagnostics[0];
    EXPECT_NE(said.find("cannot save the designer sets to " + designer_sets::FilePath()),
              std::string::npos)
        << said;
    // The rescue file goes to the data folder itself, outside the Data path that is blocked here.
    const std::string rescue = dataFolder + "/DesignerPresetPaints.unsaved";
    EXPECT_NE(said.find(rescue), std::string::npos) << said;
    // A missing rescue file reads as "", which does not parse, so the ASSERT below covers both a
    // missing and a broken file.
    auto kept = TwirlixGame::RodPaintsData::FromJson(ReadWholeFile(rescue).value_or(""));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->sets.size(), 2u);
    EXPECT_EQ(ReadWholeFile(AppDataFolder() + "/Data").value_or(""), "not a folder");
}

TEST_F(DebugRodEditorTest, AFailedWriteKeepsTheOldFileWhole) {
    const std::string text = TwirlixGame::RodPaintsData(FiveSets()).ToJson();
    WriteDesignerFile(text);
    DebugRodEditor& editor = OpenEditor();
    // The list has to differ from the file: an unedited list is not written, and the fault would
    // never be reached.
    editor.RemoveSet(0);
    // The disk fills up while the new file is being written.
    testing_support::FaultyFiles full(RealFileSystem());
    // ENOSPC is the error of a full disk. The fault is tied to a file name, so writes to unrelated
    // files still go through.
    full.FailWhen(testing_support::FaultyFiles::Op::Write, "PresetPaints", ENOSPC);
    // The file layer is swapped only while the save writer is idle: a store write still on its
    // way would otherwise go through a layer that is gone by then.
    engine::Saves().Finish();
    UseFileSystem(&full);
    std::string report;
    // The result is kept and checked later, so that no check runs while the faulty layer is
    // installed.
    const bool saved = editor.Save(&report);
    // The writer is drained again before the swap back, since `full` is a local and must not be
    // used after this test returns.
    engine::Saves().Finish();
    UseFileSystem(nullptr);
    // Shows that the injected fault was really hit; without this, a save that failed for some
    // other reason would pass.
    EXPECT_TRUE(full.Failed());
    EXPECT_FALSE(saved);
    EXPECT_EQ(DesignerText(), text);
    std::vector<std::string> left;
    // ListFolder returns 0 on success, like the system calls it stands for.
    ASSERT_EQ(RealFileSystem().ListFolder(AppDataFolder() + "/Data", left), 0);
    EXPECT_EQ(left, std::vector<std::string>{"PresetPaints"}) << "no temporary file left";
    EXPECT_NE(report.find("the file there is unchanged"), std::string::npos) << report;
}

TEST_F(DebugRodEditorTest, AnUnusableFileIsMovedAsideBeforeTheFirstSave) {
    // The text breaks off in the middle of a set, as a half-written file would, and cannot be
    // parsed.
    WriteDesignerFile("{\"sets\":[{\"colors\":");
    // Made before the editor opens, because the complaint about the file comes while loading.
    LogCapture log;
    DebugRodEditor& editor = OpenEditor();
    EXPECT_EQ(editor.Count(), 1);
    EXPECT_EQ(log.diagnostics.size(), 1u);
    world().NotifyAppQuitting();
    EXPECT_EQ(Stored().size(), 1u);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(AppDataFolder() + "/Data")) {
        // rfind with position 0 looks at the start of the name only, so this is a prefix test;
        // whatever follows the dash is left open.
        if (e.path().filename().string().rfind("PresetPaints.corrupt-", 0) == 0) {
            ++aside;
            // The file set aside must keep the broken text byte for byte, so that a designer can
            // still recover something from it.
            EXPECT_EQ(ReadWholeFile(e.path()).value_or(""), "{\"sets\":[{\"colors\":");
        }
    }
    // Exactly one: opening and then saving must not each put a file aside.
    EXPECT_EQ(aside, 1);
}

// ---- the surface, pressed like a mouse would ---------------------------------------------

struct EditorShape {
    int width, height;
};

// Runs each surface test once per window shape. Tests give positions in layout units and never in
// pixels, which lets the same presses hit the same controls in both shapes.
class EditorSurfaceTest : public DebugRodEditorTest,
                          public ::testing::WithParamInterface<EditorShape> {
  protected:
    void SetUp() override {
        // The base set-up comes first, because drawing is switched on for the world it prepares.
        DebugRodEditorTest::SetUp();
        EnableDrawing(GetParam().width, GetParam().height);
        RegisterAll();
    }
    /// Where a point of the editor's layout is on this screen, in pixels from the top-left.
    static Vec2 Px(Vec2 layout) {
        const Vec2 screen{static_cast<float>(GetParam().width),
                          static_cast<float>(GetParam().height)};
        const float s = ShapeScale(screen, editor_layout::kReference);
        const Vec2 at = editor_layout::OnCanvas(layout, screen / s);
        // Layout y grows upwards and pointer y downwards, so y is flipped. At a scale of 0.5 in a
        // 960x540 window, the canvas point (200, 100) becomes pixel (100, 490).
        return {at.x * s, screen.y - at.y * s};
    }
    void Press(Vec2 layout) {
        // Down and up go into separate frames, so the interface sees the pointer held for a frame
        // before it is let go.
        eng().ui.QueuePointer(PointerEvent::Kind::Down, 0, Px(layout));
        Step();
        eng().ui.QueuePointer(PointerEvent::Kind::Up, 0, Px(layout));
        Step();
    }
    /// Presses at `from` and drags `by` layout units (at the scale of the block `from` is in).
    void Drag(Vec2 from, Vec2 by, int steps = 10) {
        const Vec2 start = Px(from);
        // Measured by mapping a second point one unit to the right, since a block may have a scale
        // of its own when the blocks are stacked.
        const float k = Px(from + Vec2{1, 0}).x - start.x;  // pixels per layout unit there
        const Vec2 end = start + Vec2{by.x * k, -by.y * k};
        eng().ui.QueuePointer(PointerEvent::Kind::Down, 0, start);
        Step();
        // The path is cut into equal moves, one per frame, and the last (i == steps) is at the end
        // point, so the release adds no further movement.
        for (int i = 1; i <= steps; ++i) {
            eng().ui.QueuePointer(PointerEvent::Kind::Move, 0,
                                  start + (end - start) * (static_cast<float>(i) / steps));
            Step();
        }
        eng().ui.QueuePointer(PointerEvent::Kind::Up, 0, end);
        Step();
    }
    // Text, key press and key release each get a frame of their own. The release matters: without
    // it the next call with the same key would not be a new press.
    void Type(const std::string& text, Key key) {
        Input::NewFrame();
        Input::TextEvent(text);
        Step();
        Input::NewFrame();
        Input::KeyEvent(key, true);
        Step();
        Input::NewFrame();
        Input::KeyEvent(key, false);
        Step();
    }
};

TEST_P(EditorSurfaceTest, ACardAndASlotPickTheColourTheSlidersThenChange) {
    const PaintSetList before = FiveSets();
    WriteDesignerFile(TwirlixGame::RodPaintsData(before).ToJson());
    OpenEditor();
    RodEditorPanel& panel = *world().FindFirst<RodEditorPanel>();
    DebugRodEditor& editor = *panel.editor;

    Press(editor_layout::CardCentre(2));
    Press(editor_layout::SlotRowCentre(5));
    // The ASSERTs stop the test if a press missed, as later edits would then go to another colour.
    ASSERT_EQ(panel.SelectedSet(), 2);
    ASSERT_EQ(panel.SelectedSlot(), 5);

    // Value dragged off the left end of its track: black, alpha kept.
    const Vec2 track = editor_layout::TrackCentre(RodEditorPanel::kValue);
    // The drag starts at the centre of the track and goes a full width left, so it ends half a
    // width outside; the value has to stop at 0.
    Drag(track, Vec2{-editor_layout::kTrackWidth, 0});
    const Color black = editor.presetPaints.sets[2]->Rod_Main();
    EXPECT_EQ(black, Color(0, 0, 0, 1));
    // Alpha pressed at the middle of its track: half.
    Press(editor_layout::TrackCentre(RodEditorPanel::kAlpha));
    // The tolerance allows for the position of the press on the track.
    EXPECT_NEAR(editor.presetPaints.sets[2]->Rod_Main().a, 0.5f, 0.01f);

    // The other 54 of the 5 x 11 colours must equal the sets as they were before they went through
    // the file, so this also checks that loading kept them.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < RodPaintSet::kSlotCount; ++k) {
            if (i == 2 && k == 5) continue;
            EXPECT_EQ(editor.presetPaints.sets[static_cast<size_t>(i)]->SlotColor(k),
                      before[static_cast<size_t>(i)]->SlotColor(k));
        }
    }
}

TEST_P(EditorSurfaceTest, TypedValuesSetAChannelAndEscapeCancelsThem) {
    OpenEditor();
    RodEditorPanel& panel = *world().FindFirst<RodEditorPanel>();
    DebugRodEditor& editor = *panel.editor;
    Press(editor_layout::SlotRowCentre(3));  // ball 0's body, a light grey

    struct Case {
        int channel;
        std::string typed;
        Key key;
        Color expected;
    };
    // The cases run in order on one colour, and each expected value builds on the one before, so
    // they cannot be reordered or run alone. The grey keeps its value 0.7921569 through the
    // saturation and hue edits, until 400 is cut to 100 % and makes it 1.
    const Case cases[] = {
        {RodEditorPanel::kSaturation, "100", Key::Enter,
         Color(0.7921569f, 0, 0, 1)},  // grey turns red
        {RodEditorPanel::kHue, "120", Key::Enter, Color(0, 0.7921569f, 0, 1)},
        {RodEditorPanel::kValue, "50", Key::Escape, Color(0, 0.7921569f, 0, 1)},  // cancelled
        {RodEditorPanel::kAlpha, "25a%", Key::Enter,
         Color(0, 0.7921569f, 0, 0.25f)},                                    // only digits count
        {RodEditorPanel::kValue, "400", Key::Enter, Color(0, 1, 0, 0.25f)},  // clamped to 100 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Press(editor_layout::FieldCentre(c.channel));
        ASSERT_EQ(panel.TypingChannel(), c.channel);
        Type(c.typed, c.key);
        // -1 means that no field is being typed in; both Enter and Escape must end the typing.
        EXPECT_EQ(panel.TypingChannel(), -1);
        // Fetched again for each case, so it is the list's present colour that is compared.
        const Color got = editor.presetPaints.sets[0]->Ball_0_Main();
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f);
    }
    // The hue label still reads 120 degrees after the later value and alpha edits.
    EXPECT_EQ(FindText("FieldHLabel")->text, "120\u00B0");
}

TEST_P(EditorSurfaceTest, MoreSetsThanACardPageTurnToTheNextPage) {
    PaintSetList sets;
    // A page holds 16 cards, so 18 sets fill one page and leave two for the second.
    for (int i = 0; i < 18; ++i) sets.push_back(Marked(0.05f * static_cast<float>(i)));
    WriteDesignerFile(TwirlixGame::RodPaintsData(sets).ToJson());
    OpenEditor();
    RodEditorPanel& panel = *world().FindFirst<RodEditorPanel>();
    EXPECT_EQ(FindText("Page")->text, "1/2");
    Press({780, 1040});  // the next-page button
    EXPECT_EQ(FindText("Page")->text, "2/2");
    // Turning the page also selects the first set on it, index 16.
    EXPECT_EQ(panel.SelectedSet(), 16);
    // Labels count from one: card 1 of the second page is index 16 + 1 = 17, shown as 18.
    EXPECT_EQ(panel.cards[1].number->text, "18");
    EXPECT_FALSE(panel.cards[2].root->ActiveSelf()) << "past the last set the cards hide";
    Press(editor_layout::CardCentre(1));
    EXPECT_EQ(panel.SelectedSet(), 17);
    // Card 5 of this page would be index 21, past the last set, so the selection must stay where
    // it was.
    Press(editor_layout::CardCentre(5));  // hidden: nothing there to press
    EXPECT_EQ(panel.SelectedSet(), 17);
}

TEST_P(EditorSurfaceTest, TheRarityButtonCyclesToCustomInWhiteAndEscapeQuitsSaving) {
    OpenEditor();
    // Without a file the set starts as common, and custom is the fifth step from there.
    for (int i = 0; i < 5; ++i) Press(editor_layout::kRarityButton);
    Text* label = FindText("RarityLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "CUSTOM");
    EXPECT_EQ(label->color, Color::White());

    Input::NewFrame();
    Input::KeyEvent(Key::Escape, true);
    Step();
    Input::KeyEvent(Key::Escape, false);
    // Escape only asks to quit. No app loop runs here to act on the request, so the test sends the
    // quit notification itself.
    EXPECT_TRUE(AppControl::QuitRequested());
    // The request is held outside the world, so it is cleared to keep it from reaching later
    // tests.
    AppControl::ClearQuitRequest();
    world().NotifyAppQuitting();
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0]->Rarity(), PaintSetRarity::custom);
}

// Half the landscape layout, and a portrait window that stacks the two blocks.
INSTANTIATE_TEST_SUITE_P(Shapes, EditorSurfaceTest,
                         ::testing::Values(EditorShape{960, 540}, EditorShape{600, 900}),
                         [](const auto& p) {
                             // Gives names such as 960x540, made of characters that gtest accepts
                             // in a test name.
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

}  // namespace
