// A hero's side of drag and merge: which cell it binds to while held, and whether it
// touches a hero it could merge with. These run in the physics steps, after the cell's
// own handler for the same pair.
#include "board/DragPlayer.h"
#include "board/ItemGridControl.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "state/ConstanceGame.h"
#include "units/PlayerController.h"

namespace {

ItemGridControl* CellOf(vt::GameObject& obj) { return obj.GetComponent<ItemGridControl>(); }

void ClearPlayerDel() {
    if (DragPlayer* drag = DragPlayer::instance.get()) drag->playerDel.reset();
}

} // namespace

// Binds to one cell at a time: once isTriggerGrid is set, further contacts return at once until
// OnTriggerExit clears it.
void PlayerController::OnTriggerStay(vt::Collider& other) {
    if (isTriggerGrid) return;
    WakeOwnBody();
    vt::GameObject& cell = other.gameObject();
    if (cell.tag() != "Grid") return;
    if (isSelected && isMovedPlayer) {
        if (auto* item = CellOf(cell)) item->SelectedItem();
        CellSelectedObject = cell.ref();
        isTriggerGrid = true;
        return;
    }
    // Touching an equal hero keeps isMovedPlayer as it is, so a held hero can still bind in a
    // later step.
    if (!isCollisionPlayer) {
        isMovedPlayer = false;
        if (auto* item = CellOf(cell)) item->UnSelectItem();
    }
    CellSelectedObject.reset();
}

// Leaving any grid cell drops the binding and reopens the latch for the next OnTriggerStay.
void PlayerController::OnTriggerExit(vt::Collider& other) {
    WakeOwnBody();
    vt::GameObject& cell = other.gameObject();
    if (cell.tag() != "Grid") return;
    CellSelectedObject.reset();
    if (auto* item = CellOf(cell)) {
        item->UnSelectItem();
        item->RemoveFromRegistry(gameObject());
    }
    ClearPlayerDel();
    isTriggerGrid = false;
}

void PlayerController::OnCollisionStay(vt::Collider& other) {
    WakeOwnBody();
    vt::GameObject& obj = other.gameObject();
    if (obj.tag() == "Player") {
        const PlayerController* p = unit_lookup::First<PlayerController>(obj);
        // A merge partner needs the same class and level, below the top one: with NUMBER_PLAYER at
        // 5, level 3 qualifies and level 4 does not.
        if (p && p->typePlayer == typePlayer && p->indexLevel == indexLevel &&
            indexLevel < ConstanceGame::NUMBER_PLAYER - 1) {
            isCollisionPlayer = true;
            return;
        }
        isCollisionPlayer = false;
        isMovedPlayer = false;
    } else if (!isTriggerGrid) {
        // Other contacts block later binding only while no cell is bound; an unequal hero does so
        // in either case.
        isMovedPlayer = false;
    }
}

// isMovedPlayer is left alone here, so parting from an unequal hero does not by itself allow
// binding again.
void PlayerController::OnCollisionExit(vt::Collider& other) {
    WakeOwnBody();
    if (other.gameObject().tag() != "Player") return;
    isCollisionPlayer = false;
    ClearPlayerDel();
}
