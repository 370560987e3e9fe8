#pragma once
// A share sheet that only records what it is given.
#include <string>
#include <vector>

#include "platform/share_sheet.h"

namespace testing_support {

/// Every call in order, as "file:<path>", "title:<title>", "text:<text>" and "share".
class RecordingShareSheet : public engine::ShareSheet {
  public:
    void AttachFile(const std::string& path) override;
    void SetTitle(const std::string& title) override;
    void SetText(const std::string& text) override;
    void Share() override;

    const std::vector<std::string>& Calls() const { return calls_; }
    /// The requests shared so far, in order.
    const std::vector<engine::ShareRequest>& Shared() const { return shared_; }

  private:
    std::vector<std::string> calls_;
    std::vector<engine::ShareRequest> shared_;
};

}  // namespace testing_support
