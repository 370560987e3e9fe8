#pragma once
// The orthographic camera the game is seen through. World units map to drawable pixels (origin
// top-left, y down); the camera looks along the z axis so that objects with a larger z are
// farther away and are drawn first.
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

/// The layouts' portrait design shape, in pixels.
inline constexpr Vec2 kReferenceScreen{1080, 1920};

/// Screen pixels per design unit for a layout made on `reference` (either way round): the
/// screen's shorter side spans the reference's shorter side, unless the longer side would then
/// fall short of the reference's longer side (a square screen), where the longer sides match.
/// So a layout always has at least the reference's two lengths, in the screen's orientation.
float ShapeScale(Vec2 screenPx, Vec2 reference = kReferenceScreen);

class Camera : public Component {
  public:
    Color background = Color::Black();
    /// Half the view height, world units; with `fitShape` half the view's longer side on a
    /// screen of the reference shape, the view on other shapes then following ShapeScale.
    float orthographicSize = 5;
    /// Scales the view with the screen's shape as the UI does, so the world looks the same
    /// size against the shorter side of any screen, portrait or landscape.
    bool fitShape = false;

    ~Camera() override;

    /// Width / height of the current screen (9/16 with no screen).
    float Aspect() const;

    /// The first active camera on an object tagged "MainCamera", else the first active camera.
    static Camera* Main();

    /// Drawable pixels (y down) of a world point.
    Vec2 WorldToScreen(Vec3 world) const;
    /// World point under a drawable pixel, on the plane z = the camera's z.
    Vec3 ScreenToWorld(Vec2 px) const;
    /// Drawable pixels per world unit.
    float PixelsPerUnit() const;
    /// Half the height of what the camera shows, world units (orthographicSize unless fitShape).
    float ViewHalfHeight() const;
    /// The width / height that orthographicSize refers to: Aspect(), or under fitShape the
    /// reference's (9/16) whichever way the screen is turned, since orthographicSize then
    /// measures half the reference's longer side and the shorter one is 9/16 of it.
    float ReferenceAspect() const;
    /// Size of the view in drawable pixels: the screen's height and Aspect() for the width.
    Vec2 ViewSizePx() const;

    /// Drawable size of the current screen in pixels (1080x1920 when nothing draws).
    static Vec2 ScreenSize();
};

}  // namespace engine
