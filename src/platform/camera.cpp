/*
 * Chooses the camera the game is seen through and converts between world units and drawable
 * pixels. Both conversions use the one scale from PixelsPerUnit, which divides the view's pixel
 * height by the world height from ViewHalfHeight, the place where fitShape takes effect. The
 * chosen camera is cached in the engine context and checked again before use.
 */
#include "platform/camera.h"

#include <algorithm>

#include "platform/backend/engine_context.h"
#include "platform/draw_system.h"
#include "platform/render_device.h"
#include "platform/world.h"

namespace engine {

namespace {

Ref<Camera>& CachedMain() {
    return Context().draw.mainCamera;
}

bool Usable(const Camera* c) {
    return c && !c->IsDestroyed() && c->IsActiveAndEnabled() &&
           &c->world() == World::CurrentOrNull();
}

}  // namespace

Camera::~Camera() {
    // Another camera's end leaves the cached choice alone.
    if (CachedMain().Raw() == this) CachedMain().reset();
}

Vec2 Camera::ScreenSize() {
    if (DrawSystem* d = DrawSystem::Current())
        if (RenderDevice* dev = d->Device())
            if (dev->Width() > 0 && dev->Height() > 0)
                return {static_cast<float>(dev->Width()), static_cast<float>(dev->Height())};
    return {1080, 1920};
}

float Camera::Aspect() const {
    if (DrawSystem* d = DrawSystem::Current())
        if (RenderDevice* dev = d->Device())
            if (dev->Width() > 0 && dev->Height() > 0)
                return static_cast<float>(dev->Width()) / static_cast<float>(dev->Height());
    return 9.0f / 16.0f;
}

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    Camera* cached = CachedMain().get();
    // An untagged pick is re-checked every call, since a tagged camera may have appeared.
    if (Usable(cached) && cached->object().tag == "MainCamera") return cached;
    // The fallback is remembered while the search goes on, since a tagged camera later in the list
    // still wins.
    Camera* first = nullptr;
    for (Camera* c : w->FindAll<Camera>()) {
        if (c->object().tag == "MainCamera") {
            CachedMain() = Ref<Camera>(c);
            return c;
        }
        if (!first) first = c;
    }
    CachedMain() = Ref<Camera>(first);
    return first;
}

float ShapeScale(Vec2 screen, Vec2 reference) {
    const float shortRef = std::min(reference.x, reference.y);
    const float longRef = std::max(reference.x, reference.y);
    const float shortPx = std::min(screen.x, screen.y), longPx = std::max(screen.x, screen.y);
    // Sizes that give no ratio count as unscaled. The longer screen side needs no test, being at
    // least the shorter one.
    if (shortRef <= 0 || longRef <= 0 || shortPx <= 0) return 1;
    // For 1080x1920 as reference, a 1920x1080 screen gives min(1, 1) = 1 and a 1080x1080 one
    // min(1, 0.5625) = 0.5625.
    return std::min(shortPx / shortRef, longPx / longRef);
}

float Camera::ViewHalfHeight() const {
    if (!fitShape) return orthographicSize;
    const Vec2 view = ViewSizePx();
    const float units = view.y / ShapeScale(view);  // view height in design units
    // With orthographicSize 5, a 1080x1920 view gives 5 * 1920 / 1920 = 5, and a 1920x1080 view 5
    // * 1080 / 1920 = 2.8125.
    return orthographicSize * units / std::max(kReferenceScreen.x, kReferenceScreen.y);
}

float Camera::ReferenceAspect() const {
    if (!fitShape) return Aspect();
    return std::min(kReferenceScreen.x, kReferenceScreen.y) /
           std::max(kReferenceScreen.x, kReferenceScreen.y);
}

Vec2 Camera::ViewSizePx() const {
    float h = ScreenSize().y;
    return {h * Aspect(), h};
}

float Camera::PixelsPerUnit() const {
    const float viewHalf = ViewHalfHeight();
    // Keeps the division below from meeting a zero or negative height.
    float half = viewHalf > 1e-6f ? viewHalf : 1e-6f;
    return ViewSizePx().y / (2.0f * half);
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    Vec3 local = object().Rotation().Inverse() * (world - object().Position());
    Vec2 view = ViewSizePx();
    float ppu = PixelsPerUnit();
    // At 1080x1920 with half height 5 a unit is 192 pixels, so local (1, 1) lands on (732, 768): y
    // is subtracted because pixels count downwards. Depth plays no part.
    return {view.x * 0.5f + local.x * ppu, view.y * 0.5f - local.y * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 px) const {
    Vec2 view = ViewSizePx();
    float ppu = PixelsPerUnit();
    // The steps of WorldToScreen undone in reverse order, so the two must change together.
    Vec3 local{(px.x - view.x * 0.5f) / ppu, (view.y * 0.5f - px.y) / ppu, 0};
    return object().Position() + object().Rotation() * local;
}

}  // namespace engine
