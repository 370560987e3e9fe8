// Feeds arbitrary bytes to the preference-file reader. Beyond not crashing, anything it accepts
// must save to a text that loads back to the same text, or a restart would change settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Preferences prefs;
    if (!prefs.LoadText(text)) return 0;
    const std::string saved = prefs.SaveText();
    engine::Preferences again;
    if (!again.LoadText(saved) || again.SaveText() != saved) std::abort();
    return 0;
}
