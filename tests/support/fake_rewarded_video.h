#pragma once
// A rewarded-video service whose every report is triggered by the test.
#include <string>
#include <vector>

#include "platform/rewarded_video.h"

namespace testing_support {

class FakeRewardedVideo : public engine::RewardedVideoService {
  public:
    void Initialize(const std::string& gameId) override;
    bool IsReady(const std::string& placementId) override;
    /// Records the request and reports OnStarted; the test ends it with Finish.
    void Show(const std::string& placementId) override;

    /// Makes IsReady answer `ready` for the placement and, when ready, reports OnReady.
    void SetReady(const std::string& placementId, bool ready);
    /// Reports OnFinished with the result for the placement shown last.
    void Finish(engine::ShowResult result);
    /// Reports OnFinished for any placement, shown or not.
    void ReportFinished(const std::string& placementId, engine::ShowResult result);
    void ReportError(const std::string& message);

    int InitializeCount() const { return initializeCount_; }
    const std::string& GameId() const { return gameId_; }
    /// Placements asked for by Show, in order.
    const std::vector<std::string>& Shown() const { return shown_; }

  private:
    int initializeCount_ = 0;
    std::string gameId_;
    std::vector<std::string> ready_;
    std::vector<std::string> shown_;
};

}  // namespace testing_support
