/*
 * Turns a recording into lines of text and reads such text back. The writing side is headerText
 * and the static line functions; the reading side is parse, which feeds whole lines to a
 * LineReader that moves from the magic line through the header to the body and the end line. Both
 * sides share the kind names and the one-word field encodings, so a change to one has to be
 * matched in the other. The frame times read so far serve as the clock against which events, later
 * time lines and the end line are checked.
 */
#include "Recording.h"

#include <algorithm>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Common/DeviceCalendar.h"
#include "PlayCursor.h"

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

namespace {

struct KindName {
    RecordedEvent::Kind kind;
    const char* name;
};

// Used in both directions: kindName writes these words and readBody looks them up. A kind without
// an entry is written as "?", which the reader refuses. The words "time", "check" and "end" are
// taken by readBody before it looks here, so they cannot name an event.
constexpr KindName kKindNames[] = {
    {RecordedEvent::Kind::TouchDown, "down"},
    {RecordedEvent::Kind::TouchMove, "move"},
    {RecordedEvent::Kind::TouchUp, "up"},
    {RecordedEvent::Kind::TouchCancel, "cancel"},
    {RecordedEvent::Kind::Back, "back"},
    {RecordedEvent::Kind::Menu, "menu"},
    {RecordedEvent::Kind::Background, "background"},
    {RecordedEvent::Kind::Foreground, "foreground"},
    {RecordedEvent::Kind::Close, "close"},
    {RecordedEvent::Kind::Resize, "resize"},
    {RecordedEvent::Kind::HttpAnswer, "http"},
    {RecordedEvent::Kind::RecordsTaken, "dump"},
    {RecordedEvent::Kind::Date, "date"},
    {RecordedEvent::Kind::Key, "key"},
};

const char* kindName(RecordedEvent::Kind kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return "?";
}

bool isTouch(RecordedEvent::Kind kind) {
    using Kind = RecordedEvent::Kind;
    return kind == Kind::TouchDown || kind == Kind::TouchMove || kind == Kind::TouchUp ||
           kind == Kind::TouchCancel;
}

// Base64 without line breaks; "-" stands for nothing, so that every field is one word.
std::string encodeField(const std::string& bytes) {
    if (bytes.empty()) {
        return "-";
    }
    // Four characters for every three bytes, one line feed for every 54 bytes (72 characters), and
    // 8 spare for the last group and the closing line feed. For 100 bytes that is 132 + 1 + 8 =
    // 141, where 138 are needed.
    std::string text(bytes.size() / 3 * 4 + bytes.size() / 54 + 8, '\0');
    base64_encodestate state;
    base64_init_encodestate(&state);
    int length = base64_encode_block(bytes.data(), static_cast<int>(bytes.size()), &text[0], &state);
    length += base64_encode_blockend(&text[static_cast<std::size_t>(length)], &state);
    text.resize(static_cast<std::size_t>(length));
    std::string word;
    // libb64 breaks its output into lines; a line feed left in would cut the recording's line in
    // two.
    for (char c : text) {
        if (c != '\n') {
            word += c;
        }
    }
    return word;
}

// The URL is the line's last word: blanks in it (there should be none) are written percent-encoded.
std::string urlWord(const std::string& url) {
    if (url.empty()) {
        return "-";
    }
    std::string word;
    for (char c : url) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A percent sign, two hex digits and the terminating zero: a space becomes "%20".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            word += escaped;
        } else {
            word += c;
        }
    }
    return word;
}

bool isBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// libb64 skips what is not Base64, so a damaged field is refused here instead of decoding to garbage.
bool decodeField(const std::string& word, std::string& bytes) {
    bytes.clear();
    if (word == "-") {
        return true;
    }
    // At most two "=" count as padding, and only at the end. In "QQ==" the check below covers just
    // "QQ"; an "=" anywhere else is refused as a foreign character.
    std::size_t padding = 0;
    while (padding < word.size() && padding < 2 && word[word.size() - 1 - padding] == '=') {
        ++padding;
    }
    if (word.empty() || word.size() % 4 != 0) {
        return false;
    }
    for (std::size_t i = 0; i + padding < word.size(); ++i) {
        if (!isBase64Character(word[i])) {
            return false;
        }
    }
    // Three bytes for every four characters, with a little to spare; the length libb64 returns
    // then cuts it down, so "QQ==" gets room for 7 bytes and ends up with 1.
    std::string decoded(word.size() / 4 * 3 + 4, '\0');
    base64_decodestate state;
    base64_init_decodestate(&state);
    const int length = base64_decode_block(word.data(), static_cast<int>(word.size()), &decoded[0], &state);
    decoded.resize(static_cast<std::size_t>(std::max(length, 0)));
    bytes = std::move(decoded);
    return true;
}

