// The generated sounds as a player hears them: decoded by SDL2_mixer, the effects sit at one level, the
// background tune well under them, long enough not to tire, and looping without a click.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
const std::string kSoundDir = std::string(REEF_TEST_ASSET_DIR) + "/sound/";

// The effect and music names of the manifest.
std::vector<std::string> manifestNames(const std::string& kind) {
    std::ifstream in(std::string(REEF_SOURCE_DIR) + "/assets/manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, name;
        if (words >> first >> name && first == kind) {
            names.push_back(name);
        }
    }
    return names;
}

double toDecibels(double rms) {
    return 20 * std::log10(std::max(rms, 1e-9));
}

// Samples past the end count as silence.
double rmsOf(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < std::min(from + count, samples.size()); ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return count ? std::sqrt(sum / count) : 0;
}

// How loud an effect sounds: the RMS of its loudest 100 ms, so a click and a long chime compare by
// what the ear catches, not by how long they ring (one shorter than 100 ms counts as that long).
double effectLevel(const std::vector<float>& samples) {
    const std::size_t window = kRate / 10;
    double loudest = 0;
    for (std::size_t from = 0; from == 0 || from + window <= samples.size(); from += kRate / 200) {
        loudest = std::max(loudest, rmsOf(samples, from, window));
    }
    return toDecibels(loudest);
}

// Where an effect's sound lies in frequency, from its power spectrum (a radix-2 FFT of the whole
// sound, zero-padded): the share of its energy above `cutHz`, and its spectral centroid.
struct Spectrum {
    double shareAbove;
    double centroidHz;
};

