// The settings panel.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"

using namespace scene_ui;

void BuildSettingPanel(const Screen& s) { s.board.SettingPanel = PlainPanel(s.ui, s.canvas, "SettingPanel", "SETTINGS", {}).ref(); }
