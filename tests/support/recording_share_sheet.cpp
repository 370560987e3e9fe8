/*
 * Logs each call as text and passes the setters on to the base class, which gathers the request.
 * Share takes that request and stores it instead of sending it.
 */
#include "support/recording_share_sheet.h"

namespace testing_support {

void RecordingShareSheet::AttachFile(const std::string& path) {
    ShareSheet::AttachFile(path);
    calls_.push_back("file:" + path);
}

void RecordingShareSheet::SetTitle(const std::string& title) {
    ShareSheet::SetTitle(title);
    calls_.push_back("title:" + title);
}

void RecordingShareSheet::SetText(const std::string& text) {
    ShareSheet::SetText(text);
    calls_.push_back("text:" + text);
}

void RecordingShareSheet::Share() {
    calls_.push_back("share");
    shared_.push_back(TakeRequest());
}

}  // namespace testing_support
