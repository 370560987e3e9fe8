#pragma once
// The rewarded-video stand-in of the browser build: the page shows it over the game, as an ad
// network's web player would, for five seconds with a SKIP button.
#include <memory>
#include <string>
#include <vector>

#include "platform/rewarded_video.h"

namespace engine::web {

/// Ready for `placements` once initialised with a game identifier of digits, like the desktop's
/// local service. Every report reaches the listeners inside a frame.
std::unique_ptr<RewardedVideoService> MakeBrowserRewardedVideo(
    std::vector<std::string> placements);

}  // namespace engine::web
