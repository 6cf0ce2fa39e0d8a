#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into a std::string of whatever length the text needs.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for an argument list the caller has started (and ends).
std::string formatStringV(const char* format, va_list args);

}  // namespace engine
