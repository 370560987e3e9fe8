#pragma once
// Scene changes without a hard cut: a full-screen cover in the colour of the camera's
// background fades in over the scene being left, the next scene loads under it and the cover
// fades out over the new one. One fader, kept across loads, serves the whole app; fades and
// waits run in real time, so a paused or slowed game does not stretch them. The fader registers
// with the game context (GameContext::parts.fader); the class-wide calls reach it there.
#include <any>

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

class ScreenFader : public engine::Component {
  public:
    struct FadeInRoutineArgs {
        float time = 1;      ///< seconds of the fade-in, and of the fade-out that follows
        int sceneIndex = 0;  ///< scene loaded once the cover is opaque
        std::any request;    ///< handed to that scene with the load (World::SceneRequest)
    };
    struct FadeOutRoutineArgs {
        float time = 1;              ///< seconds of the fade-out
        bool overrideAlpha = false;  ///< makes the cover opaque at once before fading
    };

    /// The main camera of the loaded scene; its background colours the cover.
    engine::Ref<engine::Camera> camera;

    /// Holds the cover; found among the fader's own children when it starts.
    engine::Ref<engine::Canvas> canvas;
    /// The full-screen cover; found among the fader's own children when it starts.
    engine::Ref<engine::UiImage> image;

    /// The registered fader of the current world's game, or nullptr.
    static ScreenFader* Registered();

    /// Fades the cover in over fadeOutTime seconds, loads scene `index` with `request`, fades it
    /// out again over the same time. Without a fader the scene loads at once. A later call
    /// before the load replaces the scene and its request.
    static void LoadScene(int index, float fadeOutTime, std::any request = {});
    /// Loads scene `index` with `request` at once behind an opaque cover that fades out over
    /// fadeOutTime s.
    static void FadeOutScene(int index, float fadeOutTime, std::any request = {});

    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Routine FadeIn(FadeInRoutineArgs args);
    engine::Routine FadeOut(FadeOutRoutineArgs args);
};
