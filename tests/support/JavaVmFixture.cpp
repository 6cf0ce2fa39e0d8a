#include "support/JavaVmFixture.h"

// Built into the test programs that link a JVM; in the shared support library it compiles to nothing.
#ifdef REEF_JAVA_CLASS_PATH

#include "engine/host/HostCalls.h"

// The JVM lives until the process exits and keeps its own allocations to the end; under the leak checker
// those are not ours to answer for.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\n";
}

namespace {

// A process can hold one JVM, and a destroyed one cannot be created again: it lives until exit.
JavaVM* sharedJvm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + REEF_JAVA_CLASS_PATH;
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

}  // namespace

void JavaVmFixture::SetUp() {
    vm = sharedJvm();
    ASSERT_NE(vm, nullptr) << "JNI_CreateJavaVM failed";
    ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4), JNI_OK);
    engine::HostCalls::attachJavaVM(vm);
}

void JavaVmFixture::TearDown() {
    engine::HostCalls::detachJavaVM();
}

std::string JavaVmFixture::takeString(jstring text) {
    if (!text) {
        return {};
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy = chars ? chars : "";
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    return copy;
}

#endif  // REEF_JAVA_CLASS_PATH
