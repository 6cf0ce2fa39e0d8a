#pragma once

#include <string>
#include <vector>

#include "engine/host/HostCalls.h"
#include "host/HostSignature.h"

namespace engine {

// How a call through JNI went.
enum class JavaCallOutcome { Called, NotFound, Threw };

// Calls a static Java method through `javaVm` (a JavaVM*) on the calling thread (attaching it when
// needed). Unless the outcome is Called, `result` is left as it was and any Java exception has been
// cleared. Local references made here are deleted before returning.
JavaCallOutcome callStaticJavaMethod(void* javaVm, const std::string& className,
                                     const std::string& methodName, const std::string& signature,
                                     const HostSignature& parsed, const std::vector<HostArgument>& arguments,
                                     HostResult& result);

}  // namespace engine
