#include "platform/json_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include "platform/log.h"

namespace engine {
namespace {

// Far beyond any record the game stores, and shallow enough that nothing that walks a parsed
// document recursively can run out of stack.
constexpr int kMaxNesting = 64;

// "1e-07" -> "1e-7", "3e+38" -> "3e38": same value, fewer bytes, still valid JSON.
std::string TidyExponent(const char* text) {
    std::string s(text);
    const size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e);
    size_t i = e + 1;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    while (i + 1 < s.size() && s[i] == '0') ++i;
    return mantissa + "e" + (negative ? "-" : "") + s.substr(i);
}

bool ReadsBackExactly(const std::string& text, float v) {
    // Both paths matter: std::strtof for our own readers, and double-then-narrow for
    // nlohmann::json, which can differ by double rounding.
    const float viaFloat = std::strtof(text.c_str(), nullptr);
    const float viaDouble = static_cast<float>(std::strtod(text.c_str(), nullptr));
    return viaFloat == v && viaDouble == v;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is not valid (overlong,
// surrogate, beyond U+10FFFF, truncated).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return len;
}

void AppendEscaped(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t len = Utf8SequenceLength(s, i);
            if (len == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, len));
                i += len;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

// Deepest nesting of arrays and objects, brackets inside strings not counted. Cheap enough to
// run before every parse; the stored records need a handful of levels.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A copy of `text` with every number outside strings that no double can hold replaced by
// "null" and spaces, each named in `problems`; "" when there is none.
std::string BlankHugeNumbers(std::string_view text, ReadProblems& problems) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        size_t end = i + 1;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
            ++end;
        const std::string token(text.substr(i, end - i));
        if (token.size() < 4 || !std::isinf(std::strtod(token.c_str(), nullptr))) {
            i = end - 1;
            continue;
        }
        if (out.empty()) out.assign(text);
        out.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
        problems.Add("the number at byte " + std::to_string(i) + " (" + token.substr(0, 24) +
                     (token.size() > 24 ? "..." : "") + ") is beyond any value's range");
        i = end - 1;
    }
    return out;
}

}  // namespace

std::string FormatFloat(float v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0.0f) return std::signbit(v) ? "-0.0" : "0";
    // Every integer below 2^24 is a float; plain digits read better in records than "1e6".
    if (std::fabs(v) < 16777216.0f && std::trunc(v) == v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
        return buf;
    }
    std::string text;
    // 9 digits always round-trip through strtof; the longer ones only guard the double path.
    for (int precision = 1; precision <= 17; ++precision) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        text = TidyExponent(buf);
        if (ReadsBackExactly(text, v)) return text;
    }
    return text;
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!firstInScope_.empty()) {
        if (!firstInScope_.back()) text_ += ',';
        firstInScope_.back() = false;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    firstInScope_.push_back(true);
}

void JsonWriter::EndObject() {
    if (!firstInScope_.empty()) firstInScope_.pop_back();
    afterKey_ = false;
    text_ += '}';
}

void JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    firstInScope_.push_back(true);
}

void JsonWriter::EndArray() {
    if (!firstInScope_.empty()) firstInScope_.pop_back();
    afterKey_ = false;
    text_ += ']';
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendEscaped(text_, key);
    text_ += ':';
    afterKey_ = true;
}

void JsonWriter::Int(long long v) {
    BeforeValue();
    text_ += std::to_string(v);
}

void JsonWriter::Float(float v) {
    BeforeValue();
    text_ += FormatFloat(v);
}

void JsonWriter::String(std::string_view v) {
    BeforeValue();
    AppendEscaped(text_, v);
}

void JsonWriter::Bool(bool v) {
    BeforeValue();
    text_ += v ? "true" : "false";
}

std::optional<nlohmann::json> ParseJson(std::string_view text) {
    return ParseJson(text, nullptr).Value();
}

Outcome<nlohmann::json> ParseJson(std::string_view text, ReadProblems* problems) {
    const auto refuse = [](std::string why) { return Failure{std::move(why)}; };
    const auto at = [](size_t byte) { return " at byte " + std::to_string(byte); };
    // The parser takes a NUL for the end of the input and would accept whatever follows it.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        return refuse("a NUL byte" + at(nul));
    for (size_t i = 0; i < text.size();) {
        const size_t len = Utf8SequenceLength(text, i);
        if (len == 0) return refuse("not valid UTF-8" + at(i));
        i += len;
    }
    if (NestingDepth(text) > kMaxNesting)
        return refuse("nested deeper than " + std::to_string(kMaxNesting));

    std::string mended;
    if (problems) {
        // A number no double can hold would make the whole text fail; it is blanked out to a
        // null of the same length instead, so byte positions stay true, and named.
        mended = BlankHugeNumbers(text, *problems);
        if (!mended.empty()) text = mended;
    }
    std::vector<std::set<std::string>> keys;  // one set per open object
    const auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            keys.emplace_back();
        } else if (event == Event::object_end) {
            if (!keys.empty()) keys.pop_back();
        } else if (event == Event::key && !keys.empty() && parsed.is_string()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (!keys.back().insert(key).second)
                problems->Add("\"" + key + "\" appears twice in one object, and the last is used");
        }
        return true;
    };
    try {
        nlohmann::json j = problems ? nlohmann::json::parse(text.begin(), text.end(), watch)
                                    : nlohmann::json::parse(text.begin(), text.end());
        if (j.is_discarded()) return refuse("not valid JSON");
        return j;
    } catch (const nlohmann::json::parse_error& e) {
        return refuse("not valid JSON" + at(e.byte > 0 ? e.byte - 1 : 0));
    } catch (const nlohmann::json::out_of_range&) {
        return refuse("a number beyond any value's range");
    } catch (...) {
        // Allocation failure, or anything else the parser may throw.
        return refuse("not readable as JSON");
    }
}

bool ReadFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    // Values that round to FLT_MAX are fine; only those that would round to infinity are not.
    constexpr double kOverflow = 0x1.ffffffp+127;  // FLT_MAX + half an ulp
    if (std::fabs(d) >= kOverflow) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadInt(const nlohmann::json& j, int& out) {
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(kMax)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < kMin || v > kMax) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
        if (d < static_cast<double>(kMin) || d > static_cast<double>(kMax)) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

void ReadProblems::Add(std::string_view what) {
    if (++count_ <= 3) text_ += (text_.empty() ? "" : "; ") + Printable(what, 120);
}

std::string ReadProblems::Text() const {
    if (count_ <= 3) return text_;
    return text_ + "; and " + std::to_string(count_ - 3) + " more";
}

bool ReadIntList(const nlohmann::json& j, std::vector<int>& out) {
    if (!j.is_array()) return false;
    std::vector<int> values;
    values.reserve(j.size());
    for (const auto& element : j) {
        int v = 0;
        if (!ReadInt(element, v)) return false;
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}

}  // namespace engine
