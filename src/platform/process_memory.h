#pragma once
// How much memory this process has held, as the system accounts it.
#include <optional>
#include <string_view>

namespace engine {

/// The most resident memory this process has held since it started, KiB. Read from the
/// process's own high-water mark, which a launched program does not inherit from the one that
/// launched it (getrusage's maximum does, across exec); 0 where the system keeps neither.
long PeakResidentKiB();

/// The high-water mark in the text of /proc/<pid>/status (its "VmHWM:" line), KiB; nullopt when
/// the text has no such line or its figure is not a number.
std::optional<long> HighWaterKiBIn(std::string_view status);

}  // namespace engine
