#pragma once

// A test fixture for host calls through a real Java VM. Only the test programs that link a JVM build it:
// their CMakeLists include JavaVmTests.cmake, which compiles their Java classes and defines
// REEF_JAVA_CLASS_PATH.
#ifdef REEF_JAVA_CLASS_PATH

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

// Attaches the process's one Java VM (started on first use with the program's compiled classes on its
// class path) to the host calls for each test, and detaches it afterwards.
class JavaVmFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of a Java string's text (UTF-8); empty for a null reference. Releases the local reference.
    std::string takeString(jstring text);

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
};

#endif  // REEF_JAVA_CLASS_PATH
