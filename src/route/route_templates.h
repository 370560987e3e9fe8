#pragma once
// The route's look and tuning: the eleven tile templates, the crystal template and the seven
// curves a level plan is drawn from.
#include "platform/object.h"
#include "platform/world.h"
#include "route/platforms_set.h"

class Crystal;
class RouteGenerator;

/// Colour of the route tiles, light on every background scheme.
inline constexpr engine::Color kTileColor = engine::Color::Bytes(248, 246, 240);

/// The eleven tile templates in slot order (each template's platformType is its slot).
PlatformsSet MakeRouteTiles();
/// Builds a tile of `type` on an empty `root`: "sprite" and "shadow" children, colliders,
/// kinematic body, RoutePlatform (NewLevelPlatform for the level-start kind). Sprites start
/// transparent, for the appearance to fade in.
void BuildRouteTile(engine::Object& root, PlatformType type);
/// The level-start tile a run begins on, placed in the scene: a level-start tile a little
/// wider than the laid ones.
void BuildStartPad(engine::Object& root);
/// A crystal: spinning gem as first child, trigger collider, pick-up sound.
engine::TemplateOf<Crystal> MakeCrystalTemplate();
/// Sets the seven plan curves of `generator`.
void TuneRoute(RouteGenerator& generator);
