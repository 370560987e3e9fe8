/*
 * Turns a route plan into JSON text and back, accepting a text whole or refusing it with a reason.
 * Writing puts out the four lists under fixed names. Reading checks the document's shape, then
 * each list's type, then the values, and stops at the first failure. The plan is filled in a local
 * object, so a refused text yields no half-read plan.
 */
#include "model/level_properties.h"

#include "platform/json_text.h"

namespace {

// Both directions index this table, ToJson by number and FromJson in step with its `lists` array,
// so all three must keep one order.
constexpr const char* kMembers[] = {"directions", "tightZones", "perfectZones", "gaps"};

void WriteList(engine::JsonWriter& w, const char* key, const std::vector<int>& values) {
    w.Key(key);
    w.BeginArray();
    for (int v : values) w.Int(v);
    w.EndArray();
}

}  // namespace

std::string LevelProperties::ToJson() const {
    engine::JsonWriter w;
    w.BeginObject();
    WriteList(w, kMembers[0], directions);
    WriteList(w, kMembers[1], tightZones);
    WriteList(w, kMembers[2], perfectZones);
    WriteList(w, kMembers[3], gaps);
    w.EndObject();
    return w.Text();
}

std::optional<LevelProperties> LevelProperties::FromJson(std::string_view text,
                                                         std::string* whyNot) {
    auto fail = [whyNot](std::string reason) -> std::optional<LevelProperties> {
        if (whyNot) *whyNot = std::move(reason);
        return std::nullopt;
    };
    std::optional<nlohmann::json> doc = engine::ParseJson(text);
    if (!doc) return fail("not JSON");
    if (!doc->is_object()) return fail("not a JSON object");
    // With the count fixed at four, finding each of the four names below also proves that no other
    // member is present.
    if (doc->size() != std::size(kMembers)) return fail("not exactly four members");
    LevelProperties plan;
    std::vector<int>* lists[] = {&plan.directions, &plan.tightZones, &plan.perfectZones,
                                 &plan.gaps};
    for (size_t i = 0; i < std::size(kMembers); ++i) {
        auto it = doc->find(kMembers[i]);
        if (it == doc->end()) return fail(std::string("no \"") + kMembers[i] + "\"");
        if (!engine::ReadIntList(*it, *lists[i]))
            return fail(std::string("\"") + kMembers[i] + "\" is not a list of integers");
    }
    // The route is laid from these: a heading is one step left, up or right, and a stretch
    // starts at a step of the route.
    for (int d : plan.directions)
        if (d < -1 || d > 1) return fail("a heading is not -1, 0 or 1");
    for (const std::vector<int>* list : {&plan.tightZones, &plan.perfectZones, &plan.gaps})
        for (int start : *list)
            if (start < 0) return fail("a stretch starts before the route");
    return plan;
}
