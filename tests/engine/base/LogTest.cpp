#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "support/LogCapture.h"

namespace {

// A name from a file or the network may be megabytes long: the line quoting it stays short, says how
// much was cut, and never ends inside a character.
TEST(LogTest, ALongLineIsCutAtACharacterBoundaryAndSaysHowMuchWasCut) {
    struct Case {
        std::string quoted;
        std::string expected;
    };
    const std::string longName(10u << 20, 'a');
    // "font " is 5 bytes; the cut falls at byte 2048 of the line.
    const std::string sea = "\xe6\xb5\xb7";  // one character of three bytes
    const Case cases[] = {
        {"short", "font short"},
        {std::string(2043, 'b'), "font " + std::string(2043, 'b')},
        {longName,
         "font " + std::string(2043, 'a') + "... (" + std::to_string((10u << 20) - 2043) + " more bytes)"},
        {std::string(2040, 'x') + sea + sea, "font " + std::string(2040, 'x') + sea + "... (3 more bytes)"},
        {std::string(2041, 'x') + sea + sea, "font " + std::string(2041, 'x') + "... (6 more bytes)"},
    };
    for (const Case& each : cases) {
        LogCapture log;
        engine::log("font %s", each.quoted.c_str());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], each.expected);
    }
}

}  // namespace
