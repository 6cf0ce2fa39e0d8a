/*
 * Carries calls from the engine to static methods of the host, each named by class, method and JNI
 * signature. Every call passes through dispatch, which checks the signature and the arguments,
 * then goes to the Java VM if one is attached and otherwise to a native function registered under
 * the same three strings. A skipped call is no error for the caller, who gets false, an empty
 * string or nothing. The route, the registered functions and the optional record of calls live in
 * one state shared by the whole process.
 */
#include "engine/host/HostCalls.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <tuple>

#include "engine/base/Log.h"
#include "host/HostSignature.h"
#ifdef ENGINE_HAVE_JNI
#include "host/jni/JniHostCalls.h"
#endif

namespace engine {

namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;

struct HostCallState {
    void* vm = nullptr;  // a JavaVM*
    std::map<MethodKey, HostNativeMethod> natives;
    std::set<MethodKey> reportedUnresolved;
    bool recording = false;
    std::vector<HostCallRecord> record;
    // Zero means the record may grow without bound.
    std::size_t recordLimit = 0;
    std::size_t dropped = 0;
};

HostCallState& state() {
    // Built on first use, so it is ready even when static initialisers elsewhere make or register
    // host calls.
    static HostCallState shared;
    return shared;
}

// One log line per method that never resolves, so a host without some method does not flood the log.
void reportUnresolved(const MethodKey& key, const char* why) {
    // The insert succeeds only the first time, so a method skipped later for a different reason
    // stays silent too.
    if (state().reportedUnresolved.insert(key).second) {
        log("host call: %s.%s%s skipped (%s)", std::get<0>(key).c_str(), std::get<1>(key).c_str(),
            std::get<2>(key).c_str(), why);
    }
}

// Resolves and makes one call; `result` keeps its default when the call is skipped.
void dispatch(const std::string& className, const std::string& methodName, const std::string& signature,
              HostValueKind expectedReturn, const std::vector<HostArgument>& arguments, HostResult& result) {
    MethodKey key{className, methodName, signature};
    bool resolved = false;
    auto parsed = HostSignature::parse(signature);
    // Both checks run before a route is chosen, so a mistyped call fails the same way with or
    // without a Java VM.
    if (!parsed || parsed->returns != expectedReturn) {
        reportUnresolved(key, "signature does not fit this kind of call");
    } else if (!parsed->accepts(arguments)) {
        reportUnresolved(key, "arguments do not match the signature");
    } else if (state().vm) {
#ifdef ENGINE_HAVE_JNI
        switch (
            callStaticJavaMethod(state().vm, className, methodName, signature, *parsed, arguments, result)) {
            case JavaCallOutcome::Called:
                resolved = true;
                break;
            case JavaCallOutcome::NotFound:
                reportUnresolved(key, "not found in the Java VM");
                break;
            case JavaCallOutcome::Threw:
                resolved = true;
                log("host call: %s.%s%s threw a Java exception; cleared", className.c_str(),
                    methodName.c_str(), signature.c_str());
                break;
        }
#endif
    } else {
        // The whole signature is part of the key, so overloads are registered separately. A method
        // that is not registered is skipped without a log line and recorded as unresolved.
        auto native = state().natives.find(key);
        if (native != state().natives.end()) {
            HostResult answer = native->second(arguments);
            // A stand-in that answers with the wrong kind is treated like a missing method.
            if ((expectedReturn == HostValueKind::Boolean && std::holds_alternative<bool>(answer)) ||
                (expectedReturn == HostValueKind::String && std::holds_alternative<std::string>(answer))) {
                result = std::move(answer);
            }
            resolved = true;
        }
    }
    HostCallState& shared = state();
    // Recording comes after the call, so host calls made from inside a native function appear
    // before the one that caused them.
    if (shared.recording) {
        // With a limit of 8 and 8 entries, 8 - 8 + 1 + 2 = 3 of the oldest go, leaving 5 before
        // the new one is added. The next two calls then fit without moving anything.
        if (shared.recordLimit > 0 && shared.record.size() >= shared.recordLimit) {
            // A quarter more than needed at a time, so that each call moves only a few entries on average.
            const std::size_t drop = std::min(
                shared.record.size(), shared.record.size() - shared.recordLimit + 1 + shared.recordLimit / 4);
            shared.record.erase(shared.record.begin(), shared.record.begin() + static_cast<long>(drop));
            shared.dropped += drop;
        }
        shared.record.push_back({className, methodName, signature, arguments, resolved});
    }
}

}  // namespace

void HostCalls::attachJavaVM(void* javaVm) {
#ifndef ENGINE_HAVE_JNI
    // Refusing the pointer keeps the state's VM null in such a build, which matters because
    // dispatch would otherwise pick the VM branch, empty here, and never reach the native
    // functions.
    if (javaVm) {
        log("host call: this build has no JNI; host calls stay native");
        return;
    }
#endif
    state().vm = javaVm;
}

void HostCalls::detachJavaVM() {
    state().vm = nullptr;
}

bool HostCalls::hasJavaVM() {
    return state().vm != nullptr;
}

void HostCalls::callVoid(const std::string& className, const std::string& methodName,
                         const std::string& signature, const std::vector<HostArgument>& arguments) {
    HostResult result;
    dispatch(className, methodName, signature, HostValueKind::Void, arguments, result);
}

bool HostCalls::callBoolean(const std::string& className, const std::string& methodName,
                            const std::string& signature, const std::vector<HostArgument>& arguments) {
    // The variant must start out holding a bool: dispatch replaces it only with another bool, so
    // the std::get below cannot throw even when the call was skipped.
    HostResult result = false;
    dispatch(className, methodName, signature, HostValueKind::Boolean, arguments, result);
    return std::get<bool>(result);
}

std::string HostCalls::callString(const std::string& className, const std::string& methodName,
                                  const std::string& signature, const std::vector<HostArgument>& arguments) {
    HostResult result = std::string();
    dispatch(className, methodName, signature, HostValueKind::String, arguments, result);
    return std::get<std::string>(result);
}

void HostCalls::registerNative(const std::string& className, const std::string& methodName,
                               const std::string& signature, HostNativeMethod method) {
    // Registering the same three strings again replaces the earlier function.
    state().natives[MethodKey{className, methodName, signature}] = std::move(method);
}

void HostCalls::clearNatives() {
    state().natives.clear();
}

void HostCalls::setRecording(bool enabled) {
    state().recording = enabled;
}

// This is the live vector, not a copy, so a later recorded call can move or drop the entries a
// caller is looking at.
const std::vector<HostCallRecord>& HostCalls::getRecord() {
    return state().record;
}

void HostCalls::clearRecord() {
    state().record.clear();
    state().dropped = 0;
}

// Entries already over a new, lower limit stay until the next recorded call trims them.
void HostCalls::setRecordLimit(std::size_t calls) {
    state().recordLimit = calls;
}

std::size_t HostCalls::getDroppedCount() {
    return state().dropped;
}

}  // namespace engine
