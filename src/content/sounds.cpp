#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

using Wave = std::vector<double>;

int Samples(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// Fixed-seed noise: the bank must sound the same on every run and every machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    double Next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// One-pole low-pass; `hz` is the corner frequency.
class LowPass {
  public:
    explicit LowPass(double hz) : a_(1.0 - std::exp(-kTau * hz / kRate)) {}
    double operator()(double x) { return y_ += a_ * (x - y_); }

  private:
    double a_;
    double y_ = 0;
};

// Exponential fall-off with time constant `tau` seconds.
double Decay(double t, double tau) {
    return std::exp(-t / tau);
}

// Smooth 0 -> 1 over `seconds` starting at `start`.
double Rise(double t, double start, double seconds) {
    double u = (t - start) / seconds;
    if (u <= 0) return 0;
    if (u >= 1) return 1;
    return 0.5 - 0.5 * std::cos(u * kTau * 0.5);
}

// A soft mallet tone: sine plus a little second and third harmonic.
double Tone(double phase) {
    return std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.06 * std::sin(3 * phase);
}

// Every clip starts and ends at exactly zero with raised-cosine edges, so none of them clicks
// when started or when its last sample is reached.
void Edges(Wave& w, double attack, double release) {
    int n = static_cast<int>(w.size());
    int a = std::max(1, Samples(attack));
    int r = std::max(1, Samples(release));
    for (int i = 0; i < n && i < a; ++i) w[i] *= 0.5 - 0.5 * std::cos(kTau * 0.5 * i / a);
    for (int i = 0; i < n && i < r; ++i) {
        w[n - 1 - i] *= 0.5 - 0.5 * std::cos(kTau * 0.5 * i / r);
    }
}

std::shared_ptr<const engine::AudioClip> Finish(const char* name, const Wave& w, double peak,
                                                int rate = kRate) {
    double top = 0;
    for (double s : w) top = std::max(top, std::abs(s));
    double gain = top > 0 ? peak / top : 0;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->samples.reserve(w.size());
    for (double s : w) {
        double v = s * gain * 32767.0;
        // A broken sample turns into a full-scale spike so it cannot pass as quiet audio.
        if (!std::isfinite(v)) {
            clip->samples.push_back(std::numeric_limits<std::int16_t>::min());
            continue;
        }
        v = std::clamp(v, -32767.0, 32767.0);
        clip->samples.push_back(static_cast<std::int16_t>(std::lround(v)));
    }
    return clip;
}

std::shared_ptr<const engine::AudioClip> Click() {
    Wave w(Samples(0.040));
    Noise noise(11);
    LowPass soften(6000);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double body = std::sin(kTau * 1900 * t) * Decay(t, 0.007);
        double grit = soften(noise.Next()) * Decay(t, 0.003) * 0.5;
        w[i] = body + grit;
    }
    Edges(w, 0.001, 0.008);
    return Finish("click", w, 0.35);
}

std::shared_ptr<const engine::AudioClip> Tap() {
    Wave w(Samples(0.090));
    Noise noise(23);
    LowPass knock(2500);
    double phase = 0, phase2 = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // A slight downward glide gives the hollow "tock" of a wood block.
        double f = 520 + 140 * Decay(t, 0.012);
        phase += kTau * f / kRate;
        phase2 += kTau * f * 2.7 / kRate;
        double body = std::sin(phase) * Decay(t, 0.022);
        double ring = 0.35 * std::sin(phase2) * Decay(t, 0.008);
        double hit = 0.4 * knock(noise.Next()) * Decay(t, 0.002);
        w[i] = body + ring + hit;
    }
    Edges(w, 0.0015, 0.015);
    return Finish("tap", w, 0.6);
}

std::shared_ptr<const engine::AudioClip> Perfect() {
    Wave w(Samples(0.250));
    const double f = 1568;  // G6
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double low = std::sin(kTau * f * t) * Decay(t, 0.09);
        // The bell colour comes from an inharmonic upper partial that fades first.
        double high = 0.45 * std::sin(kTau * f * 2.76 * t) * Decay(t, 0.04);
        w[i] = low + high;
    }
    Edges(w, 0.002, 0.03);
    return Finish("perfect", w, 0.55);
}

