#pragma once
// The PVP opponent search: a countdown from 10 while the game pretends to look, an opponent
// found after a random 3 to 4 seconds with a name drawn from a fixed list, "Ready Battle"
// a second later, and a second and a half after that the battle scene in PVP mode.
// Runs once, from the first time its panel is shown; hiding the panel would end it.
#include "platform/Component.h"
#include "platform/Label.h"

#include <string>
#include <vector>

class FindUserPVPControl : public vt::Component {
public:
    static constexpr const char* kBattleScene = "GamePlay";

    vt::Ref<vt::Label> NumberCountDownTime_Txt;
    vt::Ref<vt::Label> NamePlayer1_Txt;
    std::vector<std::string> enemyName;

    void Start() override; // the search start

    void enemyNameCheck();
    vt::Routine StartCountdown(float countdownValue);
    vt::Routine waitShowPlayer1();

    // The list enemyNameCheck puts in `enemyName`.
    [[nodiscard]] static const std::vector<std::string>& Names();

    [[nodiscard]] float findSeconds() const { return timerFindSuccess; }
    [[nodiscard]] const std::string& drawnName() const { return namePlayer1; }

private:
    float timerFindSuccess = 4;
    std::string namePlayer1 = "Quillatch";
    bool isStopCountDown = false;
    float currCountdownValue = 0;
};
