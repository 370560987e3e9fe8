#include "platform/preferences.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr int kFormatVersion = 1;
// Real preference files are a few kilobytes; anything this large is not one of ours, and
// refusing it early keeps a stray huge file from being loaded into memory.
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The bits of a float, so that NaN equals itself and -0 differs from 0 (std::bit_cast is
// missing from the older libc++ of the browser build).
std::uint32_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        return Bits(*fa) == Bits(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

void Preferences::Open(const std::string& filePath) {
    if (!path_.empty()) Close();
    entries_.clear();
    path_ = filePath;
    dirty_ = false;
    failing_ = false;

    if (FolderExists(filePath)) {
        Diagnostic("preferences path " + filePath + " is a folder; preferences will not be saved");
        return;
    }
    if (!FileExists(filePath)) return;  // first run

    std::string reason;
    std::optional<std::string> text = ReadWholeFile(filePath);
    if (!text) {
        Diagnostic("cannot read preferences file " + filePath +
                   "; starting with empty preferences");
        return;
    }
    if (text->size() > kMaxFileBytes) {
        reason = "larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB";
    } else if (LoadText(*text, &reason)) {
        return;
    }
    const std::string aside = MoveAside(filePath);
    if (aside.empty()) {
        Diagnostic("preferences file " + filePath + " is unreadable (" + reason +
                   ") and could not be moved aside; starting with empty preferences");
    } else {
        Diagnostic("preferences file " + filePath + " is unreadable (" + reason + "); moved to " +
                   aside + ", starting with empty preferences");
    }
}

bool Preferences::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

int Preferences::GetInt(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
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
    Set(key, value);
}

void Preferences::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}

void Preferences::Set(std::string_view key, Value value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), std::move(value));
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        return;
    }
    dirty_ = true;
}

bool Preferences::Flush() {
    if (!dirty_) return true;
    if (path_.empty()) return false;
    std::string error;
    const std::string folder = ParentFolder(path_);
    bool ok = CreateFolder(folder);
    if (!ok) {
        error = "cannot create folder " + folder;
    } else {
        ok = WriteFileAtomic(path_, SaveText(), &error);
    }
    if (!ok) {
        if (!failing_) {
            Diagnostic("cannot save preferences to " + path_ + " (" + error +
                       "); keeping the previous file and retrying");
        }
        failing_ = true;
        return false;
    }
    failing_ = false;
    dirty_ = false;
    return true;
}

void Preferences::Clear() {
    entries_.clear();
    path_.clear();
    dirty_ = false;
    failing_ = false;
}

void Preferences::Close() {
    Flush();
    path_.clear();
    failing_ = false;
}

bool Preferences::LoadText(std::string_view text, std::string* whyNot) {
    const auto reject = [&](std::string reason) {
        if (whyNot) *whyNot = std::move(reason);
        return false;
    };
    const std::optional<nlohmann::json> doc = ParseJson(text);
    if (!doc) return reject("not valid UTF-8 JSON");
    if (!doc->is_object()) return reject("not a JSON object");

    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& [name, section] : doc->items()) {
        if (name == "version") {
            int version = 0;
            if (!ReadInt(section, version) || version != kFormatVersion) {
                return reject("unknown version");
            }
            continue;
        }
        if (name != "ints" && name != "floats" && name != "strings") {
            return reject("unknown section \"" + name + "\"");
        }
        if (!section.is_object()) return reject("section \"" + name + "\" is not an object");
        for (const auto& [key, value] : section.items()) {
            Value parsed;
            if (name == "ints") {
                int v = 0;
                if (!ReadInt(value, v)) return reject("\"" + key + "\" is not an int");
                parsed = v;
            } else if (name == "floats") {
                float v = 0;
                if (!ReadFloat(value, v)) return reject("\"" + key + "\" is not a float");
                parsed = v;
            } else {
                if (!value.is_string()) return reject("\"" + key + "\" is not a string");
                parsed = value.get<std::string>();
            }
            if (!loaded.emplace(key, std::move(parsed)).second) {
                return reject("\"" + key + "\" appears in two sections");
            }
        }
    }
    entries_ = std::move(loaded);
    return true;
}

std::string Preferences::SaveText() const {
    JsonWriter w;
    w.BeginObject();
    w.Key("version");
    w.Int(kFormatVersion);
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
    static Preferences prefs;
    return prefs;
}

}  // namespace engine
