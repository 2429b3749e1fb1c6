/*
 * Update runs everything from accumulated frame time: one timer spaces the volleys, one ends the
 * robot's life, and a third runs only while isHideShoot is set, to put the muzzle flashes out. A
 * volley stores its target in nearPlayer first, and Shoot then hands that one target to the
 * bullets of both hands. Start must have found the button for it to be re-enabled at the end.
 */
#include "units/RobotControl.h"

#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "state/SoundManager.h"
#include "units/BulletRobot.h"
#include "units/PlayerController.h"

void RobotControl::Start() {
    if (vt::GameObject* b = vt::GetEngine().FindAny(kButtonName)) BtnSkillRobot = b->ref();
}

void RobotControl::Update() {
    const float dt = vt::DeltaTime();
    timerShooter += dt;
    timerDestroy += dt;
    CreateGridPlayer* board = CreateGridPlayer::instance.get();

    // The destruction waits for the frame's end, so this frame's volley may still fly.
    if (timerDestroy >= timerMaxDestroy || (board && board->listAllPlayer.empty())) {
        if (vt::GameObject* o = BtnSkillRobot.get())
            if (auto* b = o->GetComponent<vt::Button>()) b->interactable = true;
        BulletRobot::Explode(transform().position());
        vt::Destroy(gameObject());
    }

    if (isHideShoot) {
        timerHideShoot += dt;
        if (timerHideShoot >= timerHideShootMax) {
            vt::SetShown(EffectShot_Left, false);
            vt::SetShown(EffectShot_Right, false);
            isHideShoot = false;
        }
    }

    if (timerShooter >= timerMax && board) {
        // Reset before the target is looked for, so a volley without a living enemy still costs a
        // full timerMax. The overshoot is dropped: with frames of 0.3 s the timer fires at 1.2 and
        // starts again from 0.
        timerShooter = 0;
        nearPlayer = GetClosestEnemy(board->listAllEnemy);
        vt::GameObject* target = nearPlayer.get();
        if (!target) return;
        vt::SetShown(EffectShot_Left, true);
        vt::SetShown(EffectShot_Right, true);
        isHideShoot = true;
        timerHideShoot = 0;
        SoundManager::PlayCue(&SoundManager::GunShootAudioBtn);
        // Turns about the vertical axis only.
        const vt::Vec3 at = target->transform().position();
        transform().LookAt(vt::Vec3{at.x, transform().position().y, at.z});
        Shoot(posHandLeft, "BulletRobot_Left");
        Shoot(posHandRight, "BulletRobot_Right");
    }
}

void RobotControl::Shoot(const ObjRef& hand, const char* name) {
    vt::GameObject* h = hand.get();
    // A hand that is gone skips only its own bullet; the other hand still fires.
    if (!h || !bulletRobot) return;
    vt::GameObject& bullet = vt::Instantiate(bulletRobot, h->transform().position(), h->transform().rotation());
    bullet.SetName(name);
    if (auto* b = bullet.GetComponent<BulletRobot>()) b->target = nearPlayer;
}

RobotControl::ObjRef RobotControl::GetClosestEnemy(const std::vector<ObjRef>& enemies) const {
    return PlayerController::ClosestLiving(enemies, transform().position());
}
