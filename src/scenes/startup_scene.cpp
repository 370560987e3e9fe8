// Scene 0: the logo on the menu's background colour while the progress loads, plus the objects
// that live for the whole app: the scene fader, the records keeper and the start-up component.
#include "content/art.h"
#include "core/initialization.h"
#include "core/records.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "scenes/menu_look.h"
#include "scenes/scene_parts.h"
#include "screens/screen_fader.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

// Deep teal-navy, the menu's backdrop, so the fade into the menu never flashes another colour.
constexpr Color kBackground = look::kBackground;
// The logo's lower and upper anchors as it fades in, before it grows into place.
constexpr Vec2 kLogoStartY{0.40f, 0.46f};

Canvas& AddScreenCanvas(World& world, const char* name, int sortOrder, Object* parent = nullptr) {
    Object& o = world.CreateObject(name, parent);
    auto* canvas = o.Add<Canvas>();
    canvas->sortOrder = sortOrder;
    return *canvas;
}

RectTransform& AddRect(World& world, Object& parent, const char* name, Vec2 min, Vec2 max) {
    Object& o = world.CreateObject(name, &parent);
    auto* rt = o.Add<RectTransform>();
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->sizeDelta = {0, 0};
    return *rt;
}

}  // namespace

void BuildStartupScene(World& world) {
    Object& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject.Add<Camera>();
    camera->background = kBackground;

    Canvas& canvas = AddScreenCanvas(world, "Canvas", 0);
    // The logo starts small and low in the middle and grows up into the place the menu keeps
    // for it. Its rect already spans the final width: the aspect-kept picture is sized by the
    // rect's height, so it stays centred while the lower edge trails the upper one.
    RectTransform& logoRect =
        AddRect(world, canvas.object(), "Logo", {0.08f, 0.40f}, {0.92f, 0.46f});
    auto* logo = logoRect.object().Add<UiImage>();
    logo->sprite = Sprite{Art(Pic::Logo), "Logo"};
    logo->preserveAspect = true;
    logo->raycastTarget = false;

    RectTransform& hintRect = AddRect(world, canvas.object(), "Loading", {0, 0.07f}, {1, 0.1f});
    auto* hint = hintRect.object().Add<Text>();
    hint->text = "loading";
    hint->settings.fontSize = 34;
    hint->color = Color(0.62f, 0.80f, 0.84f, 0.55f);
    hint->raycastTarget = false;

    // The fader's canvas is active as placed: FadeOutScene into the menu relies on it.
    Object& faderObject = world.CreateObject("ScreenFader");
    Canvas& faderCanvas = AddScreenCanvas(world, "FaderCanvas", 1000, &faderObject);
    RectTransform& coverRect = AddRect(world, faderCanvas.object(), "Cover", {0, 0}, {1, 1});
    auto* cover = coverRect.object().Add<UiImage>();
    cover->sprite = Sprite{Art(Pic::Pixel), "Pixel"};
    cover->color = kBackground;
    faderObject.Add<ScreenFader>();

    world.CreateObject("Records").Add<Records>();

    Object& startObject = world.CreateObject("Initialization");
    auto* init = startObject.Add<Initialization>();
    init->logo = Ref<UiImage>(logo);
    // The logo grows into the menu's wordmark, which stands elsewhere on a landscape screen; it
    // starts in the middle either way, as wide as where it is going.
    const Ref<Initialization> initRef(init);
    const Ref<RectTransform> logoRef(&logoRect);
    look::OnShape(startObject, [initRef, logoRef, first = true](bool landscape) mutable {
        const look::AnchorBox& box =
            landscape ? look::kMenuLogoLandscape : look::kMenuLogoPortrait;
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
