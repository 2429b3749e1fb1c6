/*
 * Flies an airplane between shuffled waypoints and drops bombs until its time or the list of
 * heroes runs out. Start takes the points from scene markers; NextWaypoint draws them one by one
 * from listPos, which Update refills when it is empty. Each Update is either a flight frame or an
 * exit frame, and the exit branch returns early, so no bomb falls in a frame spent leaving.
 */
#include "units/MayBayControl.h"

#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/SoundManager.h"

#include <string>

namespace {

constexpr double kExitTime = 1.0;

vt::Vec3 MoveTowards(const vt::Vec3& from, const vt::Vec3& to, float maxStep) {
    const vt::Vec3 d = to - from;
    const float len = glm::length(d);
    // Within one step the target itself is returned, so the move does not overshoot; a length of 0
    // also ends here, before the division.
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

} // namespace

// Sets found only when the marker exists. The fallback position still gives the caller a point to
// fly to.
vt::Vec3 MayBayControl::MarkerPosition(const char* name, ObjRef& found) const {
    if (vt::GameObject* o = vt::GetEngine().FindAny(name)) {
        found = o->ref();
        return o->transform().position();
    }
    vt::Log::Error(std::string("the airplane finds no marker '") + name + "': it uses its own position");
    return transform().position();
}

void MayBayControl::Start() {
    if (vt::GameObject* b = vt::GetEngine().FindAny(kButtonName)) BtnSkillMayBay = b->ref();
    const vt::Vec3 g1 = MarkerPosition(kWaypointNames[0], GroundEnd1);
    const vt::Vec3 g2 = MarkerPosition(kWaypointNames[1], GroundEnd2);
    const vt::Vec3 g3 = MarkerPosition(kWaypointNames[2], GroundEnd3);
    PosEnd1 = vt::Vec3{g1.x, kFlightHeight, g1.z};
    PosEnd2 = vt::Vec3{g2.x, kFlightHeight, g2.z};
    PosEnd3 = vt::Vec3{g3.x, kFlightHeight, g3.z};
    listPos.push_back(PosEnd1);
    listPos.push_back(PosEnd2);
    listPos.push_back(PosEnd3);
    NextWaypoint();
    ObjRef exit;
    const vt::Vec3 e = MarkerPosition(kExitName, exit);
    PosEnd = vt::Vec3{e.x, kExitHeight, e.z};
}

// Needs a non-empty listPos. The drawn point is removed, so a cycle visits each of its points
// once. After a refill the point just reached may be drawn again; the next frame then finds it
// reached and draws another.
void MayBayControl::NextWaypoint() {
    const int i = vt::Rng().Range(0, static_cast<int>(listPos.size()));
    CurrentPos = listPos[static_cast<std::size_t>(i)];
    listPos.erase(listPos.begin() + i);
}

void MayBayControl::Update() {
    const float dt = vt::DeltaTime();
    // This timer also runs on the way to the first waypoint, so a bomb can fall in the very frame
    // that reaches it.
    timerShooter += dt;
    timerDestroy += dt;
    CreateGridPlayer* board = CreateGridPlayer::instance.get();

    // Without a board only the time limit ends the flight.
    if (timerDestroy >= timerMaxDestroy || (board && board->listAllPlayer.empty())) {
        if (vt::GameObject* o = BtnSkillMayBay.get())
            if (auto* b = o->GetComponent<vt::Button>()) b->interactable = true;
        transform().SetPosition(MoveTowards(transform().position(), PosEnd, kExitStep));
        // A later call would not postpone the first schedule, so one is enough.
        if (!exitScheduled) vt::Destroy(gameObject(), kExitTime);
        exitScheduled = true;
        return;
    }

    if (vt::Distance(transform().position(), CurrentPos) <= kReached) {
        isShooter = true;
        if (listPos.empty()) {
            listPos.push_back(PosEnd1);
            listPos.push_back(PosEnd2);
            listPos.push_back(PosEnd3);
        }
        NextWaypoint();
    } else {
        transform().SetPosition(MoveTowards(transform().position(), CurrentPos, kStep));
    }

    // Bombing stays on after the first waypoint. The timer restarts at 0 and drops any excess, so
    // with frames of 0.12 seconds a bomb falls every 0.36 seconds.
    if (isShooter && timerShooter >= timerMax && board) {
        timerShooter = 0;
        SoundManager::PlayCue(&SoundManager::GunShootAudioBtn);
        vt::GameObject* hand = posHand.get();
        if (!hand || !bulletMayBay) return;
        vt::GameObject& bomb =
            vt::Instantiate(bulletMayBay, hand->transform().position(), hand->transform().rotation());
        bomb.SetName("BulletMayBay");
    }
}
