// Scene 4, the roll screen: the wheel spins in the middle, then grows and sinks to the bottom;
// the winner comes up into the square above, turning, its rarity as a band right under it, and
// the select and proceed buttons fade in below.
#include <string>
#include <vector>

#include "content/art.h"
#include "content/sounds.h"
#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "kit/screen_kit.h"
#include "platform/input.h"
#include "platform/sound_source.h"
#include "platform/ui.h"
#include "shop/paint_pictures.h"
#include "shop/rod_seeker.h"
#include "shop/roll_scene.h"
#include "shop/shop_scenes.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::kBottom;
using kit::kTop;
using kit::Place;
using kit::Span;

namespace {

constexpr float kDimmedWheel = 0.3f;
// Landscape: the winner at the left, the buttons in a column at the right.
constexpr Vec2 kButtonColumn{0.75f, 0};

constexpr kit::TextStyle kTitle{.fontSize = 96, .color = kit::kGold};
constexpr kit::ButtonStyle kSelectButton{.fontSize = 76};
constexpr kit::ButtonStyle kProceedButton{.fill = kit::kSecondary, .fontSize = 64};

constexpr const char* kCollectionFullNote = "NO ROOM FOR MORE SETS\nNOTHING WAS BOUGHT";

/// The title, the live balance and the way out: "GOOD LUCK!" while the wheel turns, the news once
/// it stops, and a note with a way back if the crystals no longer cover the price.
class RollHeadline : public Component {
  public:
    Ref<RollScene> roll;
    Ref<Text> title;
    Ref<Text> wallet;
    Ref<Object> shortNote;
    Ref<Text> shortNoteText;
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
            if (Text* t = title.get())
                t->text = r->presetRoll ? "FREE PAINT SET!" : "NEW PAINT SET!";
            if (SoundSource* s = fanfare.get()) s->Play();
            for (const Ref<Object>& mark : selectionMarks)
                if (Object* o = mark.get()) o->SetActive(false);
        }
        if (announced_)
            if (CanvasGroup* shade = wheelShade.get())
                shade->alpha = Lerp(shade->alpha, kDimmedWheel, 0.05f);
        const bool refused = stopped && !r->canProceed;
        if (Object* note = shortNote.get()) note->SetActive(refused);
        if (Text* text = shortNoteText.get(); text && r->collectionFull)
            text->text = kCollectionFullNote;
        if (!Input::KeyDown(Key::Escape)) return;
        if (r->canProceed)
            r->Proceed();
        else if (refused)
            ScreenFader::LoadScene(r->request.returnTo, RollScene::kLeaveFade);
    }

  private:
    bool announced_ = false;
};

struct RollParts {
    Text* title = nullptr;
    Text* wallet = nullptr;
    PaintWheel wheel;
    RectTransform* zoomed = nullptr;
    kit::ButtonParts select, proceed;
    Object* note = nullptr;
    Text* noteText = nullptr;
};

// The title and the wallet over the wheel; the wheel in the middle, which the roll moves by its
// anchors, and the square the winner comes up into.
void AddHeaderAndWheel(Object& screen, RollParts& parts) {
    parts.title = &kit::AddLabel(
        screen,
        {.name = "Title",
         .text = "GOOD LUCK!",
         .anchor = kTop,
         .position = {0, -310},
         .size = {960, 130},
         .landscape = Place{.anchor = kTop, .position = {0, -120}, .size = {960, 130}}},
        kTitle);
    parts.wallet = &kit::AddWallet(screen);
    parts.wallet->text = std::to_string(TwirlixGame::Crystals());

    parts.wheel = AddPaintWheel(
        screen, WheelSpec{.name = "Wheel", .span = {.min = {0.04f, 0.22f}, .max = {0.96f, 0.78f}}});
    kit::InLandscape(*parts.wheel.rect, Span{.min = {0.27f, 0.12f}, .max = {0.73f, 0.88f}});
    parts.zoomed = &kit::AddRect(
        screen,
        Span{.name = "ZoomedRoot", .min = {0.12f, 0.5f}, .max = {0.88f, 0.8f}, .aspect = 1});
    kit::InLandscape(*parts.zoomed, Span{.min = {0.06f, 0.25f}, .max = {0.46f, 0.8f}, .aspect = 1});
}

