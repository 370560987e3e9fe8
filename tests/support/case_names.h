#pragma once
// Readable names for parameterised cases: ctest lists "Table/Suite.Test/HiddenOwnerEndsItsRoutines"
// instead of a byte dump of the parameter.
#include <cctype>
#include <string>

namespace testing_support {

/// "hidden owner: ends its routines" -> "HiddenOwnerEndsItsRoutines" (letters and digits only,
/// each word capitalised; "-" before a number reads "Minus").
inline std::string CaseName(const std::string& text) {
    std::string out;
    bool upper = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '-' && i + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            out += "Minus";
            upper = false;
        } else if (std::isalnum(c)) {
            out += static_cast<char>(upper ? std::toupper(c) : c);
            upper = false;
        } else {
            upper = true;
        }
    }
    return out.empty() ? "Case" : out;
}

}  // namespace testing_support
