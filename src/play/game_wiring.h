#pragma once
// Where what the game's core publishes meets the parts that act on it. The core (TwirlixGame,
// Initialization) raises events and knows nothing above it; the scenes connect each event to
// its listeners here, in the order the game relies on.
#include "platform/world.h"

struct GameSceneRefs;
class Initialization;

/// Connects the game scene: the run's start to the first level-start tile, taps to the rod, a
/// new level to the HUD's banner, a level start to the route generator and then the
/// background, the end of a run and doubled crystals to the HUD, and the level lengths the
/// progress store estimates with to the route generator. Parts missing from `refs` (and a
/// world without a background) are left out.
void WireGameScene(engine::World& world, const GameSceneRefs& refs);

/// Connects start-up's hand-over to the fader, which loads the menu.
void WireStartup(Initialization& init);
