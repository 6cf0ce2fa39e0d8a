/*
 * Keeps each value as text tagged with a kind, whatever type it came from. The factories turn
 * their argument into text and pass it through createOfKind, which returns an autoreleased object.
 * The numeric and boolean readers parse that text afresh on each call and do not consult the kind.
 */
#include "engine/data/String.h"

#include "engine/base/StringFormat.h"

#include <strings.h>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

String* String::create(const std::string& text) {
    return createOfKind(Kind::Text, text);
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatStringV(format, args);
    va_end(args);
    return create(text);
}

String* String::createInteger(long long value) {
    return createOfKind(Kind::Integer, std::to_string(value));
}

String* String::createReal(double value) {
    // %.17g always reads back to the same double; try shorter forms first so 0.5 stays "0.5".
    char text[32];
    // One third fails the read-back at 6 digits and stops at 16, as 0.3333333333333333. NaN never
    // equals itself, so it runs through every precision and keeps the last text.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return createOfKind(Kind::Real, text);
}

String* String::createBoolean(bool value) {
    return createOfKind(Kind::Boolean, value ? "true" : "false");
}

String* String::createOfKind(Kind kind, const std::string& text) {
    return static_cast<String*>((new String(kind, text))->autorelease());
}

int String::intValue() const {
    // strtol rather than atoi: atoi's behaviour on overflow is undefined.
    const long value = std::strtol(text_.c_str(), nullptr, 10);
    // Where long is 64 bits, "3000000000" parses whole and is clamped here to 2147483647; text
    // without leading digits gives 0.
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int>(value);
}

float String::floatValue() const {
    return static_cast<float>(doubleValue());
}

double String::doubleValue() const {
    return std::strtod(text_.c_str(), nullptr);
}

// The words match in any case, so "YES" is true; otherwise a nonzero leading integer is, such as
// "-1".
bool String::boolValue() const {
    if (strcasecmp(text_.c_str(), "true") == 0 || strcasecmp(text_.c_str(), "yes") == 0) {
        return true;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text_.c_str(), &end, 10);
    return end != text_.c_str() && value != 0;
}

int String::compare(const char* other) const {
    // A null argument compares as empty text.
    return std::strcmp(text_.c_str(), other ? other : "");
}

bool String::isEqual(const Ref* other) const {
    // A null or an object of another class casts to null and is unequal; kinds are ignored, so
    // Integer "1" equals Text "1".
    const auto* string = dynamic_cast<const String*>(other);
    return string && string->text_ == text_;
}

}  // namespace engine
