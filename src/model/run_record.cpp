/*
 * Turns a run record into JSON text and back, and judges whether a record can be replayed and
 * whether a replay still follows it. Reading is all or nothing: each field is checked for type and
 * range before it is stored, and the first failure ends the read with a reason.
 * RunRecordFitsScreen and RunRecordPlayable are separate tests on a record already read, because
 * the reader accepts formats and builds other than the current one. RunRecordParting is then
 * called repeatedly during the replay and carries its progress in `checked`. These three answer
 * with an empty string for yes and with words for no.
 */
#include "model/run_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/json_text.h"

namespace {

using nlohmann::json;

// Below the largest 32-bit int, so a value that passed this bound can be cast to int without loss.
constexpr long long kMaxCount = 1'000'000'000;
// Too large for an int, which is why tap steps stay long long throughout.
constexpr long long kMaxSteps = 1'000'000'000'000LL;

// Reads key `key` of `doc` as an integer in [lo, hi]; false, naming the key, otherwise.
bool ReadInt(const json& doc, const char* key, long long lo, long long hi, long long& out,
             std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        why = std::string("\"") + key + "\" is missing";
        return false;
    }
    // The JSON library keeps 3 and 3.0 apart: the second is a floating-point number and is refused
    // even though its value is whole.
    if (!it->is_number_integer()) {
        why = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    // An unsigned value above 2^63 - 1 would turn negative as a long long, so anything over hi is
    // replaced by hi + 1 first and fails the test below. With hi 1000000000, a stored
    // 18446744073709551615 becomes 1000000001. This needs hi to be at least 0 and below the
    // largest long long.
    const long long v = it->is_number_unsigned() &&
                                it->get<unsigned long long>() > static_cast<unsigned long long>(hi)
                            ? hi + 1
                            : it->get<long long>();
    if (v < lo || v > hi) {
        why = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = v;
    return true;
}

// The caller's lo and hi must both fit an int, since the cast relies on that check alone. On
// failure `out` keeps its old value.
bool ReadInt32(const json& doc, const char* key, long long lo, long long hi, int& out,
               std::string& why) {
    long long v = 0;
    if (!ReadInt(doc, key, lo, hi, v, why)) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadSeconds(const json& doc, const char* key, double hi, double& out, std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number()) {
        why = std::string("\"") + key + "\" is missing or not a number";
        return false;
    }
    const double v = it->get<double>();
    // NaN compares false with everything and would pass both range tests, hence the separate
    // finite test. Both 0 and hi are accepted.
    if (!std::isfinite(v) || v < 0 || v > hi) {
        why = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

std::string RunRecordToJson(const RunRecord& r) {
    json doc = json::object();
    doc["format"] = r.format;
    doc["build"] = r.build;
    doc["random"] = json::array({r.random[0], r.random[1], r.random[2], r.random[3]});
    doc["stepPhase"] = r.stepPhase;
    doc["frameDelta"] = r.frameDelta;
    // An unnoted size is left out instead of written as 0, because the reader refuses a side below
    // 1 but accepts a record with no screen at all.
    if (r.screenWidth > 0 && r.screenHeight > 0)
        doc["screen"] = json::array({r.screenWidth, r.screenHeight});
    doc["startLevel"] = r.startLevel;
    doc["startCrystals"] = r.startCrystals;
    doc["startHighscore"] = r.startHighscore;
    doc["startTravelled"] = r.startTravelled;
    doc["startTutorialLandings"] = r.startTutorialLandings;
    doc["firstPlanStored"] = r.firstPlanStored;
    json plans = json::array();
    // The plan goes in as a JSON string, not as a nested object, so its text comes back unchanged
    // and RunRecordParting can compare it character by character.
    for (const PlanMet& p : r.plans) plans.push_back({{"level", p.level}, {"plan", p.plan}});
    doc["plans"] = std::move(plans);
    doc["tapSteps"] = r.tapSteps;
    if (!r.tracks.empty()) {
        json tracks = json::array();
        for (const LevelTrack& t : r.tracks) {
            // The poses are flattened to one list of numbers, four to a pose: two poses become
            // eight numbers. The reader regroups them in fours, so the order within a pose must
            // stay the same on both sides.
            json flat = json::array();
            for (const auto& pose : t.poses)
                for (int v : pose) flat.push_back(v);
            tracks.push_back({{"level", t.level}, {"poses", std::move(flat)}});
        }
        doc["tracks"] = std::move(tracks);
    }
    doc["result"] = {{"level", r.result.level},       {"score", r.result.score},
                     {"distance", r.result.distance}, {"crystals", r.result.crystals},
                     {"taps", r.result.taps},         {"perfectTaps", r.result.perfectTaps}};
    // The library throws here if a plan's text is not valid UTF-8.
    return doc.dump();
}

std::optional<RunRecord> RunRecordFromJson(std::string_view text, std::string* why) {
    std::string problem;
    auto fail = [&](std::string reason) -> std::optional<RunRecord> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // The size is tested before parsing, so an oversized text costs no parsing work.
    if (text.size() > RunRecord::kMaxBytes) return fail("it is larger than a run record can be");
    std::optional<json> parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object()) return fail("it is not a run record");
    const json& doc = *parsed;
    RunRecord r;
    // The || chain stops at the first field that fails, so `problem` names that field and no later
    // one overwrites it.
    if (!ReadInt32(doc, "format", 0, kMaxCount, r.format, problem) ||
        !ReadInt32(doc, "build", 0, kMaxCount, r.build, problem))
        return fail(problem);

    auto random = doc.find("random");
    if (random == doc.end() || !random->is_array() || random->size() != 4)
        return fail("\"random\" is not four words");
    for (std::size_t i = 0; i < 4; ++i) {
        const json& word = (*random)[i];
        // The parser stores a whole number without a minus sign as unsigned, so this test refuses
        // negative words as well as fractions.
        if (!word.is_number_unsigned() || word.get<unsigned long long>() > 0xFFFFFFFFull)
            return fail("\"random\" is not four words");
        r.random[i] = static_cast<std::uint32_t>(word.get<unsigned long long>());
    }
    // The OR is zero only when all four words are, so a single nonzero word is enough.
    if ((r.random[0] | r.random[1] | r.random[2] | r.random[3]) == 0)
        return fail("\"random\" is all zero");

    if (!ReadSeconds(doc, "stepPhase", 1.0, r.stepPhase, problem) ||
        !ReadSeconds(doc, "frameDelta", 1.0, r.frameDelta, problem) ||
        !ReadInt32(doc, "startLevel", 1, 1'000'000, r.startLevel, problem) ||
        !ReadInt32(doc, "startCrystals", 0, kMaxCount, r.startCrystals, problem) ||
        !ReadInt32(doc, "startHighscore", 0, kMaxCount, r.startHighscore, problem) ||
        !ReadInt32(doc, "startTravelled", 0, kMaxCount, r.startTravelled, problem) ||
        !ReadInt32(doc, "startTutorialLandings", 0, kMaxCount, r.startTutorialLandings, problem))
        return fail(problem);
    // Optional: records kept before the screen was noted have none.
    if (auto screen = doc.find("screen"); screen != doc.end()) {
        constexpr long long kMaxSide = 65'536;
        long long w = 0, h = 0;
        // The order matters: shape and types are settled before any element is read, and w and h
        // are assigned inside the condition. Each side is capped at 65537 before the cast, so a
        // huge number fails the upper bound instead of wrapping.
        if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_unsigned() ||
            !(*screen)[1].is_number_unsigned() ||
            (w = static_cast<long long>(std::min<unsigned long long>(
                 (*screen)[0].get<unsigned long long>(), kMaxSide + 1))) < 1 ||
            (h = static_cast<long long>(std::min<unsigned long long>(
                 (*screen)[1].get<unsigned long long>(), kMaxSide + 1))) < 1 ||
            w > kMaxSide || h > kMaxSide)
            return fail("\"screen\" is not a width and a height");
        r.screenWidth = static_cast<int>(w);
        r.screenHeight = static_cast<int>(h);
    }
    auto stored = doc.find("firstPlanStored");
    if (stored == doc.end() || !stored->is_boolean())
        return fail("\"firstPlanStored\" is missing or not true or false");
    r.firstPlanStored = stored->get<bool>();

    auto plans = doc.find("plans");
    if (plans == doc.end() || !plans->is_array()) return fail("\"plans\" is not a list");
    if (plans->size() > RunRecord::kMaxPlans) return fail("it has more plans than a run meets");
    for (const json& p : *plans) {
        if (!p.is_object()) return fail("a plan is not an object");
        PlanMet met;
        if (!ReadInt32(p, "level", 1, 1'000'000, met.level, problem)) return fail(problem);
        auto plan = p.find("plan");
        if (plan == p.end() || !plan->is_string()) return fail("a plan has no text");
        met.plan = plan->get<std::string>();
        r.plans.push_back(std::move(met));
    }

    auto taps = doc.find("tapSteps");
    if (taps == doc.end() || !taps->is_array()) return fail("\"tapSteps\" is not a list");
    if (taps->size() > RunRecord::kMaxTaps) return fail("it has more taps than a run can hold");
    // Starting from 0 makes the order test refuse a negative first step too.
    long long last = 0;
    for (const json& t : *taps) {
        if (!t.is_number_integer()) return fail("a tap's step is not a whole number");
        // The same guard as in ReadInt against a huge unsigned value turning negative.
        const long long step =
            t.is_number_unsigned() &&
                    t.get<unsigned long long>() > static_cast<unsigned long long>(kMaxSteps)
                ? kMaxSteps + 1
                : t.get<long long>();
        // Equal neighbours pass, as two taps may land in one step: 5, 5, 9 is accepted and 5, 3 is
        // refused.
        if (step < last || step > kMaxSteps) return fail("the taps' steps are out of order");
        r.tapSteps.push_back(step);
        last = step;
    }

    // Optional: records kept before the rod's tracks were have none.
    if (auto tracks = doc.find("tracks"); tracks != doc.end()) {
        if (!tracks->is_array()) return fail("\"tracks\" is not a list");
        if (tracks->size() > RunRecord::kMaxPlans) return fail("it has more tracks than plans");
        // Counts over all tracks together, so many short tracks meet the same cap as one long one.
        std::size_t poses = 0;
        for (const json& t : *tracks) {
            if (!t.is_object()) return fail("a track is not an object");
            LevelTrack track;
            if (!ReadInt32(t, "level", 1, 1'000'000, track.level, problem)) return fail(problem);
            auto flat = t.find("poses");
            if (flat == t.end() || !flat->is_array() || flat->size() % 4 != 0)
                return fail("a track's poses are not pairs of points");
            // Added and tested before the reserve below, so the memory asked for stays within the
            // cap.
            poses += flat->size() / 4;
            if (poses > RunRecord::kMaxPoses) return fail("its tracks are longer than a run");
            track.poses.reserve(flat->size() / 4);
            for (std::size_t i = 0; i < flat->size(); i += 4) {
                std::array<int, 4> pose{};
                for (std::size_t k = 0; k < 4; ++k) {
                    const json& v = (*flat)[i + k];
                    // The unsigned test must come before the signed reads, for the reason given in
                    // ReadInt. Negative coordinates are valid here, because a pose is measured
                    // from the level's starting tile.
                    if (!v.is_number_integer() ||
                        (v.is_number_unsigned() &&
                         v.get<unsigned long long>() >
                             static_cast<unsigned long long>(kMaxCount)) ||
                        v.get<long long>() < -kMaxCount || v.get<long long>() > kMaxCount)
                        return fail("a track's point is out of range");
                    pose[k] = static_cast<int>(v.get<long long>());
                }
                track.poses.push_back(pose);
            }
            r.tracks.push_back(std::move(track));
        }
    }

    auto result = doc.find("result");
    if (result == doc.end() || !result->is_object()) return fail("\"result\" is missing");
    // A reference into r, so the reads below fill the record itself.
    RunResult& e = r.result;
    if (!ReadInt32(*result, "level", 1, 1'000'000, e.level, problem) ||
        !ReadInt32(*result, "score", 0, kMaxCount, e.score, problem) ||
        !ReadInt32(*result, "distance", 0, kMaxCount, e.distance, problem) ||
        !ReadInt32(*result, "crystals", 0, kMaxCount, e.crystals, problem) ||
        !ReadInt32(*result, "taps", 0, kMaxCount, e.taps, problem) ||
        !ReadInt32(*result, "perfectTaps", 0, kMaxCount, e.perfectTaps, problem))
        return fail("the result: " + problem);
    return r;
}

std::string RunRecordFitsScreen(const RunRecord& record, int width, int height) {
    const long long w = record.screenWidth, h = record.screenHeight;
    // Shapes are compared by cross-multiplying, which avoids rounding: 1080x1920 fits 540x960
    // because 1080 * 960 and 1920 * 540 are both 1036800. The record's sides are held as long long
    // so that the products are formed in 64 bits.
    if (w <= 0 || h <= 0 || w * height == h * width) return {};
    return "it was played on a " + std::to_string(w) + "x" + std::to_string(h) +
           " screen, whose route lies otherwise than on this " + std::to_string(width) + "x" +
           std::to_string(height) + " one";
}

std::string RunRecordPlayable(const RunRecord& record, int build) {
    // The format is judged before the build, so a record wrong in both is reported by its format.
    if (record.format != RunRecord::kFormat)
        return "it is of record format " + std::to_string(record.format) + ", this game reads " +
               std::to_string(RunRecord::kFormat);
    if (record.build != build)
        return "it was played on build " + std::to_string(record.build) + ", this is build " +
               std::to_string(build);
    // Without a plan there is no level to lay out for the replay.
    if (record.plans.empty()) return "it met no level";
    return {};
}

namespace {

std::string Describe(const RunResult& r) {
    return "level " + std::to_string(r.level) + ", score " + std::to_string(r.score) +
           ", distance " + std::to_string(r.distance) + ", crystals " + std::to_string(r.crystals) +
           ", taps " + std::to_string(r.taps) + ", perfect taps " + std::to_string(r.perfectTaps);
}

}  // namespace

// Pass the same `checked` for the whole replay, starting from zeros, with a `now` whose lists only
// grow. Having fewer plans or taps than the record is no parting, since the replay may still be
// under way.
std::string RunRecordParting(const RunRecord& recorded, const RunRecord& now, bool ended,
                             RunRecordChecked& checked) {
    // Only plans added since the last call are compared: with 2 already checked and 3 met, just
    // the third is looked at.
    for (std::size_t i = checked.plans; i < now.plans.size(); ++i) {
        if (i >= recorded.plans.size())
            return "the replay reached level " + std::to_string(now.plans[i].level) +
                   ", which the recorded run never met";
        if (now.plans[i] != recorded.plans[i])
            return "the plan of level " + std::to_string(now.plans[i].level) +
                   " no longer matches the recorded one: this build lays another route";
    }
    // Reached only when every new plan matched, so a failed check leaves this count where it was.
    checked.plans = now.plans.size();
    const std::size_t taps = now.tapSteps.size();
    // The size test must stay first: std::equal takes its length from the replay's taps and would
    // read past the end of a shorter recorded list.
    if (taps > recorded.tapSteps.size() ||
        !std::equal(now.tapSteps.begin() + static_cast<std::ptrdiff_t>(checked.taps),
                    now.tapSteps.end(),
                    recorded.tapSteps.begin() + static_cast<std::ptrdiff_t>(checked.taps)))
        return "tap " + std::to_string(taps) + " landed in another step than the recorded one";
    checked.taps = taps;
    // Until the run ends its result is still changing, so it is compared only then, in all six
    // fields. This is also where a replay that finished with fewer taps than the record can show
    // up.
    if (ended && now.result != recorded.result)
        return "the replay ended with " + Describe(now.result) + "; the recorded run with " +
               Describe(recorded.result);
    return {};
}
