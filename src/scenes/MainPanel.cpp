// The main panel's header (coins, level, PVP names) and its side buttons and Fight.
#include "board/CreateGridPlayer.h"
#include "scenes/GiftArt.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"

using namespace scene_ui;

namespace {

// The board receives a ref to each header label, so its code can change the texts without
// searching the panel. The texts given here are only what shows until then.
void Header(const Screen& s) {
    Ui& ui = s.ui;
    CreateGridPlayer& board = s.board;
    GameObject& coinBox =
        ui.Panel(s.mainPanel, "CoinBar", Vec2{160.0f, 430.0f}, Vec2{190.0f, 56.0f}, Vec4{0, 0, 0, 0.5f}, false);
    ui.Panel(coinBox, "CoinIcon", Vec2{-70.0f, 0.0f}, Vec2{40.0f, 40.0f}, kWhite, false)
        .GetComponent<vt::Image>()
        ->sprite = Portraits::kCoin;
    board.Coin_Txt = ui.Text(coinBox, "Coin_Txt", Vec2{18.0f, 0.0f}, Vec2{140.0f, 50.0f}, "0", 34.0f, kGoldText, true)
                         .refAs<vt::Label>();
    board.Level_Txt =
        ui.Text(s.mainPanel, "Level_Txt", Vec2{0.0f, 360.0f}, Vec2{320.0f, 64.0f}, "LEVEL 1", 46.0f, kWhite, true)
            .refAs<vt::Label>();
    board.NameLevel_Txt =
        ui.Text(s.mainPanel, "NameLevel_Txt", Vec2{0.0f, 310.0f}, Vec2{320.0f, 44.0f}, "", 34.0f, kGoldText, true)
            .refAs<vt::Label>();
    // Index 0 is the blue plate on the left, already named Player; index 1 is the red one on the
    // right with an empty name. They are pushed in that order, so the list index tells the side.
    for (int i = 0; i < 2; ++i) {
        GameObject& pvp = ui.Panel(s.mainPanel, "listObjectPVP[" + std::to_string(i) + "]",
                                   Vec2{i == 0 ? -130.0f : 130.0f, 360.0f}, Vec2{230.0f, 64.0f},
                                   i == 0 ? Vec4{0.2f, 0.5f, 0.9f, 0.9f} : Vec4{0.85f, 0.25f, 0.2f, 0.9f}, false);
        ui.Text(pvp, "Name_Txt", Vec2{0.0f}, Vec2{220.0f, 60.0f}, i == 0 ? "Player" : "", 30.0f, kWhite, true);
        pvp.SetActive(false);
        board.listObjectPVP.push_back(pvp.ref());
    }
}

// A notice on a side button's corner, hidden until the start check shows it.
void NoticeBadge(Ui& ui, vt::Button& button, const std::string& name) {
    // The dot is a child of the button, so it moves and hides with it. No ref is handed to the
    // board, so keep the object's name stable for whoever looks it up.
    GameObject& dot = ui.Rect(&button.gameObject(), name, Vec2{40.0f, 32.0f}, Vec2{30.0f, 30.0f});
    dot.AddComponent<vt::Image>(GiftArt::kNotice);
    ui.Text(dot, "Text", Vec2{0.0f, 1.0f}, Vec2{30.0f, 30.0f}, "!", 22.0f, kWhite, true);
    dot.SetActive(false);
}

} // namespace

void BuildMainPanel(const Screen& s) {
    Header(s);
    Ui& ui = s.ui;
    CreateGridPlayer& board = s.board;
    GameObject& main = s.mainPanel;
    // Shared by the three buttons stacked under SET and by PVP on the right. The stack steps by 95
    // (230, 135, 40), which leaves 15 between buttons 80 high.
    const Vec2 small{96.0f, 80.0f};
    vt::Button& setting = ui.Button(main, "PressSetting", Vec2{-215.0f, 430.0f}, Vec2{80.0f, 70.0f}, "SET",
                                    kButtonColor, Call(s.boardRef, &CreateGridPlayer::PressSetting));
    vt::Button& card = ui.Button(main, "PressMyCard", Vec2{-215.0f, 230.0f}, small, "CARDS", kButtonColor,
                                 Call(s.boardRef, &CreateGridPlayer::PressMyCard));
    vt::Button& daily = ui.Button(main, "PressDailyGift", Vec2{-215.0f, 135.0f}, small, "GIFT", kButtonColor,
                                  Call(s.boardRef, &CreateGridPlayer::PressDailyGift));
    vt::Button& spin = ui.Button(main, "PressSpinLucky", Vec2{-215.0f, 40.0f}, small, "SPIN", kButtonColor,
                                 Call(s.boardRef, &CreateGridPlayer::PressSpinLucky));
    // Comes before the badges, as they refer to a GiftArt sprite by name.
    GiftArt::RegisterAll();
    NoticeBadge(ui, daily, "_imageNoticeDaily");
    NoticeBadge(ui, spin, "_imageNoticeLuckySpin");
    vt::Button& pvpBtn = ui.Button(main, "PVP_Btn", Vec2{215.0f, 230.0f}, small, "PVP", Vec4{0.8f, 0.2f, 0.25f, 1.0f},
                                   Call(s.boardRef, &CreateGridPlayer::PressPVP));
    board.PVP_Btn = pvpBtn.refAs<vt::Button>();
    // Placed 56 below the button's centre: the button's half height is 40, so this line, 30 high,
    // starts just under its edge.
    board.UnlockPVP_Txt = ui.Text(pvpBtn.gameObject(), "UnlockPVP_Txt", Vec2{0.0f, -56.0f}, Vec2{110.0f, 30.0f},
                                  "Unlocks at LV 10", 16.0f, kWhite)
                              .refAs<vt::Label>();
    vt::Button& fight = ui.Button(main, "PressFight", Vec2{0.0f, -208.0f}, Vec2{260.0f, 86.0f}, "FIGHT", kFightColor,
                                  Call(s.boardRef, &CreateGridPlayer::PressFight));
    // The order differs from that of creation: on an empty list Fight is 0, then CARDS, SET, GIFT,
    // SPIN and PVP at 5. The list is appended to and not cleared, so build the panel once per
    // board.
    for (vt::Button* b : {&fight, &card, &setting, &daily, &spin, &pvpBtn})
        board.listObjectButton.push_back(b->gameObject().ref());
}
