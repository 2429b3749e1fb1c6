#pragma once
// The airplane of the airplane skill. Placed at its entry point by the board controller,
// it flies by itself for 5 seconds whatever the fight or the freeze: between three fixed
// waypoints over the enemy side, in a fresh random order every cycle, at height 3,
// dropping a bomb every 0.3 seconds once it has reached the first. When its time is up,
// or once no hero is left, it heads for its exit point, makes the airplane skill button
// interactable again and is removed a second later.
//
// Its steps are per frame (0.1 between waypoints, 0.3 on the way out), so its speed
// follows the frame rate: 6 world units per second at 60 frames per second.
#include "platform/Component.h"
#include "platform/Template.h"

#include <vector>

class MayBayControl : public vt::Component {
public:
    using ObjRef = vt::Ref<vt::GameObject>;

    static constexpr const char* kButtonName = "MayBaySkill_Btn";
    static constexpr const char* kWaypointNames[3] = {"Ground_13 (4,0)_Enemy", "Ground_3 (4,2)_Enemy",
                                                      "Ground_4 (0,2)_Enemy"};
    static constexpr const char* kExitName = "PosEndPlane";
    static constexpr float kFlightHeight = 3.0f;
    static constexpr float kExitHeight = 2.0f;
    static constexpr float kStep = 0.1f;     // per frame between waypoints
    static constexpr float kExitStep = 0.3f; // per frame on the way out
    static constexpr float kReached = 0.2f;

    vt::Template bulletMayBay;
    ObjRef posHand;

    void Start() override;
    void Update() override;

    [[nodiscard]] const vt::Vec3& currentWaypoint() const { return CurrentPos; }
    [[nodiscard]] bool bombing() const { return isShooter; }

private:
    void NextWaypoint();
    // A marker's world position, or the airplane's own when the marker is missing (logged).
    [[nodiscard]] vt::Vec3 MarkerPosition(const char* name, ObjRef& found) const;

    float timerMax = 0.3f;
    float timerShooter = 0;
    float timerMaxDestroy = 5;
    float timerDestroy = 0;
    ObjRef BtnSkillMayBay;
    ObjRef GroundEnd1, GroundEnd2, GroundEnd3;
    vt::Vec3 PosEnd1{0.0f}, PosEnd2{0.0f}, PosEnd3{0.0f};
    std::vector<vt::Vec3> listPos;
    vt::Vec3 CurrentPos{0.0f};
    bool isShooter = false;
    vt::Vec3 PosEnd{0.0f};
    bool exitScheduled = false;
};
