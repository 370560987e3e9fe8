#pragma once
// What the fuzz targets hold their readers to, beyond not crashing.
#include <cstdlib>
#include <string_view>

namespace fuzz_checks {

/// Stops the run, so the fuzzer keeps the input, when `holds` is false.
inline void Check(bool holds) {
    if (!holds) std::abort();
}

/// Whether a terminal prints `line` as it stands: no control bytes and no DEL.
inline bool Printable(std::string_view line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

}  // namespace fuzz_checks
