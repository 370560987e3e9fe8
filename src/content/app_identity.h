#pragma once
// What the game is called wherever the engine has to name it: "twirlix" for the program, its
// data folders and its lines on stderr, "Twirlix" on its window. The desktop app, the browser
// app and the benchmarks state it first thing.
#include "platform/app_identity.h"

namespace content {

inline engine::AppIdentity Identity() {
    return {.name = "twirlix", .title = "Twirlix"};
}

}  // namespace content
