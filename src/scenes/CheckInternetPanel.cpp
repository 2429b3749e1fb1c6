// The no-internet alert of the PVP button.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"

using namespace scene_ui;

void BuildCheckInternetPanel(const Screen& s) {
    s.board.CheckInternet_Panel = PlainPanel(s.ui, s.canvas, "CheckInternet_Panel", "NO INTERNET", {}).ref();
}
