// The lucky wheel.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"

using namespace scene_ui;

void BuildSpinPanel(const Screen& s) {
    s.board.SpinPanel = PlainPanel(s.ui, s.canvas, "SpinPanel", "LUCKY SPIN",
                                   Call(s.boardRef, &CreateGridPlayer::PressCloseSpin), "PressCloseSpin")
                            .ref();
}
