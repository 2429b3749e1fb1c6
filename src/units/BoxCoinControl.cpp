/*
 * Shows a coin value on a label when a hero's collider enters the box's trigger, and hides it a
 * second later. The value comes from the hero's own table, read at the box's level. This is
 * display only; no coins are paid here.
 */
#include "units/BoxCoinControl.h"

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "state/NumberFormat.h"
#include "units/PlayerController.h"

namespace {
constexpr double kLabelShown = 1.0;
}

void BoxCoinControl::OnTriggerEnter(vt::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // A hero's weapon counts as the hero.
    PlayerController* hero = other.gameObject().GetComponentInParent<PlayerController>();
    if (!hero) return;
    const PlayerController* box = gameObject().GetComponent<PlayerController>();
    // A box without a PlayerController is read as level 0.
    const int boxLevel = box ? box->indexLevel : 0;
    vt::Label* label = GiftCoin_Txt.get();
    if (!label) return;
    label->text =
        FormatCoinLabel(hero->TableAt(hero->listCoinGift_PlayerByLevel, boxLevel, "listCoinGift_PlayerByLevel"));
    label->gameObject().SetActive(true);
    label->transform().SetRotation(vt::kIdentityRotation);
    StartRoutine(waitHideGiftCoin());
}

vt::Routine BoxCoinControl::waitHideGiftCoin() {
    co_await vt::Wait(kLabelShown);
    // The reference is read again after the wait, because the label may have gone in the meantime.
    if (vt::Label* label = GiftCoin_Txt.get()) label->gameObject().SetActive(false);
}
