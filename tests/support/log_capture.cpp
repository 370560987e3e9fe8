/*
 * Swaps the three log sinks for ones that append to the capture's own lists, and keeps the
 * previous sinks to hand back on destruction. Captures that overlap must therefore end in reverse
 * order of creation.
 */
#include "support/log_capture.h"

#include <algorithm>
#include <utility>

namespace testing_support {

using engine::SetDebugLogSink;
using engine::SetDiagnosticSink;
using engine::SetNoticeSink;

LogCapture::LogCapture() {
    // The sinks hold this object's address, which is why a capture can't be copied.
    oldDebug_ = SetDebugLogSink([this](std::string_view l) { debug.emplace_back(l); });
    oldDiag_ = SetDiagnosticSink([this](std::string_view l) { diagnostics.emplace_back(l); });
    oldNotice_ = SetNoticeSink([this](std::string_view l) { notices.emplace_back(l); });
}

LogCapture::~LogCapture() {
    SetDebugLogSink(std::move(oldDebug_));
    SetDiagnosticSink(std::move(oldDiag_));
    SetNoticeSink(std::move(oldNotice_));
}

int LogCapture::CountDebug(std::string_view line) const {
    return static_cast<int>(std::count(debug.begin(), debug.end(), std::string(line)));
}

void QuietDiagnostics() {
    SetDiagnosticSink([](std::string_view) {});
}

}  // namespace testing_support
