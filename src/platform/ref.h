#pragma once
// Weak handles for objects and components. A `Ref<T>` reads as empty once what it points to has
// been destroyed (for instance with its scene), so class-wide registrations and references kept
// across frames never dangle.
#include <cstddef>
#include <memory>

namespace engine {

/// Shared by a live thing and every handle to it; cleared when the thing is destroyed.
struct LifeToken {
    bool alive = true;
};

/// Base of everything a `Ref` can point to.
class Lifetime {
  public:
    Lifetime() = default;
    Lifetime(const Lifetime&) : token_(std::make_shared<LifeToken>()) {}
    // Assigning keeps this thing's own token: handles follow the thing, not its value.
    Lifetime& operator=(const Lifetime&) {  // NOLINT(bugprone-unhandled-self-assignment)
        return *this;
    }
    virtual ~Lifetime() { token_->alive = false; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    bool IsAlive() const { return token_->alive; }

  protected:
    /// Marks the thing destroyed while its memory still exists (deferred destruction).
    void MarkDead() { token_->alive = false; }

  private:
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? p->Token() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), token_(other.RawToken()) {}

    /// The thing, or nullptr once it is destroyed.
    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    T* Raw() const { return ptr_; }
    const std::shared_ptr<LifeToken>& RawToken() const { return token_; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
