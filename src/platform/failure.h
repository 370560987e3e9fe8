#pragma once
// The one way the engine says why something failed at run time: a Failure with its reason, or
// an Outcome that holds either the value or the Failure that kept it from being made. The
// reasons are short and meant for a diagnostic line ("/a/b: Permission denied").
#include <optional>
#include <string>
#include <utility>

namespace engine {

struct Failure {
    std::string reason;
};

/// A value of T, or the Failure instead of it. Test it as a bool before reading the value.
template <class T>
class [[nodiscard]] Outcome {
  public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    /// The failure's reason; "" while the outcome holds a value.
    const std::string& Reason() const { return failure_.reason; }
    /// The value, if there is one.
    std::optional<T> Value() && { return std::move(value_); }

  private:
    std::optional<T> value_;
    Failure failure_;
};

/// Success without a value, or the Failure.
template <>
class [[nodiscard]] Outcome<void> {
  public:
    Outcome() = default;
    Outcome(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    explicit operator bool() const { return !failed_; }
    /// The failure's reason; "" on success.
    const std::string& Reason() const { return failure_.reason; }

  private:
    bool failed_ = false;
    Failure failure_;
};

}  // namespace engine
