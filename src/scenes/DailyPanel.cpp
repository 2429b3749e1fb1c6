// The daily gift calendar.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"

using namespace scene_ui;

void BuildDailyPanel(const Screen& s) { s.board.DailyPanel = PlainPanel(s.ui, s.canvas, "DailyPanel", "DAILY GIFT", {}).ref(); }
