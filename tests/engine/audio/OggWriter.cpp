/*
 * Generates a sine tone, compresses it with libvorbis and stores the packets as Ogg pages. Samples
 * pass from the analysis buffer to blocks, from blocks to packets, and from the stream state to
 * the file. The three header packets have to be written before any audio.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <fstream>

namespace testsounds {

namespace {

// Writes pages until the stream has none to give. Without flush a page comes out only once enough
// data has gathered; with it, a partly filled last page comes out too.
void writePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

}  // namespace

bool writeSineOgg(const std::string& path, int rate, double seconds, double hertz) {
    std::ofstream out(path, std::ios::binary);
    vorbis_info info;
    vorbis_info_init(&info);
    // Only info is set up at this point, so it is all that needs clearing on failure.
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing here makes the audio begin on a fresh page, as Vorbis in Ogg requires.
    writePages(stream, out, true);

    auto frames = static_cast<int>(rate * seconds);
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i) {
        buffer[0][i] = static_cast<float>(0.4 * std::sin(2.0 * M_PI * hertz * i / rate));
    }
    vorbis_analysis_wrote(&dsp, frames);
    // A count of zero marks the end of input; without it the encoder would hold back the last
    // blocks.
    vorbis_analysis_wrote(&dsp, 0);

    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            writePages(stream, out, false);
        }
    }
    writePages(stream, out, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // A failed open is not checked earlier; it leaves the stream in a failed state that shows
    // here.
    return static_cast<bool>(out);
}

}  // namespace testsounds
