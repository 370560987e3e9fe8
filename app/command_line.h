#pragma once
// The command line of the twirlix executable.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

struct Options {
    bool help = false;
    bool headless = false;
    int width = 0, height = 0;     ///< --size; 0 = default
    long long frames = -1;         ///< --frames; -1 = run until quit
    std::string screenshot;        ///< --screenshot FILE (the last frame)
    std::string scene;             ///< --scene N|NAME
    std::string dataDir;           ///< --data-dir DIR
    std::optional<unsigned> seed;  ///< --seed N
    double fixedDelta = 0;         ///< --fixed-delta S; 0 = real clock
    bool autoplay = false;         ///< --autoplay
    int autoplayMiss = 0;          ///< --autoplay-miss N; 0 = never
    bool autoplayAgain = false;    ///< --autoplay-again: play run after run
    std::string inputScript;       ///< --input FILE: timed events to replay
    std::string replay;            ///< --replay FILE: a run's record to play again
    std::string clip;              ///< --clip FILE: with --replay, the run's last seconds
    bool clipLossless = false;     ///< --clip-lossless: every pixel of the clip as drawn
    std::string appDataDir;        ///< --app-data DIR: the shipped data elsewhere
    bool editor = false;           ///< --editor: the designers' paint-set editor
    bool devTools = false;         ///< --dev-tools: the screenshot key in every scene
    bool paths = false;            ///< --paths: print the data folders and exit
    bool memoryReport = false;     ///< --memory-report: where the bytes go, in the summary
    bool noVsync = false;          ///< --no-vsync: present without waiting for the display
};

/// Parses argv; on an error returns nullopt and sets `error` to a one-line message.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The scene `scene` names among those registered in `world`: its number or its name. nullopt
/// for any other, with a message listing the scenes in `error`.
std::optional<int> ResolveScene(const std::string& scene, const engine::World& world,
                                std::string& error);
const char* UsageText();
