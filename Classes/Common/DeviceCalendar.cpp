/*
 * Checks date texts strictly and keeps an optional replacement for today in one file-wide value.
 * readDate only returns a day, which takes effect once it is passed to fix; useDevice clears it
 * again.
 */
#include "Common/DeviceCalendar.h"

#include <cstdio>
#include <ctime>

namespace {

std::optional<DeviceCalendar::Day> fixed;

}  // namespace

std::optional<DeviceCalendar::Day> DeviceCalendar::readDate(const std::string& date) {
    Day day;
    char end = 0;
    // The trailing %c catches leftovers: "2031-01-09x" converts four items instead of three.
    if (date.size() > 16 ||
        std::sscanf(date.c_str(), "%d-%d-%d%c", &day.year, &day.month, &day.day, &end) != 3 || day.year < 1 ||
        day.year > 9999) {
        return std::nullopt;
    }
    // Normalising 31 April moves it to 1 May, so a day the calendar lacks reads back otherwise.
    std::tm calendar{};
    calendar.tm_year = day.year - 1900;
    calendar.tm_mon = day.month - 1;
    calendar.tm_mday = day.day;
    calendar.tm_hour = 12;
    calendar.tm_isdst = -1;
    if (std::mktime(&calendar) == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    char written[48];
    std::snprintf(written, sizeof written, "%d-%02d-%02d", calendar.tm_year + 1900, calendar.tm_mon + 1,
                  calendar.tm_mday);
    // Comparing texts also refuses loose spellings: "2031-1-9" parses, but is written back as
    // "2031-01-09".
    if (date != written) {
        return std::nullopt;
    }
    return day;
}

void DeviceCalendar::fix(const Day& day) {
    fixed = day;
}

std::optional<DeviceCalendar::Day> DeviceCalendar::fixedDay() {
    return fixed;
}

void DeviceCalendar::useDevice() {
    fixed.reset();
}
