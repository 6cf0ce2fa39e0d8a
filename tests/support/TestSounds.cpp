/*
 * Builds a sine tone in memory, then writes it after a 44-byte WAV header, with each number sent
 * byte by byte in little-endian order whatever the host uses.
 */
#include "support/TestSounds.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace testsounds {

bool writeSineWav(const std::string& path, int rate, int channels, double seconds, double hertz) {
    // Part frames are dropped: 8000 samples a second for 0.25 s gives 2000.
    auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::vector<std::int16_t> samples;
    samples.reserve(frames * channels);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A peak of 12000 stays well inside the 16-bit limit of 32767.
        auto value = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * hertz * i / rate));
        for (int c = 0; c < channels; ++c) {
            samples.push_back(value);
        }
    }
    // `samples` already counts every channel, so only the two bytes a sample remain to multiply.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) {
        const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(bytes, 4);
    };
    auto u16 = [&out](std::uint16_t v) {
        const char bytes[2] = {char(v), char(v >> 8)};
        out.write(bytes, 2);
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::int16_t s : samples) {
        u16(static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(out);
}

}  // namespace testsounds
