// Feeds arbitrary bytes to the --input script parser. Beyond not crashing: what it accepts stays
// within the script's caps and is found again frame by frame, and what it refuses is said in a
// line a terminal prints as it stands (no control bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "platform/input_script.h"

namespace {

using fuzz_checks::Check;
using fuzz_checks::Printable;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<engine::InputScript> script = engine::InputScript::Parse(text, &error);
    if (!script) {
        Check(!error.empty() && error.rfind("line ", 0) == 0 && Printable(error));
        return 0;
    }
    Check(script->LastFrame() >= -1);
    // Every event lies on a frame from 0 to the last, which holds at least one event or capture.
    std::vector<engine::InputEvent> events;
    script->EventsAt(-1, events);
    Check(events.empty());
    script->EventsAt(script->LastFrame() + 1, events);
    Check(events.empty());
    if (script->LastFrame() >= 0) {
        script->EventsAt(script->LastFrame(), events);
        Check(!events.empty() || !script->ScreenshotsAt(script->LastFrame()).empty());
    }
    for (const engine::InputEvent& e : events)
        Check(e.position.x >= 0 && e.position.y >= 0 && e.position.x <= 65536 &&
              e.position.y <= 65536);
    return 0;
}
