/*
 * Feeds page query strings to readQueryOptions and checks the resulting options and problem text.
 * Each table row runs as its own test on fresh options, so a key that is absent or rejected must
 * leave its default, such as 640 by 960.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "WebQuery.h"

namespace {

struct QueryCase {
    const char* query;
    const char* language;
    long seed;  // -1: none
    const char* webBase;
    int width;
    int height;
    const char* problem;  // a part of the one problem line, or "" for none
};

class WebQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(WebQueryTest, ThePageAddressSetsTheDesktopsOptions) {
    const QueryCase& c = GetParam();
    DesktopOptions options;
    std::string problems;
    readQueryOptions(c.query, options, problems);
    EXPECT_EQ(options.language, c.language);
    // An unset seed reads as -1 here, so no row can use -1 as a real seed.
    EXPECT_EQ(options.seed.value_or(-1), c.seed);
    EXPECT_EQ(options.webBase, c.webBase);
    EXPECT_EQ(options.frameWidth, c.width);
    EXPECT_EQ(options.frameHeight, c.height);
    // The first character of "" is its terminator, so such rows take the else branch and demand no
    // problem text.
    if (*c.problem) {
        EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
        // Counting newlines catches extra complaints that the substring search would miss.
        EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << problems;
    } else {
        EXPECT_EQ(problems, "");
    }
}

// A bad value spoils only its own key: "?seed=7x&lang=en" leaves the seed unset but still sets en.
INSTANTIATE_TEST_SUITE_P(
    Queries, WebQueryTest,
    ::testing::Values(
        QueryCase{"", "", -1, "", 640, 960, ""},
        QueryCase{"?lang=zh&seed=7&size=720x1280", "zh", 7, "", 720, 1280, ""},
        QueryCase{"lang=jp", "jp", -1, "", 640, 960, ""},
        // Values are percent-decoded, "+" is a space; keys the game does not know are left alone.
        QueryCase{"?web=http%3A%2F%2F127.0.0.1%3A8080&utm=x&lang", "", -1, "http://127.0.0.1:8080", 640, 960,
                  "?lang="},
        QueryCase{"?lang=fr&seed=12", "", 12, "", 640, 960, "?lang=fr"},
        QueryCase{"?seed=7x&lang=en", "en", -1, "", 640, 960, "?seed=7x"},
        QueryCase{"?size=10x10", "", -1, "", 640, 960, "?size=10x10"},
        QueryCase{"?web=%zz", "", -1, "%zz", 640, 960, ""}));

}  // namespace
