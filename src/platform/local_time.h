#pragma once
// Local calendar date and time for day-based features (daily rewards, streaks) and for naming
// files. The clock they read can be replaced, so those features can be tried on any day without
// waiting for it.
#include <ctime>
#include <string>

namespace engine {

/// A calendar date and time of day: month 1-12, day 1-31, hour 0-23.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

/// Where Now() reads the time: the system's clock unless another is installed.
class WallClock {
  public:
    virtual ~WallClock() = default;
    /// Seconds since the epoch; Now() converts them in the local time zone.
    virtual std::time_t SecondsSinceEpoch() const = 0;
};

/// Installs `clock` (not owned) for the calls that follow; nullptr restores the system's clock.
/// Returns the clock installed before.
WallClock* UseWallClock(WallClock* clock);

/// The current local date and time, by the installed clock.
LocalDateTime Now();
/// Today's local date at 00:00:00.
LocalDateTime Today();
/// The same time of day `days` later (negative: earlier); months and years roll over.
LocalDateTime AddDays(LocalDateTime t, int days);
/// Seconds of wall-clock time from `from` to `to` (negative when `to` is earlier); a day is
/// always 86400 seconds, as a clock on the wall counts them.
double SecondsBetween(const LocalDateTime& from, const LocalDateTime& to);
/// "MM/DD/YYYY HH:MM:SS", e.g. "12/23/2026 00:00:00".
std::string FormatDateTime(const LocalDateTime& t);
/// A duration in seconds as "HH:MM:SS" (whole seconds, truncated; hours may exceed 24;
/// negative or NaN spans read as zero).
std::string FormatTimeSpan(double seconds);

}  // namespace engine
