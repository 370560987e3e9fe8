#pragma once
// Events: listeners called in the order they were added. A listener may name an owner; it goes
// away by itself once that owner is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ref.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class EventOf {
  public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn, const Lifetime* owner = nullptr) {
        ListenerId id = ++nextId_;
        entries_.push_back({id, std::move(fn), owner ? owner->Token() : nullptr, owner != nullptr});
        return id;
    }
    void RemoveListener(ListenerId id) {
        for (auto& e : entries_)
            if (e.id == id) e.removed = true;
    }
    void RemoveAll() { entries_.clear(); }
    /// Calls every live listener in order. Listeners added meanwhile wait for the next call.
    void Invoke(Args... args) {
        const size_t count = entries_.size();
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (entries_[i].removed) continue;
            if (entries_[i].hasOwner && !entries_[i].owner->alive) {
                entries_[i].removed = true;
                continue;
            }
            Listener fn = entries_[i].fn;  // the list may change while it runs
            fn(args...);
        }
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }
    /// Live listeners.
    int Count() const {
        int n = 0;
        for (auto& e : entries_)
            if (!e.removed && (!e.hasOwner || e.owner->alive)) ++n;
        return n;
    }

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
        std::shared_ptr<LifeToken> owner;
        bool hasOwner = false;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    ListenerId nextId_ = 0;
};

/// An event without arguments.
using Event = EventOf<>;
/// An event whose listeners take one integer.
using IntEvent = EventOf<int>;

}  // namespace engine