std::shared_ptr<const engine::AudioClip> ShieldCrack() {
    Wave w(Samples(0.300));
    Noise noise(37);
    LowPass dull(2500), air(9000);
    const double partials[][3] = {
        {3150, 0.5, 0.05}, {4730, 0.4, 0.035}, {6280, 0.3, 0.025}, {7910, 0.2, 0.02}};
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double n = air(noise.Next());  // the very top is just hiss, not glass
        double bright = n - dull(n);   // high-passed noise: the crack
        // A second, smaller fracture 60 ms in makes it read as breaking glass, not a hiss.
        double burst = Decay(t, 0.018) + 0.5 * Rise(t, 0.06, 0.002) * Decay(t - 0.06, 0.025);
        double glass = 0;
        for (const auto& p : partials) glass += p[1] * std::sin(kTau * p[0] * t) * Decay(t, p[2]);
        w[i] = 0.7 * bright * burst + glass;
    }
    Edges(w, 0.001, 0.04);
    return Finish("shieldCrack", w, 0.6);
}

std::shared_ptr<const engine::AudioClip> BreakRod() {
    Wave w(Samples(0.400));
    Noise noise(41), grains(43);
    LowPass dark(900), darker(900);
    double grain = 1;
    int nextGrain = 0;
    double phase = 0;
    for (int i = 0; i < static_cast<int>(w.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Crunch: noise gated by short random-strength grains, like splinters giving way.
        if (i >= nextGrain) {
            grain = 0.3 + 0.7 * std::abs(grains.Next());
            nextGrain = i + Samples(0.008 + 0.012 * std::abs(grains.Next()));
        }
        double crunch = darker(dark(noise.Next())) * grain * Decay(t, 0.12);
        phase += kTau * (70 + 60 * Decay(t, 0.05)) / kRate;
        double thump = 0.6 * std::sin(phase) * Decay(t, 0.07);
        w[i] = 3.0 * crunch + thump;
    }
    Edges(w, 0.002, 0.06);
    return Finish("breakRod", w, 0.65);
}

std::shared_ptr<const engine::AudioClip> Crystal() {
    Wave w(Samples(0.150));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = t / 0.150;
        double f = 1300 * std::pow(2.0, 1.1 * u);  // rises a little over an octave
        phase += kTau * f / kRate;
        double shimmer = 0.75 + 0.25 * std::sin(kTau * 38 * t);
        double env = Rise(t, 0, 0.01) * Decay(t, 0.06);
        w[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase)) *
               shimmer * env;
    }
    Edges(w, 0.002, 0.02);
    return Finish("crystal", w, 0.5);
}

// Notes on a shared timeline: each {start s, frequency Hz, decay s, level}.
struct Note {
    double start, hz, tau, level;
};

Wave Notes(double seconds, std::initializer_list<Note> notes) {
    Wave w(Samples(seconds));
    for (const Note& n : notes) {
        for (int i = Samples(n.start); i < static_cast<int>(w.size()); ++i) {
            double t = static_cast<double>(i) / kRate - n.start;
            w[i] += n.level * Tone(kTau * n.hz * t) * Rise(t, 0, 0.006) * Decay(t, n.tau);
        }
    }
    return w;
}

std::shared_ptr<const engine::AudioClip> LevelUp() {
    // C6, E6, G6: a major triad climbing.
    Wave w = Notes(
        0.600, {{0.00, 1046.5, 0.10, 1.0}, {0.14, 1318.5, 0.10, 1.0}, {0.28, 1568.0, 0.14, 1.1}});
    Edges(w, 0.002, 0.06);
    return Finish("levelUp", w, 0.55);
}

