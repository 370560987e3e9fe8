#pragma once
// The orthographic camera the game is seen through. World units map to drawable pixels (origin
// top-left, y down); the camera looks along the z axis so that objects with a larger z are
// farther away and are drawn first.
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class Camera : public Component {
  public:
    Color background = Color::Black();
    float orthographicSize = 5;  ///< half the view height, world units

    ~Camera() override;

    /// Width / height of the current screen (9/16 with no screen), unless overridden for tests.
    float Aspect() const;
    /// Pins Aspect() to a value regardless of the screen; <= 0 returns to the screen's aspect.
    void SetAspectForTests(float aspect);

    /// The first active camera on an object tagged "MainCamera", else the first active camera.
    static Camera* Main();

    /// Drawable pixels (y down) of a world point.
    Vec2 WorldToScreen(Vec3 world) const;
    /// World point under a drawable pixel, on the plane z = the camera's z.
    Vec3 ScreenToWorld(Vec2 px) const;
    /// Drawable pixels per world unit.
    float PixelsPerUnit() const;
    /// Size of the view in drawable pixels: the screen's height and Aspect() for the width.
    Vec2 ViewSizePx() const;

    /// Drawable size of the current screen in pixels (1080x1920 when nothing draws).
    static Vec2 ScreenSize();

  private:
    float aspectOverride_ = 0;
};

}  // namespace engine
