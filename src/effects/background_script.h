#pragma once
// The game scene's background and its colour schemes.
#include "platform/object.h"
#include "platform/ref.h"

class BackgroundScript : public engine::Component {
  public:
    /// The live background of the game scene; empty while none is loaded.
    static engine::Ref<BackgroundScript> instance;

    /// Moves the background on to its next colour scheme; no-op without a live background.
    static void NewColor();
};
