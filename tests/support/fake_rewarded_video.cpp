/*
 * Keeps readiness and show requests in plain lists and sends each report through the base class
 * during the call that triggers it. Show does not consult readiness, and the request it records is
 * the one Finish reports on.
 */
#include "support/fake_rewarded_video.h"

#include <algorithm>

namespace testing_support {

using engine::ShowResult;

void FakeRewardedVideo::Initialize(const std::string& gameId) {
    ++initializeCount_;
    gameId_ = gameId;
}

bool FakeRewardedVideo::IsReady(const std::string& placementId) {
    return std::find(ready_.begin(), ready_.end(), placementId) != ready_.end();
}

void FakeRewardedVideo::Show(const std::string& placementId) {
    shown_.push_back(placementId);
    NotifyStarted(placementId);
}

void FakeRewardedVideo::SetReady(const std::string& placementId, bool ready) {
    // Removing first keeps a placement from being listed twice when it is made ready again.
    std::erase(ready_, placementId);
    if (!ready) return;
    ready_.push_back(placementId);
    NotifyReady(placementId);
}

void FakeRewardedVideo::Finish(ShowResult result) {
    // Nothing shown yet means nothing to report. The entry stays in the list, so a second Finish
    // reports the same placement again.
    if (shown_.empty()) return;
    NotifyFinished(shown_.back(), result);
}

void FakeRewardedVideo::ReportFinished(const std::string& placementId, ShowResult result) {
    NotifyFinished(placementId, result);
}

void FakeRewardedVideo::ReportError(const std::string& message) {
    NotifyError(message);
}

}  // namespace testing_support
