// Host calls through a real Java VM running the probe class the build compiles.
#ifdef HOST_PROBE_CLASS_PATH

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "engine/host/HostCalls.h"

using engine::HostCalls;

// The JVM lives until the process exits and keeps its own allocations to the end; sanitizer builds
// should not count those as leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

// The engine's load hook, as a Java VM loading the library would call it.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

constexpr const char* kProbe = "com/example/hostprobe/HostProbe";

// A process can hold one JVM, and a destroyed one cannot be created again: it lives until exit.
JavaVM* sharedJvm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + HOST_PROBE_CLASS_PATH;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xrs");  // leave the test's signal handlers alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return vm;
}

class HostCallsJniTest : public ::testing::Test {
protected:
    void SetUp() override {
        vm = sharedJvm();
        ASSERT_NE(vm, nullptr) << "JNI_CreateJavaVM failed";
        ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4), JNI_OK);
        HostCalls::attachJavaVM(vm);
        // Natives must not answer while a VM is attached.
        HostCalls::registerNative(
            kProbe, "isInstalled", "(Ljava/lang/String;)Z",
            [](const std::vector<engine::HostArgument>&) { return engine::HostResult{true}; });
    }
    void TearDown() override {
        HostCalls::detachJavaVM();
        HostCalls::clearNatives();
    }

    // The probe's `lastCall` field, read straight through JNI.
    std::string lastCall() {
        jclass probe = env->FindClass(kProbe);
        jfieldID field = env->GetStaticFieldID(probe, "lastCall", "Ljava/lang/String;");
        auto text = static_cast<jstring>(env->GetStaticObjectField(probe, field));
        const char* chars = env->GetStringUTFChars(text, nullptr);
        std::string copy = chars;
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(probe);
        return copy;
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
};

TEST_F(HostCallsJniTest, EachKindOfCallArrivesWithItsArguments) {
    HostCalls::callVoid(kProbe, "noArguments", "()V");
    EXPECT_EQ(lastCall(), "noArguments");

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
    EXPECT_EQ(lastCall(), "nothing");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(HostCallsJniTest, MissingClassesMethodsAndThrowingMethodsAreSkippedAndCleared) {
    HostCalls::callVoid("com/example/NoSuchClass", "anything", "()V");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(HostCalls::callBoolean(kProbe, "noSuchMethod", "(Ljava/lang/String;)Z", {std::string("x")}));
    EXPECT_FALSE(env->ExceptionCheck());
    // The right name with another signature is not the method either.
    EXPECT_EQ(HostCalls::callString(kProbe, "echo", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(env->ExceptionCheck());

    HostCalls::callVoid(kProbe, "explode", "()V");
    EXPECT_EQ(lastCall(), "explode");
    EXPECT_FALSE(env->ExceptionCheck());

    // The VM is still usable afterwards.
    HostCalls::callVoid(kProbe, "noArguments", "()V");
    EXPECT_EQ(lastCall(), "noArguments");
}

TEST_F(HostCallsJniTest, LoadHookAttachesTheVmAndAsksForJni14) {
    HostCalls::detachJavaVM();
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_TRUE(HostCalls::hasJavaVM());
    EXPECT_FALSE(
        HostCalls::callBoolean(kProbe, "isInstalled", "(Ljava/lang/String;)Z", {std::string("other")}));
    EXPECT_EQ(lastCall(), "isInstalled:other");
}

}  // namespace

#endif  // HOST_PROBE_CLASS_PATH