// Nine significant digits bring every float back exactly.
std::string formatFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The whole word has to be a number: "1.5x" fails because `end` stops at the x. strtof also
// accepts "inf" and "nan", which isfinite turns away. `value` is overwritten even when the result
// is false.
bool parseFloat(const std::string& word, float& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return !word.empty() && errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool parseUnsigned(const std::string& word, std::uint64_t& value, int base = 10) {
    // strtoull takes a minus sign and wraps the number round, so "-1" would become the largest
    // 64-bit value.
    if (word.empty() || word[0] == '-' || word[0] == '+') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(word.c_str(), &end, base);
    return errno == 0 && end && *end == '\0';
}

bool parseInt(const std::string& word, long& value, long low, long high) {
    // strtol reports overflow by returning LONG_MAX or LONG_MIN with errno set, and leaves errno
    // alone on success. Clearing it first is what lets a genuine LONG_MAX pass when the range
    // allows it.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && errno == 0 && end && *end == '\0' && value >= low && value <= high;
}

// A data-directory file is restored by name into a directory of the replay's own: only plain names,
// never a path that could reach outside it.
bool isPlainFileName(const std::string& name) {
    // The character loop alone would let "." and ".." through, so a leading dot is refused here;
    // dots further in are fine.
    if (name.empty() || name[0] == '.' || name.size() > 255) {
        return false;
    }
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Splits at any run of white space, so a carriage return at the end of a line disappears and a
// line of blanks gives no words.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// Reads the words after "<frame> <kind>" of an event line into `event`; false when they do not fit.
bool parseEventFields(const std::vector<std::string>& words, RecordedEvent& event) {
    using Kind = RecordedEvent::Kind;
    // The word counts below include the frame and the kind: a touch such as "120 down 0 33.5 48"
    // has five. On false `event` may be partly filled, and the caller drops it.
    long number = 0;
    if (isTouch(event.kind)) {
        if (words.size() != 5 || !parseInt(words[2], number, 0, 1000) || !parseFloat(words[3], event.x) ||
            !parseFloat(words[4], event.y)) {
            return false;
        }
        event.id = static_cast<int>(number);
        return true;
    }
    if (event.kind == Kind::Resize) {
        long width = 0;
        long height = 0;
        if (words.size() != 4 || !parseInt(words[2], width, 1, 65536) ||
            !parseInt(words[3], height, 1, 65536)) {
            return false;
        }
        event.width = static_cast<int>(width);
        event.height = static_cast<int>(height);
        return true;
    }
    if (event.kind == Kind::HttpAnswer) {
        // <frame> http <exchange> done|failed <status> <body> <error> <url>
        if (words.size() != 8 || !parseInt(words[2], number, 1, 1L << 30) ||
            (words[3] != "done" && words[3] != "failed") || !parseInt(words[4], event.status, 0, 999) ||
            !decodeField(words[6], event.error)) {
            return false;
        }
        long earlier = 0;
        // Valid Base64 never begins with "=", so the first character tells "=12", the body of
        // exchange 12, from a body written out. A lone "=" goes on to decodeField, which refuses
        // its length.
        if (words[5].size() > 1 && words[5][0] == '=') {
            if (!parseInt(words[5].substr(1), earlier, 1, 1L << 30)) {
                return false;
            }
            event.sameBodyAs = static_cast<int>(earlier);  // the reader fills the body in
        } else if (!decodeField(words[5], event.body)) {
            return false;
        }
        event.id = static_cast<int>(number);
        event.transferDone = words[3] == "done";
        // Kept as it stands in the file: the percent codes from urlWord, and its "-" for an empty
        // URL, are not turned back.
        event.url = words[7];
        return true;
    }
    if (event.kind == Kind::Date) {
        if (words.size() != 3 || !DeviceCalendar::readDate(words[2])) {
            return false;
        }
        event.date = words[2];
        return true;
    }
    if (event.kind == Kind::Key) {
        if (words.size() != 3 || !PlayCursor::knows(words[2])) {
            return false;
        }
        event.key = words[2];
        return true;
    }
    // The remaining kinds carry no fields, so any further word makes the line invalid.
    return words.size() == 2;
}

// Checks and stores one line at a time, with flags that only ever go from false to true: magic
// seen, header over, recording ended. It writes straight into the caller's recording and error
// text, which must outlive it, and after a failure the recording may hold half of the input.
class LineReader {
public:
    LineReader(Recording& recording, std::string& error) : recording_(recording), error_(error) {}

    // Reads one line; false (with `error_` set) when it is not a line of a recording.
    bool read(const std::string& line) {
        // Counted before blank lines and comments are skipped, so the number in an error message
        // is the line's place in the text.
        ++lineNumber_;
        if (line.empty() || line[0] == '#') {
            return true;
        }
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) {
            return true;
        }
        // Blank lines and "#" comments may stand before the magic line, but nothing else may.
        if (lineNumber_ == 1 || !sawMagic_) {
            return readMagic(words);
        }
        if (ended_) {
            return fail("nothing may follow the end line");
        }
        return begun_ ? readBody(words) : readHeader(words);
    }
    bool ended() const { return ended_; }
    bool begun() const { return begun_; }

private:
    bool fail(const std::string& reason) {
        error_ = "line " + std::to_string(lineNumber_) + ": " + reason;
        return false;
    }

    bool readMagic(const std::vector<std::string>& words) {
        long version = 0;
        if (words.size() != 2 || words[0] != Recording::kMagic) {
            return fail("not a recording (it must start with \"" + std::string(Recording::kMagic) + " 1\")");
        }
        // The range only weeds out malformed numbers; the version has to equal the one this code
        // writes, as no other layout is understood.
        if (!parseInt(words[1], version, 1, 1000000) || version != Recording::kFormatVersion) {
            return fail("recording format " + words[1] + " is not one this program reads");
        }
        sawMagic_ = true;
        return true;
    }

    // Apart from the closing "begin", no header line is required and their order is free. A key
    // left out keeps the Recording's default, and a repeated key or file name replaces the earlier
    // value.
    bool readHeader(const std::vector<std::string>& words) {
        const std::string& key = words[0];
        if (key == "begin" && words.size() == 1) {
            begun_ = true;
            return true;
        }
        if (key == "size") {
            long width = 0;
            long height = 0;
            if (words.size() != 3 || !parseInt(words[1], width, 64, 8192) ||
                !parseInt(words[2], height, 64, 8192)) {
                return fail("bad frame size");
            }
            recording_.frameWidth = static_cast<int>(width);
            recording_.frameHeight = static_cast<int>(height);
            return true;
        }
        if (key == "seed") {
            if (words.size() != 2 || !parseInt(words[1], recording_.seed, LONG_MIN, LONG_MAX)) {
                return fail("bad seed");
            }
            return true;
        }
        if (key == "file") {
            std::string bytes;
            if (words.size() != 3 || !isPlainFileName(words[1]) || !decodeField(words[2], bytes)) {
                return fail("bad data file (a plain file name and its Base64 bytes)");
            }
            recording_.dataFiles[words[1]] = std::move(bytes);
            return true;
        }
        // Picks the field to fill, so that the four text keys share the checks below; null means
        // that the key is unknown.
        std::string* text = key == "program"    ? &recording_.programVersion
                            : key == "date"     ? &recording_.date
                            : key == "lang"     ? &recording_.language
                            : key == "web-base" ? &recording_.webBase
                                                : nullptr;
        if (!text) {
            return fail("unknown header line '" + key + "'");
        }
        if (words.size() != 2) {
            return fail(key + " takes one word");
        }
        if (key == "lang" && words[1] != "en" && words[1] != "zh" && words[1] != "jp") {
            return fail("unknown language '" + words[1] + "'");
        }
        if (key == "date" && !DeviceCalendar::readDate(words[1])) {
            return fail("bad date '" + words[1] + "' (year-month-day of the calendar)");
        }
        *text = words[1];
        return true;
    }

    bool readBody(const std::vector<std::string>& words) {
        std::uint64_t frame = 0;
        if (words.size() < 2 || !parseUnsigned(words[0], frame)) {
            return fail("a line must start with its frame number");
        }
        const std::string& kind = words[1];
        // Also the number of the next frame to be timed, since frames count from 0.
        const std::uint64_t framesRun = recording_.frameTimes.size();
        if (kind == "time") {
            std::uint64_t count = 0;
            float seconds = 0;
            // A count of 0 would add no frame. The upper limit of 2^28 bounds how much memory one
            // short line can ask for.
            if (words.size() != 4 || !parseFloat(words[2], seconds) || seconds < 0 ||
                !parseUnsigned(words[3], count) || count == 0 || count > (1u << 28)) {
                return fail("bad frame time");
            }
            // After "0 time 0.25 3" three frames are known, so the next time line has to start
            // with 3; a gap or an overlap would shift every later frame.
            if (frame != framesRun) {
                return fail("frame times must follow on: expected frame " + std::to_string(framesRun));
            }
            recording_.frameTimes.insert(recording_.frameTimes.end(), count, seconds);
            return true;
        }
        if (kind == "check") {
            std::uint64_t checksum = 0;
            if (words.size() != 3 || !parseUnsigned(words[2], checksum, 16)) {
                return fail("bad checksum");
            }
            // Keyed by the number of frames run; a second check for the same number replaces the
            // first.
            recording_.checks[frame] = checksum;
            return true;
        }
        if (kind == "end") {
            // Agreement with the sum of the time lines shows that none of them was lost on the
            // way.
            if (words.size() != 2 || frame != framesRun) {
                return fail("the end line must give the number of frames run (" + std::to_string(framesRun) +
                            ")");
            }
            ended_ = true;
            return true;
        }
        RecordedEvent event;
        event.frame = frame;
        bool known = false;
        for (const KindName& entry : kKindNames) {
            if (kind == entry.name) {
                event.kind = entry.kind;
                known = true;
            }
        }
        if (!known) {
            return fail("unknown event '" + kind + "'");
        }
        if (!parseEventFields(words, event)) {
            return fail("bad fields for " + kind);
        }
        // An event may belong to the last timed frame or to a later one, but not go back further.
        // With three frames timed, frames 2 and 3 pass and frame 1 is refused. Several events may
        // share a frame, and they keep their order in the file.
        if (frame + 1 < framesRun || (!recording_.events.empty() && frame < recording_.events.back().frame)) {
            return fail("events must come in frame order");
        }
        if (event.sameBodyAs != 0) {
            // Only events already stored are searched, so a reference can point backwards only.
            // The first match has its body filled in already, even if it was a reference itself,
            // so one step is enough.
            const auto earlier = std::find_if(
                recording_.events.begin(), recording_.events.end(), [&event](const RecordedEvent& e) {
                    return e.kind == RecordedEvent::Kind::HttpAnswer && e.id == event.sameBodyAs;
                });
            if (earlier == recording_.events.end()) {
                return fail("the body of answer " + std::to_string(event.sameBodyAs) +
                            " is not written before");
            }
            // Copied, because the earlier answer keeps its own body, and done before the push_back
            // below, which may move the events and invalidate `earlier`. sameBodyAs stays set, so
            // eventLine would write the reference again.
            event.body = earlier->body;
        }
        recording_.events.push_back(std::move(event));
        return true;
    }

    Recording& recording_;
    std::string& error_;
    int lineNumber_ = 0;
    bool sawMagic_ = false;
    bool begun_ = false;
    bool ended_ = false;
};

}  // namespace

