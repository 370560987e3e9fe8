#pragma once
// The one service that fades an object out (sprites in game time, UI graphics in real time),
// scales it meanwhile and then destroys or hides it, so that a pool can reuse it. The service
// registers with the game context (GameContext::parts.fadeDestroyer) when it starts.
#include "platform/object.h"
#include "platform/ref.h"

class FadeDestroyer : public engine::Component {
  public:
    /// One request carried into the fade routine.
    struct Args {
        float time;
        float scale;
        engine::Ref<engine::Object> go;
        bool setInactive;
        Args(engine::Object* o, float fadeTime, float scaleFactor, bool hide)
            : time(fadeTime), scale(scaleFactor), go(o), setInactive(hide) {}
    };

    /// Fades `o` out over fadeTime seconds while scaling it to `scale` times its size; colliders
    /// are disabled (setInactive) or destroyed at once when destroyColliders; at the end the
    /// object is hidden (setInactive) or destroyed. Without a live service nothing happens.
    static void DestroyObject(engine::Object* o, float fadeTime, float scale, bool destroyColliders,
                              bool setInactive);

    void OnStart() override;

  private:
    engine::Routine Fade(Args args);
};
