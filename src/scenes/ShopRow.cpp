// The shop row: a buy button per class, with its price label and its video badge.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"

using namespace scene_ui;

// The loop index does three jobs: it picks the table row, the TYPE_PLAYER value that colours the
// button, and the position each entry takes in the board's three lists. Entry i of the prices,
// badges and buttons therefore belongs to one class, provided the lists are empty when this runs.
void BuildShopRow(const Screen& s) {
    struct Buy {
        const char* name;
        const char* caption;
        void (CreateGridPlayer::*handler)();
    };
    // Keep the rows in TYPE_PLAYER order, because the cast below relies on it.
    const Buy buys[3] = {{"PressCreatePlayerNear", "MELEE", &CreateGridPlayer::PressCreatePlayerNear},
                         {"PressCreatePlayerFar", "ARCHER", &CreateGridPlayer::PressCreatePlayerFar},
                         {"PressCreatePhep", "MAGIC", &CreateGridPlayer::PressCreatePhep}};
    CreateGridPlayer& board = s.board;
    for (int i = 0; i < 3; ++i) {
        const auto type = static_cast<TYPE_PLAYER>(i);
        // The centres fall at x -175, 0 and 175, so buttons 160 wide leave gaps of 15.
        vt::Button& buy = s.ui.Button(s.mainPanel, buys[i].name,
                                      Vec2{-175.0f + 175.0f * static_cast<float>(i), -310.0f}, Vec2{160.0f, 100.0f},
                                      buys[i].caption, palette::ClassColor(type), Call(s.boardRef, buys[i].handler));
        const std::string idx = "[" + std::to_string(i) + "]";
        board.listCoinBuyPlayer.push_back(s.ui.Text(buy.gameObject(), "listCoinBuyPlayer" + idx, Vec2{0.0f, -25.0f},
                                                    Vec2{150.0f, 44.0f}, "50", 30.0f, kGoldText, true)
                                              .refAs<vt::Label>());
        board.listObjVideoAdsPlayer.push_back(
            s.ui.Badge(buy.gameObject(), "listObjVideoAdsPlayer" + idx, Vec2{0.0f, -25.0f}).ref());
        board.listObjectButton.push_back(buy.gameObject().ref());
    }
}
