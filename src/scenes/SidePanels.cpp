// The panels opened from the main panel's side buttons that have no screen of their own yet.
// Each becomes a file of its own when its screen is built.
#include "board/CreateGridPlayer.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"

using namespace scene_ui;

void BuildSettingPanel(const Screen& s) { s.board.SettingPanel = PlainPanel(s.ui, s.canvas, "SettingPanel", "SETTINGS", {}).ref(); }

void BuildDailyPanel(const Screen& s) { s.board.DailyPanel = PlainPanel(s.ui, s.canvas, "DailyPanel", "DAILY GIFT", {}).ref(); }

void BuildSpinPanel(const Screen& s) {
    s.board.SpinPanel = PlainPanel(s.ui, s.canvas, "SpinPanel", "LUCKY SPIN",
                                   Call(s.boardRef, &CreateGridPlayer::PressCloseSpin), "PressCloseSpin")
                            .ref();
}

void BuildFindUserPvpPanel(const Screen& s) {
    s.board.FindUserPVPPanel = PlainPanel(s.ui, s.canvas, "FindUserPVPPanel", "FINDING OPPONENT", {}).ref();
}

void BuildCheckInternetPanel(const Screen& s) {
    s.board.CheckInternet_Panel = PlainPanel(s.ui, s.canvas, "CheckInternet_Panel", "NO INTERNET", {}).ref();
}

// The hand under the melee buy button, and the tutorial panel, which hides the main panel
// when it opens; closing it brings the main panel back.
void BuildTutorial(const Screen& s) {
    GameObject& hand = s.ui.Panel(s.mainPanel, "TutorialHand", Vec2{-125.0f, -345.0f}, Vec2{64.0f, 64.0f}, kWhite, false);
    hand.GetComponent<vt::Image>()->sprite = Portraits::kHand;
    hand.SetActive(false);
    s.board.TutorialHand = hand.ref();

    GameObject& tut = PlainPanel(s.ui, s.canvas, "TutorialPanel", "HOW TO PLAY", {});
    vt::Button* close = tut.FindChild("PressClose")->GetComponent<vt::Button>();
    close->RemoveAllListeners();
    close->AddListener(HideOnClick(tut.ref(), s.mainPanel.ref()));
    s.board.TutorialPanel = tut.ref();
}
