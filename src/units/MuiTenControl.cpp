#include "units/MuiTenControl.h"

#include "board/CreateGridPlayer.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/SphereCollider.h"
#include "state/NumberFormat.h"
#include "units/PlayerController.h"

#include <string>

namespace {
constexpr double kLifetime = 1.4;
constexpr double kAfterHitOnBox = 0.4;
constexpr double kAfterHit = 0.2;
constexpr double kLabelShown = 0.3;
constexpr float kAimHeight = 0.7f;
} // namespace

void MuiTenControl::Start() {
    if (vt::TrailRenderer* t = trail.get()) {
        // A level outside the list leaves the trail's own colour in place and is only logged.
        if (indexLevel >= 0 && static_cast<std::size_t>(indexLevel) < listColorTrail.size()) {
            t->startColor = listColorTrail[static_cast<std::size_t>(indexLevel)];
        } else {
            vt::Log::Error("projectile '" + gameObject().name() + "' has no trail colour for level " +
                           std::to_string(indexLevel));
        }
    }
    // Bounds a shot that never hits: at speed 6 it covers at most about 8.4 units in 1.4 s.
    vt::Destroy(gameObject(), kLifetime);
}

void MuiTenControl::Update() {
    vt::GameObject* t = target.get();
    if (!t) return; // hovers where it is until its lifetime runs out
    vt::Vec3 aim = t->transform().position();
    // Units are aimed at mid-body; a box sits on its own position.
    if (!isBoxCoin) aim.y += kAimHeight;
    transform().LookAt(aim);
    // Uses the forward direction LookAt has just set, so the turn must come first; a 0.02 s frame
    // moves it 0.12 units.
    transform().SetPosition(transform().position() + transform().forward() * (speedBullet * vt::DeltaTime()));
}

void MuiTenControl::OnTriggerStay(vt::Collider& other) {
    // One hit per projectile, even when two opponents are touched in the same step; the
    // tests below only read, so a spent projectile skips them.
    if (isTrigger) return;
    vt::GameObject& hit = other.gameObject();
    if (!hit.CompareTag("Player") && !hit.CompareTag("Enemy")) return;
    // Without its shooter the projectile cannot tell friend from foe.
    vt::GameObject* shooter = RootPlayer.get();
    if (!shooter || hit.tag() == shooter->tag()) return;

    PlayerController* unit = unit_lookup::First<PlayerController>(hit);
    if (!unit || unit->isDie) return;

    if (auto* own = gameObject().GetComponent<vt::SphereCollider>()) own->SetEnabled(false);
    isTrigger = true;

    const auto* shooterUnit = unit_lookup::First<PlayerController>(*shooter);
    const int shooterLevel = shooterUnit ? shooterUnit->indexLevel : indexLevel;
    // The damage table of the unit hit, which carries its own class factor.
    unit->currentHp -= unit->TableAt(unit->listDamageFar_PlayerByLevel, shooterLevel, "listDamageFar_PlayerByLevel");

    if (unit->isEnemy || unit->isBoxCoin) {
        const float value =
            unit->TableAt(unit->listCoinGift_PlayerByLevel, unit->indexLevel, "listCoinGift_PlayerByLevel");
        if (vt::Label* label = unit->GiftCoin_Txt.get()) {
            label->text = FormatCoinLabel(value);
            label->gameObject().SetActive(true);
            label->transform().SetRotation(vt::kIdentityRotation);
        }
        StartRoutine(waitHideGiftCoin(unit->refAs<PlayerController>()));
        if (CreateGridPlayer* board = CreateGridPlayer::instance.get()) board->PayCoins(value);
    }

    vt::Destroy(gameObject(), unit->isBoxCoin ? kAfterHitOnBox : kAfterHit);
}

vt::Routine MuiTenControl::waitHideGiftCoin(vt::Ref<PlayerController> playerController) {
    // The unit may be gone after the wait, so its reference is resolved only then.
    co_await vt::Wait(kLabelShown);
    if (PlayerController* unit = playerController.get()) {
        if (vt::Label* label = unit->GiftCoin_Txt.get()) label->gameObject().SetActive(false);
    }
}
