#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StateDump.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

// Whether `text` is well-formed UTF-8 throughout, checked by the standard's rules.
bool isUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC2 ? 2
                                                  : 0;
        if (length == 0 || lead > 0xF4 || at + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

// Texts from damaged files reach the dump as they are held: bytes that are not UTF-8 are written as
// the replacement character, so the dump stays JSON that any reader takes.
TEST(StateDumpText, BytesThatAreNotUtf8AreEscaped) {
    GameHarness harness;
    VariableBank* bank = VariableBank::sharedBank();
    bank->setDateSaved("2026-\xff\xfe-01 \xe6\xb5\xb7 \xed\xa0\x80 \xc0\xaf");
    bank->getLevelScores()->setObject(engine::String::create("\x80"), std::string("level_score_\xc3"));
    const std::string dump = StateDump::capture(1);
    EXPECT_TRUE(isUtf8(dump));
    EXPECT_NE(dump.find("2026-\\ufffd\\ufffd-01 \xe6\xb5\xb7 \\ufffd\\ufffd\\ufffd \\ufffd\\ufffd"),
              std::string::npos);
    EXPECT_NE(dump.find("level_score_\\ufffd"), std::string::npos);
}

}  // namespace
