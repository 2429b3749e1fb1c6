// The PVP opponent search: the player against a name still being looked for.
#include "board/CreateGridPlayer.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"
#include "screens/FindUserPVPControl.h"

#include <string>

using namespace scene_ui;

namespace {

// Darker than the other panels: these cover the whole board with a busy picture.
const Vec4 kBackdrop{0.06f, 0.08f, 0.13f, 0.97f};

const Vec4 kBlue{0.2f, 0.5f, 0.9f, 1.0f};
const Vec4 kRed{0.85f, 0.25f, 0.2f, 1.0f};

// One side of the match: a framed portrait and a name plate.
vt::Label& Fighter(Ui& ui, GameObject& parent, const std::string& name, float x, Vec4 colour,
                   const std::string& portrait, const std::string& labelName, const std::string& label) {
    // Everything on this side is placed relative to `side`, so `x` alone moves a fighter. The name
    // label is returned for callers that need to change it later.
    GameObject& side = ui.Rect(&parent, name, Vec2{x, 60.0f}, Vec2{200.0f, 260.0f});
    // 176 against the portrait's 160 leaves a coloured rim of 8 all round.
    ui.Panel(side, "Frame", Vec2{0.0f, 30.0f}, Vec2{176.0f, 176.0f}, colour, false).GetComponent<vt::Image>()->sprite =
        "card";
    GameObject& face = ui.Rect(&side, "Portrait", Vec2{0.0f, 30.0f}, Vec2{160.0f, 160.0f});
    face.AddComponent<vt::Image>(portrait);
    // An empty portrait means the fighter is not known yet: the image becomes a plain dark square
    // with a question mark on it.
    if (portrait.empty()) {
        face.GetComponent<vt::Image>()->color = Vec4{0.1f, 0.1f, 0.14f, 1.0f};
        ui.Text(face, "Unknown", Vec2{0.0f}, Vec2{160.0f, 120.0f}, "?", 96.0f, Vec4{0.9f, 0.9f, 0.95f, 1.0f}, true);
    }
    GameObject& plate = ui.Card(side, "Plate", Vec2{0.0f, -88.0f}, Vec2{200.0f, 48.0f}, colour);
    return ui.Text(plate, labelName, Vec2{0.0f}, Vec2{190.0f, 44.0f}, label, 28.0f, kWhite, true);
}

} // namespace

void BuildFindUserPvpPanel(const Screen& s) {
    Ui& ui = s.ui;
    GameObject& panel = ui.Panel(s.canvas, "FindUserPVPPanel", Vec2{0.0f},
                                 Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight}, kBackdrop, true);
    s.board.FindUserPVPPanel = panel.ref();
    auto& search = panel.AddComponent<FindUserPVPControl>();

    ui.Text(panel, "Title", Vec2{0.0f, 360.0f}, Vec2{460.0f, 64.0f}, "FINDING OPPONENT", 42.0f, kGoldText, true);
    // The returned label is not kept, so the control is given no ref to the player's own name.
    // Levels count from 0, so 3 picks the fourth melee portrait.
    Fighter(ui, panel, "Player", -120.0f, kBlue, Portraits::Portrait(ATK_NEAR, 3), "PlayerName_Txt", "Player");
    // The opponent's name starts empty, and the control gets the label so that it can fill it in.
    search.NamePlayer1_Txt = Fighter(ui, panel, "Player1", 120.0f, kRed, "", "NamePlayer1_Txt", "").refAs<vt::Label>();
    ui.Text(panel, "Versus", Vec2{0.0f, 90.0f}, Vec2{80.0f, 60.0f}, "VS", 48.0f, kGoldText, true);
    ui.Text(panel, "Searching", Vec2{0.0f, -160.0f}, Vec2{400.0f, 36.0f}, "Searching for a player...", 26.0f,
            Vec4{0.85f, 0.88f, 0.95f, 1.0f});
    // "10" is the text until the control writes another number through this ref.
    search.NumberCountDownTime_Txt =
        ui.Text(panel, "NumberCountDownTime_Txt", Vec2{0.0f, -240.0f}, Vec2{400.0f, 90.0f}, "10", 72.0f, kWhite, true)
            .refAs<vt::Label>();
    // Hidden once complete; the board already holds the ref needed to show it.
    panel.SetActive(false);
}
