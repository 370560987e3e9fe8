/*
 * Turns the command line into an Options value, or into one message saying what is wrong with it.
 * ParseCommandLine reads the arguments from left to right through the small number parsers, which
 * accept a string only when all of it is a number, and then checks the options against one
 * another. ResolveScene is a separate, later step, because a scene can be checked only against a
 * world that has its scenes registered. Failures come back as nullopt with the reason in `error`;
 * nothing here prints or exits.
 */
#include "command_line.h"

#include <charconv>
#include <cstdlib>

#include "platform/log.h"
#include "platform/world.h"

namespace {

bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character that does not fit, so "12x" parses as 12 without an
    // error; comparing the end pointer is what refuses it. An empty string fails through ec. A
    // minus sign is accepted, so callers check the range themselves.
    return ec == std::errc() && p == s.data() + s.size();
}

// Into an int at once: a number that does not fit is refused, where one read wider and cut
// down to an int would name another scene.
bool ParseWhole(const std::string& s, int& out) {
    // 4294967297 fails here as out of range; cut down to a 32-bit int it would have become 1.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
    // On an empty string strtod consumes nothing and leaves `end` at the start, which is also the
    // end, so the last test would pass it as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also accepts "nan" and "inf", so a caller has to refuse those with its range check.
    return end == s.c_str() + s.size();
}

}  // namespace

// The text is kept by hand beside the branches of ParseCommandLine: an option added there needs
// its line here too.
const char* UsageText() {
    return "usage: twirlix [options]\n"
           "  --help              show this help and exit\n"
           "  --headless          run without a window (offscreen drawing, no sound)\n"
           "  --size WxH          drawable size in pixels (headless default 1080x1920)\n"
           "  --frames N          quit after N frames through the normal quit path\n"
           "  --screenshot FILE   save the last frame as a PNG picture\n"
           "  --scene N|NAME      start in another scene (developer aid)\n"
           "  --data-dir DIR      keep progress in DIR instead of the user data folder (a "
           "headless\n"
           "                      run without it keeps progress in a temporary folder)\n"
           "  --seed N            seed the random source (repeatable runs)\n"
           "  --fixed-delta S     headless: advance S seconds per frame, as fast as possible\n"
           "  --autoplay          let the built-in player play\n"
           "  --autoplay-miss N   with --autoplay: make the N-th tap a deliberate miss\n"
           "  --autoplay-again    with --autoplay-miss: miss the N-th tap of every run and,\n"
           "                      after each game over, go on in turn to the menu, the shop\n"
           "                      (then the menu) or another run\n"
           "  --input FILE        replay the timed taps, drags, keys and screenshots in FILE\n"
           "  --replay FILE       play again the run recorded in FILE (BestRun, LastRun in the\n"
           "                      data folder), on a throwaway data folder; the summary is\n"
           "                      checked against the recorded run's\n"
           "  --clip FILE         with --replay: headless, draw the run's last seconds into FILE,\n"
           "                      an animated WebP picture (360x640 unless --size says)\n"
           "  --clip-lossless     with --clip: keep every pixel as drawn (a larger file)\n"
           "  --app-data DIR      read the shipped data (designer paint sets) from DIR\n"
           "  --editor            open the paint-set editor over the designer sets (saved on "
           "quit)\n"
           "  --dev-tools         J saves a numbered screenshot in every scene\n"
           "  --paths             print where data is read and written, then exit\n"
           "  --memory-report     headless: add where the memory goes to the summary line\n"
           "  --no-vsync          in a window: present without waiting for the display (the\n"
           "                      game still draws at most once per display refresh)\n";
}

