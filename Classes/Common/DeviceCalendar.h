#pragma once

#include <optional>
#include <string>

// The day the game takes as today for its dates: the date check at start-up and the daily bonus's
// run of days. Normally the device's own calendar; a host that records or replays a run fixes the
// day here, so that a replay on another day, or in another time zone, takes the path the recorded
// run took. Main thread only.
class DeviceCalendar {
public:
    struct Day {
        int year = 0;
        int month = 0;  // 1 … 12
        int day = 0;    // 1 … 31
    };

    // The day `date` names when it is written as the game writes dates ("2031-01-09"); none when it
    // is not, or is no day of the calendar (31 April).
    static std::optional<Day> readDate(const std::string& date);
    // Makes `day` today, whatever the device's calendar says.
    static void fix(const Day& day);
    // The fixed day, if one is set; none while the device's calendar is used.
    static std::optional<Day> fixedDay();
    // Today is the device's calendar day again.
    static void useDevice();
};
