/*
 * Moves the game's background between colour schemes and keeps its triangles turning and
 * reappearing around the camera's view. NewColor reaches the registered background, whose routine
 * draws a scheme, sets off one blend per triangle and then blends the camera; the triangles read
 * their target back through TriangleColor, so both blends depend on colorScheme. Separately, a
 * triangle's Life routine places it, drives its scale from the curve and picks the speed that
 * OnFrame turns it by.
 */
#include "effects/background_script.h"

#include "game/game_context.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

using namespace engine;

namespace {

// A tenth of the way per frame leaves about 4 % after 30 frames; the last frame snaps.
constexpr int kBlendFrames = 30;
constexpr float kBlendShare = 0.1f;

}  // namespace

void BackgroundScript::OnStart() {
    world().Context<GameContext>().parts.background = Ref<BackgroundScript>(this);
    maincamera = Ref<Camera>(Camera::Main());
}

void BackgroundScript::NewColor() {
    if (BackgroundScript* bg = Game().parts.background.get()) bg->StartRoutine(bg->UpdateColor());
}

Color BackgroundScript::TriangleColor() {
    const BackgroundScript* bg = Game().parts.background.get();
    if (!bg) return Color::White();
    const size_t i = static_cast<size_t>(2 * bg->colorScheme + 1);
    return i < bg->colors.size() ? bg->colors[i] : Color::White();
}

Routine BackgroundScript::UpdateColor() {
    // An odd colour at the end is left out: 15 colours give 7 schemes.
    const int schemes = static_cast<int>(colors.size() / 2);
    // A list without a whole pair has no scheme to move to.
    if (schemes == 0) co_return;
    colorScheme = Random::Range(0, schemes);
    // Has to follow the draw, since the triangles look up their colour through colorScheme.
    BackgroundTriangle::UpdateColors();
    for (int step = 0; step < kBlendFrames; ++step) {
        // Read again at each step, so when a second draw comes during a blend, both routines head
        // for the newest scheme instead of pulling the camera two ways.
        const Color target = colors[static_cast<size_t>(2 * colorScheme)];
        if (Camera* cam = maincamera.get())
            cam->background = Lerp(cam->background, target, kBlendShare);
        co_await EndOfFrame{};
    }
    if (Camera* cam = maincamera.get())
        cam->background = colors[static_cast<size_t>(2 * colorScheme)];
}

void BackgroundTriangle::UpdateColors() {
    World* w = World::CurrentOrNull();
    if (!w) return;
    for (BackgroundTriangle* t : w->FindAll<BackgroundTriangle>())
        t->StartRoutine(t->UpdateColor());
}

void BackgroundTriangle::OnStart() {
    StartRoutine(Life());
}

void BackgroundTriangle::OnFrame() {
    object().RotateLocal({0, 0, 1}, rotateSpeed * world().Time().delta);
}

Routine BackgroundTriangle::UpdateColor() {
    for (int step = 0; step < kBlendFrames; ++step) {
        if (SpriteRenderer* s = sr.get())
            s->color = Lerp(s->color, BackgroundScript::TriangleColor(), kBlendShare);
        co_await EndOfFrame{};
    }
    if (SpriteRenderer* s = sr.get()) s->color = BackgroundScript::TriangleColor();
}

Routine BackgroundTriangle::Life() {
    if (!camera) camera = Ref<Camera>(Camera::Main());
    sr = Ref<SpriteRenderer>(Get<SpriteRenderer>());
    if (startDelay > 0) {
        if (SpriteRenderer* s = sr.get()) s->SetEnabled(false);
        co_await Seconds{startDelay};
        if (SpriteRenderer* s = sr.get()) s->SetEnabled(true);
    }
    for (;;) {
        // A new life somewhere around the view, mostly above it, where the route is heading.
        auto view = [this] {
            struct View {
                float cx = 0, cy = 0, s = 5, a = 9.0f / 16.0f;
            } v;
            if (const Camera* cam = camera.get()) {
                const Vec3 p = cam->object().Position();
                v = {p.x, p.y, cam->ViewHalfHeight(), cam->Aspect()};
            }
            return v;
        };
        auto v = view();
        // With the default view, x falls within about 4.2 units of the centre, where the view's
        // edge is at 2.8, and y between -2.5 and 10.
        const float x = Random::Range(v.cx - 1.5f * v.s * v.a, v.cx + 1.5f * v.s * v.a);
        const float y = Random::Range(v.cy - 0.5f * v.s, v.cy + 2 * v.s);
        object().SetPosition({x, y, 5});
        object().SetLocalScale({0, 0, 0});
        const float m = Random::Range(10.0f, 15.0f);
        rotateSpeed = Random::Range(-30.0f, 30.0f);
        float t = 0;
        for (;;) {
            v = view();
            // Three units below the view's lower edge the life ends early. A new place is at most
            // half of v.s below the centre, so a fresh life passes this test and waits a frame
            // before the outer loop can come round again.
            if (object().Position().y < v.cy - v.s - 3) break;
            const float k = curve.Evaluate(t);
            object().SetLocalScale({k, k, k});
            co_await EndOfFrame{};
            t += world().Time().delta / m;
            if (t >= 1) break;
        }
    }
}
