/*
 * Copies the pattern character by character and puts values in place of its placeholders, so
 * "%d/%d" with 3 and 7 gives "3/7".
 */
#include "board/IntegerFormat.h"

std::string IntegerFormat::format(const char* pattern, std::initializer_list<int> values) {
    std::string text;
    if (!pattern) {
        return text;
    }
    const int* next = values.begin();
    for (const char* c = pattern; *c != '\0'; ++c) {
        if (*c != '%') {
            text += *c;
            continue;
        }
        char conversion = c[1];
        if (conversion == '%') {
            text += '%';
            ++c;
        } else if (conversion == 'd' || conversion == 'i') {
            // With no value left the placeholder vanishes from the text; surplus values are
            // ignored.
            if (next != values.end()) {
                text += std::to_string(*next++);
            }
            ++c;
        } else {
            text += '%';
        }
    }
    return text;
}
