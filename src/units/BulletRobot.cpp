#include "units/BulletRobot.h"

#include "board/CreateGridPlayer.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "state/NumberFormat.h"
#include "units/PlayerController.h"

#include <string>

namespace {
constexpr double kLifetime = 1.4;
} // namespace

void BulletRobot::Explode(const vt::Vec3& position) {
    const vt::Template effect = vt::GetEngine().LoadResource(kExplosionPath);
    if (!effect) {
        vt::Log::Error(std::string("no template at '") + kExplosionPath + "': no explosion shown");
        return;
    }
    vt::Instantiate(effect, position, vt::kIdentityRotation);
}

void BulletRobot::PayForHit(PlayerController& unit) {
    // The coin box fights on the enemy side, but skills pay for enemies only.
    if (!unit.isEnemy || unit.isBoxCoin) return;
    const float value = unit.TableAt(unit.listCoinGift_PlayerByLevel, unit.indexLevel, "listCoinGift_PlayerByLevel");
    if (vt::Label* label = unit.GiftCoin_Txt.get()) {
        label->text = FormatCoinLabel(value);
        label->gameObject().SetActive(true);
        label->transform().SetRotation(vt::kIdentityRotation);
    }
    if (CreateGridPlayer* board = CreateGridPlayer::instance.get()) board->PayCoins(value);
}

void BulletRobot::Start() { vt::Destroy(gameObject(), kLifetime); }

void BulletRobot::Update() {
    vt::GameObject* t = target.get();
    if (!t) return; // stays where it is until it expires
    const vt::Vec3 at = t->transform().position();
    transform().LookAt(vt::Vec3{at.x, at.y + kAimHeight, at.z});
    transform().SetPosition(transform().position() + transform().forward() * (speedBullet * vt::DeltaTime()));
}

void BulletRobot::OnTriggerStay(vt::Collider& other) {
    vt::GameObject& hit = other.gameObject();
    if (!hit.CompareTag("Enemy")) return;
    PlayerController* unit = unit_lookup::First<PlayerController>(hit);
    if (!unit || unit->isDie || isTrigger) return;

    Explode(transform().position());
    // One hit per bullet, even when two units are touched in the same step.
    if (auto* own = gameObject().GetComponent<vt::Collider>()) own->SetEnabled(false);
    isTrigger = true;

    // The unit dies on its own next frame when this leaves it at 0.
    if (unit->indexLevel < 3)
        unit->currentHp = 0;
    else
        unit->currentHp *= 0.5f;
    PayForHit(*unit);
    vt::Destroy(gameObject());
}
