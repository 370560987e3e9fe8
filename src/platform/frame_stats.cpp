/*
 * Sorts each frame time into a logarithmic histogram, a list of the run's opening frames and a
 * ring of its latest ones; quantiles come from the histogram, the two minute medians from the
 * others. Adding a frame is cheap, and the scanning and partial sorting wait until a figure is
 * asked for. A separate list keeps the slowest frames in descending order and prints them as JSON.
 */
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

constexpr double kMinute = 60;
// Bins cover 0.1 us to 100 s; anything outside lands in the first or the last.
constexpr double kLowestMicros = 0.1;
constexpr double kHighestMicros = 1e8;

// Works on its own copy, since nth_element reorders it; four values give index 2, the third
// smallest.
double UpperMedian(std::vector<float> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The logarithms' ratio is just over 4155, so ceil gives 4156 and the total is 4157 bins.
std::size_t BinCount() {
    return static_cast<std::size_t>(std::ceil(std::log(kHighestMicros / kLowestMicros) /
                                              std::log1p(FrameStats::kBinWidth))) +
           1;
}

std::size_t BinOf(double micros) {
    // Written as a negation so that NaN also lands in bin 0 instead of reaching the integer cast.
    if (!(micros > kLowestMicros)) return 0;
    // For 1000 us this is ln(10000) / ln(1.005), about 1846.7, so bin 1846.
    const double bin = std::log(micros / kLowestMicros) / std::log1p(FrameStats::kBinWidth);
    return std::min(static_cast<std::size_t>(bin), BinCount() - 1);
}

}  // namespace

FrameStats::FrameStats() : bins_(BinCount(), 0) {}

void FrameStats::Add(double micros, double gameSeconds) {
    // The first frame sets both extremes, so these tests must run before frames_ is incremented.
    if (frames_ == 0 || micros > worst_) worst_ = micros;
    if (frames_ == 0 || micros < best_) best_ = micros;
    ++frames_;
    ++bins_[BinOf(micros)];
    gameTime_ += gameSeconds;
    if (gameTime_ <= kMinute && firstMinute_.size() < kWindowFrames)
        firstMinute_.push_back(static_cast<float>(micros));
    const Frame frame{static_cast<float>(micros), gameTime_};
    if (lastFrames_.size() < kWindowFrames) {
        lastFrames_.push_back(frame);
    } else {
        // Once the ring is full, ringNext_ is the oldest entry; the median does not depend on
        // order.
        lastFrames_[ringNext_] = frame;
        ringNext_ = (ringNext_ + 1) % kWindowFrames;
    }
}

double FrameStats::Quantile(double q) const {
    if (frames_ == 0) return 0;
    // The nudge keeps 0.999 x 10,000 at 9990 where the product rounds just below it.
    const double at = std::floor(std::clamp(q, 0.0, 1.0) * static_cast<double>(frames_) + 1e-6);
    // With 10 frames, q = 1 gives 10, which is clamped to rank 9, the slowest.
    const long long rank = std::clamp(static_cast<long long>(at), 0LL, frames_ - 1);
    long long seen = 0;
    for (std::size_t bin = 0; bin < bins_.size(); ++bin) {
        seen += bins_[bin];
        if (seen > rank) {
            // The bin's geometric middle, kept within what was actually seen.
            const double middle =
                kLowestMicros * std::pow(1 + kBinWidth, static_cast<double>(bin) + 0.5);
            // When all frames took the same time, the clamp returns exactly that time.
            return std::clamp(middle, best_, worst_);
        }
    }
    return worst_;
}

double FrameStats::FirstMinuteMedian() const {
    return UpperMedian(firstMinute_);
}

double FrameStats::LastMinuteMedian() const {
    std::vector<float> recent;
    recent.reserve(lastFrames_.size());
    // Stale entries may remain in the ring, so at 100 s only frames ending after 40 s count.
    for (const Frame& f : lastFrames_)
        if (f.endsAt > gameTime_ - kMinute) recent.push_back(f.micros);
    return UpperMedian(std::move(recent));
}

void WorstFrames::Add(FrameNote note) {
    if (!Worth(note.micros)) return;
    // The list is descending, hence the reversed comparison; a tie goes after the notes already
    // there.
    const auto at =
        std::upper_bound(notes_.begin(), notes_.end(), note.micros,
                         [](double micros, const FrameNote& kept) { return micros > kept.micros; });
    notes_.insert(at, std::move(note));
    if (notes_.size() > keep_) notes_.pop_back();
}

std::string WorstFrames::Json() const {
    // Scene names are the game's own words; anything else is left out rather than escaped.
    auto plain = [](const std::string& name) {
        std::string out;
        for (char c : name)
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;
        return out;
    };
    std::string out = "[";
    for (const FrameNote& n : notes_) {
        char line[512];
        std::snprintf(
            line, sizeof line,
            "%s{\"frame\":%lld,\"micros\":%.1f,\"scene\":\"%s\",\"loaded\":\"%s\","
            "\"starts\":%.1f,\"steps\":%.1f,\"stepCount\":%d,\"update\":%.1f,"
            "\"draw\":%.1f,\"endOfFrame\":%.1f,\"cleanup\":%.1f,\"load\":%.1f,\"present\":%.1f,"
            "\"picturesMade\":%d,\"picturesRemade\":%d}",
            out.size() > 1 ? "," : "", n.frame, n.micros, plain(n.scene).c_str(),
            plain(n.loaded).c_str(), n.costs.starts, n.costs.steps, n.costs.stepCount,
            n.costs.update, n.costs.draw, n.costs.endOfFrame, n.costs.cleanup, n.costs.load,
            n.present, n.picturesMade, n.picturesRemade);
        out += line;
    }
    return out + "]";
}

}  // namespace engine