// Stops at the first bad argument. When an option is repeated, the later value replaces the
// earlier one. The rules between options wait until the loop is over, so the order in which they
// are typed does not matter.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty value is a slip (an unset shell variable): taken as given, `--data-dir ""`
        // would mean the player's own folder and `--input ""` no script at all.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Advancing the shared index makes the loop skip the value. The next argument is taken
            // whatever it looks like, so `--seed -1` reaches the range check rather than being
            // read as an option.
            out = args[++i];
            if (out.empty()) {
                error = "option " + a + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-again") {
            o.autoplayAgain = true;
        } else if (a == "--editor") {
            o.editor = true;
        } else if (a == "--dev-tools") {
            o.devTools = true;
        } else if (a == "--memory-report") {
            o.memoryReport = true;
        } else if (a == "--paths") {
            o.paths = true;
        } else if (a == "--no-vsync") {
            o.noVsync = true;
        } else if (a == "--clip-lossless") {
            o.clipLossless = true;
        } else if (a == "--clip") {
            if (!value(o.clip)) return std::nullopt;
        } else if (a == "--app-data") {
            if (!value(o.appDataDir)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            long long w = 0, h = 0;
            // The missing "x" has to be tested first, since npos + 1 wraps to 0 and the height
            // would be read from the whole string. The split is at the first "x", so "10x20x30"
            // fails on "20x30". The bounds are checked while the numbers are still wide, which
            // lets both fit an int below.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192) {
                error =
                    "--size wants WxH between 16 and 8192, got \"" + engine::Printable(v) + "\"";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Zero is refused because the app loop takes a frame count of 0 as no limit.
            if (!ParseInt(v, n) || n < 1) {
                error =
                    "--frames wants a positive whole number, got \"" + engine::Printable(v) + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.inputScript)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The upper bound is the largest 32-bit value, so the cast below keeps the number
            // whole. Zero is a seed like the others: o.seed is optional, and its presence, not its
            // value, tells that one was given.
            if (!ParseInt(v, n) || n < 0 || n > 4294967295LL) {
                error = "--seed wants a whole number from 0 to 4294967295, got \"" +
                        engine::Printable(v) + "\"";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--fixed-delta") {
            if (!value(v)) return std::nullopt;
            double d = 0;
            // Written as !(d > 0) so that NaN, for which every comparison is false, is refused as
            // well; infinity fails the upper bound.
            if (!ParseDouble(v, d) || !(d > 0) || d > 1) {
                error = "--fixed-delta wants seconds above 0 and at most 1, got \"" +
                        engine::Printable(v) + "\"";
                return std::nullopt;
            }
            o.fixedDelta = d;
        } else if (a == "--autoplay-miss") {
            if (!value(v)) return std::nullopt;
            // The upper bound keeps the number inside an int for the cast below.
            if (!ParseInt(v, n) || n < 1 || n > 1000000000) {
                error = "--autoplay-miss wants a positive whole number, got \"" +
                        engine::Printable(v) + "\"";
                return std::nullopt;
            }
            o.autoplayMiss = static_cast<int>(n);
        } else {
            // Options match by their whole text, so `--frames=5` ends here, as does a bare file
            // name.
            error = "unknown option \"" + engine::Printable(a) + "\"";
            return std::nullopt;
        }
    }
    // The chain names the first clash it finds, in this order, even when there are several. --seed
    // is tested by presence, so `--seed 0` clashes too. The clip worker sets its fixed delta from
    // the record after parsing, so that value does not meet this check.
    if (!o.replay.empty()) {
        // Anything else that taps, loads or keeps would make it another run, or not a replay.
        const char* clash = o.autoplay               ? "--autoplay"
                            : !o.inputScript.empty() ? "--input"
                            : !o.dataDir.empty()     ? "--data-dir"
                            : !o.scene.empty()       ? "--scene"
                            : o.editor               ? "--editor"
                            : o.seed                 ? "--seed"
                            : o.fixedDelta > 0       ? "--fixed-delta"
                                                     : nullptr;
        if (clash) {
            error = std::string(
                        "--replay plays the recorded run alone, on a data folder of its "
                        "own: leave out ") +
                    clash;
            return std::nullopt;
        }
    }
    if (!o.clip.empty() && o.replay.empty()) {
        error = "--clip draws the last seconds of a recorded run: add --replay FILE";
        return std::nullopt;
    }
    // Together with the check above, this makes --clip-lossless need --replay as well.
    if (o.clipLossless && o.clip.empty()) {
        error = "--clip-lossless is how --clip keeps its frames: add --clip FILE";
        return std::nullopt;
    }
    if (o.autoplayMiss > 0 && !o.autoplay) {
        error = "--autoplay-miss plans a miss for the built-in player: add --autoplay";
        return std::nullopt;
    }
    // A miss count above 0 has already been shown to come with --autoplay, so this one test makes
    // --autoplay-again need both. The count is 0 only when the option was not given, as the parser
    // refuses values below 1.
    if (o.autoplayAgain && o.autoplayMiss == 0) {
        error =
            "--autoplay-again plays run after run, each ended by a planned miss: add "
            "--autoplay-miss N";
        return std::nullopt;
    }
    return o;
}

std::optional<int> ResolveScene(const std::string& scene, const engine::World& world,
                                std::string& error) {
    // Text made of digits alone is taken as a number and is not looked up as a name; "-1" has a
    // sign, so it is looked up as a name.
    const bool digits =
        !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    int number = 0;
    // A number too large for an int and one with no scene behind it both fall through to the
    // message below.
    if (digits && ParseWhole(scene, number) && world.HasScene(number)) return number;
    if (!digits)
        if (const std::optional<int> named = world.SceneIndexByName(scene)) return named;
    error = "unknown scene \"" + engine::Printable(scene) + "\"; the scenes are";
    // The separator starts as a space and turns into a comma after the first scene, giving a list
    // such as "0 (A), 1 (B)".
    const char* separator = " ";
    for (const auto& [index, name] : world.Scenes()) {
        error += separator + std::to_string(index) + " (" + name + ")";
        separator = ", ";
    }
    return std::nullopt;
}
