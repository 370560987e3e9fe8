#pragma once
// Two channels: the game's debug log, which receives only the few lines the game itself writes,
// and the engine's diagnostics channel (stderr by default) for everything the engine reports.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's debug log. Lines go to stderr prefixed "[log] " unless a sink is installed.
void DebugLog(std::string_view line);
/// Engine diagnostics: problems the engine handled (a torn file, no sound device, ...). By
/// default they go to stderr as "<name>: <line>", named after the app (app_identity.h).
void Diagnostic(std::string_view line);
/// A diagnostic the player must see as well: it is also shown in the window, over everything,
/// for a few seconds (progress that cannot be read or saved, a data folder in use).
void Notice(std::string_view line);
/// The same, where the window shows the player `shown` (a short sentence in the player's words)
/// and the diagnostics keep the technical `line` (paths, reasons) for whoever looks into it.
void Notice(std::string_view line, std::string_view shown);
/// The window's texts of the notices not shown yet, oldest first; the engine's notice display
/// takes them.
std::vector<std::string> TakePendingNotices();

/// Bytes from outside (a file's words, a file name) as they may be quoted in a message: control
/// characters (C0, DEL, C1) and bytes that are not UTF-8 become \xHH, so a terminal shows them
/// instead of obeying them; more than `maxBytes` of it ends in "...".
std::string Printable(std::string_view text, std::size_t maxBytes = 80);

/// Replaces where lines go; pass nullptr to restore the default. Returns the previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink SetDebugLogSink(LogSink sink);
LogSink SetDiagnosticSink(LogSink sink);
/// Also sees every notice (which still goes to the diagnostics and to the window).
LogSink SetNoticeSink(LogSink sink);

}  // namespace engine
