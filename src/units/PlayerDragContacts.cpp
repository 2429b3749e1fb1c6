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

// Empties playerDel whichever unit's contact ended, and does nothing while there is no DragPlayer
// instance.
void ClearPlayerDel() {
    if (DragPlayer* drag = DragPlayer::instance.get()) drag->playerDel.reset();
}

} // namespace

void PlayerController::OnTriggerStay(vt::Collider& other) {
    // The first cell bound stays bound: stays on other cells are ignored until OnTriggerExit
    // clears the flag.
    if (isTriggerGrid) return;
    WakeOwnBody();
    vt::GameObject& cell = other.gameObject();
    if (!unit_lookup::TagIs(cell, "Grid")) return;
    if (isSelected && isMovedPlayer) {
        if (auto* item = stayCell_.Get(cell)) item->SelectedItem();
        CellSelectedObject = cell.ref();
        isTriggerGrid = true;
        return;
    }
    // Touching a mergeable hero keeps isMovedPlayer and the cell's mark as they are; only the cell
    // reference is dropped below.
    if (!isCollisionPlayer) {
        isMovedPlayer = false;
        if (auto* item = stayCell_.Get(cell)) item->UnSelectItem();
    }
    CellSelectedObject.reset();
}

void PlayerController::OnTriggerExit(vt::Collider& other) {
    WakeOwnBody();
    vt::GameObject& cell = other.gameObject();
    if (!unit_lookup::TagIs(cell, "Grid")) return;
    CellSelectedObject.reset();
    if (auto* item = cell.GetComponent<ItemGridControl>()) {
        item->UnSelectItem();
        item->RemoveFromRegistry(gameObject());
    }
    ClearPlayerDel();
    // Lets the next OnTriggerStay bind a cell again.
    isTriggerGrid = false;
}

void PlayerController::OnCollisionStay(vt::Collider& other) {
    WakeOwnBody();
    vt::GameObject& obj = other.gameObject();
    if (unit_lookup::TagIs(obj, "Player")) {
        const PlayerController* p = touching_.Get(obj);
        // A match needs the same type and level, below the top one: were NUMBER_PLAYER 10, two
        // heroes at index 8 would match, two at 9 would not.
        if (p && p->typePlayer == typePlayer && p->indexLevel == indexLevel &&
            indexLevel < ConstanceGame::NUMBER_PLAYER - 1) {
            isCollisionPlayer = true;
            return;
        }
        isCollisionPlayer = false;
        // With this false OnTriggerStay binds no new cell, though one already bound stays; no
        // handler here sets it back to true.
        isMovedPlayer = false;
    } else if (!isTriggerGrid) {
        isMovedPlayer = false;
    }
}

void PlayerController::OnCollisionExit(vt::Collider& other) {
    WakeOwnBody();
    if (!unit_lookup::TagIs(other.gameObject(), "Player")) return;
    // Only the merge flag ends here; isMovedPlayer keeps its value.
    isCollisionPlayer = false;
    ClearPlayerDel();
}