// True with a non-empty `error` is a warning: the recording is usable but has no end line. On
// false `recording` is back to its defaults and `error` gives the reason, so callers have to look
// at both.
bool Recording::parse(const std::string& text, Recording& recording, std::string& error) {
    recording = Recording();
    error.clear();
    LineReader reader(recording, error);
    // A run that was killed mid-write leaves a partial last line: it is dropped, not an error.
    const std::size_t lastLineFeed = text.rfind('\n');
    // Keeps everything up to and including the last line feed, so a trailing "3 ti" is never read.
    // Text without any line feed leaves nothing, and is then reported as having no "begin" line.
    std::istringstream lines(lastLineFeed == std::string::npos ? std::string()
                                                               : text.substr(0, lastLineFeed + 1));
    std::string line;
    while (std::getline(lines, line)) {
        if (!reader.read(line)) {
            recording = Recording();
            return false;
        }
    }
    // Without "begin" the header may be incomplete, so nothing of it is kept; a missing end line,
    // below, costs nothing that was read.
    if (!reader.begun()) {
        recording = Recording();
        error = text.empty() ? "the recording is empty" : "the recording has no \"begin\" line";
        return false;
    }
    if (!reader.ended()) {
        error = "the recording stops without an end line (the run was cut short); replaying what it holds";
    }
    return true;
}

