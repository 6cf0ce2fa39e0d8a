#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

// An immutable text held as a Ref, so it can live in an Array or a Dictionary.
// A String also remembers which property-list type it stands for (text, integer, real or boolean), so a
// property list read and written back keeps its types; everything else treats all kinds alike.
class String : public Ref {
public:
    enum class Kind { Text, Integer, Real, Boolean };

    // A text string. Never returns nullptr.
    static String* create(const std::string& text);
    // A text string built printf-style. Never returns nullptr.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A string that a property list writes as <integer>; its text is the decimal form of `value`.
    static String* createInteger(long long value);
    // A string that a property list writes as <real>; its text is the shortest exact form of `value`.
    static String* createReal(double value);
    // A string that a property list writes as <true/> or <false/>; its text is "true" or "false".
    static String* createBoolean(bool value);
    // A string of the given kind whose text is taken as it stands (the property-list reader uses it).
    static String* createOfKind(Kind kind, const std::string& text);

    const char* getCString() const { return text_.c_str(); }
    const std::string& getString() const { return text_; }
    // Length of the text in bytes (UTF-8), not in characters.
    std::size_t length() const { return text_.size(); }
    Kind kind() const { return kind_; }

    // The leading decimal integer of the text after optional spaces and sign; 0 when there is none.
    int intValue() const;
    // The leading decimal number of the text (as strtod reads it); 0 when there is none.
    float floatValue() const;
    double doubleValue() const;
    // True for "true" and "yes" (any letter case) and for a leading integer that is not zero; false
    // for everything else, the empty text included.
    bool boolValue() const;

    // Byte-wise comparison of the texts like strcmp: negative, zero or positive.
    int compare(const char* other) const;
    // Whether `other` is a String with the same text (the kind is not compared).
    bool isEqual(const Ref* other) const;

private:
    String(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    std::string text_;
};

}  // namespace engine
