#pragma once
// Drawing into a screen in memory, held back until the frame's pixels are needed and then done
// by several threads at once. The screen is cut into pieces of rows; a thread takes a piece and
// does every draw held, in the order they came, on that piece's rows alone. The rasteriser works
// out each row from the row itself, and no pixel is in two pieces, so the pixels are exactly those
// of drawing each call at once on one thread. Needs no library.
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/backend/engine_only.h"
#include "platform/backend/soft/rasteriser.h"
#include "platform/math.h"

namespace engine::soft {

/// Threads for drawing a screen in memory: the processor's cores, at most eight, or the
/// TWIRLIX_DRAW_THREADS setting (1 draws on the calling thread alone). One diagnostic line for a
/// setting that is not a number from 1 to 64.
int DrawThreads();

class DrawQueue {
  public:
    /// threads <= 1: Run draws on the calling thread and no thread is started. Otherwise the
    /// helpers start on the first Run with enough to draw to share.
    explicit DrawQueue(int threads);
    ~DrawQueue();
    DrawQueue(const DrawQueue&) = delete;
    DrawQueue& operator=(const DrawQueue&) = delete;

    /// Every pixel of the target set to `pixel`.
    void Fill(const Target& target, std::uint32_t pixel);
    /// DrawQuad's drawing, held. The texels must stay as they are until the next Run.
    void Quad(const Target& target, const std::array<int, 4>& clip, const TexelRect& tex,
              Vec2 centre, Vec2 size, float angleCcwDeg, Color tint);
    /// DrawTriangle's drawing, held, with the same promise.
    void Triangle(const Target& target, const std::array<int, 4>& clip, const TexelRect& tex,
                  const std::array<Corner, 3>& corners, Color tint);
    /// Draws what is held, returning when every pixel is written. Quick when nothing is held.
    void Run();
    bool Empty() const { return calls_.empty(); }
    int Threads() const { return threads_; }

  private:
    struct Call {
        enum class Kind { Fill, Quad, Triangle } kind = Kind::Quad;
        std::uint32_t pixel = 0;
        int top = 0, bottom = 0;  // the rows it may touch
        std::array<int, 4> clip{};
        TexelRect tex;
        Vec2 centre, size;
        float angle = 0;
        Color tint;
        std::array<Corner, 3> corners{};
    };

    // columns: about how wide the draw is, for the measure of the work held.
    void Hold(const Target& target, const Call& call, std::int64_t columns);
    // Every draw held, on rows [y0, y1) alone.
    void DrawRows(int y0, int y1) const;
    // Takes pieces of this round until none are left or the round is over.
    void DrawPieces(std::uint32_t round);
    void StartHelpers();  // on the first Run with enough to share
    void Helper();

    const int threads_;
    Target target_;
    std::vector<Call> calls_;
    std::int64_t heldPixels_ = 0;  // a rough measure of the work held

    // What a Run shares, in one word so that a thread taking a piece sees the round it belongs
    // to: the round (counting shared Runs) above 32 bits, the pieces below 16, the next piece to
    // take below that. A helper that wakes late finds another round and takes nothing.
    std::atomic<std::uint64_t> work_{0};
    std::atomic<int> piecesDone_{0};
    std::atomic<std::uint32_t> round_{0};  // what the helpers wait on
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> helpers_;
    bool helpersStarted_ = false;
};

}  // namespace engine::soft
