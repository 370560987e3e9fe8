#pragma once
// The standard coroutine types under one name, `engine::coro`: from <coroutine> where the
// standard library has it, else from <experimental/coroutine> (older libc++, such as the one the
// browser build's compiler ships), whose types are the same under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
