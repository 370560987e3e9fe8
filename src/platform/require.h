#pragma once
// Misuse fails loudly where a silent skip would hide it: a reference the scene data must set, left
// empty, stops a test or a debug build with the name of what is missing. A release build returns
// nullptr instead and the caller skips the step as before, so a player never meets a crash for
// a slip in the data.
#include <string_view>

#include "platform/ref.h"

namespace engine {

/// True when a missing required reference stops the program: always in debug and sanitizer
/// builds, and in any build once StopOnMisuse(true) was called (the tests call it).
bool MisuseStops();
void StopOnMisuse(bool stop);

/// Says "`what` is missing" on stderr and stops the program when MisuseStops(); else returns.
void ReportMissing(std::string_view what);

/// The referent of `ref`; when it is empty, reports `what` as missing (see ReportMissing) and
/// returns nullptr.
template <class T>
T* Require(const Ref<T>& ref, std::string_view what) {
    T* referent = ref.get();
    if (!referent) ReportMissing(what);
    return referent;
}

template <class T>
T* Require(T* pointer, std::string_view what) {
    if (!pointer) ReportMissing(what);
    return pointer;
}

}  // namespace engine
