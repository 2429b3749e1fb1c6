/*
 * Turns pointer input into changes to the squad, one step per Update call. A press stores the hero
 * hit by a ray in target, a hold moves it, and a release runs Drop, which either moves it, calls
 * Merge or calls PutBack. During the hold, ItemGridControl writes to the same shared state: it can
 * re-point target, set playerDel to the hero to be consumed, and set the held hero's cell and
 * moved flag. Drop only reads those results, so the contact handlers must have run before the
 * release. Once a board fight has started, Update does nothing.
 */
#include "board/DragPlayer.h"

#include "board/CreateGridPlayer.h"
#include "board/ItemGridControl.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/PhysicsWorld.h"
#include "state/SoundManager.h"
#include "units/PlayerController.h"

#include <algorithm>
#include <limits>

vt::Ref<DragPlayer> DragPlayer::instance;

namespace {

constexpr double kMergeEffectSeconds = 1.0;

struct Pointer {
    vt::Vec2 position{0.0f};
    bool pressed = false;
    bool released = false;
};

// The mouse on a desktop, touch 0 on a touch device; nullopt with no finger down.
std::optional<Pointer> ReadPointer(const vt::Input& input) {
    if (input.mousePresent())
        return Pointer{input.mousePosition(), input.GetMouseButtonDown(0), input.GetMouseButtonUp(0)};
    if (input.touchCount() == 0) return std::nullopt;
    const vt::Touch& t = input.GetTouch(0);
    // A canceled touch counts as a release, so an interrupted drag still ends in Drop.
    return Pointer{t.position, t.phase == vt::TouchPhase::Began,
                   t.phase == vt::TouchPhase::Ended || t.phase == vt::TouchPhase::Canceled};
}

template <class T> void EraseEntry(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    // Compares pointers, not contents: two entries with equal fields stay distinct.
    std::erase(list, item);
}

// Another hero of the board stands on cell (c, r). The contact reports alone can miss a
// hero that arrived there since the last physics step.
bool TakenByAnother(const CreateGridPlayer& board, const PlayerController& held, int c, int r) {
    return std::any_of(board.listAllPlayer.begin(), board.listAllPlayer.end(), [&](const vt::Ref<vt::GameObject>& ref) {
        const PlayerController* pc = PlayerController::Of(ref);
        // The held hero is skipped, so its own registered cell never counts as taken.
        return pc && pc != &held && pc->indexColumn == c && pc->indexRow == r;
    });
}

} // namespace

void DragPlayer::Awake() { instance = refAs<DragPlayer>(); }

void DragPlayer::OnDestroy() {
    // If another instance has since registered itself, its reference is kept.
    if (instance.get() == this) instance.reset();
}

DragPlayer::ObjRef DragPlayer::ReturnClickedObject(vt::Vec2 screenPoint) const {
    vt::Engine& engine = vt::GetEngine();
    vt::Camera* camera = engine.mainCamera();
    if (!camera) return {};
    const vt::Ray ray = camera->ScreenPointToRay(screenPoint);
    const auto hit = engine.physics().Raycast(ray, std::numeric_limits<float>::infinity());
    if (!hit || !hit->collider) return {};
    vt::GameObject& obj = hit->collider->gameObject();
    return obj.tag() == "Player" ? obj.ref() : ObjRef{};
}

void DragPlayer::Update() {
    CreateGridPlayer* board = CreateGridPlayer::instance.get();
    if (board && board->isStartFight) return;
    vt::Engine& engine = vt::GetEngine();
    const auto pointer = ReadPointer(engine.input());
    if (!pointer) return;

    if (pointer->pressed) {
        // A press that hits no hero empties target, so the release that follows neither drops nor
        // saves anything.
        target = ReturnClickedObject(pointer->position);
        if (vt::GameObject* t = target.get(); t && t->tag() == "Player") {
            tempPosPlayer = t->transform().position();
            isMouseDragging = true;
            if (auto* pc = t->GetComponent<PlayerController>()) pc->isSelected = true;
        }
    }

    if (pointer->released) {
        vt::GameObject* t = target.get();
        if (PlayerController* held = t && t->tag() == "Player" ? t->GetComponent<PlayerController>() : nullptr) {
            // A merge's unlocked list and the board after the drop are saved together.
            vt::PrefTransaction drop(engine.prefs());
            Drop(*held);
            // After a merge the hero held is the new one.
            if (PlayerController* now = PlayerController::Of(target)) now->isSelected = false;
            if (board) board->SaveInfoPlayer();
        }
        isMouseDragging = false;
        return;
    }

    if (!isMouseDragging) return;
    vt::GameObject* t = target.get();
    PlayerController* held = t && t->tag() == "Player" ? t->GetComponent<PlayerController>() : nullptr;
    vt::Camera* camera = engine.mainCamera();
    if (!held || !camera) return;
    // Set again on every dragged frame, since a cell may have re-pointed target; the cells read
    // this flag to choose which of two heroes survives a merge.
    held->isSelected = true;
    // Unprojecting at the hero's own camera depth keeps it under the pointer; the height is then
    // replaced by its current local one.
    const float depth = camera->WorldToScreenPoint(t->transform().position()).z;
    const vt::Vec3 p = camera->ScreenToWorldPoint(vt::Vec3{pointer->position, depth});
    toDrag = vt::Vec3{p.x, t->transform().localPosition().y, p.z};
    t->transform().SetLocalPosition(toDrag);
}

void DragPlayer::PutBack() {
    if (vt::GameObject* t = target.get()) t->transform().SetPosition(tempPosPlayer);
}

