/*
 * Reads preference values through their specs, correcting numbers on the way out. A missing key
 * yields the fallback and stays missing, so callers can still test for it; an out-of-range number
 * is reported and its replacement stored, so the next read finds a valid value and reports
 * nothing.
 */
#include "game/stored_values.h"

#include <string>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/preferences.h"

using namespace engine;

namespace {

void Report(const char* key, const std::string& value, const std::string& min,
            const std::string& max, const std::string& used) {
    Diagnostic(std::string("\"") + key + "\" in " + Prefs().Path() + " is " + value + ", outside " +
               min + " to " + max + "; using " + used);
}

}  // namespace

int ReadStoredInt(const StoredInt& spec) {
    Preferences& prefs = Prefs();
    if (!prefs.HasKey(spec.key)) return spec.fallback;
    const int value = prefs.GetInt(spec.key);
    if (value >= spec.min && value <= spec.max) return value;
    int used = spec.fallback;
    // Level 0 becomes 1, its lower bound; a ghost value of 5, whose spec turns nearest off,
    // becomes the fallback 0.
    if (spec.nearest) used = value < spec.min ? spec.min : spec.max;
    Report(spec.key, std::to_string(value), std::to_string(spec.min), std::to_string(spec.max),
           std::to_string(used));
    prefs.SetInt(spec.key, used);
    return used;
}

std::string ReadStoredString(const StoredString& spec) {
    Preferences& prefs = Prefs();
    return prefs.HasKey(spec.key) ? prefs.GetString(spec.key) : std::string(spec.fallback);
}

float ReadStoredFloat(const StoredFloat& spec) {
    Preferences& prefs = Prefs();
    if (!prefs.HasKey(spec.key)) return spec.fallback;
    const float value = prefs.GetFloat(spec.key);
    if (value >= spec.min && value <= spec.max) return value;
    // NaN fails both range tests and this one too, so it becomes the upper bound.
    const float used = value < spec.min ? spec.min : spec.max;
    Report(spec.key, FormatFloat(value), FormatFloat(spec.min), FormatFloat(spec.max),
           FormatFloat(used));
    prefs.SetFloat(spec.key, used);
    return used;
}