std::shared_ptr<const engine::AudioClip> GameOver() {
    // G4 down to E-flat 4: soft and a little sad, never harsh.
    Wave w = Notes(0.700, {{0.00, 392.0, 0.16, 1.0}, {0.28, 311.1, 0.20, 1.0}});
    Edges(w, 0.003, 0.08);
    return Finish("gameOver", w, 0.5);
}

std::shared_ptr<const engine::AudioClip> WheelTick() {
    Wave w(Samples(0.025));
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        w[i] = std::sin(kTau * 3200 * t) * Decay(t, 0.004);
    }
    Edges(w, 0.0008, 0.006);
    return Finish("wheelTick", w, 0.3);
}

std::shared_ptr<const engine::AudioClip> Win() {
    // C major strummed upwards: C5 E5 G5 C6, then a G6 sparkle on top.
    Wave w = Notes(0.800, {{0.000, 523.3, 0.30, 1.0},
                           {0.025, 659.3, 0.30, 0.9},
                           {0.050, 784.0, 0.30, 0.85},
                           {0.075, 1046.5, 0.28, 0.75},
                           {0.120, 1568.0, 0.15, 0.35}});
    Edges(w, 0.003, 0.09);
    return Finish("win", w, 0.6);
}

// Filtered noise generated circularly: every filter runs twice round the buffer and keeps the
// second lap, so the last sample flows into the first and the loop has no seam.
std::shared_ptr<const engine::AudioClip> Fire() {
    const int n = Samples(1.0);
    Noise noise(59), pops(61);
    Wave white(n);
    for (double& s : white) s = noise.Next();

    Wave whoosh(n);
    LowPass lo1(700), lo2(700), hi(120);
    for (int lap = 0; lap < 2; ++lap) {
        for (int i = 0; i < n; ++i) {
            double x = lo2(lo1(white[i]));
            whoosh[i] = x - hi(x);  // a soft band around a few hundred hertz
        }
    }
    // Breathing swell with whole cycles per loop, so it too matches at the seam.
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        whoosh[i] *= 0.75 + 0.15 * std::sin(kTau * 2 * u) + 0.1 * std::sin(kTau * 3 * u + 1.0);
    }

    // Crackles: short bright pops placed round the loop, wrapping past the end.
    Wave crackle(n, 0.0);
    const int popCount = 14;
    const int popLength = Samples(0.012);
    for (int p = 0; p < popCount; ++p) {
        int at = static_cast<int>((p + 0.5 + 0.4 * pops.Next()) * n / popCount);
        double level = 0.4 + 0.6 * std::abs(pops.Next());
        double hz = 1800 + 1400 * std::abs(pops.Next());
        for (int k = 0; k < popLength; ++k) {
            double t = static_cast<double>(k) / kRate;
            double env = Rise(t, 0, 0.0005) * Decay(t, 0.0025);
            crackle[((at + k) % n + n) % n] += level * env * std::sin(kTau * hz * t);
        }
    }

    double whooshPeak = 0, cracklePeak = 0;
    for (int i = 0; i < n; ++i) {
        whooshPeak = std::max(whooshPeak, std::abs(whoosh[i]));
        cracklePeak = std::max(cracklePeak, std::abs(crackle[i]));
    }
    Wave w(n);
    for (int i = 0; i < n; ++i) {
        w[i] = whoosh[i] / whooshPeak + 0.25 * crackle[i] / cracklePeak;
    }

    // Start the loop where the signal is quietest between two neighbours, so the very first
    // play starts from silence too; rotating keeps the loop seamless.
    int best = 0;
    double bestScore = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i) {
        double score = std::abs(w[i]) + std::abs(w[(i + n - 1) % n]);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    std::rotate(w.begin(), w.begin() + best, w.end());
    return Finish("fire", w, 0.45);
}

