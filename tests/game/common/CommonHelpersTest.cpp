/*
 * Checks the shared helpers: random draws, sorting, angles, curve weights, dates, files, the
 * dictionary cipher, the shake action and the particle path. Most tests compare a table of inputs
 * with results worked out beforehand. The random seed, the fixed day, the simulated write failure
 * and the autorelease pool belong to the whole process, so tests seed the generator before they
 * check draws and put the fixed day and the write failure back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "Common/CommonFunction.h"
#include "Common/DeviceCalendar.h"
#include "Common/Maths.h"
#include "Common/Shake.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "support/ScratchDirectory.h"
#include "support/TestFiles.h"

namespace {

// Noon of a local calendar day, as the clock would report it.
std::time_t localNoon(int year, int month, int day) {
    // std::tm counts years from 1900 and months from 0. Noon leaves room on both sides, so a clock
    // change of an hour cannot push the time into another day, and tm_isdst = -1 lets mktime work
    // out whether daylight saving applies.
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    date.tm_isdst = -1;
    return std::mktime(&date);
}

using testfiles::readText;

class CommonFilesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Repeated here because a failed ASSERT leaves the test at once and would otherwise leave
        // the simulated failure on for later tests.
        engine::FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
        engine::AutoreleasePool::shared().drain();
    }
    // Must stay above directory_: members are initialised in the order of declaration, and
    // directory_ reads the path from this one. Tests append file names straight to directory_, so
    // the path has to end with a separator.
    ScratchDirectory scratch_;
    const std::string directory_ = scratch_.path();
};

}  // namespace

TEST(CommonRandomTest, StaysWithinItsBounds) {
    srand48(12345);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        // For these bounds the upper one is left out: 0 to 100 gives 0 to 99, and 0 to 1 can only
        // give 0. Equal bounds return that value.
        const int value = CommonFunction::random(0, 100);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 100);
        seen.insert(value);
        const int shifted = CommonFunction::random(10, 300);
        ASSERT_GE(shifted, 10);
        ASSERT_LT(shifted, 300);
        ASSERT_EQ(CommonFunction::random(7, 7), 7);
        ASSERT_EQ(CommonFunction::random(-3, -3), -3);
        ASSERT_EQ(CommonFunction::random(0, 1), 0);
        const float unit = CommonFunction::randomUnit();
        ASSERT_GE(unit, 0.0f);
        // The unit draw may reach 1 itself, unlike the upper bound in the checks above.
        ASSERT_LE(unit, 1.0f);
    }
    EXPECT_EQ(seen.size(), 100u) << "every value from 0 to 99 turns up";
    const int negative = CommonFunction::random(-5, -1);
    EXPECT_GE(negative, -5);
    // Below zero the upper bound can turn up, because the result is cut toward zero: -5 + 0.95 * 4
    // = -1.2 becomes -1.
    EXPECT_LE(negative, -1);
}

// The draws of a known seed, worked out apart from the game's code: the 48-bit generator
// (x := 0x5DEECE66D x + 11 mod 2^48 from (seed << 16) | 0x330E, draw x >> 17), then the draw times 2^-31
// times (b - a) plus a, each step rounded to single precision, truncated. Another generator, another
// scale or arithmetic in double precision changes some of them.
TEST(CommonRandomTest, DrawsFollowTheFortyEightBitGeneratorInSinglePrecision) {
    struct Case {
        long seed;
        int a;
        int b;
        std::vector<int> draws;
    };
    // With seed 7 the first draw is about 0.2664 of the full range, so 0 to 100 gives 26.64, cut
    // to 26. Between -16 and 16 anything above -1 and below 1 becomes 0.
    const Case cases[] = {
        {99, 0, 1000, {380, 504, 202, 957, 407, 166, 736, 913, 656, 241}},
        {20261224, 10, 300, {243, 292, 24, 50, 121, 239}},
        // Below zero the draw is truncated toward zero, not rounded down.
        {20270104, -16, 16, {0, 7, -1, 14, 0, 2, -8, 1}},
        {7, 0, 100, {26, 68, 26, 12, 49, 29, 15, 72}},
    };
    for (const Case& c : cases) {
        // Seeding again for each case makes its draws independent of the cases before it, so cases
        // can be added or reordered.
        srand48(c.seed);
        std::vector<int> draws;
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            draws.push_back(CommonFunction::random(c.a, c.b));
        }
        EXPECT_EQ(draws, c.draws) << "seed " << c.seed;
    }
}

TEST(CommonSortTest, OrdersBothWaysAndKeepsEqualValues) {
    struct Case {
        std::vector<int> input;
        int order;
        std::vector<int> expected;
    };
    // Order 1 sorts from high to low; 0 and 7 both sort from low to high. The empty list matters
    // because a loop bound of size() - 1 would wrap around for an unsigned size.
    const Case cases[] = {
        {{3, 1, 2}, 1, {3, 2, 1}},
        {{3, 1, 2}, 0, {1, 2, 3}},
        {{}, 1, {}},
        {{5}, 0, {5}},
        {{2, -1, 2, 0, -1}, 1, {2, 2, 0, -1, -1}},
        {{4, 4, 1}, 7, {1, 4, 4}},
    };
    for (const Case& c : cases) {
        std::vector<int> list = c.input;
        CommonFunction::bubbleSort(list, c.order);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(CommonAngleTest, QuadrantsAndAxes) {
    struct Case {
        engine::Point to;
        float degrees;
    };
    // Angles run clockwise from straight up: (1, 1) is 45 and (1, -1) is 135. For (1, sqrt 3) the
    // sideways part over the upward part is 0.577, the tangent of 30 degrees, and the opposite
    // point gives 30 + 180 = 210. The points here that lie on an axis give 0, (5, 0) as well as
    // (0, 5).
    const Case cases[] = {
        {{1, 1}, 45},
        {{-1, 1}, 315},
        {{1, -1}, 135},
        {{-1, -1}, 225},
        {{5, 0}, 0},
        {{0, 5}, 0},
        {{0, 0}, 0},
        {{1, std::sqrt(3.0f)}, 30},
        {{-1, -std::sqrt(3.0f)}, 210},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CommonFunction::angleInScene(engine::Point(0, 0), c.to), c.degrees, 1e-3)
            << c.to.x << ", " << c.to.y;
    }
    // Only the difference of the two points counts: (11, 9) seen from (10, 10) is (1, -1), so 135
    // again.
    EXPECT_NEAR(CommonFunction::angleInScene(engine::Point(10, 10), engine::Point(11, 9)), 135, 1e-3);
}

TEST(CommonMathsTest, BinomialAndBernstein) {
    // The first argument is how many are chosen and the second out of how many: 2 out of 4 gives
    // 6.
    EXPECT_EQ(Maths::BBB(2, 4), 6);
    EXPECT_EQ(Maths::BBB(0, 4), 1);
    EXPECT_EQ(Maths::BBB(3, 3), 1);
    EXPECT_EQ(Maths::BBB(3, 10), 120);
    // 2 * 0.5 * 0.5 = 0.5. The next two checks sit at the ends of the curve, where a factor of 0
    // to the power 0 has to count as 1.
    EXPECT_FLOAT_EQ(Maths::AAA(1, 2, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Maths::AAA(0, 3, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Maths::AAA(3, 3, 1.0f), 1.0f);
    float sum = 0;
    for (int k = 0; k <= 3; ++k) {
        sum += Maths::AAA(k, 3, 0.3f);
    }
    // The weights of one degree add up to 1 for any t; at 0.3 they are 0.343, 0.441, 0.189 and
    // 0.027.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

TEST(CommonDateTest, AddsDaysAcrossMonthAndYearEnds) {
    struct Case {
        int year, month, day, days;
        const char* expected;
    };
    // The cases cover month and year ends in both directions and February with and without a leap
    // day. The one that adds 7 days in October passes the last Sunday of the month, when clocks
    // change in many zones, so a day there is not always 24 hours long.
    const Case cases[] = {
        {2026, 1, 31, 1, "2026-02-01"},  {2026, 12, 31, 1, "2027-01-01"}, {2027, 1, 1, -1, "2026-12-31"},
        {2024, 2, 28, 1, "2024-02-29"},  {2025, 2, 28, 1, "2025-03-01"},  {2026, 3, 29, 0, "2026-03-29"},
        {2026, 3, 1, 365, "2027-03-01"}, {2026, 10, 24, 7, "2026-10-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::dateAddFromTime(localNoon(c.year, c.month, c.day), c.days), c.expected);
    }
}

TEST(CommonDateTest, TodayIsDateAddZero) {
    const std::string today = CommonFunction::getDateNow();
    EXPECT_EQ(today, CommonFunction::dateAdd(0));
    // Checked with ASSERT because the lines below index into the string.
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(today[4], '-');
    EXPECT_EQ(today[7], '-');
    EXPECT_NE(CommonFunction::dateAdd(1), today);
}

TEST(CommonDateTest, FixedDayIsTodayAndDatesCountFromIt) {
    const std::optional<DeviceCalendar::Day> leapDay = DeviceCalendar::readDate("2024-02-28");
    ASSERT_TRUE(leapDay);
    DeviceCalendar::fix(*leapDay);
    EXPECT_EQ(CommonFunction::getDateNow(), "2024-02-28");
    EXPECT_EQ(CommonFunction::dateAdd(1), "2024-02-29");
    // 28 days back from 28 February is 31 January, and 31 more is 31 December, 59 in all.
    EXPECT_EQ(CommonFunction::dateAdd(-59), "2023-12-31");
    DeviceCalendar::fix(*DeviceCalendar::readDate("2031-01-01"));
    EXPECT_EQ(CommonFunction::dateAdd(-1), "2030-12-31");

    // The fixed day stays in force until this call, so leaving it out would carry the day over
    // into later tests.
    DeviceCalendar::useDevice();
    EXPECT_FALSE(DeviceCalendar::fixedDay());
    EXPECT_EQ(CommonFunction::getDateNow(), CommonFunction::dateAddFromTime(std::time(nullptr), 0));
}

TEST(CommonDateTest, OnlyCalendarDaysWrittenAsTheGameWritesThemAreRead) {
    // Each text breaks one rule or more: missing leading zeros, a day or month the calendar does
    // not have, text that is no date, or extra characters at the end, even a single space. 2031 is
    // not a leap year, so its 29 February is refused.
    for (const char* bad : {"", "2031-1-5", "2031-02-29", "2031-04-31", "2031-13-01", "2031-01-01x",
                            "0-01-01", "today", "2031-01-01 "}) {
        EXPECT_FALSE(DeviceCalendar::readDate(bad)) << bad;
    }
    const std::optional<DeviceCalendar::Day> day = DeviceCalendar::readDate("2028-02-29");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->year, 2028);
    // Months count from 1 here, unlike tm_mon in localNoon.
    EXPECT_EQ(day->month, 2);
    EXPECT_EQ(day->day, 29);
}

TEST_F(CommonFilesTest, WriteFileReplacesAtomically) {
    const std::string path = directory_ + "cell_info_file.plist";
    const unsigned char first[] = "first version";
    // sizeof includes the closing zero of the literal, so 1 is taken off and the file holds just
    // the 13 characters.
    ASSERT_TRUE(CommonFunction::writeFile(path, first, sizeof first - 1));
    EXPECT_EQ(readText(path), "first version");

    // Makes the write step fail while a good file already exists. The old text must survive, so
    // new bytes may not go straight over the old file.
    engine::FileUtils::getInstance()->setWriteFailureForTesting(engine::FileUtils::WriteStep::Write);
    const unsigned char second[] = "second";
    EXPECT_FALSE(CommonFunction::writeFile(path, second, sizeof second - 1));
    // Cleared before the last check, so that the failure there can come only from the missing
    // folders, which writeFile does not create.
    engine::FileUtils::getInstance()->setWriteFailureForTesting(std::nullopt);
    EXPECT_EQ(readText(path), "first version");
    EXPECT_FALSE(CommonFunction::writeFile(directory_ + "missing/dir/file", second, 6));
}

TEST_F(CommonFilesTest, SavesDownloadedImagesAndReadsFilesToTheFirstZero) {
    const std::string path = directory_ + "icon.png";
    const unsigned char image[] = {0x89, 'P', 'N', 'G', 0, 'x'};
    // No bytes, no data and no path are each refused, and no file may be left behind.
    EXPECT_FALSE(CommonFunction::saveImgDataToFile(image, 0, path));
    EXPECT_FALSE(CommonFunction::saveImgDataToFile(nullptr, 6, path));
    EXPECT_FALSE(CommonFunction::saveImgDataToFile(image, 6, ""));
    EXPECT_FALSE(std::filesystem::exists(path));

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // image is saved over it. It is longer than the image, so any old bytes left at the end would
    // show in the comparison.
    std::ofstream(path) << "an older, longer picture";
    ASSERT_TRUE(CommonFunction::saveImgDataToFile(image, sizeof image, path));
    // The length is passed because the image has a zero as its fifth byte. readFile stops at that
    // zero and returns only the four bytes before it.
    EXPECT_EQ(readText(path), std::string(reinterpret_cast<const char*>(image), sizeof image));
    EXPECT_EQ(CommonFunction::readFile(path), "\x89PNG");
    // An absent file reads as an empty string, so a caller cannot tell it from an empty one by the
    // result.
    EXPECT_EQ(CommonFunction::readFile(directory_ + "absent"), "");
}

TEST(CommonCipherTest, DictionariesRoundTripThroughTheCipher) {
    engine::Dictionary* plain = engine::Dictionary::create();
    plain->setObject(engine::String::create("12"), "level");
    plain->setObject(engine::String::create(""), "dateSaved");
    plain->setObject(engine::Dictionary::create(), "nested");

    engine::Dictionary* enciphered = CommonFunction::encryptDictionary(plain);
    EXPECT_EQ(plain->count(), 3u);
    // Only the two strings are carried over; the nested dictionary is left out. The source keeps
    // its three entries, so the cipher works on a new dictionary.
    EXPECT_EQ(enciphered->count(), 2u);
    // Keys are enciphered along with the values, so the plain key finds nothing.
    EXPECT_EQ(enciphered->objectForKey("level"), nullptr);
    for (const engine::Dictionary::Entry& entry : *enciphered) {
        EXPECT_EQ(entry.key.back(), '\n');
    }
    engine::Dictionary* back = CommonFunction::decryptDictionary(enciphered);
    // The keys come back in the order in which they were first set, and the entry with the empty
    // value is still there.
    EXPECT_EQ(back->allKeys(), (std::vector<std::string>{"level", "dateSaved"}));
    EXPECT_EQ(back->valueForKey("level")->getString(), "12");
    EXPECT_EQ(back->valueForKey("dateSaved")->getString(), "");

    EXPECT_EQ(CommonFunction::encryptDictionary(engine::Dictionary::create())->count(), 0u);
    // Null gives an empty dictionary and not null, in both directions, so the result can be used
    // without a check.
    EXPECT_EQ(CommonFunction::encryptDictionary(nullptr)->count(), 0u);
    EXPECT_EQ(CommonFunction::decryptDictionary(nullptr)->count(), 0u);
    engine::AutoreleasePool::shared().drain();
}

TEST(ShakeTest, JittersWithinAGrowingBoundAndRestoresItsNode) {
    srand48(7);
    // The RefPtr holds a reference of its own, so the node does not depend on the autorelease
    // pool, which is drained at the end.
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(40, 60);
    engine::RefPtr<Shake> shake = Shake::create(0.5f, 5);
    ASSERT_TRUE(shake);
    shake->startWithTarget(node);
    shake->update(0);
    EXPECT_EQ(node->getPosition(), engine::Point(40, 60)) << "progress 0 gives no offset";
    bool moved = false;
    for (float progress : {0.1f, 0.5f, 0.9f, 1.0f}) {
        shake->update(progress);
        // The offset on each axis is bounded by strength times progress: 2.5 points at 0.5 and the
        // full 5 at the end. The small extra allows for rounding.
        EXPECT_LE(std::fabs(node->getPositionX() - 40), 5 * progress + 1e-4f);
        EXPECT_LE(std::fabs(node->getPositionY() - 60), 5 * progress + 1e-4f);
        // One draw may happen to give no offset, so it is enough that some step moved the node.
        moved = moved || node->getPosition() != engine::Point(40, 60);
    }
    EXPECT_TRUE(moved);
    shake->stop();
    EXPECT_EQ(node->getPosition(), engine::Point(40, 60));

    // Stopped early, through the steps the action manager makes.
    node->setPosition(-3, 8);
    // Started after the node has moved: the place that stop() gives back is the one the node had
    // when the action started.
    shake = Shake::createWithStrength(0.4f, 2, 9);
    shake->startWithTarget(node);
    shake->step(1.0f / 60);
    shake->step(1.0f / 60);
    shake->stop();
    EXPECT_EQ(node->getPosition(), engine::Point(-3, 8));
    engine::AutoreleasePool::shared().drain();
}

TEST(ShakeTest, ZeroStrengthNeverMovesAndBadDurationsAreRefused) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(1, 2);
    engine::RefPtr<Shake> shake = Shake::create(0.3f, 0);
    shake->startWithTarget(node);
    // Thirty steps make 0.5 s, so the check also runs past the end of the 0.3 s action.
    for (int i = 0; i < 30; ++i) {
        shake->step(1.0f / 60);
        ASSERT_EQ(node->getPosition(), engine::Point(1, 2));
    }
    EXPECT_EQ(Shake::create(-1.0f, 5), nullptr);
    // NaN fails every ordered comparison, so a test for duration < 0 alone would let it through.
    EXPECT_EQ(Shake::create(NAN, 5), nullptr);
    engine::AutoreleasePool::shared().drain();
}

TEST(ParticlePathTest, OneCycleReturnsToTheStart) {
    for (bool mirrored : {false, true}) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->setPosition(100, 200);
        engine::RefPtr<engine::RepeatForever> path =
            CommonFunction::buildParticleMovePath(30, 20, 50, mirrored);
        ASSERT_TRUE(path);
        // The repeating action has no end; the 3.6 s belong to the single cycle inside it.
        EXPECT_FLOAT_EQ(path->getInnerAction()->getDuration(), 3.6f);
        path->startWithTarget(node);
        float minX = 100;
        float maxX = 100;
        for (int i = 0; i < 216; ++i) {  // 3.6 s at 60 frames a second
            path->step(1.0f / 60);
            minX = std::min(minX, node->getPositionX());
            maxX = std::max(maxX, node->getPositionX());
        }
        // After 216 steps the summed time may fall just short of a full cycle or just past it.
        // Both are next to the starting place, so a small tolerance is enough.
        EXPECT_NEAR(node->getPositionX(), 100, 0.01f);
        EXPECT_NEAR(node->getPositionY(), 200, 0.01f);
        // Not mirrored, the loop reaches d plus the arc's bulge (3/4 of a) to the left; mirrored, right.
        EXPECT_NEAR(mirrored ? maxX - 100 : 100 - minX, 50 + 0.75f * 30, 0.5f);
        EXPECT_NEAR(mirrored ? 100 - minX : maxX - 100, 0.75f * 30, 0.5f);
        path->stop();
    }
    engine::AutoreleasePool::shared().drain();
}
