/*
 * Turns a text script into a list of input events and screen captures, each tied to a frame
 * number. Load reads a file under a size cap and hands its text to Parse, which checks one line at
 * a time, expands it into events through Add and stops at the first bad line. Parse ends by
 * sorting the events by frame, and EventsAt depends on that order for its binary search. Captures
 * are kept in a separate, unsorted list.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"

namespace engine {

namespace {

// Beyond a day of frames at 60 Hz a frame number is a typo, not a plan.
constexpr long long kMaxFrame = 60LL * 60 * 60 * 24;
constexpr float kMaxCoordinate = 65536;
constexpr int kMaxDragFrames = 6000;
// A script is typed by hand: tens of thousands of lines fit in this, and a file beyond it is not a
// script. Read with this cap, a mistaken --input (a video, a disk image) costs nothing.
constexpr std::size_t kMaxScriptBytes = 1024 * 1024;
// Each drag frame is an event held for the whole run (some 64 bytes each), so the events a
// script expands to are capped as well: 33 of the longest drags, or 100,000 taps.
constexpr std::size_t kMaxEvents = 200'000;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative char values, which
    // bytes of non-ASCII text can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Succeeds only when the whole string is consumed, so "12x", an empty string and a number too big
// for long long all fail.
bool ToLong(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Tries a whole number first and falls back to strtod for input such as "10.5". Infinities and NaN
// are refused there, negatives by the final range check. That check runs after out is written, so
// out may have changed even when this returns false.
bool ToCoordinate(const std::string& s, float& out) {
    long long whole = 0;
    if (ToLong(s, whole)) {
        out = static_cast<float>(whole);
    } else {
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(d)) return false;
        out = static_cast<float>(d);
    }
    return out >= 0 && out <= kMaxCoordinate;
}

InputEvent Pointer(InputEvent::Type type, Vec2 at) {
    InputEvent e;
    e.type = type;
    // Taps and drags all use pointer 0, so lines whose frames overlap interleave as moves and
    // presses of a single pointer.
    e.pointerId = 0;
    e.position = at;
    return e;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "space") return Key::Space;
    if (n == "enter" || n == "return") return Key::Enter;
    if (n == "up") return Key::Up;
    if (n == "down") return Key::Down;
    if (n == "left") return Key::Left;
    if (n == "right") return Key::Right;
    if (n == "escape" || n == "esc") return Key::Escape;
    if (n == "f11") return Key::F11;
    if (n == "j") return Key::J;
    if (n == "s") return Key::S;
    if (n == "p") return Key::P;
    if (n == "backspace") return Key::Backspace;
    return Key::Unknown;
}

void InputScript::Add(long long frame, InputEvent event) {
    events_.push_back({frame, std::move(event)});
    // Script lines may come in any frame order, so the last frame is a running maximum, not the
    // frame of the newest event.
    lastFrame_ = std::max(lastFrame_, frame);
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message names the line being read when it is
    // called.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    const auto quoted = [](const std::string& word) { return "\"" + Printable(word) + "\""; };
    // What a line adds must fit, checked before it is added.
    const auto fits = [&](long long more) {
        // The subtraction cannot wrap below zero, because each Add in Parse follows a passed check
        // for all the events its line makes.
        return static_cast<long long>(kMaxEvents - script.events_.size()) >= more;
    };
    const std::string tooMany =
        "the script makes more than " + std::to_string(kMaxEvents) + " events";
    while (std::getline(in, line)) {
        ++lineNumber;
        // The cut happens before the line is split into words, so a '#' inside a screenshot's file
        // name also starts a comment.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank and comment-only lines are skipped after being counted, which keeps reported line
        // numbers matching the file.
        if (w.empty()) continue;
        long long frame = 0;
        if (!ToLong(w[0], frame) || frame < 0 || frame > kMaxFrame)
            return fail(quoted(w[0]) + " is not a frame number");
        if (w.size() < 2) return fail("an event is missing after the frame number");
        const std::string verb = Lower(w[1]);
        const size_t args = w.size() - 2;
        if (verb == "tap") {
            Vec2 at;
            if (args != 2 || !ToCoordinate(w[2], at.x) || !ToCoordinate(w[3], at.y))
                return fail("tap wants two pixel coordinates: <frame> tap <x> <y>");
            if (!fits(2)) return fail(tooMany);
            script.Add(frame, Pointer(InputEvent::Type::PointerDown, at));
            script.Add(frame + 1, Pointer(InputEvent::Type::PointerUp, at));
        } else if (verb == "drag") {
            Vec2 from, to;
            long long steps = 0;
            if (args != 5 || !ToCoordinate(w[2], from.x) || !ToCoordinate(w[3], from.y) ||
                !ToCoordinate(w[4], to.x) || !ToCoordinate(w[5], to.y) || !ToLong(w[6], steps) ||
                steps < 1 || steps > kMaxDragFrames)
                return fail(
                    "drag wants <frame> drag <x0> <y0> <x1> <y1> <frames>, frames from 1 to " +
                    std::to_string(kMaxDragFrames));
            // One press, one move per step and one release.
            if (!fits(steps + 2)) return fail(tooMany);
            script.Add(frame, Pointer(InputEvent::Type::PointerDown, from));
            for (long long i = 1; i <= steps; ++i) {
                // Starting i at 1 makes the last move land exactly on the target. For "10 drag 0 0
                // 100 0 4" the press is at frame 10, the moves at frames 11 to 14 have x 25, 50,
                // 75 and 100, and the release is at frame 15.
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                script.Add(frame + i,
                           Pointer(InputEvent::Type::PointerMove, from + (to - from) * t));
            }
            script.Add(frame + steps + 1, Pointer(InputEvent::Type::PointerUp, to));
        } else if (verb == "key") {
            // A wrong number of words is turned into Key::Unknown, so it gets the same message as
            // a bad name.
            const Key key = args == 1 ? KeyFromName(w[2]) : Key::Unknown;
            if (key == Key::Unknown)
                return fail(
                    "key wants one of space, enter, up, down, left, right, escape, f11, "
                    "j, s, p, backspace");
            if (!fits(2)) return fail(tooMany);
            InputEvent down;
            down.type = InputEvent::Type::KeyDown;
            down.key = key;
            InputEvent up = down;
            up.type = InputEvent::Type::KeyUp;
            script.Add(frame, down);
            script.Add(frame + 1, up);
        } else if (verb == "screenshot") {
            if (args != 1) return fail("screenshot wants one file name");
            if (script.captures_.size() >= kMaxEvents) return fail(tooMany);
            script.captures_.push_back({frame, w[2]});
            // Captures bypass Add, so the last frame is raised here; otherwise LastFrame() could
            // fall before a screenshot still to be taken.
            script.lastFrame_ = std::max(script.lastFrame_, frame);
        } else {
            return fail("unknown event " + quoted(w[1]) + " (tap, drag, key or screenshot)");
        }
    }
    // Events of one frame keep their script order; frames are visited in order.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    const StoredFile file = ReadStoredFile(path, kMaxScriptBytes);
    const std::string name = Printable(path, 4096);
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    switch (file.state) {
        case StoredFile::State::Read:
            break;
        case StoredFile::State::Missing:
            return fail("cannot read the input script " + name + ": " + ErrorText(ENOENT));
        case StoredFile::State::TooLarge:
            return fail("the input script " + name + " is " + file.problem +
                        ": a script is a text of timed events, typed by hand");
        case StoredFile::State::NotAFile:
        case StoredFile::State::Unreadable:
            return fail("cannot read the input script " + name + ": " + file.problem);
    }
    std::string why;
    std::optional<InputScript> script = Parse(file.text, &why);
    if (!script) return fail(name + ", " + why);
    return script;
}

void InputScript::EventsAt(long long frame, std::vector<InputEvent>& out) const {
    // Finds the first event of the frame by binary search, then appends until the frame changes.
    // Events already in out are kept.
    auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                  [](const Timed& t, long long f) { return t.frame < f; });
    for (auto it = first; it != events_.end() && it->frame == frame; ++it) out.push_back(it->event);
}

std::vector<std::string> InputScript::ScreenshotsAt(long long frame) const {
    std::vector<std::string> out;
    // Captures are unsorted, so all are scanned; those of one frame come out in script order.
    for (const Capture& c : captures_)
        if (c.frame == frame) out.push_back(c.path);
    return out;
}

}  // namespace engine
