/*
 * Puts process-wide values back to their starting state in one pass: flags and the timer are
 * cleared, the static instances emptied, the replacement data dropped and the services
 * uninstalled.
 */
#include "scenes/GameState.h"

#include "board/CreateGridPlayer.h"
#include "board/DragPlayer.h"
#include "platform/services/PlatformServices.h"
#include "scenes/GameData.h"
#include "screens/CheckNotice.h"
#include "screens/FortuneWheelManager.h"
#include "screens/SaveNoticeControl.h"
#include "screens/WinLoseControl.h"
#include "services/AdsController.h"
#include "state/ConstanceGame.h"
#include "state/SoundManager.h"

void ResetGameState() {
    ConstanceGame::IS_MODE_PVP = false;
    ConstanceGame::NAME_PLAYER_1.reset();
    CreateGridPlayer::instance.reset();
    DragPlayer::instance.reset();
    WinLoseControl::instance.reset();
    FortuneWheelManager::instance.reset();
    CheckNotice::instance.reset();
    SaveNoticeControl::wasFailing = false;
    SaveNoticeControl::savedAgainLeft = 0.0f;
    AdsController::instance.reset();
    SoundManager::instance.reset();
    // Destroys any replacement data, so references obtained earlier from GameData::Active() must
    // no longer be used.
    GameData::ResetActive();
    vt::InstallServices(nullptr);
}
