#pragma once
// The game scene's background: the camera's clear colour and slowly turning triangles that grow
// and shrink. A colour scheme is a pair (background, triangles); each level start draws one and
// everything blends towards it over 30 frames. The background that starts registers with the game
// context (GameContext::parts.background); the class-wide calls reach it there.
#include <vector>

#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

class BackgroundScript : public engine::Component {
  public:
    /// Scene data: schemes as consecutive pairs, 2k the background and 2k + 1 the triangles.
    std::vector<engine::Color> colors;
    /// The current scheme; 0 until the first draw.
    int colorScheme = 0;
    /// The main camera, fetched at start.
    engine::Ref<engine::Camera> maincamera;

    /// Draws a scheme and blends the background and every triangle to it; no-op without a
    /// live background.
    static void NewColor();
    /// Triangle colour of the current scheme (white without a live background or scheme).
    static engine::Color TriangleColor();

    void OnStart() override;

  private:
    engine::Routine UpdateColor();
};

class BackgroundTriangle : public engine::Component {
  public:
    /// The main camera, fetched as the triangle's life begins.
    engine::Ref<engine::Camera> camera;

    /// The own sprite renderer, fetched at start.
    engine::Ref<engine::SpriteRenderer> sr;
    /// Scene data: scale factor over one life, at the life's progress 0..1.
    engine::Curve curve;
    /// Scene data: seconds of game time before the first life.
    float startDelay = 0;
    /// Degrees per second about z, drawn for each life.
    float rotateSpeed = 0;

    /// Blends every active triangle towards BackgroundScript::TriangleColor() over 30 frames.
    static void UpdateColors();

    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Routine Life();
    engine::Routine UpdateColor();
};
