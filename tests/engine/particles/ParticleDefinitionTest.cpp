/*
 * Checks how particle definitions are read from XML property lists, and what happens to files that
 * cannot be used. Each test builds its text in memory, passes it to the parser together with a
 * file name, and looks at both the result and the captured log. A usable file gives a definition
 * and no log lines; a broken one gives an empty result and a single line that names the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "particles/ParticleDefinition.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

// Wraps the given keys in the header and outer dictionary of a property list, so that a case
// spells out only the keys it is about. The body is inserted as it stands, so callers can also
// pass malformed content.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

class ParticleDefinitionTest : public ::testing::Test {
protected:
    // Collects the log lines of the running test. The framework builds a new fixture per test, so
    // it starts out afresh each time.
    LogCapture logged;
};

TEST_F(ParticleDefinitionTest, ReadsEveryKindOfKey) {
    // Integers are given for some fields that hold floats, such as the angle, to show that both
    // number types are taken. The last key is unknown to the parser and holds a nested dictionary,
    // which must be skipped whole and without a log line.
    const auto definition = ParticleDefinition::parse(
        plist("<key>maxParticles</key><integer>30</integer>"
              "<key>duration</key><real>0.2</real>"
              "<key>life</key><real>1.5</real><key>lifeVariance</key><real>0.25</real>"
              "<key>angle</key><integer>45</integer>"
              "<key>gravityY</key><real>-40</real>"
              "<key>tangentialAccelerationVariance</key><real>3</real>"
              "<key>endSize</key><real>2</real>"
              "<key>startColorGreen</key><real>0.5</real>"
              "<key>endColorVarianceBlue</key><real>0.125</real>"
              "<key>sourcePositionVarianceX</key><real>8</real>"
              "<key>blend</key><string>additive</string>"
              "<key>textureFileName</key><string>bubble.png</string>"
              "<key>someToolsOwnKey</key><dict><key>x</key><string>y</string></dict>"),
        "bubbles.plist");
    ASSERT_TRUE(definition);
    // This count and the life of 1.5 yield the emission rate checked further down: 30 / 1.5 = 20.
    // The life variance of 0.25 does not enter into it.
    EXPECT_EQ(definition->maxParticles, 30);
    EXPECT_FLOAT_EQ(definition->duration, 0.2f);
    EXPECT_FLOAT_EQ(definition->life, 1.5f);
    EXPECT_FLOAT_EQ(definition->lifeVariance, 0.25f);
    EXPECT_FLOAT_EQ(definition->angle, 45);
    EXPECT_FLOAT_EQ(definition->gravity.y, -40);
    EXPECT_FLOAT_EQ(definition->tangentialAccelerationVariance, 3);
    EXPECT_FLOAT_EQ(definition->endSize, 2);
    EXPECT_FLOAT_EQ(definition->startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(definition->endColorVariance.b, 0.125f);
    EXPECT_FLOAT_EQ(definition->sourcePositionVariance.x, 8);
    EXPECT_EQ(definition->blend, BlendMode::Additive);
    EXPECT_EQ(definition->textureFileName, "bubble.png");
    // Without an emission rate the file empties and refills once per life.
    EXPECT_FLOAT_EQ(definition->emissionRate, 20);
    // Keys the file leaves out keep the documented defaults.
    EXPECT_FLOAT_EQ(definition->startSize, 8);
    EXPECT_FLOAT_EQ(definition->endColor.a, 0);
    EXPECT_TRUE(logged.lines.empty());
}

TEST_F(ParticleDefinitionTest, TakesUpTo10000Particles) {
    // The cap itself is allowed; the refusal test below tries 10001, so the two together fix the
    // limit to the exact number.
    const auto definition = ParticleDefinition::parse(
        plist("<key>maxParticles</key><integer>10000</integer><key>life</key><real>1</real>"), "cap.plist");
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->maxParticles, 10000);
    EXPECT_TRUE(logged.lines.empty());
}

TEST_F(ParticleDefinitionTest, RefusesBrokenFilesWithOneLineNamingThem) {
    // The two keys a file cannot do without. Cases that add to this text are otherwise valid, so a
    // refusal can only come from the key they add.
    const std::string minimal = "<key>maxParticles</key><integer>10</integer><key>life</key><real>1</real>";
    // Some cases guard against lenient number reading: "12abc" starts with a valid number, and
    // "inf" is one that the C conversion functions accept. The truncated case keeps 150
    // characters, which end inside the opening plist tag, before any key.
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"not XML", "this is not a property list"},
        {"truncated", plist(minimal).substr(0, 150)},
        {"root is an array", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"missing maxParticles", plist("<key>life</key><real>1</real>")},
        {"missing life", plist("<key>maxParticles</key><integer>10</integer>")},
        {"maxParticles zero",
         plist("<key>maxParticles</key><integer>0</integer><key>life</key><real>1</real>")},
        {"maxParticles one over the cap",
         plist("<key>maxParticles</key><integer>10001</integer><key>life</key><real>1</real>")},
        {"maxParticles huge",
         plist("<key>maxParticles</key><integer>99999999</integer><key>life</key><real>1</real>")},
        {"maxParticles fractional",
         plist("<key>maxParticles</key><real>2.5</real><key>life</key><real>1</real>")},
        {"number as text", plist(minimal + "<key>speed</key><string>fast</string>")},
        {"number with junk", plist(minimal + "<key>speed</key><real>12abc</real>")},
        {"number not finite", plist(minimal + "<key>speed</key><real>inf</real>")},
        {"string as number", plist(minimal + "<key>textureFileName</key><integer>3</integer>")},
        {"negative rate", plist(minimal + "<key>emissionRate</key><real>-5</real>")},
        {"bad duration", plist(minimal + "<key>duration</key><real>-2</real>")},
        {"radius mode", plist(minimal + "<key>emitterMode</key><string>radius</string>")},
        {"unknown blend", plist(minimal + "<key>blend</key><string>multiply</string>")},
        {"key without value", plist(minimal + "<key>speed</key>")},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the count below covers this file alone.
        logged.lines.clear();
        EXPECT_FALSE(ParticleDefinition::parse(c.xml, "broken.plist")) << c.what;
        // ASSERT, because the next line reads the first entry, which would not exist if nothing
        // had been logged. A wrong count therefore ends the test and skips the remaining cases,
        // while a wrongly accepted file is noted and the checks go on.
        ASSERT_EQ(logged.lines.size(), 1u) << c.what;
        EXPECT_NE(logged.lines[0].find("broken.plist"), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace engine
