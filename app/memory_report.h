#pragma once
// Where the memory of a run goes (--memory-report): the bytes of each kind of thing the game
// holds, sampled every frame, and the process's peak resident memory, as one JSON object.
#include <cstddef>
#include <string>

namespace engine {
class RenderDevice;
}

class MemoryReport {
  public:
    explicit MemoryReport(const engine::RenderDevice& device) : device_(device) {}
    /// Looks at what is held now; call once a frame.
    void Sample();
    /// {"peakRssKiB":..,"atPeak":{..KiB each..},"largest":{..},"picturesReadAgain":N}: the kinds at
    /// the frame that held the most, "other" being the rest of the peak (code, libraries, the
    /// game's objects), and each kind's own largest.
    std::string Json(long peakRssKiB) const;

  private:
    struct Kinds {
        std::size_t screen = 0, textures = 0, halvings = 0, glyphs = 0, pictures = 0, audio = 0;
        std::size_t Sum() const { return screen + textures + halvings + glyphs + pictures + audio; }
    };
    const engine::RenderDevice& device_;
    Kinds atPeak_, largest_;
};
