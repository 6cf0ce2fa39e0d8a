// Host calls through a real Java VM running the probe class the build compiles.
#include "support/JavaVmFixture.h"

#ifdef REEF_JAVA_CLASS_PATH

#include <string>
#include <vector>

#include "engine/host/HostCalls.h"

using engine::HostCalls;

// The engine's load hook, as a Java VM loading the library would call it.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

constexpr const char* kProbe = "com/example/hostprobe/HostProbe";

// Attaches a VM and also registers a native under the name and signature of a real probe method.
// The native would answer true, so a false from isInstalled proves that the call went to Java.
class HostCallsJniTest : public JavaVmFixture {
protected:
    void SetUp() override {
        JavaVmFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the set-up would carry on with no working VM.
        if (HasFatalFailure()) {
            return;
        }
        // Natives must not answer while a VM is attached.
        HostCalls::registerNative(
            kProbe, "isInstalled", "(Ljava/lang/String;)Z",
            [](const std::vector<engine::HostArgument>&) { return engine::HostResult{true}; });
    }
    void TearDown() override {
        JavaVmFixture::TearDown();
        HostCalls::clearNatives();
    }

    // The probe's `lastCall` field, read straight through JNI.
    std::string lastCall() {
        jclass probe = env->FindClass(kProbe);
        jfieldID field = env->GetStaticFieldID(probe, "lastCall", "Ljava/lang/String;");
        std::string text = takeString(static_cast<jstring>(env->GetStaticObjectField(probe, field)));
        env->DeleteLocalRef(probe);
        return text;
    }
};

TEST_F(HostCallsJniTest, EachKindOfCallArrivesWithItsArguments) {
    HostCalls::callVoid(kProbe, "noArguments", "()V");
    EXPECT_EQ(lastCall(), "noArguments");

    // The values are picked to show damage in transit: an accented letter that takes two UTF-8
    // bytes, a negative int, and 9000000000, which does not fit in 32 bits.
    HostCalls::callVoid(kProbe, "allKinds", "(Ljava/lang/String;IJZ)V",
                        {std::string("caf\xc3\xa9"), std::int32_t{-7}, std::int64_t{9000000000LL}, true});
    EXPECT_EQ(lastCall(), "allKinds:caf\xc3\xa9|-7|9000000000|true");

    EXPECT_TRUE(HostCalls::callBoolean(kProbe, "isInstalled", "(Ljava/lang/String;)Z",
                                       {std::string("com.example.installed")}));
    EXPECT_FALSE(
        HostCalls::callBoolean(kProbe, "isInstalled", "(Ljava/lang/String;)Z", {std::string("other")}));
    EXPECT_EQ(lastCall(), "isInstalled:other");

    EXPECT_EQ(
        HostCalls::callString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("v1")}),
        "<v1>");
    EXPECT_EQ(HostCalls::callString(kProbe, "nothing", "()Ljava/lang/String;"), "");
    // An empty string is also what a skipped call gives, so this shows that the method really ran.
    EXPECT_EQ(lastCall(), "nothing");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(HostCallsJniTest, MissingClassesMethodsAndThrowingMethodsAreSkippedAndCleared) {
    // A failed class or method lookup leaves a Java exception pending, and most JNI calls are not
    // allowed until it is cleared. Hence the check after each attempt.
    HostCalls::callVoid("com/example/NoSuchClass", "anything", "()V");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(HostCalls::callBoolean(kProbe, "noSuchMethod", "(Ljava/lang/String;)Z", {std::string("x")}));
    EXPECT_FALSE(env->ExceptionCheck());
    // The right name with another signature is not the method either.
    EXPECT_EQ(HostCalls::callString(kProbe, "echo", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(env->ExceptionCheck());

    HostCalls::callVoid(kProbe, "explode", "()V");
    // The probe noted the call before throwing, so the method was reached and not skipped. Reading
    // the field already needs the exception to be cleared.
    EXPECT_EQ(lastCall(), "explode");
    EXPECT_FALSE(env->ExceptionCheck());

    // The VM is still usable afterwards.
    HostCalls::callVoid(kProbe, "noArguments", "()V");
    EXPECT_EQ(lastCall(), "noArguments");
}

TEST_F(HostCallsJniTest, LoadHookAttachesTheVmAndAsksForJni14) {
    // The fixture attached the VM already; detaching it first means that only the load hook can
    // make hasJavaVM true again.
    HostCalls::detachJavaVM();
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_TRUE(HostCalls::hasJavaVM());
    EXPECT_FALSE(
        HostCalls::callBoolean(kProbe, "isInstalled", "(Ljava/lang/String;)Z", {std::string("other")}));
    EXPECT_EQ(lastCall(), "isInstalled:other");
}

}  // namespace

#endif  // REEF_JAVA_CLASS_PATH
