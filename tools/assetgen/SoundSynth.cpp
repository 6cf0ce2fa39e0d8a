/*
 * Builds a sound by adding generated layers into one float buffer and then brings it to a wanted
 * loudness. The four generators turn seconds into sample indexes and mix through addSample(), so
 * notes may overlap and come in any order. A loop needs wrapAround() before finish(), because
 * finish() trims the tail of one-shot sounds but leaves a loop's length alone.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTail = 2.0;  // room after the end for notes that ring on
}  // namespace

// Note 69 is 440 Hz and 12 notes double the pitch: 81 gives 880 Hz and 57 gives 220 Hz.
double noteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

SoundSynth::SoundSynth(double seconds)
    : length_(seconds), samples_(static_cast<std::size_t>((seconds + kTail) * kSampleRate), 0.0f) {}

// Adds instead of overwriting, which is what mixes the layers; samples outside the buffer are
// dropped, so a note may run past the tail.
void SoundSynth::addSample(long index, double value) {
    if (index >= 0 && index < static_cast<long>(samples_.size())) {
        samples_[static_cast<std::size_t>(index)] += static_cast<float>(value);
    }
}

void SoundSynth::tone(double start, double length, double fromHz, double toHz, double gain, double attack,
                      int harmonics) {
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround(length * kSampleRate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = static_cast<double>(i) / count;
        // Glides by equal ratios: halfway from 900 to 300 Hz it is at about 520 Hz. Both ends must
        // be above zero. Summing the phase below keeps the wave continuous while the pitch moves.
        const double hz = fromHz * std::pow(toHz / fromHz, progress);
        phase += 2 * kPi * hz / kSampleRate;
        // The attack must be above zero, as the first sample divides 0 by it. The last factor
        // brings the note to silence at its end.
        const double envelope = std::min(1.0, t / attack) * std::exp(-4.5 * progress) * (1 - progress);
        double value = std::sin(phase);
        for (int h = 2; h <= harmonics + 1; ++h) {
            value += std::sin(phase * h) / (h * h);
        }
        addSample(first + i, gain * envelope * value);
    }
}

void SoundSynth::bell(double start, double length, double hz, double gain) {
    const double partials[3][3] = {{1.0, 1.0, 3.0}, {2.76, 0.35, 6.0}, {5.4, 0.12, 10.0}};
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround(length * kSampleRate);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double attack = std::min(1.0, t / 0.003);
        // The slowest partial still has about 5 % left at the end, exp(-3), so the last 20 ms are
        // faded to avoid a click.
        const double release = std::min(1.0, (count - i) / (0.02 * kSampleRate));
        double value = 0;
        for (const auto& p : partials) {
            // Overtones above 6 kHz are kept soft: bright, not shrill.
            const double partialHz = hz * p[0];
            const double soften = partialHz > 6000 ? 6000 / partialHz : 1.0;
            value += p[1] * soften * std::exp(-p[2] * t / length) * std::sin(2 * kPi * partialHz * t);
        }
        addSample(first + i, gain * attack * release * value);
    }
}

void SoundSynth::pad(double start, double length, double hz, double gain) {
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround(length * kSampleRate);
    // At most a third of the length, so the two ramps cannot overlap: a 0.45 s pad fades for 0.15
    // s, a 2.9 s pad for 0.6 s.
    const double fade = std::min(0.6, length / 3);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double envelope = std::min({1.0, t / fade, (length - t) / fade});
        const double vibrato = 1 + 0.003 * std::sin(2 * kPi * 5 * t);
        const double value = std::sin(2 * kPi * hz * vibrato * t) + 0.3 * std::sin(2 * kPi * hz * 2.003 * t) +
                             0.15 * std::sin(2 * kPi * hz * 0.5 * t);
        addSample(first + i, gain * envelope * value);
    }
}

void SoundSynth::noise(double start, double length, double gain, double brightness, unsigned seed) {
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround(length * kSampleRate);
    std::uint32_t state = seed * 2654435761u + 1;
    double low = 0;
    // The share of each new random value that the low-pass filter lets through: 0.02 at brightness
    // 0, 0.245 at 0.5, 0.92 at 1.
    const double k = 0.02 + 0.9 * brightness * brightness;
    for (long i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const double white = (state >> 8) / 8388608.0 - 1.0;
        low += k * (white - low);
        const double progress = static_cast<double>(i) / count;
        const double envelope =
            std::min(1.0, i / (0.002 * kSampleRate)) * std::exp(-5 * progress) * (1 - progress);
        addSample(first + i, gain * envelope * low);
    }
}

void SoundSynth::wrapAround() {
    const std::size_t loop = static_cast<std::size_t>(std::lround(length_ * kSampleRate));
    for (std::size_t i = loop; i < samples_.size(); ++i) {
        // Sample loop + 5 is added to sample 5, so notes that ring past the end sound over the
        // start.
        samples_[i % loop] += samples_[i];
    }
    samples_.resize(loop);
}

double SoundSynth::level(bool loop) const {
    // The mean square of `count` samples from `from`; samples past the end count as silence.
    const auto rms = [this](std::size_t from, std::size_t count) {
        double sum = 0;
        for (std::size_t i = from; i < std::min(from + count, samples_.size()); ++i) {
            sum += static_cast<double>(samples_[i]) * samples_[i];
        }
        return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    };
    double value = 0;
    if (loop) {
        value = rms(0, samples_.size());
    } else {
        const std::size_t window = kSampleRate / 10;
        // Windows a tenth of a second long move on by 5 ms and the loudest counts, so quiet
        // stretches do not lower an effect's level. The test for 0 gives a sound shorter than one
        // window its single reading.
        for (std::size_t from = 0; from == 0 || from + window <= samples_.size(); from += kSampleRate / 200) {
            value = std::max(value, rms(from, window));
        }
    }
    return 20 * std::log10(std::max(value, 1e-9));
}

void SoundSynth::finish(double levelDb, bool loop) {
    if (!loop) {
        // Trim the silent tail room, keeping what still rings.
        std::size_t end = samples_.size();
        while (end > 0 && std::fabs(samples_[end - 1]) < 1e-4f) {
            --end;
        }
        samples_.resize(std::max<std::size_t>(end, 1));
    }
    // Measured after the trim and before the curve: a level of -24 dB and a target of -18 give a
    // gain of about 2.
    const double gain = std::pow(10.0, (levelDb - level(loop)) / 20);
    // Above the knee the curve bends smoothly towards full scale, so a loud transient keeps its shape.
    constexpr double kKnee = 0.7;
    for (float& s : samples_) {
        const double v = s * gain;
        const double magnitude = std::fabs(v);
        const double shaped = magnitude <= kKnee
                                  ? magnitude
                                  : kKnee + (1 - kKnee) * std::tanh((magnitude - kKnee) / (1 - kKnee));
        s = static_cast<float>(std::copysign(shaped, v));
    }
    if (!loop) {
        // Ramps of 5 ms, or half of a very short sound, put both ends on zero. A loop is left out,
        // since its seam would dip.
        const std::size_t fade = std::min<std::size_t>(samples_.size() / 2, kSampleRate / 200);
        for (std::size_t i = 0; i < fade; ++i) {
            const float f = static_cast<float>(i) / fade;
            samples_[i] *= f;
            samples_[samples_.size() - 1 - i] *= f;
        }
    }
}

}  // namespace assetgen
