#pragma once
// A wall-clock moment in local time, to the second: what a date-time stamp holds.
#include <cstdint>

struct LocalDateTime {
    int year = 1;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0; // 0-59
    int second = 0; // 0-59

    bool operator==(const LocalDateTime&) const = default;
};
