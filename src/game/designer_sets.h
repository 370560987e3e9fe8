#pragma once
// The designers' catalogue of hand-made paint sets, shipped in the app's own data folder. The
// free-set roll offers them before random sets; the developer editor reads and writes them.
#include <optional>
#include <string>

#include "model/rod_paint_set.h"

namespace designer_sets {

/// The file under the app's data folder; the folder part is "/Data/".
inline constexpr const char* kFile = "/Data/PresetPaints";
inline constexpr const char* kFolder = "/Data";

/// AppDataFolder() + kFile.
std::string FilePath();

struct Loaded {
    bool exists = false;               ///< the file is there (readable or not)
    std::optional<PaintSetList> sets;  ///< empty when missing or unusable
    std::string problem;               ///< why an existing file is unusable
};

/// Reads the catalogue at FilePath(). Reports nothing itself.
Loaded Read();

}  // namespace designer_sets
