#pragma once
// A signed span of whole seconds between two stamps.
#include <cstdint>

struct ElapsedTime {
    std::int64_t seconds = 0;

    [[nodiscard]] double TotalSeconds() const { return static_cast<double>(seconds); }
    [[nodiscard]] double TotalMinutes() const { return static_cast<double>(seconds) / 60.0; }
    [[nodiscard]] double TotalHours() const { return static_cast<double>(seconds) / 3600.0; }

    bool operator==(const ElapsedTime&) const = default;
};
