#include "platform/log.h"

#include <cstdio>
#include <utility>

#include "platform/app_identity.h"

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
LogSink& NoticeSink() {
    static LogSink sink;
    return sink;
}
std::vector<std::string>& Pending() {
    static std::vector<std::string> pending;
    return pending;
}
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
    std::fprintf(stderr, "%s: %.*s\n", ThisApp().name.c_str(), static_cast<int>(line.size()),
                 line.data());
}

void Notice(std::string_view line) {
    Diagnostic(line);
    if (NoticeSink()) NoticeSink()(line);
    // A long session that keeps failing must not pile them up unseen.
    if (Pending().size() < 8) Pending().emplace_back(line);
}

std::vector<std::string> TakePendingNotices() {
    return std::exchange(Pending(), {});
}

LogSink SetDebugLogSink(LogSink sink) {
    return std::exchange(DebugSink(), std::move(sink));
}
LogSink SetDiagnosticSink(LogSink sink) {
    return std::exchange(DiagSink(), std::move(sink));
}
LogSink SetNoticeSink(LogSink sink) {
    return std::exchange(NoticeSink(), std::move(sink));
}

}  // namespace engine
