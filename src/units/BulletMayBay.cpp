/*
 * Runs a bomb from its release to its single hit. Start sets the time limit, Update removes the
 * bomb once the battle is decided, and the trigger callback deals with ground and units.
 * Explosions and payment are shared with BulletRobot.
 */
#include "units/BulletMayBay.h"

#include "board/CreateGridPlayer.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "units/BulletRobot.h"
#include "units/PlayerController.h"

namespace {
constexpr double kLifetime = 1.4;
} // namespace

void BulletMayBay::Start() { vt::Destroy(gameObject(), kLifetime); }

void BulletMayBay::Update() {
    const CreateGridPlayer* board = CreateGridPlayer::instance.get();
    if (board && (board->isLoseGame || board->isWinGame)) vt::Destroy(gameObject());
}

void BulletMayBay::OnTriggerStay(vt::Collider& other) {
    vt::GameObject& hit = other.gameObject();
    // The ground: one explosion per physics step of the contact; the bomb goes on.
    if (hit.CompareTag("MeshGrid")) {
        BulletRobot::Explode(transform().position());
        vt::SetShown(model, false);
    }
    if (!hit.CompareTag("Enemy")) return;
    PlayerController* unit = unit_lookup::First<PlayerController>(hit);
    if (!unit || unit->isDie || isTrigger) return;

    if (auto* own = gameObject().GetComponent<vt::Collider>()) own->SetEnabled(false);
    // From here on the check above turns away further contacts, so one bomb cuts health once, say
    // from 90 to 30, even when it touches two units.
    isTrigger = true;
    unit->currentHp /= 3.0f;
    BulletRobot::PayForHit(*unit);
    BulletRobot::Explode(transform().position());
    vt::Destroy(gameObject());
}
