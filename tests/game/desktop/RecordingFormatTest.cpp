/*
 * Checks the text format in which a run of the game is recorded for replay. The tests build a
 * recording from the writer functions, which give the header and single lines, or from
 * hand-written text, and pass it to Recording::parse. The parser has three outcomes: true with an
 * empty error for a complete file, true with a message for one that was cut short, and false with
 * a message for a damaged or foreign one. Values must come back bit for bit, since a replay
 * repeats the run from them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Recording.h"

namespace {

Recording sampleRecording() {
    Recording recording;
    recording.programVersion = "0.1.0";
    recording.date = "2026-12-24";
    recording.seed = -42;
    recording.frameWidth = 768;
    recording.frameHeight = 1024;
    recording.language = "zh";
    recording.webBase = "http://127.0.0.1:8080";
    // The length is given because a plain literal would end at the zero byte: 7 characters, the
    // zero, the 0xff byte and 6 more make 15. Data files must survive as raw bytes, not just as
    // text.
    recording.dataFiles["game_info_file.plist"] = std::string("<plist>\0\xff bytes", 15);
    return recording;
}

// Sets only what all kinds share. The caller fills in the fields that belong to its kind, and the
// rest keep their defaults.
RecordedEvent event(RecordedEvent::Kind kind, std::uint64_t frame) {
    RecordedEvent e;
    e.kind = kind;
    e.frame = frame;
    return e;
}

TEST(RecordingFormat, WhatIsWrittenReadsBackExactly) {
    const Recording written = sampleRecording();
    RecordedEvent down = event(RecordedEvent::Kind::TouchDown, 2);
    down.x = 160.123456f;  // not a short decimal: the text must still give the same float back
    down.y = 1.0f / 3;
    RecordedEvent answer = event(RecordedEvent::Kind::HttpAnswer, 3);
    answer.id = 1;
    answer.transferDone = true;
    answer.status = 200;
    // 10 characters of date, a newline and a zero byte make 12, so the body tests both a line
    // break and a zero inside a line-based format.
    answer.body = std::string("2031-12-31\n\0", 12);
    answer.url = "http://127.0.0.1:8080/today.php";
    // transferDone is left at its default, which must read back as false; this answer carries an
    // error text in place of a status and body.
    RecordedEvent failed = event(RecordedEvent::Kind::HttpAnswer, 3);
    failed.id = 2;
    failed.error = "Couldn't connect to server";
    RecordedEvent resize = event(RecordedEvent::Kind::Resize, 4);
    resize.width = 1920;
    resize.height = 1080;
    RecordedEvent midnight = event(RecordedEvent::Kind::Date, 4);
    midnight.date = "2026-12-25";
    RecordedEvent key = event(RecordedEvent::Kind::Key, 4);
    key.key = "pad-left-shoulder";
    const float oddFrame = 0.0171234f;
    // Lines follow frame order. Each time line covers a run of frames: two from frame 0 and two
    // from frame 2 make four, so the end line says 4. Events may carry frame 4 itself, one past
    // the last timed frame.
    const std::string text = written.headerText() + Recording::frameTimeLine(0, 1.0f / 60, 2) + "\n" +
                             Recording::eventLine(down) + "\n" + Recording::frameTimeLine(2, oddFrame, 2) +
                             "\n" + Recording::eventLine(answer) + "\n" + Recording::eventLine(failed) +
                             "\n" + Recording::eventLine(event(RecordedEvent::Kind::Background, 4)) + "\n" +
                             Recording::eventLine(resize) + "\n" + Recording::eventLine(midnight) + "\n" +
                             Recording::eventLine(key) + "\n" +
                             Recording::checkLine(4, 0xfedcba9876543210ull) + "\n" + Recording::endLine(4) +
                             "\n";

    Recording read;
    std::string error;
    ASSERT_TRUE(Recording::parse(text, read, error)) << error << "\n" << text;
    // A true result alone does not mean a whole file, because a recording that was cut short also
    // parses; only the empty error tells them apart.
    EXPECT_EQ(error, "");
    EXPECT_EQ(read.programVersion, "0.1.0");
    EXPECT_EQ(read.date, "2026-12-24");
    EXPECT_EQ(read.seed, -42);
    EXPECT_EQ(read.frameWidth, 768);
    EXPECT_EQ(read.frameHeight, 1024);
    EXPECT_EQ(read.language, "zh");
    EXPECT_EQ(read.webBase, "http://127.0.0.1:8080");
    EXPECT_EQ(read.dataFiles, written.dataFiles);
    // The two runs are spread out to one time per frame. The comparison is exact, so the decimal
    // text must hold enough digits to restore each float.
    EXPECT_EQ(read.frameTimes, (std::vector<float>{1.0f / 60, 1.0f / 60, oddFrame, oddFrame}));
    // Seven events were written; the check line goes into checks, keyed by frame, and does not
    // count as an event.
    ASSERT_EQ(read.events.size(), 7u);
    EXPECT_EQ(read.events[0].x, down.x);
    EXPECT_EQ(read.events[0].y, down.y);
    EXPECT_EQ(read.events[1].body, answer.body);
    EXPECT_TRUE(read.events[1].transferDone);
    EXPECT_EQ(read.events[1].url, answer.url);
    EXPECT_FALSE(read.events[2].transferDone);
    EXPECT_EQ(read.events[2].error, failed.error);
    EXPECT_EQ(read.events[3].kind, RecordedEvent::Kind::Background);
    EXPECT_EQ(read.events[4].width, 1920);
    EXPECT_EQ(read.events[5].kind, RecordedEvent::Kind::Date);
    EXPECT_EQ(read.events[5].date, "2026-12-25");
    EXPECT_EQ(read.events[6].kind, RecordedEvent::Kind::Key);
    EXPECT_EQ(read.events[6].key, "pad-left-shoulder");
    // The highest bit is set, so the value would not fit a signed 64-bit number.
    EXPECT_EQ(read.checks.at(4), 0xfedcba9876543210ull);
}

// A body an earlier answer carried is written as a reference to it and read back whole; a reference
// to an answer not written before is a damaged recording.
TEST(RecordingFormat, ARepeatedBodyIsWrittenOnceAndReadBackWhole) {
    RecordedEvent first = event(RecordedEvent::Kind::HttpAnswer, 2);
    first.id = 1;
    first.transferDone = true;
    first.status = 200;
    first.body = std::string(4096, '\x89');
    first.url = "http://127.0.0.1:8080/rmd/images/a.png";
    RecordedEvent again = first;
    again.id = 2;
    // Refers to the first answer by its id. The copy still holds the full 4096-byte body, but its
    // line must stay under 100 characters, so only the reference can have been written.
    again.sameBodyAs = 1;
    again.url = "http://127.0.0.1:8080/rmd/images/b.png";
    const std::string line = Recording::eventLine(again);
    EXPECT_LT(line.size(), 100u) << line;
    const std::string header =
        sampleRecording().headerText() + Recording::frameTimeLine(0, 1.0f / 60, 2) + "\n";
    Recording read;
    std::string error;
    ASSERT_TRUE(Recording::parse(
        header + Recording::eventLine(first) + "\n" + line + "\n" + Recording::endLine(2) + "\n", read,
        error))
        << error;
    ASSERT_EQ(read.events.size(), 2u);
    EXPECT_EQ(read.events[1].body, first.body);
    EXPECT_EQ(read.events[1].url, again.url);
    // The same line is refused once the answer it refers to is left out.
    EXPECT_FALSE(Recording::parse(header + line + "\n" + Recording::endLine(2) + "\n", read, error));
    EXPECT_NE(error.find("not written before"), std::string::npos) << error;
}

TEST(RecordingFormat, RunCutShortIsReadUpToItsLastWholeLine) {
    // The first line times frames 0 to 4 and the second puts a touch at frame 5. The last has
    // neither its count nor a newline, so it is dropped, leaving five times and one event.
    const std::string text =
        sampleRecording().headerText() + "0 time 0.0166666675 5\n5 down 0 1 2\n5 time 0.01";
    Recording read;
    std::string error;
    ASSERT_TRUE(Recording::parse(text, read, error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    EXPECT_EQ(read.frameTimes.size(), 5u);
    EXPECT_EQ(read.events.size(), 1u);
}

TEST(RecordingFormat, DamagedOrForeignFilesAreRefusedNamingTheLine) {
    const std::string header = "reefglimmer-recording 1\nbegin\n";
    // Some faults show only against earlier lines: ten frames from 0 must be followed by a time
    // line for frame 10, not 12, and three timed frames cannot end at 2.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "empty"},
        {"<?xml version=\"1.0\"?>\n", "line 1: not a recording"},
        {"reefglimmer-recording 2\nbegin\n", "line 1: recording format 2"},
        {"reefglimmer-recording 1\nseed 5\n", "no \"begin\""},
        {"reefglimmer-recording 1\nsize 10 10\nbegin\n", "line 2: bad frame size"},
        {"reefglimmer-recording 1\ncolour red\nbegin\n", "line 2: unknown header line"},
        // Data files are restored by name into the replay's own directory: never a path.
        {"reefglimmer-recording 1\nfile ../../.bashrc ZWNobw==\nbegin\n", "line 2: bad data file"},
        {"reefglimmer-recording 1\nfile progress.plist not*base64\nbegin\n", "line 2: bad data file"},
        {header + "0 time 0.0166 10\n12 time 0.0166 1\n", "line 4: frame times must follow on"},
        {header + "0 time -1 10\n", "line 3: bad frame time"},
        {header + "0 time nan 10\n", "line 3: bad frame time"},
        {header + "0 down 0 1\n", "line 3: bad fields for down"},
        {header + "5 back\n3 menu\n", "line 4: events must come in frame order"},
        {header + "0 http 1 done 200 !!!! - http://x/\n", "line 3: bad fields for http"},
        {"reefglimmer-recording 1\ndate 2026-02-30\nbegin\n", "line 2: bad date"},
        {header + "0 date 2026-12-24T00:00\n", "line 3: bad fields for date"},
        {header + "0 key f13\n", "line 3: bad fields for key"},
        {header + "0 key\n", "line 3: bad fields for key"},
        {header + "0 time 0.0166 3\n2 end\n", "line 4: the end line"},
        {header + "0 end\n0 back\n", "line 4: nothing may follow"},
        {header + "x back\n", "line 3: a line must start with its frame number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Recording read;
        // A value the parser must clear: if it returned without resetting its result, 99 would
        // still be there instead of 0.
        read.seed = 99;
        std::string error;
        EXPECT_FALSE(Recording::parse(c.text, read, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(read.seed, 0) << "nothing of a refused file is kept";
    }
}

}  // namespace
