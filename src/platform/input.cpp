#include "platform/input.h"

#include <bitset>

namespace engine {

namespace {

constexpr size_t kKeySlots = 64;

struct KeyState {
    std::bitset<kKeySlots> held, down, up;
};

KeyState& State() {
    static KeyState state;
    return state;
}

bool Slot(Key key, size_t& slot) {
    slot = static_cast<size_t>(key);
    return slot < kKeySlots && key != Key::Unknown;
}

Key ButtonKey(std::string_view name) {
    if (name == "Jump") return Key::J;
    return Key::Unknown;
}

}  // namespace

void Input::KeyEvent(Key key, bool isDown) {
    size_t s;
    if (!Slot(key, s)) return;
    KeyState& st = State();
    if (isDown && !st.held[s]) st.down[s] = true;
    if (!isDown && st.held[s]) st.up[s] = true;
    st.held[s] = isDown;
}

void Input::NewFrame() {
    State().down.reset();
    State().up.reset();
}

void Input::Reset() {
    State() = KeyState{};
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

bool Input::ButtonDown(std::string_view name) {
    return KeyDown(ButtonKey(name));
}

bool Input::ButtonHeld(std::string_view name) {
    return KeyHeld(ButtonKey(name));
}

}  // namespace engine
