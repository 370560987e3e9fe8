// libFuzzer target over the paint-set file reader: any bytes must either be refused with a
// reason (they do not parse as a JSON object) or read into lists that write back to text which
// reads again, with nothing left to report, to the very same lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/twirlix_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why, problems;
    const auto first = TwirlixGame::RodPaintsData::FromJson(text, &why, &problems);
    if (!first) {
        if (why.empty()) std::abort();  // every refusal says why
        return 0;
    }
    const std::string written = first->ToJson();
    std::string again;
    const auto second = TwirlixGame::RodPaintsData::FromJson(written, &why, &again);
    if (!second || !again.empty() || second->sets.size() != first->sets.size()) std::abort();
    for (std::size_t i = 0; i < first->sets.size(); ++i) {
        const RodPaintSet& a = *first->sets[i];
        const RodPaintSet& b = *second->sets[i];
        if (a.Rarity() != b.Rarity() || a.Colors() != b.Colors()) std::abort();
    }
    if (second->ToJson() != written) std::abort();
    return 0;
}
