#pragma once
// The robot gunner of the robot skill. Placed beside the board by the board controller, it
// acts by itself for 5 seconds whatever the fight or the freeze: once a second it turns to
// the enemy closest to it and fires a pair of homing bullets, one from each hand, with
// muzzle flashes and the gun cue. When its time is up, or once no hero is left, it
// explodes, disappears and makes the robot skill button interactable again.
#include "platform/Component.h"
#include "platform/Template.h"

class RobotControl : public vt::Component {
public:
    using ObjRef = vt::Ref<vt::GameObject>;

    static constexpr const char* kButtonName = "RobotSkill_Btn";

    vt::Template bulletRobot;
    ObjRef posHandLeft;
    ObjRef posHandRight;
    ObjRef EffectShot_Left;
    ObjRef EffectShot_Right;

    void Start() override;
    void Update() override;

    [[nodiscard]] ObjRef GetClosestEnemy(const std::vector<ObjRef>& enemies) const;

private:
    void Shoot(const ObjRef& hand, const char* name);

    float timerMax = 1;
    float timerShooter = 0;
    ObjRef nearPlayer;
    float timerMaxDestroy = 5;
    float timerDestroy = 0;
    bool isHideShoot = false;
    float timerHideShootMax = 0.3f;
    float timerHideShoot = 0;
    ObjRef BtnSkillRobot;
};
