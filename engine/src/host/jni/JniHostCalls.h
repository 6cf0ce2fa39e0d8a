#pragma once

#include <string>
#include <vector>

#include "engine/host/HostCalls.h"
#include "host/HostSignature.h"

namespace engine {

// Calls a static Java method through `javaVm` (a JavaVM*) on the calling thread (attaching it when needed).
// Returns false when the class or method cannot be found or the call threw; `result` is then left
// as it was. Local references made here are deleted before returning.
bool callStaticJavaMethod(void* javaVm, const std::string& className, const std::string& methodName,
                          const std::string& signature, const HostSignature& parsed,
                          const std::vector<HostArgument>& arguments, HostResult& result);

}  // namespace engine
