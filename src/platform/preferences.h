#pragma once
// The preference store: small named values (settings, best scores, unlocks) kept in one file.
//
// File format: one UTF-8 JSON object without whitespace,
//   {"version":1,"ints":{"k":1},"floats":{"k":0.5},"strings":{"k":"v"}}
// with each section's keys in byte order so diffs stay stable. Floats are written with
// FormatFloat and read back bit-exact. A key lives in exactly one section. Bytes of keys or
// strings that are not valid UTF-8 are saved as U+FFFD.
//
// A file that does not read back as exactly that shape (bad JSON, non-UTF-8, a value of the
// wrong kind, an int out of range, an unknown section or version, a key in two sections) is
// set aside whole with MoveAside and the store starts empty; no entry is salvaged, so what is
// loaded is always either the file as written or nothing.
//
// Use from one thread (the game loop).
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Preferences {
  public:
    /// Loads `filePath` (a missing file is an empty store); flushes a previously open file first.
    /// An unreadable file is moved aside and reported with one Diagnostic line.
    void Open(const std::string& filePath);
    bool HasKey(std::string_view key) const;
    /// The value, or 0 / 0.0f / "" when the key is missing or holds another kind.
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    /// Stores the value, replacing any value of another kind; dirty only if something changed.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    /// Writes the file atomically when dirty. On failure the old file stays, the store stays
    /// dirty for the next call, and one Diagnostic line is written per run of failures.
    /// False if writing failed or no file is open.
    bool Flush();
    bool IsDirty() const { return dirty_; }
    /// Test-only: back to a fresh store: no entries, no file, not dirty; writes nothing.
    void Clear();
    /// Flushes, then detaches from the file; entries stay readable.
    void Close();

    /// Replaces the entries with those of a preference-file text; false (store untouched,
    /// reason in *whyNot) if the text is not a valid preference file.
    bool LoadText(std::string_view text, std::string* whyNot = nullptr);
    /// The entries as preference-file text, exactly as Flush writes them.
    std::string SaveText() const;

  private:
    using Value = std::variant<int, float, std::string>;
    void Set(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> entries_;
    std::string path_;
    bool dirty_ = false;
    bool failing_ = false;  // inside a run of failed flushes, already reported
};

/// The process-wide preference store.
Preferences& Prefs();

}  // namespace engine
