// Scene 4, the roll screen: the wheel spins in the middle, then grows and sinks to the bottom;
// the winner comes up into the square above, turning, its rarity as a band across the bottom,
// and the select and proceed buttons fade in between.
#include <string>
#include <vector>

#include "content/art.h"
#include "content/sounds.h"
#include "core/twirlix_game.h"
#include "paints/roll_scene.h"
#include "paints/rod_seeker.h"
#include "platform/input.h"
#include "platform/sound_source.h"
#include "platform/ui.h"
#include "scenes/paint_pictures.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_kit.h"
#include "screens/screen_fader.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::ButtonSpec;
using kit::LabelSpec;
using kit::Place;
using kit::Span;
using kit::kBottom;
using kit::kMiddle;
using kit::kTop;

namespace {

constexpr float kDimmedWheel = 0.3f;

/// The title, the live balance and the way out: "GOOD LUCK!" while the wheel turns, the news once
/// it stops, and a note with a way back if the crystals no longer cover the price.
class RollHeadline : public Component {
  public:
    Ref<RollScene> roll;
    Ref<Text> title;
    Ref<Text> wallet;
    Ref<Object> shortNote;
    Ref<SoundSource> fanfare;
    /// The wheel's selection marks; the winner has left that place, so they go with it.
    std::vector<Ref<Object>> selectionMarks;
    /// Dims the rest of the wheel behind the winner's rarity band.
    Ref<CanvasGroup> wheelShade;

    void OnFrame() override {
        RollScene* r = roll.get();
        if (!r) return;
        if (Text* w = wallet.get()) w->text = std::to_string(TwirlixGame::Crystals());
        const RodSeeker* wheel = r->seeker.get();
        const bool stopped = wheel && wheel->isStopped;
        if (r->canProceed && !announced_) {
            announced_ = true;
            if (Text* t = title.get()) t->text = RollScene::presetRoll ? "FREE PAINT SET!" : "NEW PAINT SET!";
            if (SoundSource* s = fanfare.get()) s->Play();
            for (const Ref<Object>& mark : selectionMarks)
                if (Object* o = mark.get()) o->SetActive(false);
        }
        if (announced_)
            if (CanvasGroup* shade = wheelShade.get())
                shade->alpha = Lerp(shade->alpha, kDimmedWheel, 0.05f);
        const bool refused = stopped && !r->canProceed;
        if (Object* note = shortNote.get()) note->SetActive(refused);
        if (!Input::KeyDown(Key::Escape)) return;
        if (r->canProceed)
            r->Proceed();
        else if (refused)
            ScreenFader::LoadScene(RollScene::NextScene(), RollScene::kLeaveFade);
    }

  private:
    bool announced_ = false;
};

}  // namespace

void BuildRollScene(World& world) {
    kit::AddScreenCamera(world);
    Object& canvasRoot = kit::AddScreenRoot(world, "Canvas");
    RectTransform& root = kit::AddRect(canvasRoot, Span{.name = "Root"});
    Object& screen = root.object();

    Text& title = kit::AddLabel(screen, LabelSpec{.place = {.name = "Title", .anchor = kTop,
                                                            .position = {0, -310},
                                                            .size = {960, 130}},
                                                  .text = "GOOD LUCK!",
                                                  .fontSize = 96,
                                                  .color = look::kGold});
    kit::InLandscape(*title.Get<RectTransform>(),
                     Place{.anchor = kTop, .position = {0, -120}, .size = {960, 130}});
    Text& wallet = kit::AddWallet(screen);
    wallet.text = std::to_string(TwirlixGame::Crystals());

    // The wheel starts in the middle of the screen; the roll moves its anchors.
    PaintWheel wheel = AddPaintWheel(
        screen, WheelSpec{.name = "Wheel", .span = {.min = {0.04f, 0.22f}, .max = {0.96f, 0.78f}}});
    kit::InLandscape(*wheel.rect, Span{.min = {0.27f, 0.12f}, .max = {0.73f, 0.88f}});
    RectTransform& zoomed = kit::AddRect(
        screen, Span{.name = "ZoomedRoot", .min = {0.12f, 0.46f}, .max = {0.88f, 0.8f}, .aspect = 1});
    // Landscape: the winner at the left, the buttons at the right.
    kit::InLandscape(zoomed, Span{.min = {0.06f, 0.25f}, .max = {0.46f, 0.8f}, .aspect = 1});

    look::ButtonParts select = kit::AddButton(
        screen, ButtonSpec{.place = {.name = "SelectButton", .anchor = kBottom, .position = {0, 750},
                                     .size = {640, 190}},
                           .icon = Art(Pic::IconCheck),
                           .caption = "SELECT",
                           .fontSize = 76});
    look::ButtonParts proceed = kit::AddButton(
        screen, ButtonSpec{.place = {.name = "ProceedButton", .anchor = kBottom, .position = {0, 560},
                                     .size = {520, 160}},
                           .icon = Art(Pic::IconPlay),
                           .caption = "CONTINUE",
                           .fill = look::kSecondary,
                           .fontSize = 64});

    kit::InLandscape(*select.button->Get<RectTransform>(),
                     Place{.anchor = {0.75f, 0}, .position = {0, 640}, .size = {640, 190}});
    kit::InLandscape(*proceed.button->Get<RectTransform>(),
                     Place{.anchor = {0.75f, 0}, .position = {0, 450}, .size = {520, 160}});
    RectTransform& noteRect = kit::AddRect(screen, Place{.name = "NotEnough", .anchor = kBottom,
                                                         .position = {0, 620}, .size = {900, 200}});
    kit::InLandscape(noteRect, Place{.anchor = {0.75f, 0}, .position = {0, 560}, .size = {900, 200}},
                     0.8f);
    Object& note = noteRect.object();
    kit::AddImage(note, Span{.name = "Card"}, Art(Pic::Panel), look::kCard);
    kit::AddLabel(note, LabelSpec{.place = {.name = "NotEnoughText", .size = {840, 160}},
                                  .text = "NOT ENOUGH CRYSTALS\nNOTHING WAS BOUGHT",
                                  .fontSize = 56,
                                  .color = look::kText});
    note.SetActive(false);

    Object& rollObject = world.CreateObject("Roll");
    auto* fanfare = rollObject.Add<SoundSource>();
    fanfare->clip = content::Sounds().win;
    auto* roll = rollObject.Add<RollScene>();
    roll->root = Ref<RectTransform>(&root);
    roll->zoomedRoot = Ref<RectTransform>(&zoomed);
    roll->seeker = Ref<RodSeeker>(wheel.seeker);
    roll->selectButton = Ref<Button>(select.button);
    roll->proceedButton = Ref<Button>(proceed.button);
    select.button->onClick.AddListener([roll] { roll->Select(); }, roll);
    proceed.button->onClick.AddListener([roll] { roll->Proceed(); }, roll);

    auto* headline = rollObject.Add<RollHeadline>();
    headline->roll = Ref<RollScene>(roll);
    headline->title = Ref<Text>(&title);
    headline->wallet = Ref<Text>(&wallet);
    headline->shortNote = Ref<Object>(&note);
    headline->fanfare = Ref<SoundSource>(fanfare);
    headline->wheelShade = Ref<CanvasGroup>(wheel.rect->object().Add<CanvasGroup>());
    for (const char* mark : {"SelectionGlow", "Marker"})
        if (Object* o = wheel.rect->object().FindDescendant(mark))
            headline->selectionMarks.emplace_back(o);
}
