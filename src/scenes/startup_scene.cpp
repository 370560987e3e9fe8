// Scene 0: the logo on the menu's background colour while the progress loads, plus the objects
// that live for the whole app: the scene fader, the records keeper and the start-up component.
#include "scenes/startup_scene.h"

#include "content/art.h"
#include "content/sounds.h"
#include "game/initialization.h"
#include "game/records.h"
#include "kit/screen_fader.h"
#include "kit/screen_kit.h"
#include "platform/camera.h"
#include "platform/sound_source.h"
#include "platform/ui.h"
#include "play/game_wiring.h"
#include "scenes/warm_up.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

// The logo's lower and upper anchors as it fades in, before it grows into place.
constexpr Vec2 kLogoStartY{0.40f, 0.46f};
constexpr kit::TextStyle kLoadingText{.fontSize = 34,
                                      .color = Color(0.62f, 0.80f, 0.84f, 0.55f),
                                      .wrap = true,
                                      .bestFit = false,
                                      .shadow = std::nullopt};
constexpr int kFaderOrder = 1000;  // over every other canvas

/// The fader's cover, in the menu's backdrop colour so the fade into the menu never flashes
/// another colour. Its canvas is active as placed: FadeOutScene into the menu relies on it.
void BuildFader(World& world) {
    Object& faderObject = world.CreateObject("ScreenFader");
    Object& faderCanvas = kit::AddScreenCanvas(world, "FaderCanvas", kFaderOrder, &faderObject);
    kit::AddImage(faderCanvas, kit::Span{.name = "Cover"}, Art(Pic::Pixel), kit::kBackground, true);
    faderObject.Add<ScreenFader>();
}

}  // namespace

void BuildStartupScene(World& world) {
    kit::AddCamera(world);
    Object& canvas = kit::AddScreenCanvas(world, "Canvas");
    // The logo starts small and low in the middle and grows up into the place the menu keeps
    // for it. Its rect already spans the final width: the aspect-kept picture is sized by the
    // rect's height, so it stays centred while the lower edge trails the upper one.
    UiImage& logo = kit::AddImage(
        canvas,
        kit::Span{.name = "Logo", .min = {0.08f, kLogoStartY.x}, .max = {0.92f, kLogoStartY.y}},
        Art(Pic::Logo));
    logo.preserveAspect = true;
    RectTransform& logoRect = *logo.Get<RectTransform>();
    kit::AddLabel(canvas, kit::Span{.name = "Loading", .min = {0, 0.07f}, .max = {1, 0.1f}},
                  "loading", kLoadingText);
    BuildFader(world);

    world.CreateObject("Records").Add<Records>();
    world.CreateObject("WarmUp").Add<WarmUp>();

    Object& startObject = world.CreateObject("Initialization");
    auto* init = startObject.Add<Initialization>();
    init->logo = Ref<UiImage>(&logo);
    WireStartup(*init);
    // The music plays for the rest of the app from the hand-over to the menu, by when the
    // warm-up has made it over the logo's frames.
    Object& musicObject = world.CreateObject("Music");
    musicObject.KeepAcrossLoads();
    auto* music = musicObject.Add<SoundSource>();
    music->kind = SoundKind::Music;
    music->loop = true;
    init->onHandOver.AddListener(
        [music] {
            music->clip = content::Sounds().music;
            music->Play();
        },
        music);
    // The logo grows into the menu's wordmark, which stands elsewhere on a landscape screen; it
    // starts in the middle either way, as wide as where it is going.
    const Ref<Initialization> initRef(init);
    const Ref<RectTransform> logoRef(&logoRect);
    kit::OnShape(startObject, [initRef, logoRef, first = true](bool landscape) mutable {
        const kit::AnchorBox& box = landscape ? kit::kMenuLogoLandscape : kit::kMenuLogoPortrait;
        if (Initialization* i = initRef.get()) {
            i->targetMin = box.min;
            i->targetMax = box.max;
        }
        RectTransform* r = logoRef.get();
        if (!first || !r) return;
        first = false;
        const float halfWidth = (box.max.x - box.min.x) / 2;
        r->anchorMin = {0.5f - halfWidth, kLogoStartY.x};
        r->anchorMax = {0.5f + halfWidth, kLogoStartY.y};
    });
}
