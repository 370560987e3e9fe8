// Feeds arbitrary bytes to the reader of a run's record. Beyond not crashing, anything it accepts
// must write back to a text that reads as the same record, or a replay could play a run other
// than the one kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/run_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto record = RunRecordFromJson(text, &why);
    if (!record) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string written = RunRecordToJson(*record);
    auto again = RunRecordFromJson(written, &why);
    if (!again || !(*again == *record) || RunRecordToJson(*again) != written) std::abort();
    (void)RunRecordPlayable(*record, 7);
    return 0;
}
