#pragma once
// A small animation state machine: named triggers and booleans. Each scene defines the looks
// they drive by binding callbacks (which may start routines on the animator).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {

class Animator : public Component {
  public:
    using TriggerLook = std::function<void(Animator&)>;
    using BoolLook = std::function<void(Animator&, bool)>;

    /// What a trigger or a boolean does, set by the scene data.
    std::map<std::string, TriggerLook> triggerLooks;
    std::map<std::string, BoolLook> boolLooks;

    void SetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// Triggers set so far, in order (what tests look at).
    const std::vector<std::string>& TriggerHistory() const { return history_; }

  private:
    std::map<std::string, bool> bools_;
    std::vector<std::string> history_;
};

}  // namespace engine
