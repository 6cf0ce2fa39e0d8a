#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/host/HostCalls.h"

namespace engine {

// The kinds of value a host call can carry, by their JNI type descriptor.
enum class HostValueKind { Void, Boolean, Int, Long, String };

// A JNI method signature reduced to the kinds the host calls support.
struct HostSignature {
    std::vector<HostValueKind> parameters;
    HostValueKind returns = HostValueKind::Void;

    // Parses "(Ljava/lang/String;IJZ)V"-style signatures; nothing when the text is malformed or names
    // a type host calls do not carry (arrays, other classes, floats...).
    static std::optional<HostSignature> parse(const std::string& signature);
    // Whether `arguments` have exactly the kinds of the parameters, in order.
    bool accepts(const std::vector<HostArgument>& arguments) const;
};

}  // namespace engine
