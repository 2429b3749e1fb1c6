#pragma once
// Game-wide values that outlive a scene reload and are never stored.
#include <optional>
#include <string>

class ConstanceGame {
public:
    ConstanceGame() = delete;

    // Hero levels per class: 0 .. NUMBER_PLAYER - 1.
    static constexpr int NUMBER_PLAYER = 10;

    // Set by the PVP search before the battle scene loads; cleared by the win/lose screen.
    static bool IS_MODE_PVP;

    // Display name of the PVP opponent; no value until a PVP search has run.
    static std::optional<std::string> NAME_PLAYER_1;
};
