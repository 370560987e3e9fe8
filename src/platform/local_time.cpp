/*
 * Turns calendar dates into day counts and back, so stepping by days and measuring spans is plain
 * arithmetic on one number. Now() breaks the seconds of the clock held in Context(), or of the
 * system's when none is set, into local fields, and Today() builds on it. AddDays and
 * SecondsBetween read no clock.
 */
#include "platform/local_time.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/backend/engine_context.h"

namespace engine {
namespace {

// Proleptic Gregorian day counts (days since 1970-01-01), pure arithmetic so day stepping never
// depends on time zones or daylight-saving jumps.
long long DaysFromCivil(long long y, long long m, long long d) {
    // January and February count as the last months of the year before, which puts a leap day at
    // the year's end. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097
    // + 135080 - 719468 = 0. The month must be 1 to 12.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Leap days come out before the division: the last day of an era, doe 146096, gives (146096 -
    // 100 + 4 - 1) / 365 = 399, not 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

LocalDateTime Now() {
    WallClock* clock = Context().random.clock;
    const std::time_t now = clock ? clock->SecondsSinceEpoch() : std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&now, &tm)) return LocalDateTime{};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalDateTime Today() {
    LocalDateTime t = Now();
    t.hour = t.minute = t.second = 0;
    return t;
}

LocalDateTime AddDays(LocalDateTime t, int days) {
    // Bring an out-of-range month into 1..12 first so callers may pass e.g. month 13.
    long long y = t.year;
    long long m0 = static_cast<long long>(t.month) - 1;
    // Floored by hand, as C++ division truncates towards zero: month 0 gives m0 -1, so the year
    // drops by one and m0 becomes 11, December.
    y += (m0 >= 0 ? m0 : m0 - 11) / 12;
    m0 -= ((m0 >= 0 ? m0 : m0 - 11) / 12) * 12;
    CivilFromDays(DaysFromCivil(y, m0 + 1, t.day) + days, t.year, t.month, t.day);
    return t;
}

double SecondsBetween(const LocalDateTime& from, const LocalDateTime& to) {
    auto seconds = [](const LocalDateTime& t) {
        return static_cast<double>(DaysFromCivil(t.year, t.month, t.day)) * 86400.0 +
               t.hour * 3600.0 + t.minute * 60.0 + t.second;
    };
    return seconds(to) - seconds(from);
}

std::string FormatDateTime(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour,
                  t.minute, t.second);
    return buf;
}

std::string FormatTimeSpan(double seconds) {
    // Capped far beyond any play session so the conversion below cannot overflow.
    constexpr double kMaxSeconds = 1e15;
    long long total = 0;
    // NaN fails this test too and leaves total at 0; 3725.9 is cut to 3725 and prints as 01:02:05.
    if (seconds > 0) total = static_cast<long long>(std::fmin(seconds, kMaxSeconds));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return buf;
}

WallClock* UseWallClock(WallClock* clock) {
    return std::exchange(Context().random.clock, clock);
}

}  // namespace engine
