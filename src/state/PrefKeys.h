#pragma once
// Every preference key the game uses, each with the default its readers pass. Keys are
// case-sensitive and unprefixed; absence is only ever seen through the default.
#include <cstdint>
#include <string_view>

struct PrefKeys {
    PrefKeys() = delete;

    // 1 once the first-run values have been written.
    static constexpr std::string_view FirstGame = "FirstGame";
    static constexpr std::int32_t FirstGameDefault = 0;

    // The squad on the board (board text).
    static constexpr std::string_view ListContainerPlayer = "ListContainerPlayer";
    static constexpr std::string_view ListContainerPlayerDefault = "";

    // Levels ever reached per class (level lists).
    static constexpr std::string_view ListUnlockedPlayerNear = "ListUnlockedPlayerNear";
    static constexpr std::string_view ListUnlockedPlayerFar = "ListUnlockedPlayerFar";
    static constexpr std::string_view ListUnlockedPlayerPhep = "ListUnlockedPlayerPhep";
    static constexpr std::string_view ListUnlockedPlayerDefault = "";

    // The coin balance (coin text).
    static constexpr std::string_view mCoin = "mCoin";
    static constexpr std::string_view mCoinDefault = "0";

    // Current shop prices.
    static constexpr std::string_view CurrentCoinBuyNear = "CurrentCoinBuyNear";
    static constexpr std::string_view CurrentCoinBuyFar = "CurrentCoinBuyFar";
    static constexpr std::string_view CurrentCoinBuyPhep = "CurrentCoinBuyPhep";
    static constexpr std::int32_t CurrentCoinBuyDefault = 50;

    // 1: one free use of the skill in stock; anything else: none.
    static constexpr std::string_view SkillRobot = "SkillRobot";
    static constexpr std::string_view SkillMayBay = "SkillMayBay";
    static constexpr std::string_view SkillDongBang = "SkillDongBang";
    static constexpr std::int32_t SkillDefault = 0;

    // 1 once the tutorial panel has been closed.
    static constexpr std::string_view Tutorial = "Tutorial";
    static constexpr std::int32_t TutorialDefault = 0;

    // 0-based index of the next level; readers clamp it to [LevelMin, LevelMax].
    static constexpr std::string_view level = "level";
    static constexpr std::int32_t levelDefault = 0;
    static constexpr std::int32_t LevelMin = 0;
    static constexpr std::int32_t LevelMax = 1'000'000;

    // 1: sound on; 0: off.
    static constexpr std::string_view isOnSound = "isOnSound";
    static constexpr std::int32_t isOnSoundDefault = 1;

    // Lucky-wheel spins. The start check reads it with NumberTurnSpinAbsent to see whether it
    // was ever written, and then seeds NumberTurnSpinStart.
    static constexpr std::string_view NumberTurnSpin = "NumberTurnSpin";
    static constexpr std::int32_t NumberTurnSpinDefault = 0;
    static constexpr std::int32_t NumberTurnSpinAbsent = -1;
    static constexpr std::int32_t NumberTurnSpinStart = 2;

    // Daily gift calendar.
    static constexpr std::string_view DateDaily = "DateDaily"; // date-time text
    static constexpr std::string_view DateDailyDefault = "";
    static constexpr std::string_view IndexDayGift = "IndexDayGift";
    static constexpr std::int32_t IndexDayGiftDefault = 1;
    static constexpr std::string_view CheckDaNhanGiftDay = "CheckDaNhanGiftDay";
    static constexpr std::int32_t CheckDaNhanGiftDayDefault = 0;

    // Lucky-wheel countdown: stamp of the last prize claimed, empty once a spin was granted.
    static constexpr std::string_view TimeLucky = "TimeLucky"; // date-time text
    static constexpr std::string_view TimeLuckyDefault = "";
    static constexpr std::string_view isHet2VongQuay = "isHet2VongQuay";
    static constexpr std::int32_t isHet2VongQuayDefault = 0;

    // Number of game starts.
    static constexpr std::string_view CountOpenAds = "CountOpenAds";
    static constexpr std::int32_t CountOpenAdsDefault = 0;

    // Copy of the remote value of the same name; written on every fetch, read by nobody.
    static constexpr std::string_view TimeShowAdsGameOver = "TimeShowAdsGameOver";
};
