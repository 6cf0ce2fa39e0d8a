/*
 * Turns the text of a JNI method signature into a list of value kinds and checks call arguments
 * against it. Parsing walks the text once with a shared position that readKind advances, and any
 * unsupported or leftover character makes the whole result empty. A parsed signature can therefore
 * be relied on to hold only kinds that host calls can pass or return.
 */
#include "host/HostSignature.h"

#include <cstring>

namespace engine {

namespace {

constexpr const char* kStringDescriptor = "Ljava/lang/String;";

// Reads one type descriptor at `pos`, advancing past it.
std::optional<HostValueKind> readKind(const std::string& text, std::size_t& pos) {
    if (pos >= text.size()) {
        return std::nullopt;
    }
    switch (text[pos]) {
        case 'V':
            ++pos;
            return HostValueKind::Void;
        case 'Z':
            ++pos;
            return HostValueKind::Boolean;
        case 'I':
            ++pos;
            return HostValueKind::Int;
        case 'J':
            ++pos;
            return HostValueKind::Long;
        case 'L':
            // The comparison stops at the end of the text, so a cut-off descriptor simply fails to
            // match.
            if (text.compare(pos, std::strlen(kStringDescriptor), kStringDescriptor) == 0) {
                pos += std::strlen(kStringDescriptor);
                return HostValueKind::String;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

HostValueKind kindOf(const HostArgument& argument) {
    // The cases follow the order of the alternatives in HostArgument, so reordering that variant
    // means changing them too.
    switch (argument.index()) {
        case 0:
            return HostValueKind::String;
        case 1:
            return HostValueKind::Int;
        case 2:
            return HostValueKind::Long;
        default:
            return HostValueKind::Boolean;
    }
}

}  // namespace

std::optional<HostSignature> HostSignature::parse(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') {
        return std::nullopt;
    }
    HostSignature parsed;
    std::size_t pos = 1;
    // For "(Ljava/lang/String;I)Z" the position goes from 1 to 19 after the string, to 20 after
    // the I, and the loop stops there on the bracket.
    while (pos < signature.size() && signature[pos] != ')') {
        auto kind = readKind(signature, pos);
        // Void is a valid descriptor only as a return type.
        if (!kind || *kind == HostValueKind::Void) {
            return std::nullopt;
        }
        parsed.parameters.push_back(*kind);
    }
    // The text ended before a closing bracket, as in "(I".
    if (pos >= signature.size()) {
        return std::nullopt;
    }
    ++pos;  // ')'
    auto returns = readKind(signature, pos);
    // Text after the return type, as in "()VV", is refused, and so are int and long results, since
    // callers can only ask for void, boolean or string.
    if (!returns || pos != signature.size() || *returns == HostValueKind::Int ||
        *returns == HostValueKind::Long) {
        return std::nullopt;
    }
    parsed.returns = *returns;
    return parsed;
}

bool HostSignature::accepts(const std::vector<HostArgument>& arguments) const {
    if (arguments.size() != parameters.size()) {
        return false;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (kindOf(arguments[i]) != parameters[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
