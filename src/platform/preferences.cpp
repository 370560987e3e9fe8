/*
 * Keeps typed values in a sorted map and mirrors them to one JSON file. Open fills the map through
 * LoadText, the setters change it and raise changes_, and both kinds of flush turn it into a Copy
 * that the save writer puts on disk. The writer's report comes back through CopyWritten, which
 * moves written_ forward; the store is dirty while the two counters differ. Being read-only or
 * held stops the writing, not the changes in memory.
 */
#include "platform/preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/backend/engine_context.h"
#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/save_writer.h"

namespace engine {
namespace {

// Goes into the text SaveText makes, and is the highest version LoadText accepts.
constexpr int kFormatVersion = 1;

// "/a/b.json" gives "/a", "/b.json" gives "/", and a bare "b.json" gives ".", so the result is
// never empty.
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The bits of a float, so that NaN equals itself and -0 differs from 0 (std::bit_cast is
// missing from the older libc++ of the browser build).
std::uint32_t Bits(float f) {
    std::uint32_t u = 0;
    // Copying the bytes is the well-defined way to read them; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    // The kind counts as part of the value: int 1 and float 1.0 differ. It also ensures that
    // std::get below finds a float in b.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // With plain ==, setting -0 over a stored 0 would pass for no change and not reach the
        // file.
        return Bits(*fa) == Bits(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

void Preferences::Open(const std::string& filePath, std::string readOnlyWhy) {
    // Close may still write the old entries to the old path, so it comes before the resets.
    // Clearing entries_ first would save an empty store over the old file when changes were
    // pending.
    if (!path_.empty()) Close();
    entries_.clear();
    path_ = filePath;
    readOnlyReason_.clear();
    writeCheck_ = nullptr;
    changes_ = written_ = 0;
    // The number comes from a counter in the engine context. A report that arrives late from an
    // earlier opening carries another number and is dropped, so it cannot touch the counters just
    // reset.
    opening_ = ++Context().preferences.openings;
    // Dropped reports do not lower this count, so copies of the earlier opening must be forgotten
    // here, or FlushLater would wait for them for good.
    writing_ = 0;
    held_ = false;
    failing_ = false;
    // This has to precede the read: SetAside asks ReadOnly() whether it may move the file.
    if (!readOnlyWhy.empty()) SetReadOnly(std::move(readOnlyWhy));

    StoredFile file = ReadStoredFile(filePath, kMaxFileBytes);
    switch (file.state) {
        case StoredFile::State::Missing:
            return;  // first run
        case StoredFile::State::Unreadable:
            // It may still hold the player's progress; writing defaults over it would lose it.
            SetReadOnly("the preferences file " + filePath + " cannot be read (" + file.problem +
                        ")");
            Notice("cannot read the preferences file " + filePath + " (" + file.problem +
                       "); playing on defaults and saving nothing this session, so the file "
                       "stays as it is",
                   "YOUR SAVED PROGRESS CANNOT BE READ. IT IS LEFT AS IT IS, AND NOTHING IS "
                   "SAVED THIS TIME.");
            return;
        case StoredFile::State::NotAFile:
        case StoredFile::State::TooLarge:
            // LoadText is not tried for these two; the store stays empty, as cleared above.
            SetAside("it is " + file.problem, Refusal::Damaged);
            return;
        case StoredFile::State::Read:
            break;
    }
    std::string problems;
    Refusal refusal = Refusal::None;
    if (const Outcome<void> loaded = LoadText(file.text, &problems, &refusal); !loaded) {
        // A refused text leaves the entries alone, and they were cleared above, so the store
        // starts empty.
        SetAside(loaded.Reason(), refusal);
    } else if (!problems.empty()) {
        Diagnostic("the preferences file " + filePath + " is used, but " + problems +
                   " (what cannot be used takes its default)");
    }
}

// Ends in one of three ways: a read-only store leaves the file where it is, a failed move makes
// the store read-only, and a successful move leaves the store writable and the old name free for a
// new file.
void Preferences::SetAside(const std::string& why, Refusal refusal) {
    const std::string what = refusal == Refusal::Foreign ? " is not this game's ("
                             : refusal == Refusal::Newer ? " is of a newer version of the game ("
                                                         : " is unusable (";
    const std::string trouble =
        refusal == Refusal::Foreign ? "THE SAVED PROGRESS IS NOT THIS GAME'S."
        : refusal == Refusal::Newer ? "YOUR SAVED PROGRESS IS FROM A NEWER VERSION OF THE GAME."
                                    : "YOUR SAVED PROGRESS IS DAMAGED.";
    if (ReadOnly()) {
        // The folder is not ours to change; the file stays for whoever may write there.
        Notice("the preferences file " + path_ + what + why +
                   "); left it in place and playing on defaults, saving nothing this session",
               trouble + " IT IS LEFT AS IT IS, AND NOTHING IS SAVED THIS TIME.");
        return;
    }
    const std::string aside = MoveAside(path_, refusal == Refusal::Foreign ? "foreign"
                                               : refusal == Refusal::Newer ? "newer"
                                                                           : "corrupt");
    if (aside.empty()) {
        // The file still sits at path_, so the next flush would replace it if the store stayed
        // writable.
        SetReadOnly("the preferences file " + path_ + " is unusable and could not be moved aside");
        Notice("the preferences file " + path_ + what + why +
                   ") and could not be moved aside; playing on defaults and saving nothing "
                   "this session",
               trouble + " IT IS LEFT AS IT IS, AND NOTHING IS SAVED THIS TIME.");
        return;
    }
    Notice("the preferences file " + path_ + what + why + "); moved it to " + aside +
               " and starting from defaults",
           trouble + " THE OLD PROGRESS WAS KEPT ASIDE, AND THE GAME STARTS AFRESH.");
}

void Preferences::SetReadOnly(std::string why) {
    // ReadOnly() takes an empty reason to mean writable, so an empty argument needs some text in
    // its place.
    if (why.empty()) why = "read-only";
    // The first reason wins. A store opened read-only keeps that reason even if its file then
    // proves unreadable.
    if (readOnlyReason_.empty()) readOnlyReason_ = std::move(why);
}

bool Preferences::CheckWritable() {
    // The check reports by calling SetReadOnly, so the answer is taken from ReadOnly() afterwards.
    // Once the store is read-only the check is not run again.
    if (!ReadOnly() && writeCheck_) writeCheck_();
    return !ReadOnly();
}

bool Preferences::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

int Preferences::GetInt(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    // Kinds are not converted: a key holding the float 2.5 reads as 0 here.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float Preferences::GetFloat(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string Preferences::GetString(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return "";
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : "";
}

void Preferences::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // The file cannot hold it, so memory must not either, or a restart would change it.
        Diagnostic("preference '" + std::string(key) + "' set to a non-finite float; stored as 0");
        value = 0.0f;
    }
    // Setting NaN over a stored 0 arrives here as 0 over 0 and so counts as no change.
    Set(key, value);
}

void Preferences::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}

// The three setters end here, so this is where a change gets counted. Setting a new key to 5 and
// then to 5 again raises changes_ once; setting it to 5.0f after that raises it again and replaces
// the int.
void Preferences::Set(std::string_view key, Value value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        // The map's std::less<> lets the lookup use the view as it is, so a string for the key is
        // built just for a new entry.
        entries_.emplace(std::string(key), std::move(value));
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        return;
    }
    ++changes_;
}

std::optional<Preferences::Copy> Preferences::TakeCopy(bool evenIfHeld) const {
    // This does not run the write check; FlushLater and Flush call CheckWritable before they come
    // here.
    if (!IsDirty() || path_.empty() || ReadOnly() || (held_ && !evenIfHeld)) return std::nullopt;
    // The copy owns its text, so the game can go on changing entries while it is written. changes_
    // records how far the copy reaches.
    return Copy{path_, SaveText(), changes_, opening_};
}

// Static and fed by the copy alone, so it reads no member that the game loop may be changing.
Outcome<void> Preferences::WriteCopy(const Copy& copy, bool* inPlace) {
    if (inPlace) *inPlace = false;
    const std::string folder = ParentFolder(copy.path);
    if (!CreateFolder(folder)) return Failure{"cannot create folder " + folder};
    return WriteFileAtomic(copy.path, copy.text, inPlace);
}

void Preferences::CopyWritten(const Copy& copy, bool ok, const std::string& reason, bool report,
                              bool inPlace) {
    if (copy.opening != opening_) return;
    if (ok) {
        // If the copy was taken at change 5 and changes_ is now 7, written_ becomes 5 and the
        // store stays dirty. The max keeps an older copy reported later from moving the count
        // back.
        written_ = std::max(written_, copy.change);
        failing_ = false;
        return;
    }
    if (report && !failing_)
        Diagnostic("cannot save preferences to " + copy.path + " (" + reason +
                   (inPlace ? "); the new file is in place but may not survive a power loss; "
                              "retrying"
                            : "); keeping the previous file and retrying"));
    failing_ = true;
}

std::shared_ptr<const Preferences::WriteResult> Preferences::HandOver(const Copy& copy,
                                                                      bool report) {
    // Shared by the job, its report and the caller, so it lives until the last of them is done,
    // even if Flush gives up waiting.
    auto result = std::make_shared<WriteResult>();
    ++writing_;
    // The first function does the write and touches just the copy and the result; the second
    // brings the outcome back to the store.
    Saves().Submit(
        [copy, result] {
            const Outcome<void> written = WriteCopy(copy, &result->inPlace);
            result->ok = static_cast<bool>(written);
            result->reason = written.Reason();
        },
        [this, life = std::weak_ptr<int>(life_), copy, result, report] {
            // The order of the tests matters: once the store is destroyed `this` dangles, so
            // opening_ may be read only after life_ proves to be alive.
            if (life.expired() || copy.opening != opening_) return;
            --writing_;
            CopyWritten(copy, result->ok, result->reason, report, result->inPlace);
        });
    return result;
}

void Preferences::FlushLater() {
    // One write of the store at a time, and none behind a save: the end of the next frame tries
    // again with whatever changed meanwhile.
    if (writing_ > 0 || Saves().Busy()) return;
    // Asking IsDirty first spares the write check on frames with nothing to write.
    if (!IsDirty() || !CheckWritable()) return;
    // A held store gives no copy, so nothing is handed over until the hold is released.
    if (const std::optional<Copy> copy = TakeCopy()) HandOver(*copy, true);
}

bool Preferences::Flush(std::string* error, bool* inPlace) {
    if (inPlace) *inPlace = false;
    // A clean store succeeds even with no file open or while read-only, since nothing would be
    // lost.
    if (!IsDirty()) return true;
    const auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (path_.empty()) return refuse("no preferences file is open");
    if (!CheckWritable()) return refuse(readOnlyReason_);
    if (held_) return refuse("held until the rest of the save is written");
    // Behind every save handed over before it, so the file never goes back to an older store;
    // what those saves found may hold the store or write it.
    SaveWriter& writer = Saves();
    if (!writer.Finish()) return refuse("an earlier save is still being written");
    if (held_) return refuse("held until the rest of the save is written");
    const std::optional<Copy> copy = TakeCopy();
    if (!copy) return true;
    // A caller that passed `error` gets the reason itself, so the report then logs nothing.
    const std::shared_ptr<const WriteResult> result = HandOver(*copy, error == nullptr);
    // Giving up here does not cancel the job: its report still arrives later and settles the
    // counters.
    if (!writer.Finish()) return refuse("the preferences file is still being written");
    if (!result->ok) {
        if (inPlace) *inPlace = result->inPlace;
        return refuse(result->reason);
    }
    return true;
}

void Preferences::Close() {
    // What was handed over for this file lands (or fails) before the file is let go: the folder
    // lock that follows the store must not be released under a write.
    Saves().Finish();
    // Flush needs the path, the read-only reason and the write check, so they are reset after it.
    Flush();
    writeCheck_ = nullptr;
    path_.clear();
    readOnlyReason_.clear();
    held_ = false;
    failing_ = false;
}

// Refusals come first and end the load; from the sections on, a bad value is noted in `found` and
// skipped, and the rest is still loaded.
Outcome<void> Preferences::LoadText(std::string_view text, std::string* problems,
                                    Refusal* refusal) {
    const auto refuse = [&](Refusal kind, std::string why) {
        if (refusal) *refusal = kind;
        return Failure{std::move(why)};
    };
    ReadProblems found;
    const Outcome<nlohmann::json> doc = ParseJson(text, &found);
    if (!doc) return refuse(Refusal::Damaged, doc.Reason());
    if (!doc->is_object()) return refuse(Refusal::Damaged, "not a JSON object");
    // An empty object passes as an empty store, with a note on its version, while {"width":800} is
    // refused as foreign.
    if (!doc->empty() && !doc->contains("version") && !doc->contains("ints") &&
        !doc->contains("floats") && !doc->contains("strings"))
        return refuse(Refusal::Foreign, "it holds none of the store's members");
    if (const auto version = doc->find("version"); version == doc->end()) {
        found.Add("it gives no version, so it is read as version " +
                  std::to_string(kFormatVersion));
    } else if (int v = 0; !ReadInt(*version, v) || v < kFormatVersion) {
        found.Add("its version is not one this game wrote, so it is read as version " +
                  std::to_string(kFormatVersion));
    } else if (v > kFormatVersion) {
        // With the format at 1, a version of 0 is read as 1 in the branch above, while 2 is
        // refused here.
        return refuse(Refusal::Newer, "version " + std::to_string(v) + "; this one writes " +
                                          std::to_string(kFormatVersion));
    }

    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& member : doc->items()) {
        const std::string& name = member.key();
        const nlohmann::json& section = member.value();
        if (name != "ints" && name != "floats" && name != "strings") continue;
        if (!section.is_object()) {
            found.Add("section \"" + name + "\" is not an object");
            continue;
        }
        for (const auto& entry : section.items()) {
            const std::string& key = entry.key();
            const nlohmann::json& value = entry.value();
            Value parsed;
            if (name == "ints") {
                int v = 0;
                if (!ReadInt(value, v)) {
                    found.Add("\"" + key + "\" is not an int");
                    continue;
                }
                parsed = v;
            } else if (name == "floats") {
                float v = 0;
                if (!ReadFloat(value, v)) {
                    found.Add("\"" + key + "\" is not a float");
                    continue;
                }
                parsed = v;
            } else {
                if (!value.is_string()) {
                    found.Add("\"" + key + "\" is not a string");
                    continue;
                }
                parsed = value.get<std::string>();
            }
            // nlohmann::json walks its members in name order, so a key in several sections keeps
            // its value from "floats", then "ints", then "strings", whatever the order in the
            // file.
            if (!loaded.emplace(key, std::move(parsed)).second)
                found.Add("\"" + key + "\" appears in two sections, and the first is used");
        }
    }
    // Replaced after the last refusal, so a refused text leaves the store as it was. changes_ is
    // not raised, so loading alone does not make the store dirty.
    entries_ = std::move(loaded);
    if (problems) *problems = found.Text();
    if (refusal) *refusal = Refusal::None;
    return {};
}

std::string Preferences::SaveText() const {
    JsonWriter w;
    w.BeginObject();
    w.Key("version");
    w.Int(kFormatVersion);
    // `kind` is the position in Value: 0 int, 1 float, 2 string. Reordering the variant would send
    // values to the wrong section. The map's order gives the sorted keys, and an empty section is
    // still written.
    const auto section = [&](const char* name, std::size_t kind) {
        w.Key(name);
        w.BeginObject();
        for (const auto& [key, value] : entries_) {
            if (value.index() != kind) continue;
            w.Key(key);
            if (const int* i = std::get_if<int>(&value)) w.Int(*i);
            if (const float* f = std::get_if<float>(&value)) w.Float(*f);
            if (const std::string* s = std::get_if<std::string>(&value)) w.String(*s);
        }
        w.EndObject();
    };
    section("ints", 0);
    section("floats", 1);
    section("strings", 2);
    w.EndObject();
    return w.Text();
}

Preferences& Prefs() {
    auto& part = Context().preferences;
    return part.installed ? *part.installed : part.own;
}

Preferences* UsePreferences(Preferences* store) {
    // Handing back the former store lets a caller reinstall it afterwards, so such uses can nest.
    return std::exchange(Context().preferences.installed, store);
}

}  // namespace engine
