#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {
LogSink& DebugSink() {
    static LogSink sink;
    return sink;
}
LogSink& DiagSink() {
    static LogSink sink;
    return sink;
}
bool gQuiet = false;
}  // namespace

void DebugLog(std::string_view line) {
    if (DebugSink()) {
        DebugSink()(line);
        return;
    }
    // stderr, so that stdout carries only what a run is asked to print (a headless summary).
    std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(line.size()), line.data());
}

void Diagnostic(std::string_view line) {
    if (DiagSink()) {
        DiagSink()(line);
        return;
    }
    if (gQuiet) return;
    std::fprintf(stderr, "twirlix: %.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink SetDebugLogSink(LogSink sink) { return std::exchange(DebugSink(), std::move(sink)); }
LogSink SetDiagnosticSink(LogSink sink) { return std::exchange(DiagSink(), std::move(sink)); }
void SetDiagnosticsQuiet(bool quiet) { gQuiet = quiet; }

LogCapture::LogCapture() {
    oldDebug_ = SetDebugLogSink([this](std::string_view l) { debug.emplace_back(l); });
    oldDiag_ = SetDiagnosticSink([this](std::string_view l) { diagnostics.emplace_back(l); });
}
LogCapture::~LogCapture() {
    SetDebugLogSink(std::move(oldDebug_));
    SetDiagnosticSink(std::move(oldDiag_));
}
int LogCapture::CountDebug(std::string_view line) const {
    return static_cast<int>(std::count(debug.begin(), debug.end(), std::string(line)));
}

}  // namespace engine
