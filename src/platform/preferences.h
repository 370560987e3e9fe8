#pragma once
// The preference store: small named values (settings, best scores, unlocks) kept in one file.
//
// File format: one UTF-8 JSON object without whitespace,
//   {"version":1,"ints":{"k":1},"floats":{"k":0.5},"strings":{"k":"v"}}
// with each section's keys in byte order so diffs stay stable. Floats are written with
// FormatFloat and read back bit-exact. A key lives in exactly one section. Bytes of keys or
// strings that are not valid UTF-8 are saved as U+FFFD.
//
// Reading is lenient, as for every record the game stores: a file that parses as a JSON object
// gives every value it holds of the right kind; a value of another kind, a number beyond any
// value's range, a section that is not an object or a key met a second time is left out (or,
// for a key repeated in one section, the last taken) with one diagnostic, and unknown members
// are ignored. A file without a version is read as this format, and said so. Only a file that
// does not parse, is not an object, is too large or is not a plain file is set aside whole with
// MoveAside, so its bytes can still be recovered, and the store starts empty; so is an object
// that holds none of the store's members (another program's file, kept as NAME.foreign-...)
// and one of a newer format (NAME.newer-...), which this build must not write down to its own.
// A file that exists but cannot be read is left as it is and the store never writes over it
// (it is read-only for the session). A store opened read-only moves nothing aside either.
//
// Use from one thread (the game loop). The file itself is written by the save writer
// (save_writer.h), in order with the other files of the saves handed over before it; the store
// stays dirty until the writer reports that what it held has landed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/failure.h"

namespace engine {

class Preferences {
  public:
    /// Files larger than this are not ours: refused unread, and set aside.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    /// Loads `filePath` (a missing file is an empty store); flushes a previously open file first.
    /// A damaged file is set aside, an unreadable one makes the store read-only; either is
    /// reported with one Notice line. With `readOnlyWhy` the store is read-only from the start
    /// (the folder is another game's): a damaged file is then left where it is.
    void Open(const std::string& filePath, std::string readOnlyWhy = "");
    bool HasKey(std::string_view key) const;
    /// The value, or 0 / 0.0f / "" when the key is missing or holds another kind.
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    /// Stores the value, replacing any value of another kind; dirty only if something changed.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    /// Writes the file atomically when dirty and waits for it (behind the writer's earlier
    /// jobs, at most SaveWriter::kSettleBound); true when nothing is left unwritten. Writes
    /// nothing while read-only or held. On a failed write the old file stays and the store
    /// stays dirty for the next call; the reason goes to *error when asked for, else one
    /// Diagnostic line is written per run of failures. *inPlace tells a failure after the new
    /// file was put in place (only the folder's sync failed) from one that kept the old file.
    bool Flush(std::string* error = nullptr, bool* inPlace = nullptr);
    /// Hands the file to the save writer when dirty and nothing else is being written, without
    /// waiting (the end of a frame); a failure is reported as Flush reports it, once it is known.
    void FlushLater();
    bool IsDirty() const { return changes_ != written_; }
    /// While held, flushes write nothing: a save whose other files failed keeps the store
    /// from getting ahead of them until a later save writes them all.
    void Hold(bool held) { held_ = held; }
    bool Held() const { return held_; }
    /// Never writes the file again this session (the values still change in memory).
    void SetReadOnly(std::string why);
    bool ReadOnly() const { return !readOnlyReason_.empty(); }
    /// Runs before every write of the file: false when the file's folder may no longer be
    /// written, in which case the check has made the store read-only and told the player.
    /// Cleared by Open and Close.
    void SetWriteCheck(std::function<bool()> check) { writeCheck_ = std::move(check); }
    /// Runs the write check; true while the store may be written (not read-only).
    bool CheckWritable();
    /// Why the store is read-only ("" when it is not).
    const std::string& ReadOnlyReason() const { return readOnlyReason_; }
    /// The file this store reads and writes ("" when none is open).
    const std::string& Path() const { return path_; }
    /// Waits for the save writer, flushes, then detaches from the file; entries stay readable.
    void Close();

    /// Why a text was not loaded.
    enum class Refusal {
        None,
        Damaged,  ///< not a JSON object
        Foreign,  ///< an object with none of the store's members: another program's file
        Newer,    ///< a format newer than this build writes
    };
    /// Replaces the entries with those of a preference-file text. A failure (store untouched,
    /// its kind in *refusal) if the text does not parse as a JSON object of this store;
    /// otherwise what could not be used is described in *problems ("" when nothing).
    Outcome<void> LoadText(std::string_view text, std::string* problems = nullptr,
                           Refusal* refusal = nullptr);
    /// The entries as preference-file text, exactly as Flush writes them.
    std::string SaveText() const;

    /// The store as it stands, taken on the game's thread for a write made on the save writer.
    struct Copy {
        std::string path, text;
        std::uint64_t change = 0;   ///< the store's count of changes when it was taken
        std::uint64_t opening = 0;  ///< the Open it belongs to
    };
    /// A copy when something is unwritten and the file may be written: open, not read-only
    /// and, unless `evenIfHeld` (the save that releases the hold), not held.
    std::optional<Copy> TakeCopy(bool evenIfHeld = false) const;
    /// Writes a copy: its folder if missing, then the atomic replace. Any thread; logs nothing.
    /// *inPlace: the failure came after the new file was put in place.
    static Outcome<void> WriteCopy(const Copy& copy, bool* inPlace = nullptr);
    /// Back on the game's thread, what writing `copy` did: a success makes clean the changes it
    /// held (later ones stay dirty); a failure leaves them dirty and, with `report`, says so
    /// once per run of failures. Ignored when the store has been opened again since.
    void CopyWritten(const Copy& copy, bool ok, const std::string& reason, bool report,
                     bool inPlace = false);

  private:
    using Value = std::variant<int, float, std::string>;
    void Set(std::string_view key, Value value);
    void SetAside(const std::string& why, Refusal refusal);
    struct WriteResult {
        bool ok = false;
        bool inPlace = false;  ///< failed after the new file was put in place
        std::string reason;
    };
    // Gives the writer `copy`; the result is filled in once it has been written.
    std::shared_ptr<const WriteResult> HandOver(const Copy& copy, bool report);

    std::map<std::string, Value, std::less<>> entries_;
    std::string path_;
    std::string readOnlyReason_;
    std::uint64_t changes_ = 0;  // changes made since Open
    std::uint64_t written_ = 0;  // of those, the ones known to be in the file
    std::uint64_t opening_ = 0;  // which Open this is, for results that arrive late
    // The writer's reports hold this weakly and drop themselves once the store is gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    int writing_ = 0;  // copies handed to the writer and not reported yet
    bool held_ = false;
    bool failing_ = false;  // inside a run of failed flushes, already reported
    std::function<bool()> writeCheck_;
};

/// The process-wide preference store: the process's own unless another is installed.
Preferences& Prefs();
/// Installs `store` (not owned) as Prefs() for the calls that follow; nullptr restores the
/// process's own. Returns the one installed before (nullptr for the process's own).
Preferences* UsePreferences(Preferences* store);

}  // namespace engine
