#pragma once
// The names the engine gives the running app wherever it has to name it: the window's title,
// the folders that hold its data, the start of its lines on stderr. The engine has no name of
// its own for these; the app states its identity once, first thing, before it opens a window or
// a data folder.
#include <string>
#include <vector>

namespace engine {

struct AppIdentity {
    /// Lower case, one word, as the program is called. Diagnostics start "<name>: "; the data
    /// folders are "$XDG_DATA_HOME/<name>" and "<prefix>/share/<name>", a throwaway one
    /// "<name>-headless-XXXXXX" (see data_folders.h).
    std::string name = "app";
    /// As the player reads it: the window's title, and "in use by another <title>".
    std::string title = "App";
    /// Reverse-DNS, as the desktop knows the app: the file name of its menu entry and the class
    /// of its window, by which the desktop ties the window to that entry. Empty: the class is
    /// the program's file name.
    std::string appId;
    /// The files the app writes in its data folder besides the preference store, by name. Only
    /// their temporaries are ever cleared there: a folder given on the command line may hold
    /// the player's own files too.
    std::vector<std::string> storedFiles;
};

/// Names the running app from now on.
void SetAppIdentity(AppIdentity identity);
/// The identity set last; "app" and "App" until one is set.
const AppIdentity& ThisApp();

}  // namespace engine
