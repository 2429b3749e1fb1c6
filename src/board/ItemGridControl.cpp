#include "board/ItemGridControl.h"

#include "board/CreateGridPlayer.h"
#include "board/DragPlayer.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "state/ConstanceGame.h"
#include "units/PlayerController.h"

#include <algorithm>

namespace {

// Without a board controller the fight counts as not started, so the cell keeps reacting.
bool FightStarted() {
    const CreateGridPlayer* board = CreateGridPlayer::instance.get();
    return board && board->isStartFight;
}

// Two heroes can merge when class and level match and a higher level exists. The top level is
// NUMBER_PLAYER - 1, so two heroes of that level are refused.
bool CanMergeAbove(const PlayerController& a, const PlayerController& b) {
    return a.typePlayer == b.typePlayer && a.indexLevel == b.indexLevel &&
           a.indexLevel < ConstanceGame::NUMBER_PLAYER - 1;
}

} // namespace

void ItemGridControl::HideAllLineItem() {
    for (auto& line : listLines)
        if (auto* o = line.get()) o->SetActive(false);
}

void ItemGridControl::SetLook(std::size_t entry) {
    // A hero resting on its cell asks for the normal look every physics step; the outline
    // and floor materials are set nowhere else, so a repeat changes nothing.
    if (entry == look_) return;
    // look_ starts at the largest size_t value, which matches neither 0 nor 1, so the first call
    // always applies its materials.
    look_ = entry;
    for (auto& line : listLines) {
        if (auto* o = line.get())
            if (auto* mesh = o->GetComponent<vt::MeshRenderer>(); mesh && entry < listMatLine.size())
                mesh->material = listMatLine[entry];
        // The floor follows each outline piece, as the outline does.
        if (auto* floor = GroundMaterial.get())
            if (auto* mesh = floor->GetComponent<vt::MeshRenderer>(); mesh && entry < listGroundMaterial.size())
                mesh->material = listGroundMaterial[entry];
    }
}

void ItemGridControl::SelectedItem() {
    if (FightStarted()) return;
    SetLook(1);
}

void ItemGridControl::RemoveFromRegistry(const vt::GameObject& hero) {
    // Entries are compared by object, not by name, because equal heroes share a name.
    std::erase_if(listPlayerGrid, [&hero](const vt::Ref<vt::GameObject>& r) { return r.get() == &hero; });
}

void ItemGridControl::OnTriggerStay(vt::Collider& other) {
    if (FightStarted()) return;
    StayBeforeFight(other);
}

void ItemGridControl::StayBeforeFight(vt::Collider& other) {
    if (vt::Rigidbody* body = ownBody_.Get(gameObject())) body->WakeUp();
    vt::GameObject& otherObj = other.gameObject();
    if (!unit_lookup::TagIs(otherObj, "Player")) return;

    // The idle board's cases, every step for every cell: one hero listed, and either that
    // hero resting on it (not held, not bound) or a part of a hero that is none itself (a
    // weapon). Register would come to the same for them.
    if (listPlayerGrid.size() == 1) {
        if (vt::GameObject* listed = listPlayerGrid[0].get()) {
            PlayerController* hero = stayHero_.Get(otherObj);
            if (listed == &otherObj && hero && !hero->isTriggerGrid && !hero->isSelected) {
                hero->isCollisionPlayer = false;
                hero->isMovedPlayer = false;
                return;
            }
            if (listed != &otherObj && !hero) {
                PlayerController* first = stayHero_.Get(*listed);
                if (first && !first->isTriggerGrid && first->isSelected) SelectedItem();
                return;
            }
        }
    }
    Register(otherObj);
}

void ItemGridControl::Register(vt::GameObject& otherObj) {
    // One pass by index: an entry that slides into a freed place waits for the next step.
    for (std::size_t i = 0; i < listPlayerGrid.size(); ++i)
        if (!listPlayerGrid[i].get()) listPlayerGrid.erase(listPlayerGrid.begin() + static_cast<std::ptrdiff_t>(i));

    PlayerController* hero = stayHero_.Get(otherObj);
    if (hero && hero->isTriggerGrid) return;
    // PlayerController::Of the registry's first entry, most often the hero reporting now;
    // looked up once, as that entry stays the first one for the rest of the call.
    PlayerController* firstFound = nullptr;
    bool firstKnown = false;
    const auto firstUnit = [&]() -> PlayerController* {
        if (!firstKnown) {
            vt::GameObject* o = listPlayerGrid[0].get();
            firstFound = o == &otherObj ? hero : o ? stayHero_.Get(*o) : nullptr;
            firstKnown = true;
        }
        return firstFound;
    };

    const auto listed = [this, &otherObj] {
        return std::any_of(listPlayerGrid.begin(), listPlayerGrid.end(),
                           [&otherObj](const vt::Ref<vt::GameObject>& r) { return r.get() == &otherObj; });
    };
    if (listPlayerGrid.empty()) {
        if (hero && !listed()) listPlayerGrid.push_back(otherObj.ref());
    } else if (PlayerController* first = firstUnit(); first && hero && CanMergeAbove(*first, *hero)) {
        if (!listed()) listPlayerGrid.push_back(otherObj.ref());
    }

    if (listPlayerGrid.size() == 1) {
        PlayerController* first = firstUnit();
        if (!first) return;
        if (!first->isTriggerGrid && first->isSelected) {
            SelectedItem();
            return;
        }
        if (hero) {
            hero->isCollisionPlayer = false;
            hero->isMovedPlayer = false;
        }
    } else if (listPlayerGrid.size() == 2) {
        vt::GameObject* a = listPlayerGrid[0].get();
        vt::GameObject* b = listPlayerGrid[1].get();
        PlayerController* first = firstUnit();
        if (!a || !b || !first || a->name() != b->name() || first->indexLevel >= ConstanceGame::NUMBER_PLAYER - 1)
            return;
        vt::GameObject* survivor = first->isSelected ? a : b;
        vt::GameObject* consumed = survivor == a ? b : a;
        if (DragPlayer* drag = DragPlayer::instance.get()) {
            drag->target = survivor->ref();
            drag->playerDel = consumed->ref();
        }
        if (auto* s = survivor->GetComponent<PlayerController>()) {
            s->CellSelectedObject = gameObject().ref();
            s->isCollisionPlayer = true;
            s->isMovedPlayer = true;
        }
        SelectedItem();
    } else if (hero) {
        UnSelectItem();
        hero->isCollisionPlayer = false;
        hero->isMovedPlayer = false;
    }
}

void ItemGridControl::OnTriggerExit(vt::Collider& other) {
    if (FightStarted()) return;
    if (vt::Rigidbody* body = ownBody_.Get(gameObject())) body->WakeUp();
    vt::GameObject& otherObj = other.gameObject();
    if (!unit_lookup::TagIs(otherObj, "Player")) return;
    PlayerController* hero = unit_lookup::First<PlayerController>(otherObj);
    if (!hero) return;
    hero->isMovedPlayer = true;
    hero->isTriggerGrid = false;
    hero->CellSelectedObject.reset();
    if (DragPlayer* drag = DragPlayer::instance.get()) drag->playerDel.reset();
    RemoveFromRegistry(otherObj);
}
