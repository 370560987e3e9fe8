/*
 * Keeps the keyboard state of the current frame as three bitsets, held, down and up, plus the
 * typed text. KeyEvent and TextEvent write it, the queries read it, and NewFrame clears edges and
 * text but leaves held keys alone. Everything, button bindings included, lives in the input part
 * of the engine context, so these static functions work on whatever Context() returns.
 */
#include "platform/input.h"

#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/engine_context.h"

namespace engine {

namespace {

constexpr size_t kKeySlots = EngineContext::InputPart::kKeySlots;

EngineContext::InputPart& State() {
    return Context().input;
}

// Guards the bitset indexing: slot may be used as an index only when this returns true.
bool Slot(Key key, size_t& slot) {
    slot = static_cast<size_t>(key);
    return slot < kKeySlots && key != Key::Unknown;
}

std::vector<std::pair<std::string, Key>>& Buttons() {
    return Context().input.buttons;
}

Key ButtonKey(std::string_view name) {
    for (const auto& [bound, key] : Buttons())
        if (bound == name) return key;
    return Key::Unknown;
}

}  // namespace

void Input::KeyEvent(Key key, bool isDown) {
    size_t s;
    if (!Slot(key, s)) return;
    auto& st = State();
    // Edges compare with the old held bit, so they must be set before it is overwritten. A press
    // and release within one frame leaves both edges set and held false.
    if (isDown && !st.held[s]) st.down[s] = true;
    if (!isDown && st.held[s]) st.up[s] = true;
    st.held[s] = isDown;
}

void Input::NewFrame() {
    State().down.reset();
    State().up.reset();
    State().typed.clear();
}

void Input::Reset() {
    // The game's bindings stay: they are made once, before any engine.
    auto& st = State();
    st.held.reset();
    NewFrame();
}

bool Input::KeyDown(Key key) {
    size_t s;
    return Slot(key, s) && State().down[s];
}

bool Input::AnyKeyDown() {
    return State().down.any();
}

bool Input::KeyUp(Key key) {
    size_t s;
    return Slot(key, s) && State().up[s];
}

bool Input::KeyHeld(Key key) {
    size_t s;
    return Slot(key, s) && State().held[s];
}

void Input::TextEvent(std::string_view utf8) {
    State().typed += utf8;
}

const std::string& Input::TypedText() {
    return State().typed;
}

void Input::BindButton(std::string_view name, Key key) {
    for (auto& [bound, boundKey] : Buttons()) {
        if (bound == name) {
            boundKey = key;
            return;
        }
    }
    Buttons().emplace_back(name, key);
}

bool Input::ButtonDown(std::string_view name) {
    // An unbound name gives Key::Unknown, which Slot refuses, so the answer is false.
    return KeyDown(ButtonKey(name));
}

bool Input::ButtonHeld(std::string_view name) {
    return KeyHeld(ButtonKey(name));
}

}  // namespace engine
