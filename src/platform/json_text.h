#pragma once
// JSON for plain records. Records are written by JsonWriter so the bytes on disk are stable
// (no whitespace, caller-chosen key order, shortest round-trip floats) and read back with
// nlohmann::json through the strict readers below, which reject values of the wrong shape.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace engine {

/// Shortest decimal text that reads back to exactly `v` both through std::strtof and through a
/// double parser narrowed to float (so nlohmann::json readers agree). Integral values are
/// written without a fraction ("1", "0"); -0 is written "-0.0" because JSON readers take "-0" as
/// the integer 0. NaN and infinities, which JSON cannot hold, are written "0".
std::string FormatFloat(float v);

/// Appends compact JSON (no whitespace) to a string; commas are inserted automatically.
/// Strings are escaped as JSON requires; bytes that are not valid UTF-8 become U+FFFD so the
/// output is always valid JSON.
class JsonWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// Names the next value of the current object.
    void Key(std::string_view key);
    void Int(long long v);
    /// Written with FormatFloat.
    void Float(float v);
    void String(std::string_view v);
    void Bool(bool v);
    /// The JSON written so far.
    const std::string& Text() const { return text_; }

  private:
    void BeforeValue();
    std::string text_;
    std::vector<bool> firstInScope_;  // one entry per open object/array
    bool afterKey_ = false;
};

/// A finite number that fits a float. Leaves `out` untouched and returns false otherwise.
bool ReadFloat(const nlohmann::json& j, float& out);
/// An integer in int range; a number with a fraction is rejected, an integral one like 2.0
/// is accepted. Leaves `out` untouched and returns false otherwise.
bool ReadInt(const nlohmann::json& j, int& out);
/// Collects what a lenient read of a stored record left out, for one diagnostic line; a badly
/// damaged file names only the first few. What a file said is echoed printable (see Printable).
class ReadProblems {
  public:
    void Add(std::string_view what);
    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }
    /// "a; b; c; and 4 more", or "" when nothing was added.
    std::string Text() const;

  private:
    int count_ = 0;
    std::string text_;
};

/// Parses one JSON document; nullopt on any error (syntax, invalid UTF-8, trailing bytes, a NUL
/// byte anywhere, arrays and objects nested more than 64 deep).
/// Never throws.
std::optional<nlohmann::json> ParseJson(std::string_view text);
/// The same, for a stored record read leniently: the failure says what made the text unusable
/// ("nested deeper than 64", "not valid UTF-8 at byte 12", ...). A number too large for any
/// value (1e999, a 5,000-digit integer) does not cost the whole text: it reads as null, which
/// the record's reader then refuses as it would any value of the wrong kind, and *problems
/// names it. A key met twice in one object keeps its last value, and *problems says so.
Outcome<nlohmann::json> ParseJson(std::string_view text, ReadProblems* problems);

/// An array whose every element passes ReadInt. Leaves `out` untouched and returns false
/// otherwise.
bool ReadIntList(const nlohmann::json& j, std::vector<int>& out);

}  // namespace engine
