#pragma once

#include <initializer_list>
#include <string>

// Fills the integer placeholders of a printf-style text from the language files ("Stage %d", "Blocks: %d  %d
// points") without handing that text to printf: each "%d" (or "%i") takes the next value, "%%" is a percent
// sign, and any other conversion is shown as it stands, so a faulty translation can never read memory it was
// not given.
class IntegerFormat {
public:
    static std::string format(const char* pattern, std::initializer_list<int> values);
};