// The select and continue buttons, and the note in their place when nothing was bought.
void AddButtons(Object& screen, RollParts& parts) {
    parts.select = kit::AddButton(
        screen,
        {.name = "SelectButton",
         .icon = Art(Pic::IconCheck),
         .caption = "SELECT",
         .anchor = kBottom,
         .position = {0, 700},
         .size = {640, 190},
         .landscape = Place{.anchor = kButtonColumn, .position = {0, 640}, .size = {640, 190}}},
        kSelectButton);
    parts.proceed = kit::AddButton(
        screen,
        {.name = "ProceedButton",
         .icon = Art(Pic::IconPlay),
         .caption = "CONTINUE",
         .anchor = kBottom,
         .position = {0, 510},
         .size = {520, 160},
         .landscape = Place{.anchor = kButtonColumn, .position = {0, 450}, .size = {520, 160}}},
        kProceedButton);
    Object& note = kit::AddRect(screen, {.name = "NotEnough",
                                         .anchor = kBottom,
                                         .position = {0, 600},
                                         .size = {900, 200},
                                         .landscape = Place{.anchor = kButtonColumn,
                                                            .position = {0, 560},
                                                            .size = {900, 200},
                                                            .scale = 0.8f}})
                       .object();
    kit::AddImage(note, Span{.name = "Card"}, Art(Pic::Panel), kit::kCard);
    parts.noteText = &kit::AddLabel(note,
                                    {.name = "NotEnoughText",
                                     .text = "NOT ENOUGH CRYSTALS\nNOTHING WAS BOUGHT",
                                     .size = {840, 160}},
                                    {.fontSize = 56});
    note.SetActive(false);
    parts.note = &note;
}

}  // namespace

void BuildRollScene(World& world) {
    kit::AddCamera(world);
    Object& canvasRoot = kit::AddScreenCanvas(world, "Canvas");
    RectTransform& root = kit::AddRect(canvasRoot, Span{.name = "Root"});
    RollParts parts;
    AddHeaderAndWheel(root.object(), parts);
    AddButtons(root.object(), parts);

    Object& rollObject = world.CreateObject("Roll");
    auto* fanfare = rollObject.Add<SoundSource>();
    fanfare->clip = content::Sounds().win;
    auto* roll = rollObject.Add<RollScene>();
    if (const auto* asked = world.SceneRequest<RollRequest>()) roll->request = *asked;
    roll->root = Ref<RectTransform>(&root);
    roll->zoomedRoot = Ref<RectTransform>(parts.zoomed);
    roll->seeker = Ref<RodSeeker>(parts.wheel.seeker);
    roll->selectButton = Ref<Button>(parts.select.button);
    roll->proceedButton = Ref<Button>(parts.proceed.button);
    parts.select.button->onClick.AddListener([roll] { roll->Select(); }, roll);
    parts.proceed.button->onClick.AddListener([roll] { roll->Proceed(); }, roll);

    auto* headline = rollObject.Add<RollHeadline>();
    headline->roll = Ref<RollScene>(roll);
    headline->title = Ref<Text>(parts.title);
    headline->wallet = Ref<Text>(parts.wallet);
    headline->shortNote = Ref<Object>(parts.note);
    headline->shortNoteText = Ref<Text>(parts.noteText);
    headline->fanfare = Ref<SoundSource>(fanfare);
    headline->wheelShade = Ref<CanvasGroup>(parts.wheel.rect->object().Add<CanvasGroup>());
    for (const char* mark : {"SelectionGlow", "Marker"})
        if (Object* o = parts.wheel.rect->object().FindDescendant(mark))
            headline->selectionMarks.emplace_back(o);
}
