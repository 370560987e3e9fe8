/*
 * Finds the process's peak resident memory by reading /proc/self/status whole and picking out one
 * line, with getrusage as the fallback when that yields no figure.
 */
#include "platform/process_memory.h"

#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace engine {

std::optional<long> HighWaterKiBIn(std::string_view status) {
    constexpr std::string_view kKey = "VmHWM:";
    for (std::size_t at = 0; at < status.size();) {
        std::size_t end = status.find('\n', at);
        if (end == std::string_view::npos) end = status.size();
        std::string_view line = status.substr(at, end - at);
        // On a last line without a newline this lands one past the size, which ends the loop.
        at = end + 1;
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        long kib = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kib);
        // from_chars stops at the first character that is no digit: "5120 kB" gives 5120 and
        // leaves " kB", while "5120 MB" is refused for its unit.
        const std::string_view unit = line.substr(static_cast<std::size_t>(rest - line.data()));
        if (error != std::errc() || kib < 0 || unit != " kB") return std::nullopt;
        return kib;
    }
    return std::nullopt;
}

long PeakResidentKiB() {
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        std::string text;
        char chunk[4096];
        // Files in /proc do not tell their length beforehand, so the text is read until fread
        // returns nothing.
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        std::fclose(f);
        if (const auto kib = HighWaterKiBIn(text)) return *kib;
    }
    // Without /proc (a sandbox, another system) the rusage maximum is the only figure left; it
    // may include what a launcher held before exec.
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

}  // namespace engine