void DragPlayer::Drop(PlayerController& held) {
    vt::GameObject* cellObj = held.CellSelectedObject.get();
    ItemGridControl* cell = cellObj ? cellObj->GetComponent<ItemGridControl>() : nullptr;
    // Leaving a cell clears CellSelectedObject, so a hero released off the board goes back to
    // where it was picked up.
    if (!held.isMovedPlayer || !cell) {
        PutBack();
        return;
    }
    // A move never puts two heroes on one cell.
    CreateGridPlayer* board = CreateGridPlayer::instance.get();
    // With playerDel set, an occupied cell is expected, and Merge checks the pair itself.
    if (board && !playerDel && TakenByAnother(*board, held, cell->indexColumn, cell->indexRow)) {
        PutBack();
        return;
    }
    vt::GameObject& hero = held.gameObject();
    hero.transform().SetPosition(toDrag);
    const vt::Vec3 c = cellObj->transform().position();
    // Only the height of toDrag survives: a drag at (2.3, 0.5, 4.1) over a cell at (2, 0, 4) ends
    // at (2, 0.5, 4).
    hero.transform().SetPosition(vt::Vec3{c.x, hero.transform().position().y, c.z});

    if (!board) return;
    // Entries are found by cell, so this lookup must come before the hero's column and row change.
    const EntityInfoPlayerPtr entry = board->GetInfoPlayerFromList(held.indexColumn, held.indexRow);

    if (PlayerController* resident = PlayerController::Of(playerDel)) {
        Merge(held, *resident, *cellObj);
    } else {
        // Erasing and appending again puts the moved hero last in both lists.
        if (entry) {
            EraseEntry(board->listInfoPlayer, entry);
            board->listAllPlayer.Erase(&hero);
        }
        held.indexColumn = cell->indexColumn;
        held.indexRow = cell->indexRow;
        if (entry) {
            entry->indexColumn = cell->indexColumn;
            entry->indexRow = cell->indexRow;
            board->listInfoPlayer.push_back(entry);
            board->listAllPlayer.push_back(hero.ref());
        }
    }

    // Goes through target because Merge may have replaced the held hero.
    if (PlayerController* now = PlayerController::Of(target))
        if (vt::GameObject* bound = now->CellSelectedObject.get())
            if (auto* item = bound->GetComponent<ItemGridControl>()) item->UnSelectItem();
}

void DragPlayer::Merge(PlayerController& held, PlayerController& resident, vt::GameObject& cellObj) {
    // Board and cell component are dereferenced unchecked; Drop has tested both.
    CreateGridPlayer& board = *CreateGridPlayer::instance;
    ItemGridControl& cell = *cellObj.GetComponent<ItemGridControl>();
    vt::GameObject& hero = held.gameObject();
    vt::GameObject& consumed = resident.gameObject();
    const EntityInfoPlayerPtr entry = board.GetInfoPlayerFromList(held.indexColumn, held.indexRow);

    // Nothing but the hero's position has changed yet, so PutBack alone undoes a refused merge.
    // The level cap is not tested here: the cell applies it before setting playerDel.
    if (resident.typePlayer != held.typePlayer || resident.indexLevel != held.indexLevel ||
        consumed.name() != hero.name() || resident.indexColumn != cell.indexColumn ||
        resident.indexRow != cell.indexRow || !entry) {
        PutBack();
        return;
    }

    cell.listPlayerGrid.clear();
    // The resident's entry must go before the held hero's entry takes the same column and row, or
    // a lookup by cell would face two matches.
    if (const EntityInfoPlayerPtr gone = board.GetInfoPlayerFromList(resident.indexColumn, resident.indexRow))
        EraseEntry(board.listInfoPlayer, gone);
    board.listAllPlayer.Erase(&consumed);

    // Two heroes of level 2 give one of level 3.
    const int level = held.indexLevel + 1;
    EraseEntry(board.listInfoPlayer, entry);
    board.listAllPlayer.Erase(&hero);
    held.indexColumn = cell.indexColumn;
    held.indexRow = cell.indexRow;
    entry->indexColumn = cell.indexColumn;
    entry->indexRow = cell.indexRow;
    entry->indexLevel = level;
    board.listInfoPlayer.push_back(entry);
    board.listAllPlayer.push_back(hero.ref());

    SoundManager::PlayCue(&SoundManager::MergePlayerAudioBtn);
    vt::Destroy(consumed);
    // Otherwise the next drop would still see a merge partner and skip the occupied-cell test.
    playerDel.reset();

    const TYPE_PLAYER type = held.typePlayer;
    // Drop has already centred the old hero on the cell, so its position, read before it is
    // destroyed, places the new one.
    vt::GameObject* merged =
        board.CreateHero(type, level, held.indexColumn, held.indexRow, hero.transform().position());

    vt::Destroy(hero);
    board.listAllPlayer.Erase(&hero);
    // Update and Drop read target after this returns, so it must name the new hero; if creation
    // failed it is empty and no level is unlocked.
    target = merged ? merged->ref() : ObjRef{};
    if (!merged) return;

    auto* pc = merged->GetComponent<PlayerController>();
    if (pc) {
        if (vt::GameObject* effect = pc->EffectMerge.get()) effect->SetActive(true);
        StartRoutine(waitHideEffectMerge(pc->refAs<PlayerController>()));
    }
    board.UnlockLevel(type, level);
}

vt::Routine DragPlayer::waitHideEffectMerge(vt::Ref<PlayerController> playerController) {
    co_await vt::Wait(kMergeEffectSeconds);
    // The hero may be destroyed during the wait, for example by another merge, so the reference is
    // resolved only afterwards.
    if (PlayerController* pc = playerController.get())
        if (vt::GameObject* effect = pc->EffectMerge.get()) effect->SetActive(false);
}