// Two bars at 100 beats a minute over C, A minor, F and G. Every note is added round the loop,
// so a tail that rings past the end sounds at the start and the loop has no seam; the last
// half-beat is left quiet so the very first play starts from near silence too.
std::shared_ptr<const engine::AudioClip> Music() {
    constexpr int kMusicRate = 22050;
    constexpr double kBeat = 0.6;
    const int n = static_cast<int>(std::lround(8 * kBeat * kMusicRate));
    Wave w(n, 0.0);
    // One cycle of the mallet tone read at each note's pitch: a table look-up a sample instead
    // of three sines keeps the track cheap enough to make during the start-up frames.
    constexpr int kTable = 1024;
    std::vector<double> table(kTable + 1);
    for (int i = 0; i <= kTable; ++i) table[i] = Tone(kTau * i / kTable);
    auto note = [&](double start, double hz, double tau, double level) {
        const int first = static_cast<int>(std::lround(start * kMusicRate));
        const int length = std::min(n, static_cast<int>(6 * tau * kMusicRate));
        const int attack = static_cast<int>(0.006 * kMusicRate);
        const double step = hz * kTable / kMusicRate;
        const double fall = std::exp(-1.0 / (tau * kMusicRate));
        double phase = 0, env = level;
        for (int k = 0; k < length; ++k) {
            const int at = static_cast<int>(phase);
            const double frac = phase - at;
            const double v = table[at] + frac * (table[at + 1] - table[at]);
            const double rise = k < attack ? static_cast<double>(k) / attack : 1;
            w[(first + k) % n] += v * env * rise;
            phase += step;
            if (phase >= kTable) phase -= kTable;
            env *= fall;
        }
    };
    auto hz = [](int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); };
    // The bass on the beat and its octave off it, the chord's third held above; a chord every
    // two beats.
    const int roots[] = {-21, -24, -28, -26};  // C3, A2, F2, G2
    const int thirds[] = {-5, -9, -12, -10};   // E4, C4, A3, B3
    for (int c = 0; c < 4; ++c) {
        note(c * 2 * kBeat, hz(roots[c]), 0.35, 0.7);
        note((c * 2 + 1) * kBeat, hz(roots[c] + 12), 0.25, 0.45);
        note(c * 2 * kBeat, hz(thirds[c]), 0.5, 0.22);
    }
    // The tune in eighths from the C major pentatonic; 99 is a rest.
    const int tune[] = {7, 10, 12, 10, 7, 99, 3, 5, 7, 10, 15, 12, 10, 7, 99, 99};
    for (int i = 0; i < 16; ++i)
        if (tune[i] != 99) note(i * kBeat / 2, hz(tune[i]), 0.18, 0.4);
    return Finish("music", w, 0.3, kMusicRate);
}

}  // namespace

namespace {

SoundBank& Bank() {
    static SoundBank bank;
    return bank;
}

struct BankSlot {
    std::shared_ptr<const engine::AudioClip> SoundBank::*clip;
    std::shared_ptr<const engine::AudioClip> (*make)();
};

constexpr BankSlot kBankSlots[] = {
    {&SoundBank::click, Click},       {&SoundBank::tap, Tap},
    {&SoundBank::perfect, Perfect},   {&SoundBank::shieldCrack, ShieldCrack},
    {&SoundBank::breakRod, BreakRod}, {&SoundBank::crystal, Crystal},
    {&SoundBank::levelUp, LevelUp},   {&SoundBank::gameOver, GameOver},
    {&SoundBank::fire, Fire},         {&SoundBank::wheelTick, WheelTick},
    {&SoundBank::win, Win},           {&SoundBank::music, Music},
};

}  // namespace

bool PrepareSound(int i) {
    if (i < 0 || i >= static_cast<int>(std::size(kBankSlots))) return false;
    const BankSlot& slot = kBankSlots[i];
    std::shared_ptr<const engine::AudioClip>& clip = Bank().*slot.clip;
    if (!clip) clip = slot.make();
    return true;
}

const SoundBank& Sounds() {
    for (int i = 0; PrepareSound(i); ++i) {
    }
    return Bank();
}

std::size_t SoundBytes() {
    std::size_t bytes = 0;
    for (const BankSlot& slot : kBankSlots)
        if (const auto& clip = Bank().*slot.clip)
            bytes += clip->samples.size() * sizeof(clip->samples[0]);
    return bytes;
}

}  // namespace content