// The reader wants exactly one word after each text key. programVersion and language are written
// in any case, so each must be a single non-empty word, and language one of those readHeader
// knows; date and webBase are left out when empty.
std::string Recording::headerText() const {
    std::string text = std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
    text += "program " + programVersion + "\n";
    if (!date.empty()) {
        text += "date " + date + "\n";
    }
    text += "seed " + std::to_string(seed) + "\n";
    text += "size " + std::to_string(frameWidth) + " " + std::to_string(frameHeight) + "\n";
    text += "lang " + language + "\n";
    if (!webBase.empty()) {
        text += "web-base " + webBase + "\n";
    }
    for (const auto& [name, bytes] : dataFiles) {
        // The name is written as it is, so it has to pass isPlainFileName to be read back. An
        // empty file becomes "-".
        text += "file " + name + " " + encodeField(bytes) + "\n";
    }
    text += "begin\n";
    return text;
}

// Gives the line without a line feed, unlike headerText, whose lines are complete; the caller adds
// it.
std::string Recording::eventLine(const RecordedEvent& event) {
    using Kind = RecordedEvent::Kind;
    std::string line = std::to_string(event.frame) + " " + kindName(event.kind);
    if (isTouch(event.kind)) {
        line += " " + std::to_string(event.id) + " " + formatFloat(event.x) + " " + formatFloat(event.y);
    } else if (event.kind == Kind::Resize) {
        line += " " + std::to_string(event.width) + " " + std::to_string(event.height);
    } else if (event.kind == Kind::HttpAnswer) {
        // The order is the one parseEventFields expects. Answer 7 in frame 42 that repeats the
        // body of answer 3 without an error reads "42 http 7 done 200 =3 -", followed by the URL.
        line += " " + std::to_string(event.id) + (event.transferDone ? " done " : " failed ") +
                std::to_string(event.status) + " " +
                (event.sameBodyAs != 0 ? "=" + std::to_string(event.sameBodyAs) : encodeField(event.body)) +
                " " + encodeField(event.error) + " " + urlWord(event.url);
    } else if (event.kind == Kind::Date) {
        line += " " + event.date;
    } else if (event.kind == Kind::Key) {
        line += " " + event.key;
    }
    return line;
}

// For the reader to accept the line, `firstFrame` must equal the number of frames covered by the
// time lines before it, and `count` must be at least 1.
std::string Recording::frameTimeLine(std::uint64_t firstFrame, float seconds, std::uint64_t count) {
    return std::to_string(firstFrame) + " time " + formatFloat(seconds) + " " + std::to_string(count);
}

std::string Recording::checkLine(std::uint64_t frame, std::uint64_t checksum) {
    // Sixteen digits and the terminating zero. Small values are padded, so 255 is written as
    // 00000000000000ff, and readBody parses it in base 16.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, checksum);
    return std::to_string(frame) + " check " + hex;
}

// The reader compares `frames` with the frames timed so far, so any frame times held back have to
// be written before this line, as Recorder::finish does.
std::string Recording::endLine(std::uint64_t frames) {
    return std::to_string(frames) + " end";
}
