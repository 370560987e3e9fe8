#pragma once
// What the game is called wherever the engine has to name it: "twirlix" for the program, its
// data folders and its lines on stderr, "Twirlix" on its window. The desktop app, the browser
// app and the benchmarks state it first thing.
#include "platform/app_identity.h"

namespace content {

inline engine::AppIdentity Identity() {
    // Every file the game replaces in the player's folder: the paint sets (core/progress_store),
    // the designers' sets kept when their own file cannot be written (paints/debug_rod_editor)
    // and the picture a share attaches (paints/showcase).
    return {.name = "twirlix",
            .title = "Twirlix",
            .appId = "org.twirlix.Twirlix",
            .storedFiles = {"PresetPaints", "RandomPaints", "DesignerPresetPaints.unsaved",
                            "shared.png"}};
}

}  // namespace content
