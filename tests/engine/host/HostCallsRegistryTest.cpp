/*
 * Checks HostCalls with no Java VM, when calls are answered by natives registered under a class, a
 * method name and a signature. The registry and the call record are static, so the fixture empties
 * both around each test and turns recording on. A call leaves traces in two places: `received`
 * holds what a native was actually handed, while the record also keeps calls that found no native,
 * marked as unresolved. Comparing the two tells a call that was skipped from one that was
 * delivered.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/host/HostCalls.h"
#include "support/LogCapture.h"

using engine::HostArgument;
using engine::HostCalls;
using engine::HostResult;

namespace {

constexpr const char* kHost = "com/example/Host";

class HostCallsRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a VM attached the calls would go to Java and the natives would stay silent.
        HostCalls::detachJavaVM();
        HostCalls::clearNatives();
        HostCalls::clearRecord();
        HostCalls::setRecording(true);
    }
    void TearDown() override {
        // Zero lifts the limit. SetUp does not touch it, so tests that expect four or five records
        // depend on this reset.
        HostCalls::setRecordLimit(0);
        HostCalls::setRecording(false);
        HostCalls::clearRecord();
        // The natives hold a pointer to this fixture, so they must be gone before it is destroyed.
        HostCalls::clearNatives();
    }

    // Registers a stand-in that keeps its arguments and answers `answer`.
    void registerRecording(const std::string& name, const std::string& signature, HostResult answer) {
        // `answer` is copied into the native because the call to the native comes after this
        // method has returned.
        HostCalls::registerNative(kHost, name, signature,
                                  [this, answer](const std::vector<HostArgument>& args) {
                                      received.push_back(args);
                                      return answer;
                                  });
    }

    std::vector<std::vector<HostArgument>> received;
    // As a member it listens from before SetUp until after TearDown, so a test's line count covers
    // everything logged in between.
    LogCapture logged;
};

TEST_F(HostCallsRegistryTest, EachKindOfCallReachesItsNativeWithItsArguments) {
    // An empty result is what a void method answers.
    registerRecording("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", {});
    registerRecording("initMogoBanner", "(Ljava/lang/String;I)V", {});
    registerRecording("setVisible", "(Z)V", {});
    registerRecording("isAppInstalled", "(Ljava/lang/String;)Z", true);
    registerRecording("getAppVersion", "()Ljava/lang/String;", std::string("2.5"));

    // The fixed-width types choose the kind of argument: int64 goes with J in the signature and
    // int32 with I. A plain 0 would not say which is meant.
    HostCalls::callVoid(kHost, "sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
                        {std::string("Win"), std::string("RePlay"), std::string("7"), std::int64_t{0}});
    HostCalls::callVoid(kHost, "initMogoBanner", "(Ljava/lang/String;I)V",
                        {std::string("id"), std::int32_t{0}});
    HostCalls::callVoid(kHost, "setVisible", "(Z)V", {true});
    EXPECT_TRUE(
        HostCalls::callBoolean(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {std::string("a.b")}));
    EXPECT_EQ(HostCalls::callString(kHost, "getAppVersion", "()Ljava/lang/String;"), "2.5");

    const std::vector<std::vector<HostArgument>> expected = {
        {std::string("Win"), std::string("RePlay"), std::string("7"), std::int64_t{0}},
        {std::string("id"), std::int32_t{0}},
        {true},
        {std::string("a.b")},
        {},
    };
    EXPECT_EQ(received, expected);

    const auto& record = HostCalls::getRecord();
    // The record keeps call order, so entry 0 is sendEvent and entry 4 is getAppVersion.
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0].methodName, "sendEvent");
    EXPECT_EQ(record[0].arguments, expected[0]);
    EXPECT_TRUE(record[4].resolved);
    EXPECT_TRUE(logged.lines.empty());
}

TEST_F(HostCallsRegistryTest, UnresolvableCallsAreSkippedWithDefaults) {
    // Nothing is registered yet, so the void call does nothing, the boolean one gives false and
    // the string one gives an empty string.
    HostCalls::callVoid(kHost, "showAdmobJNI", "()V");
    EXPECT_FALSE(
        HostCalls::callBoolean(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {std::string("x")}));
    EXPECT_EQ(HostCalls::callString(kHost, "getAppVersion", "()Ljava/lang/String;"), "");

    // The same name under another class or signature is a different method.
    registerRecording("isAppInstalled", "(Ljava/lang/String;)Z", true);
    EXPECT_FALSE(HostCalls::callBoolean("com/example/Other", "isAppInstalled", "(Ljava/lang/String;)Z",
                                        {std::string("x")}));
    EXPECT_TRUE(received.empty());

    const auto& record = HostCalls::getRecord();
    // Three calls from before the registration and one to the other class. Adding a native later
    // does not change entries already made.
    ASSERT_EQ(record.size(), 4u);
    for (const auto& call : record) {
        EXPECT_FALSE(call.resolved) << call.methodName;
    }
}

TEST_F(HostCallsRegistryTest, CallsThatDoNotFitTheirSignatureNeverReachTheNative) {
    registerRecording("openUrl", "(Ljava/lang/String;)V", {});
    registerRecording("isAppInstalled", "(Ljava/lang/String;)Z", true);
    // The signature never closes its parenthesis. It is registered under exactly the text used in
    // the call, so a lookup by text alone would find it and the signature check has to refuse it.
    registerRecording("broken", "(Ljava/lang/String;", {});

    struct Case {
        const char* name;
        const char* signature;
        std::vector<HostArgument> arguments;
    };
    const Case cases[] = {
        {"openUrl", "(Ljava/lang/String;)V", {}},                                    // too few
        {"openUrl", "(Ljava/lang/String;)V", {std::string("u"), std::string("v")}},  // too many
        {"openUrl", "(Ljava/lang/String;)V", {std::int32_t{3}}},                     // wrong kind
        {"broken", "(Ljava/lang/String;", {std::string("u")}},                       // malformed
    };
    for (const Case& c : cases) {
        HostCalls::callVoid(kHost, c.name, c.signature, c.arguments);
    }
    // A boolean call to a void method, and a void call to a boolean one.
    EXPECT_FALSE(HostCalls::callBoolean(kHost, "openUrl", "(Ljava/lang/String;)V", {std::string("u")}));
    HostCalls::callVoid(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {std::string("u")});

    EXPECT_TRUE(received.empty());
    // One line per method, however often it is called.
    HostCalls::callVoid(kHost, "openUrl", "(Ljava/lang/String;)V", {});
    // Seven calls were refused, five to openUrl and one each to broken and isAppInstalled, which
    // makes three methods and three lines.
    EXPECT_EQ(logged.lines.size(), 3u);
}

TEST_F(HostCallsRegistryTest, NativeAnsweringTheWrongKindGivesTheDefault) {
    // The calls themselves fit, so the natives do run; it is their answers, a string for Z and a
    // boolean for a string, that are thrown away.
    registerRecording("isAppInstalled", "(Ljava/lang/String;)Z", std::string("yes"));
    registerRecording("getAppVersion", "()Ljava/lang/String;", true);
    EXPECT_FALSE(
        HostCalls::callBoolean(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {std::string("x")}));
    EXPECT_EQ(HostCalls::callString(kHost, "getAppVersion", "()Ljava/lang/String;"), "");
}

TEST_F(HostCallsRegistryTest, ARecordLimitKeepsTheLatestCallsAndCountsTheRest) {
    struct Case {
        std::size_t limit;
        int calls;
    };
    // The cases are far over the limit, the smallest limit, exactly at the limit, and well under
    // it.
    for (const Case c : {Case{8, 20}, Case{1, 5}, Case{8, 8}, Case{100, 3}}) {
        SCOPED_TRACE(c.limit);
        HostCalls::clearRecord();
        HostCalls::setRecordLimit(c.limit);
        for (int i = 0; i < c.calls; ++i) {
            // No native has this name: unresolved calls count towards the limit like others.
            HostCalls::callVoid(kHost, "submitScore", "(I)V", {std::int32_t{i}});
        }
        const auto& record = HostCalls::getRecord();
        ASSERT_FALSE(record.empty());
        // The record may hold fewer than the limit, since only the upper bound and the total with
        // the dropped calls are fixed.
        EXPECT_LE(record.size(), c.limit);
        EXPECT_EQ(record.size() + HostCalls::getDroppedCount(), static_cast<std::size_t>(c.calls));
        // The latest calls, in order, with nothing missing among them.
        for (std::size_t i = 0; i < record.size(); ++i) {
            // Call number i carries the value i, so the first entry must equal the number dropped.
            // With 20 calls and 8 kept, 12 were dropped, and entries 0 to 7 hold 12 to 19.
            EXPECT_EQ(std::get<std::int32_t>(record[i].arguments.at(0)),
                      static_cast<std::int32_t>(HostCalls::getDroppedCount() + i));
        }
    }
    HostCalls::clearRecord();
    // Clearing resets the dropped count as well, which is what lets each case above start from
    // zero.
    EXPECT_EQ(HostCalls::getDroppedCount(), 0u);
}

TEST_F(HostCallsRegistryTest, RecordingCanBeTurnedOff) {
    HostCalls::setRecording(false);
    HostCalls::callVoid(kHost, "rateUs", "()V");
    EXPECT_TRUE(HostCalls::getRecord().empty());
}

}  // namespace
