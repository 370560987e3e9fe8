#pragma once
// The in-game HUD and its game-over screen; class-wide calls reach the live one.
#include "platform/object.h"
#include "platform/ref.h"

class HUD : public engine::Component {
  public:
    /// The live HUD of the game scene; empty while none is loaded.
    static engine::Ref<HUD> instance;

    /// Plays the banner for reaching level `level`; no-op without a live HUD.
    static void NewLevel(int level);
    /// Shows the game-over screen, with the new-highscore note when `newHS`; no-op without a
    /// live HUD.
    static void GameOver(bool newHS);
};
