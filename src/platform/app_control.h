#pragma once
// What game code may ask of the running app: to quit through the normal quit path.
namespace engine {

struct AppControl {
    /// Asks the app to quit at the end of this frame (quit handlers run, the store is saved).
    static void RequestQuit();
    static bool QuitRequested();
    static void ClearQuitRequest();
};

}  // namespace engine
