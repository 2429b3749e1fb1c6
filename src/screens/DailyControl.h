#pragma once
// The daily gift panel: four days of coins, each due 24 hours after the previous take.
// Lives on a child of the daily panel; it picks the day it offers when it first runs in a
// load of the battle scene, and keeps its coin label on the board's balance while shown.
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Label.h"

#include <array>
#include <cstdint>
#include <vector>

class DailyControl : public vt::Component {
public:
    // Coins of days 1 to 4.
    static constexpr std::array<std::int64_t, 4> kGifts{1000, 5000, 10000, 50000};

    std::vector<vt::Ref<vt::GameObject>> Daily_Disable_Image_Day; // covers of days 1-4
    std::vector<vt::Ref<vt::Button>> ReceiveBtn;                  // take buttons of days 1-4
    vt::Ref<vt::Label> CoinTxt;
    vt::Ref<vt::GameObject> _imageNoticeDaily;

    void Start() override;
    void Update() override;

    // Uncovers and enables day `indexDay` (1-4) and covers the others; any other number
    // covers all four.
    void ShowGiftByDay(int indexDay);
    // A take button; each passes its day number.
    void PressGetGiftByDay(int indexDay);
    void AddCoins(std::int64_t gift);
    void PressClose();
    void CheckNoticeSetting();
};
