/*
 * Hides a scene change behind a full-screen cover. LoadScene closes the cover in one routine,
 * which starts a second one to open it again and then loads the scene; FadeOutScene goes straight
 * to the opening half. The fader's object is kept across loads, so its routines carry on in the
 * new scene, while the camera reference has to be found anew.
 */
#include "kit/screen_fader.h"

#include <utility>

#include "game/game_context.h"
#include "platform/require.h"
#include "platform/world.h"

using namespace engine;

ScreenFader* ScreenFader::Registered() {
    return Game().parts.fader.get();
}

void ScreenFader::OnStart() {
    Ref<ScreenFader>& registered = world().Context<GameContext>().parts.fader;
    // A second fader removes itself and returns before it touches the registration, so the first
    // one stays in charge.
    if (registered && registered.get() != this) {
        world().Destroy(&object());
        return;
    }
    registered = Ref<ScreenFader>(this);
    image = Ref<UiImage>(GetInChildren<UiImage>());
    canvas = Ref<Canvas>(GetInChildren<Canvas>());
    camera = Ref<Camera>(Camera::Main());
    if (UiImage* cover = Require(image, "the fader's cover")) {
        cover->SetAlpha(0);
        if (Camera* cam = camera.get()) cover->color = cam->background;
    }
    object().KeepAcrossLoads();
}

void ScreenFader::OnFrame() {
    // The camera goes with the scene it belonged to; the next scene brings its own.
    if (!camera) camera = Ref<Camera>(Camera::Main());
}

void ScreenFader::LoadScene(int index, float fadeOutTime, std::any request) {
    ScreenFader* fader = Registered();
    if (!fader) {
        World::Current().LoadScene(index, std::move(request));
        return;
    }
    // This also ends a fade-out still under way, which would otherwise switch the canvas off in
    // the middle of the new fade-in.
    fader->StopAllRoutines();
    fader->StartRoutine(fader->FadeIn(FadeInRoutineArgs{fadeOutTime, index, std::move(request)}));
}

void ScreenFader::FadeOutScene(int index, float fadeOutTime, std::any request) {
    if (ScreenFader* fader = Registered()) {
        if (UiImage* cover = fader->image.get()) cover->SetAlpha(1);
        fader->StartRoutine(fader->FadeOut(FadeOutRoutineArgs{fadeOutTime, false}));
    }
    World::Current().LoadScene(index, std::move(request));
}

Routine ScreenFader::FadeIn(FadeInRoutineArgs args) {
    // The previous fade-out left the canvas inactive.
    if (Canvas* c = Require(canvas, "the fader's canvas")) c->object().SetActive(true);
    if (UiImage* cover = Require(image, "the fader's cover")) {
        cover->SetAlpha(0);
        if (Camera* cam = Require(camera, "the fader's camera")) cover->color = cam->background;
        cover->CrossFadeAlpha(1, args.time, true);
    }
    co_await RealSeconds{args.time};
    // The same time serves both halves: with 0.5 the cover closes for half a second and opens for
    // another half.
    StartRoutine(FadeOut(FadeOutRoutineArgs{args.time, false}));
    world().LoadScene(args.sceneIndex, std::move(args.request));
}

Routine ScreenFader::FadeOut(FadeOutRoutineArgs args) {
    if (UiImage* cover = image.get()) {
        if (args.overrideAlpha) cover->SetAlpha(1);
        cover->CrossFadeAlpha(0, args.time, true);
    }
    co_await RealSeconds{args.time};
    if (Canvas* c = canvas.get()) c->object().SetActive(false);
}
