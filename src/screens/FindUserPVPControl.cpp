/*
 * Runs two routines side by side from Start: one ticks the countdown label, the other waits, shows
 * the drawn name and loads the battle. They share isStopCountDown, which the second sets to end
 * the first, and both write to the same countdown label.
 */
#include "screens/FindUserPVPControl.h"

#include "platform/Engine.h"
#include "state/ConstanceGame.h"

#include <cstddef>

namespace {
void SetText(const vt::Ref<vt::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}
} // namespace

const std::vector<std::string>& FindUserPVPControl::Names() {
    static const std::vector<std::string> names{
        "Hello",      "Tracker", "Cube",    "Ty Mike",  "Tiger",    "SPIKEER",  "Alex",     "egger",     "Jigsaw",
        "Super Hero", "Tom",     "Jerry",   "Paul",     "Iverson",  "Fly",      "Dorvik",   "THEBALM",   "CowBoy",
        "Climber",    "Jupiter", "HotHot",  "Hi123",    "Game",     "CedricUS", "Kevin000", "MoMaek999", "Include",
        "Ace123456",  "Gun333",  "Mergeer", "GoodGame", "Spherica", "Soldier"};
    return names;
}

void FindUserPVPControl::Start() {
    timerFindSuccess = vt::Rng().Range(3.0f, 4.0f);
    enemyNameCheck();
    const int index = vt::Rng().Range(0, static_cast<int>(enemyName.size()));
    namePlayer1 = enemyName[static_cast<std::size_t>(index)];
    ConstanceGame::NAME_PLAYER_1 = namePlayer1;
    // The draws above must be done by now, since waitShowPlayer1 reads timerFindSuccess and
    // namePlayer1.
    StartRoutine(StartCountdown(10));
    StartRoutine(waitShowPlayer1());
}

void FindUserPVPControl::enemyNameCheck() { enemyName = Names(); }

vt::Routine FindUserPVPControl::StartCountdown(float countdownValue) {
    currCountdownValue = countdownValue;
    // The flag is read only between waits, so a tick already pending still writes its number: with
    // the opponent found at 3.5 seconds, the label still changes to 6 at about 4 seconds.
    while (currCountdownValue > 0 && !isStopCountDown) {
        co_await vt::WaitRealtime(1.0);
        currCountdownValue -= 1;
        SetText(NumberCountDownTime_Txt, std::to_string(static_cast<int>(currCountdownValue)));
    }
}

vt::Routine FindUserPVPControl::waitShowPlayer1() {
    co_await vt::Wait(timerFindSuccess);
    isStopCountDown = true;
    SetText(NamePlayer1_Txt, namePlayer1);
    co_await vt::Wait(1.0);
    SetText(NumberCountDownTime_Txt, "Ready Battle");
    co_await vt::Wait(1.5);
    ConstanceGame::IS_MODE_PVP = true;
    vt::GetEngine().LoadScene(kBattleScene);
}
