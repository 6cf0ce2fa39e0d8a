/*
 * Turns mono float samples into 16-bit PCM and stores them as WAV or MP3. Both writers share the
 * same conversion; the WAV path puts a 44-byte header before the samples, while the MP3 path
 * encodes the whole sound into memory, patches its first frame and writes the file last. An
 * encoder failure therefore leaves the target file untouched.
 */
#include "AudioFileWriter.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace assetgen {

namespace {

std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping comes before scaling because a value outside the 16-bit range would not survive
        // the cast. 1.5 becomes 32767 and -1 becomes -32767.
        const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    }
    return pcm;
}

void put32(std::ofstream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

void put16(std::ofstream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

}  // namespace

bool AudioFileWriter::writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    const std::vector<std::int16_t> pcm = toPcm16(samples);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes a second, then bytes a frame: one channel of two bytes.
    put32(out, static_cast<std::uint32_t>(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    // Samples go out in memory order, which is the order WAV expects on a little-endian host.
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(dataBytes));
    return static_cast<bool>(out);
}

bool AudioFileWriter::writeMp3(const std::string& path, const std::vector<float>& samples, int sampleRate,
                               int kbps) {
    lame_global_flags* lame = lame_init();
    if (!lame) {
        return false;
    }
    lame_set_in_samplerate(lame, sampleRate);
    // The output rate equals the input rate, so LAME does not pick another one and resample.
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    // Applies the settings above, so they must all be made before it.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    const std::vector<std::int16_t> pcm = toPcm16(samples);
    // 1.25 bytes a sample plus 7200 is LAME's worst case for an encode call; the rest leaves room
    // for the flush. 44100 samples give 55125 + 7200 + 16384 = 78709 bytes.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 16384);
    // The call takes a left and a right buffer; with one channel the same samples serve for both.
    const int encoded = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                           mp3.data(), static_cast<int>(mp3.size()));
    if (encoded < 0) {
        lame_close(lame);
        return false;
    }
    // The encoder still holds back samples at this point; the flush appends them after the bytes
    // already written.
    const int flushed = lame_encode_flush(lame, mp3.data() + encoded, static_cast<int>(mp3.size()) - encoded);
    if (flushed < 0) {
        lame_close(lame);
        return false;
    }
    mp3.resize(static_cast<std::size_t>(encoded + flushed));
    // The first frame was left blank for the tag; fill it now that the lengths are known.
    unsigned char tag[2880];
    const std::size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    // The tag comes from the encoder's state, so the encoder stays open until it has been fetched.
    lame_close(lame);
    if (tagSize > 0 && tagSize <= mp3.size()) {
        std::copy_n(tag, tagSize, mp3.begin());
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    return static_cast<bool>(out);
}

}  // namespace assetgen
