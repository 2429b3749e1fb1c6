// The first-run tutorial.
#include "board/CreateGridPlayer.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"

using namespace scene_ui;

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
