#pragma once
// The values a new install starts with, in the order they are written. "FirstGame" comes
// last, so a run cut short while writing them writes them all again on the next start.
#include "state/PrefKeys.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vt {
class PrefStore;
}

class FirstRun {
public:
    FirstRun() = delete;

    struct Value {
        std::string_view key;
        bool isText = false;
        std::int32_t intValue = 0;  // when !isText
        std::string_view textValue; // when isText
    };

    // 50 coins, a level-0 archer on (1,0) and a level-0 melee hero on (2,0), melee and archer
    // level 0 unlocked, every hero priced 50, one free use of each skill.
    static constexpr std::array<Value, 11> Values{{
        {PrefKeys::ListContainerPlayer, true, 0, "1,0,far,0_2,0,near,0"},
        {PrefKeys::ListUnlockedPlayerNear, true, 0, "0"},
        {PrefKeys::ListUnlockedPlayerFar, true, 0, "0"},
        {PrefKeys::mCoin, true, 0, "50"},
        {PrefKeys::CurrentCoinBuyNear, false, 50, {}},
        {PrefKeys::CurrentCoinBuyFar, false, 50, {}},
        {PrefKeys::CurrentCoinBuyPhep, false, 50, {}},
        {PrefKeys::SkillRobot, false, 1, {}},
        {PrefKeys::SkillMayBay, false, 1, {}},
        {PrefKeys::SkillDongBang, false, 1, {}},
        {PrefKeys::FirstGame, false, 1, {}},
    }};
};

// Writes FirstRun::Values in order. The caller decides when ("FirstGame" reads 0).
void WriteFirstRunValues(vt::PrefStore& store);