Spectrum spectrumOf(const std::vector<float>& samples, double cutHz) {
    std::size_t n = 1;
    while (n < samples.size()) {
        n *= 2;
    }
    std::vector<std::complex<double>> bins(n);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        bins[i] = samples[i];
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(bins[i], bins[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length *= 2) {
        const std::complex<double> turn = std::polar(1.0, -2 * M_PI / double(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = bins[start + k], odd = bins[start + k + length / 2] * w;
                bins[start + k] = even + odd;
                bins[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
    double total = 0, above = 0, weighted = 0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double hz = double(k) * kRate / double(n), power = std::norm(bins[k]);
        total += power;
        weighted += power * hz;
        if (hz >= cutHz) {
            above += power;
        }
    }
    return {total > 0 ? above / total : 0, total > 0 ? weighted / total : 0};
}

// The effect's samples with what lies below `cutHz` taken out: a fourth-order Butterworth high-pass
// (two biquads), so that a level measured on it is what a speaker that plays nothing lower gives out.
std::vector<float> highPassed(const std::vector<float>& samples, double cutHz) {
    std::vector<float> out = samples;
    for (const double q : {0.54119610, 1.30656296}) {
        const double w = 2 * M_PI * cutHz / kRate, alpha = std::sin(w) / (2 * q), cosw = std::cos(w);
        const double a0 = 1 + alpha;
        const double b0 = (1 + cosw) / 2 / a0, b1 = -(1 + cosw) / a0, b2 = b0;
        const double a1 = -2 * cosw / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& sample : out) {
            const double x = sample, y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            sample = static_cast<float>(y);
        }
    }
    return out;
}

class SoundLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }

    // The file decoded to mono samples in -1 … 1; empty when it does not decode.
    static std::vector<float> decode(const std::string& name) {
        std::vector<float> samples;
        Mix_Chunk* chunk = Mix_LoadWAV((kSoundDir + name).c_str());
        if (!chunk) {
            return samples;
        }
        const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        samples.resize(chunk->alen / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = pcm[i] / 32768.0f;
        }
        Mix_FreeChunk(chunk);
        return samples;
    }
};

TEST_F(SoundLevelTest, EffectsShareOneLevelAndTheTuneSitsEightDecibelsUnder) {
    const std::vector<std::string> effects = manifestNames("sound");
    ASSERT_FALSE(effects.empty());
    double sum = 0;
    std::vector<std::pair<std::string, double>> levels;
    for (const std::string& name : effects) {
        const std::vector<float> samples = decode(name);
        ASSERT_FALSE(samples.empty()) << name << ": " << Mix_GetError();
        levels.emplace_back(name, effectLevel(samples));
        sum += levels.back().second;
    }
    const double mean = sum / levels.size();
    for (const auto& [name, level] : levels) {
        std::printf("effect %-18s %6.1f dBFS\n", name.c_str(), level);
        EXPECT_NEAR(level, mean, 1.5) << name << " stands out from the other effects";
    }
    const std::vector<float> tune = decode(manifestNames("music").at(0));
    ASSERT_FALSE(tune.empty());
    const double tuneLevel = toDecibels(rmsOf(tune, 0, tune.size()));
    std::printf("effects %.1f dBFS, music %.1f dBFS: %.1f dB under\n", mean, tuneLevel, mean - tuneLevel);
    EXPECT_NEAR(mean - tuneLevel, 8.0, 1.0);
}

TEST_F(SoundLevelTest, TheTuneLastsOverAMinuteChangesAlongTheWayAndLoopsWithoutAClick) {
    const std::vector<float> tune = decode(manifestNames("music").at(0));
    ASSERT_FALSE(tune.empty());
    const double seconds = double(tune.size()) / kRate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 90.0);

    // Sections differ: the loudness of the quietest and the loudest tenth of the tune differ audibly.
    std::vector<double> tenths;
    for (int i = 0; i < 10; ++i) {
        tenths.push_back(toDecibels(rmsOf(tune, tune.size() * i / 10, tune.size() / 10)));
    }
    const auto [quietest, loudest] = std::minmax_element(tenths.begin(), tenths.end());
    EXPECT_GT(*loudest - *quietest, 2.0) << "the tune keeps one level throughout";

    // The step from the last sample to the first is no bigger than the steps inside the tune.
    std::vector<float> steps;
    for (std::size_t i = 1; i < tune.size(); ++i) {
        steps.push_back(std::fabs(tune[i] - tune[i - 1]));
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const float usualLargestStep = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(tune.front() - tune.back()), usualLargestStep);
    // And the loop does not start or end in a silence a listener would hear as a gap.
    EXPECT_GT(toDecibels(rmsOf(tune, 0, kRate / 20)), toDecibels(rmsOf(tune, 0, tune.size())) - 20);
    EXPECT_GT(toDecibels(rmsOf(tune, tune.size() - kRate / 20, kRate / 20)),
              toDecibels(rmsOf(tune, 0, tune.size())) - 20);
}

// A phone's speaker gives out little below about 400 Hz: every effect must carry its body above that,
// so that on such a speaker the effects still sound at one level, none lost under the others.
TEST_F(SoundLevelTest, EveryEffectCarriesItsBodyWhereASmallSpeakerPlays) {
    constexpr double kSpeakerFloorHz = 400;
    std::vector<std::pair<std::string, double>> levels;
    double sum = 0;
    for (const std::string& name : manifestNames("sound")) {
        const std::vector<float> samples = decode(name);
        ASSERT_FALSE(samples.empty()) << name << ": " << Mix_GetError();
        const Spectrum spectrum = spectrumOf(samples, kSpeakerFloorHz);
        const double above = effectLevel(highPassed(samples, kSpeakerFloorHz));
        std::printf("effect %-18s %5.1f %% above %.0f Hz, centroid %6.0f Hz, level above %6.1f dBFS\n",
                    name.c_str(), spectrum.shareAbove * 100, kSpeakerFloorHz, spectrum.centroidHz, above);
        EXPECT_GE(spectrum.shareAbove, 0.5)
            << name << " has most of its energy below " << kSpeakerFloorHz << " Hz";
        levels.emplace_back(name, above);
        sum += above;
    }
    const double mean = sum / levels.size();
    for (const auto& [name, level] : levels) {
        EXPECT_NEAR(level, mean, 3.0)
            << name << " above " << kSpeakerFloorHz << " Hz stands apart from the others";
    }
}

}  // namespace
