/*
 * Rebuilds the whole card list each time a tab is chosen. The three tab handlers pass their class
 * number to SelectTab, which restyles the tabs and then calls LoadCardByType to clear the
 * container and make one card per level. The board is asked about each level on every rebuild, so
 * a new unlock appears at the next tab press.
 */
#include "screens/ListCardControl.h"

#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/ItemCardControl.h"
#include "screens/UnlockedPlayerControl.h"
#include "state/ConstanceGame.h"
#include "state/SoundManager.h"

#include <cstddef>

namespace {

bool IsUnlocked(const CreateGridPlayer& board, int type, int level) {
    switch (type) {
    case ATK_NEAR: return board.CheckExistUnlockedPlayerNear(level);
    case ATK_FAR: return board.CheckExistUnlockedPlayerFar(level);
    case ATK_PHEP: return board.CheckExistUnlockedPlayerPhep(level);
    default: return false;
    }
}

} // namespace

void ListCardControl::Start() { PressATKNear(); }

void ListCardControl::PressATKNear() { SelectTab(ATK_NEAR); }
void ListCardControl::PressATKFar() { SelectTab(ATK_FAR); }
void ListCardControl::PressATKPhep() { SelectTab(ATK_PHEP); }

void ListCardControl::SelectTab(int type) {
    for (std::size_t i = 0; i < ListImg_Btn.size(); ++i) {
        vt::Image* tab = ListImg_Btn[i].get();
        if (!tab) continue;
        // A tab's place in the list is compared with the class number, so ListImg_Btn must keep
        // the order of the classes.
        const bool chosen = static_cast<int>(i) == type;
        const std::size_t look = chosen ? 1 : 0;
        if (look < listImgSelected.size()) tab->sprite = listImgSelected[look];
        tab->transform().SetLocalScale(chosen ? 0.9f : 0.8f);
    }
    LoadCardByType(type);
}

void ListCardControl::LoadCardByType(int type) {
    vt::GameObject* parent = ParentItemCard.get();
    if (!parent) return;

    // Destruction waits for the end of the frame; the old cards leave the container now so
    // that it only ever holds the current list.
    while (parent->childCount() > 0) {
        vt::GameObject& old = parent->child(parent->childCount() - 1);
        old.SetActive(false);
        // Detaching lowers the child count at once, which is what lets this loop end, as Destroy
        // alone acts later.
        old.transform().SetParent(nullptr, false);
        vt::Destroy(old);
    }

    // Checked after the clearing, so an unknown class does not leave the previous cards standing.
    if (type < ATK_NEAR || type > ATK_PHEP) return;
    if (!ItemMyCard) {
        vt::Log::Error("cards: no card template; the list stays empty");
        return;
    }
    const CreateGridPlayer* board = CreateGridPlayer::instance.get();
    if (!board) vt::Log::Error("cards: no board controller; every card shows locked");

    for (int level = 0; level < ConstanceGame::NUMBER_PLAYER; ++level) {
        vt::GameObject& card = vt::Instantiate(ItemMyCard, vt::Vec3{0.0f}, vt::kIdentityRotation);
        // Local numbers kept: the container lines its cards up, not their world position.
        card.transform().SetParent(&parent->transform(), false);
        // A card without this component stays in the list with its faces as the template made
        // them.
        auto* item = card.GetComponent<ItemCardControl>();
        if (!item) continue;
        // With no board the test fails before it is dereferenced, and the card takes the locked
        // branch.
        if (board && IsUnlocked(*board, type, level)) {
            vt::SetShown(item->UnlockedPanel, true);
            if (auto* face = item->UnlockedPanel.get()) {
                if (auto* hero = face->GetComponent<UnlockedPlayerControl>()) {
                    hero->typePlayer = static_cast<TYPE_PLAYER>(type);
                    hero->indexLevel = level;
                    // Called last, once the class and level it is to show have been set on the
                    // card.
                    hero->LoadUnlockedPlayerPanel();
                }
            }
            vt::SetShown(item->LockPanel, false);
        } else {
            vt::SetShown(item->UnlockedPanel, false);
            vt::SetShown(item->LockPanel, true);
        }
    }
}

void ListCardControl::PressClose() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    gameObject().SetActive(false);
}
