// Feeds arbitrary arguments to the command line as the app parses it, and --scene to the scene
// lookup over the game's own scenes. Beyond not crashing (no exception escapes): every option it
// takes is within its range, every scene it names is there, and what it refuses is said in a
// line a terminal prints as it stands (no control bytes).
//
// Input: the arguments, each ended by a NUL byte (the last one by the end of the input).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "fuzz_checks.h"
#include "platform/world.h"
#include "scenes/scenes.h"

namespace {

using fuzz_checks::Check;
using fuzz_checks::Printable;

const engine::World& Scenes() {
    static engine::World* world = [] {
        auto* w = new engine::World;  // for the whole run: no builder is ever called
        RegisterScenes(*w);
        return w;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::string error;
    const std::optional<Options> o = ParseCommandLine(args, error);
    if (!o) {
        Check(!error.empty() && Printable(error));
        return 0;
    }
    Check(o->width == 0 ||
          (o->width >= 16 && o->width <= 8192 && o->height >= 16 && o->height <= 8192));
    Check(o->frames == -1 || o->frames >= 1);
    Check(o->fixedDelta == 0 || (o->fixedDelta > 0 && o->fixedDelta <= 1));
    Check(o->autoplayMiss >= 0 && o->autoplayMiss <= 1000000000);
    Check(o->autoplayMiss == 0 || o->autoplay);
    Check(!o->autoplayAgain || o->autoplayMiss > 0);
    if (!o->scene.empty()) {
        const std::optional<int> scene = ResolveScene(o->scene, Scenes(), error);
        if (scene)
            Check(Scenes().HasScene(*scene));
        else
            Check(Printable(error) &&
                  error.find("the scenes are 0 (Startup)") != std::string::npos);
    }
    return 0;
}
