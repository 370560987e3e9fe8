#pragma once
// Frame routines: C++20 coroutines owned by a component. A routine runs at once up to its first
// wait and then resumes in the frame loop:
//   co_await NextFrame{};       after the next frame's per-frame calls
//   co_await EndOfFrame{};      after this frame's drawing (or the next frame's, if already past)
//   co_await Seconds{t};        after t seconds of game time (scaled)
//   co_await RealSeconds{t};    after t seconds of real time (not scaled)
// A routine ends with its owner, when the owner stops its routines, or when the owner's object
// becomes inactive.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coroutine.h"

namespace engine {

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds };

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    float seconds;
};
struct RealSeconds {
    float seconds;
};

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;    ///< clock value at which a timed wait ends
        float duration = 0;  ///< seconds asked for; the scheduler turns it into `until`
        std::uint64_t sinceFrame = 0;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        template <WaitKind K>
        struct Awaiter {
            promise_type& p;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) noexcept {
                p.wait = K;
                p.duration = seconds;
            }
            void await_resume() const noexcept {}
        };
        Awaiter<WaitKind::NextFrame> await_transform(NextFrame) { return {*this, 0}; }
        Awaiter<WaitKind::EndOfFrame> await_transform(EndOfFrame) { return {*this, 0}; }
        Awaiter<WaitKind::GameSeconds> await_transform(Seconds s) { return {*this, s.seconds}; }
        Awaiter<WaitKind::RealSeconds> await_transform(RealSeconds s) { return {*this, s.seconds}; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

/// Identifies a started routine so that it can be stopped alone.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace engine
