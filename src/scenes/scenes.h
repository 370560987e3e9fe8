#pragma once
// Every scene of the game, registered by number and by name.
#include "game/scene_numbers.h"
#include "platform/rewarded_video.h"
#include "platform/world.h"

/// The designers' paint-set editor, a developer scene outside the player's flow.
inline constexpr int kEditorScene = scene::kEditor;

/// Registers scenes 0 to 5, "Showcase" and the "Editor" with their builders.
void RegisterScenes(engine::World& world);

/// The desktop's rewarded video as the game offers it: its placement, its caption, and the
/// crystal the route and the wallets show as the reward.
engine::LocalVideoOptions GameRewardedVideo();
