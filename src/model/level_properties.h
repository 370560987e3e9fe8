#pragma once
// The plan of one level's route: a heading per route step and the steps at which tight
// stretches, perfect stretches and gaps begin. Kept in the preference store as compact JSON so
// that a replayed level gets the same route.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LevelProperties {
    std::vector<int> directions;    ///< per route step: -1 left, 0 up, 1 right
    std::vector<int> tightZones;    ///< ascending step indices where a tight stretch begins
    std::vector<int> perfectZones;  ///< ascending step indices where a perfect stretch begins
    std::vector<int> gaps;          ///< ascending step indices where a gap begins

    /// {"directions":[..],"tightZones":[..],"perfectZones":[..],"gaps":[..]}, no whitespace.
    std::string ToJson() const;
    /// The plan in `text`, or nullopt (reason in *whyNot) unless it is a JSON object with
    /// exactly those four members, each an array of ints, the headings each -1, 0 or 1 and the
    /// stretch starts not negative. A plan that cannot be used is simply drawn again.
    static std::optional<LevelProperties> FromJson(std::string_view text,
                                                   std::string* whyNot = nullptr);

    bool operator==(const LevelProperties&) const = default;
};
