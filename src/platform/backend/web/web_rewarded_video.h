#pragma once
// The rewarded-video stand-in of the browser build: the page shows it over the game, as an ad
// network's web player would, for five seconds with a SKIP button.
#include <memory>

#include "platform/rewarded_video.h"

namespace engine::web {

/// Ready for "rewardedVideo" once initialised with a game identifier of digits, like the
/// desktop's local service. Every report reaches the listeners inside a frame.
std::unique_ptr<RewardedVideoService> MakeBrowserRewardedVideo();

}  // namespace engine::web
