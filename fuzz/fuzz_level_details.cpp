// Feeds arbitrary bytes to the reader of the stored level plan. Beyond not crashing, anything it
// accepts must write back to a text that reads as the same plan, or a replayed level would not
// get its route back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/level_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto plan = LevelProperties::FromJson(text);
    if (!plan) return 0;
    const std::string written = plan->ToJson();
    auto again = LevelProperties::FromJson(written);
    if (!again || !(*again == *plan) || again->ToJson() != written) std::abort();
    return 0;
}
