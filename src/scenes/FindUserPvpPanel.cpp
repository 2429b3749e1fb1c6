// The PVP opponent search.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"

using namespace scene_ui;

void BuildFindUserPvpPanel(const Screen& s) {
    s.board.FindUserPVPPanel = PlainPanel(s.ui, s.canvas, "FindUserPVPPanel", "FINDING OPPONENT", {}).ref();
}
