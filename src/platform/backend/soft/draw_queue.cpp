#include "platform/backend/soft/draw_queue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace engine::soft {
namespace {

// Rows per piece: small, because a thread that loses its core to another program in the middle
// of a piece holds the frame until it gets one back with that piece alone; every other piece
// goes to whoever is free. Eight rows of a 1080-pixel-wide screen (34 KB) stay in a core's own
// cache while every draw over them is done, and the draws that cross a piece's edge cost their
// set-up once more per piece, a few per cent of a frame.
constexpr int kPieceRows = 8;
// Rows at a time for a thread drawing alone: 135 KB of a 1080-pixel-wide screen, still within a
// core's own cache, for fewer set-ups.
constexpr int kSoloRows = 32;
// Below this many pixels held, waking the helpers costs more than it saves.
constexpr std::int64_t kPixelsWorthSharing = 64 * 1024;
constexpr int kMostThreads = 64;

// One step of a busy wait: a spin hint that keeps the thread on its core, or a yield on other
// processors.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

// Decided once, on the first call, so later changes to the environment have no effect. An unknown
// core count of 0 becomes 1, and 16 cores give 8.
int DrawThreads() {
    static const int threads = [] {
#if defined(__EMSCRIPTEN__)
        return 1;
#else
        const unsigned cores = std::thread::hardware_concurrency();
        int chosen = static_cast<int>(std::clamp(cores, 1u, 8u));
        if (const char* set = std::getenv("TWIRLIX_DRAW_THREADS"); set && *set) {
            char* end = nullptr;
            const long n = std::strtol(set, &end, 10);
            // The end check rejects trailing text such as "4x", which strtol alone would read as
            // 4.
            if (*end == '\0' && n >= 1 && n <= kMostThreads)
                chosen = static_cast<int>(n);
            else
                Diagnostic(std::string("TWIRLIX_DRAW_THREADS=") + set +
                           " is not a number from 1 to " + std::to_string(kMostThreads) +
                           "; drawing with " + std::to_string(chosen) + " threads");
        }
        return chosen;
#endif
    }();
    return threads;
}

DrawQueue::DrawQueue(int threads) : threads_(std::clamp(threads, 1, kMostThreads)) {}

// stopping_ is set before round_ changes, so a helper woken by the change sees it and leaves.
// Calls still held are dropped undrawn.
DrawQueue::~DrawQueue() {
    stopping_.store(true);
    round_.fetch_add(1);
    round_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

void DrawQueue::Fill(const Target& target, std::uint32_t pixel) {
    Call call;
    call.kind = Call::Kind::Fill;
    call.pixel = pixel;
    call.top = 0;
    call.bottom = target.height;
    Hold(target, call, target.width);
}

// A 30 by 40 quad has a diagonal of 50, so reach is 27; centred at y = 100 it is held for rows 73
// up to, not including, 127, whatever its angle.
void DrawQueue::Quad(const Target& target, const std::array<int, 4>& clip, const TexelRect& tex,
                     Vec2 centre, Vec2 size, float angleCcwDeg, Color tint) {
    // Every pixel the quad reaches lies within half its diagonal of its centre, plus the pixel
    // of antialiased edge.
    const float reach = 0.5f * std::hypot(size.x, size.y) + 2;
    Call call;
    call.clip = clip;
    call.top = std::max({clip[1], 0, static_cast<int>(std::floor(centre.y - reach))});
    call.bottom = std::min({clip[3], target.height, static_cast<int>(std::ceil(centre.y + reach))});
    // Returning before Hold means an invisible quad neither counts as work nor makes a change of
    // target flush the queue.
    if (call.top >= call.bottom || clip[0] >= clip[2]) return;
    call.tex = tex;
    call.centre = centre;
    call.size = size;
    call.angle = angleCcwDeg;
    call.tint = tint;
    Hold(target, call, static_cast<std::int64_t>(2 * reach));
}

void DrawQueue::Triangle(const Target& target, const std::array<int, 4>& clip, const TexelRect& tex,
                         const std::array<Corner, 3>& corners, Color tint) {
    const auto [left, top, right, bottom] = BoundsOf(corners);
    Call call;
    call.kind = Call::Kind::Triangle;
    call.clip = clip;
    call.top = std::max({clip[1], 0, static_cast<int>(std::floor(top)) - 1});
    call.bottom = std::min({clip[3], target.height, static_cast<int>(std::ceil(bottom)) + 2});
    if (call.top >= call.bottom || clip[0] >= clip[2]) return;
    call.tex = tex;
    call.corners = corners;
    call.tint = tint;
    Hold(target, call, static_cast<std::int64_t>(right - left) + 2);
}

// Calls for another target are drawn first, since one round knows only one target. The pixel count
// is an estimate from bounding boxes, used to decide whether to share the work.
void DrawQueue::Hold(const Target& target, const Call& call, std::int64_t columns) {
    if (!calls_.empty() && (target.pixels != target_.pixels || target.width != target_.width ||
                            target.height != target_.height))
        Run();
    target_ = target;
    heldPixels_ += static_cast<std::int64_t>(call.bottom - call.top) *
                   std::min<std::int64_t>(columns, target.width);
    calls_.push_back(call);
}

void DrawQueue::DrawRows(int y0, int y1) const {
    for (const Call& call : calls_) {
        const int top = std::max(call.top, y0), bottom = std::min(call.bottom, y1);
        if (top >= bottom) continue;
        if (call.kind == Call::Kind::Fill) {
            // One row word by word, the others copied from it (the library's copy is the faster).
            auto row = [this](int y) {
                return target_.pixels + static_cast<std::size_t>(y) * target_.pitchWords;
            };
            std::fill(row(top), row(top) + target_.width, call.pixel);
            for (int y = top + 1; y < bottom; ++y)
                std::memcpy(row(y), row(top), static_cast<std::size_t>(target_.width) * 4);
            continue;
        }
        const std::array<int, 4> clip{call.clip[0], top, call.clip[2], bottom};
        if (call.kind == Call::Kind::Triangle)
            DrawTriangle(target_, clip, call.tex, call.corners, call.tint);
        else
            DrawQuad(target_, clip, call.tex, call.centre, call.size, call.angle, call.tint);
    }
}

void DrawQueue::DrawPieces(std::uint32_t round) {
    std::uint64_t work = work_.load(std::memory_order_acquire);
    for (;;) {
        const auto pieces = static_cast<int>((work >> 16) & 0xFFFF);
        const auto next = static_cast<int>(work & 0xFFFF);
        if ((work >> 32) != round || next >= pieces) return;
        if (!work_.compare_exchange_weak(work, work + 1, std::memory_order_acq_rel)) continue;
        DrawRows(next * kPieceRows, std::min(target_.height, (next + 1) * kPieceRows));
        if (piecesDone_.fetch_add(1, std::memory_order_release) + 1 == pieces)
            piecesDone_.notify_one();  // the game's thread may be asleep on the last pieces
        work = work_.load(std::memory_order_acquire);
    }
}

void DrawQueue::Run() {
    if (calls_.empty()) return;
    const int pieces = (target_.height + kPieceRows - 1) / kPieceRows;
    if (threads_ > 1 && !helpersStarted_ && pieces > 1 && heldPixels_ >= kPixelsWorthSharing)
        StartHelpers();
    if (helpers_.empty() || pieces <= 1 || heldPixels_ < kPixelsWorthSharing) {
        // Alone, a thread loses nothing to another and the rows go in bands of a core's cache.
        for (int y = 0; y < target_.height; y += kSoloRows)
            DrawRows(y, std::min(target_.height, y + kSoloRows));
    } else {
        const std::uint32_t round = round_.load() + 1;
        piecesDone_.store(0, std::memory_order_relaxed);
        work_.store(static_cast<std::uint64_t>(round) << 32 | static_cast<std::uint64_t>(pieces)
                                                                  << 16,
                    std::memory_order_release);
        round_.store(round, std::memory_order_release);
        round_.notify_all();
        DrawPieces(round);
        // The last pieces are being drawn by helpers: moments, not worth sleeping for, unless a
        // helper lost its core to another program. Then this thread sleeps rather than yields,
        // so that its core (and its program's share of the machine) goes to that helper.
        for (int spins = 0;; ++spins) {
            const int done = piecesDone_.load(std::memory_order_acquire);
            if (done >= pieces) break;
            if (spins < 4096)
                Pause();
            else
                piecesDone_.wait(done, std::memory_order_acquire);
        }
    }
    calls_.clear();
    heldPixels_ = 0;
}

void DrawQueue::StartHelpers() {
    // Set before trying, so a failed start is not repeated on each Run. The caller draws too,
    // hence one helper fewer than threads_.
    helpersStarted_ = true;
    try {
        while (static_cast<int>(helpers_.size()) < threads_ - 1)
            helpers_.emplace_back([this] { Helper(); });
    } catch (const std::system_error& e) {
        // The system would not give more threads; the frames are drawn by those there are.
        Diagnostic("drawing with " + std::to_string(helpers_.size() + 1) + " of " +
                   std::to_string(threads_) + " threads: " + e.what());
    }
}

void DrawQueue::Helper() {
    std::uint32_t seen = 0;
    for (;;) {
        round_.wait(seen, std::memory_order_acquire);
        if (stopping_.load()) return;
        seen = round_.load(std::memory_order_acquire);
        DrawPieces(seen);
    }
}

}  // namespace engine::soft
