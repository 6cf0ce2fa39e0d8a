#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One argument of a host call: a string (Ljava/lang/String;), an int (I), a long (J) or a boolean (Z).
using HostArgument = std::variant<std::string, std::int32_t, std::int64_t, bool>;
// What a host method gave back: nothing (V), a boolean (Z) or a string (Ljava/lang/String;).
using HostResult = std::variant<std::monostate, bool, std::string>;
// A native stand-in for a host method, used when no Java VM is attached.
using HostNativeMethod = std::function<HostResult(const std::vector<HostArgument>& arguments)>;

// One host call as it was made (recorded only while recording is on).
struct HostCallRecord {
    std::string className;
    std::string methodName;
    std::string signature;
    std::vector<HostArgument> arguments;
    bool resolved = false;  // whether a JNI method or a native stand-in answered it
};

// Calls static methods of the host by class ("com/example/Host"), method name and JNI signature
// ("(Ljava/lang/String;I)V"). With a Java VM attached the call goes through JNI; without one it goes
// to the native registry. A method that cannot be resolved, or whose arguments do not match its
// signature, is skipped: a void call does nothing, a boolean call gives false, a string call gives
// an empty string. A pending Java exception is logged and cleared. Main thread only.
class HostCalls {
public:
    // Routes later calls through `javaVm`, a JavaVM* (typeless so that jni.h stays out of this
    // header; the library's JNI_OnLoad calls it, tests may too).
    static void attachJavaVM(void* javaVm);
    // Drops the VM: later calls go to the native registry again.
    static void detachJavaVM();
    static bool hasJavaVM();

    static void callVoid(const std::string& className, const std::string& methodName,
                         const std::string& signature, const std::vector<HostArgument>& arguments = {});
    static bool callBoolean(const std::string& className, const std::string& methodName,
                            const std::string& signature, const std::vector<HostArgument>& arguments = {});
    static std::string callString(const std::string& className, const std::string& methodName,
                                  const std::string& signature,
                                  const std::vector<HostArgument>& arguments = {});

    // Makes `method` answer calls to (className, methodName, signature) when no VM is attached,
    // replacing an earlier stand-in for the same key.
    static void registerNative(const std::string& className, const std::string& methodName,
                               const std::string& signature, HostNativeMethod method);
    // Forgets every native stand-in.
    static void clearNatives();

    // Starts or stops keeping a record of every call (on or off, resolved or not).
    static void setRecording(bool enabled);
    // The calls made since recording started or the record was last cleared, in order (only the
    // latest ones under a record limit).
    static const std::vector<HostCallRecord>& getRecord();
    // Empties the record and its count of dropped calls.
    static void clearRecord();
    // Keeps the record to at most `calls` entries (0, the default: no limit), so that a long session
    // that nobody reads the record of stays small: when it is full, its oldest quarter is dropped at
    // once and counted.
    static void setRecordLimit(std::size_t calls);
    // Calls dropped by the record limit since the record was last cleared.
    static std::size_t getDroppedCount();
};

}  // namespace engine
