/*
 * Records triggers and booleans even while the animator is inactive, but runs the look bound to a
 * name only when it is active and enabled.
 */
#include "platform/animator.h"

namespace engine {

void Animator::SetTrigger(const std::string& name) {
    history_.push_back(name);
    if (!IsActiveAndEnabled()) return;
    auto it = triggerLooks.find(name);
    if (it != triggerLooks.end() && it->second) it->second(*this);
}

void Animator::SetBool(const std::string& name, bool value) {
    bool old = GetBool(name);
    bools_[name] = value;
    // A look runs on a change only; a name not set before counts as false.
    if (old == value || !IsActiveAndEnabled()) return;
    auto it = boolLooks.find(name);
    if (it != boolLooks.end() && it->second) it->second(*this, value);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace engine
