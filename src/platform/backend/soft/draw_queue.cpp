/*
 * Queues draw calls for one target and carries them out later, in horizontal bands shared between
 * the calling thread and helper threads. Fill, Quad and Triangle work out the rows a call can
 * touch and pass it to Hold; Run then replays the held calls over every band and empties the
 * queue. The target's pixels must therefore stay valid until Run returns. During a round the
 * threads only read the call list and the target description, and they coordinate through the
 * atomics work_, bandsDone_ and round_.
 */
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

// Rows per band: a band of a 1080-pixel-wide screen (135 KB) stays in a core's own cache while
// every draw over it is done, and a tall screen has enough bands to keep every thread busy.
constexpr int kBandRows = 32;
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

// Replays the calls in the order they were held, so later ones land on top. Each is cut to the
// band's rows: one spanning 73 to 127 draws 73 to 95 in band 2 and the rest in band 3. Bands share
// no rows, so threads need no lock on the pixels.
void DrawQueue::DrawBand(int band) const {
    const int b0 = band * kBandRows, b1 = std::min(target_.height, b0 + kBandRows);
    for (const Call& call : calls_) {
        const int top = std::max(call.top, b0), bottom = std::min(call.bottom, b1);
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

// work_ packs the round in the high 32 bits, then 16 bits of band count and 16 of next band.
// Adding 1 claims a band, and the exchange fails if another thread claimed it or a new round
// began, so a late helper cannot take work from a round it did not join.
void DrawQueue::DrawBands(std::uint32_t round) {
    std::uint64_t work = work_.load(std::memory_order_acquire);
    for (;;) {
        const auto bands = static_cast<int>((work >> 16) & 0xFFFF);
        const auto next = static_cast<int>(work & 0xFFFF);
        if ((work >> 32) != round || next >= bands) return;
        if (!work_.compare_exchange_weak(work, work + 1, std::memory_order_acq_rel)) continue;
        DrawBand(next);
        // The release pairs with the acquire in Run's wait, making this band's pixels visible
        // there.
        bandsDone_.fetch_add(1, std::memory_order_release);
        work = work_.load(std::memory_order_acquire);
    }
}

void DrawQueue::Run() {
    if (calls_.empty()) return;
    const int bands = (target_.height + kBandRows - 1) / kBandRows;
    if (threads_ > 1 && !helpersStarted_ && bands > 1 && heldPixels_ >= kPixelsWorthSharing)
        StartHelpers();
    if (helpers_.empty() || bands <= 1 || heldPixels_ < kPixelsWorthSharing) {
        for (int band = 0; band < bands; ++band) DrawBand(band);
    } else {
        const std::uint32_t round = round_.load() + 1;
        // Reset before work_ is published; afterwards it could erase bands already counted and
        // leave Run waiting forever.
        bandsDone_.store(0, std::memory_order_relaxed);
        work_.store(static_cast<std::uint64_t>(round) << 32 | static_cast<std::uint64_t>(bands)
                                                                  << 16,
                    std::memory_order_release);
        round_.store(round, std::memory_order_release);
        round_.notify_all();
        DrawBands(round);
        // The last bands are being drawn by helpers: moments, not worth sleeping for, unless a
        // helper lost its core to another program.
        for (int spins = 0; bandsDone_.load(std::memory_order_acquire) < bands; ++spins)
            spins < 4096 ? Pause() : std::this_thread::yield();
    }
    // Safe to clear only because every band is finished, so no helper is still reading the calls.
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
        // Returns at once if the round moved on while this helper was busy, so no wake-up is lost;
        // skipped rounds do no harm, as Run's caller can finish them alone.
        round_.wait(seen, std::memory_order_acquire);
        if (stopping_.load()) return;
        seen = round_.load(std::memory_order_acquire);
        DrawBands(seen);
    }
}

}  // namespace engine::soft
