// The board controller's skill buttons: the robot, the airplane and the freeze. Each has
// one free use in stock from the first run; after that each use costs a rewarded video.
#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/services/PlatformServices.h"
#include "services/AdsController.h"
#include "state/PrefKeys.h"
#include "state/SoundManager.h"

#include <string>

namespace {

// How long the entrance effect stays before it is destroyed; the robot itself is not affected.
constexpr double kRobotEffectTime = 0.5;
constexpr double kMayBayEffectTime = 1.0;
constexpr vt::Vec3 kRobotPlace{0.0f, 1.6f, -0.8f}; // x from spawn point 10
constexpr int kRobotSpawnPoint = 10;

// Ties a skill's analytics event, its stock key, its video purpose and the method that carries it
// out into one row.
struct SkillRow {
    const char* event;
    std::string_view stockKey;
    TYPEREWARDVIDEO purpose;
    void (CreateGridPlayer::*fire)();
};

// The row order is shared: the three press methods pass these indexes, and listSkillVideoAds must
// hold its badges in the same order.
const SkillRow kSkills[3] = {
    {"Click_Skill_Robot", PrefKeys::SkillRobot, SKILL_ROBOT, &CreateGridPlayer::RewardSkillRobot_VideoAds},
    {"Click_Skill_MayBay", PrefKeys::SkillMayBay, SKILL_MAYBAY, &CreateGridPlayer::RewardSkillMayBay_VideoAds},
    {"Click_Skill_DongBang", PrefKeys::SkillDongBang, SKILL_DONGBANG, &CreateGridPlayer::RewardSkillDongBang_VideoAds},
};

void SetInteractable(const vt::Ref<vt::Button>& button, bool on) {
    if (auto* b = button.get()) b->interactable = on;
}

// A copy that keeps its template's own local rotation, at world `position`.
vt::GameObject* CopyAt(const vt::Template& t, const vt::Vec3& position) {
    // An empty template gives null, so callers can skip the parenting step.
    if (!t) return nullptr;
    auto root = t.Build();
    root->SetName(t.name() + "(Clone)");
    // The new root has no parent yet, so its local position is also its world position.
    root->transform().SetLocalPosition(position);
    return &vt::GetEngine().activeScene().Adopt(std::move(root), nullptr);
}

} // namespace

// Uses the free stock if there is one, otherwise asks for a video with this skill's purpose. The
// index is not range checked and must be 0 to 2.
void CreateGridPlayer::PressSkill(int index) {
    const SkillRow& skill = kSkills[index];
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    vt::LogAnalyticsEvent(skill.event);
    vt::PrefStore& prefs = vt::Prefs();
    // Only the value 1 counts as a free use; any other stored number leads to the video.
    if (prefs.GetInt(skill.stockKey, PrefKeys::SkillDefault) == 1) {
        (this->*skill.fire)();
        prefs.SetInt(skill.stockKey, 0);
        return;
    }
    if (AdsController* ads = AdsController::instance.get()) {
        ads->currentTYPEREWARDVIDEO = skill.purpose;
        ads->ShowRewardedAd();
    } else {
        vt::Log::Debug("skills: no ads controller for a skill video");
    }
}

void CreateGridPlayer::PressRobotSkill() { PressSkill(0); }
void CreateGridPlayer::PressMayBaySkill() { PressSkill(1); }
void CreateGridPlayer::PressDongBangSkill() { PressSkill(2); }

// Brings in the robot with its entrance effect, both at the same place. Only x follows the spawn
// point; height and depth are fixed, so the robot enters at y 1.6 and z -0.8 wherever the point
// lies.
void CreateGridPlayer::RewardSkillRobot_VideoAds() {
    SetInteractable(BtnSkillRobot, false);
    float x = 0.0f;
    if (static_cast<std::size_t>(kRobotSpawnPoint) < listPosShowEnemy.size() && listPosShowEnemy[kRobotSpawnPoint])
        x = listPosShowEnemy[kRobotSpawnPoint]->transform().position().x;
    else
        vt::Log::Error("skills: no spawn point 10 for the robot; it enters at x 0");
    const vt::Vec3 at{x, kRobotPlace.y, kRobotPlace.z};

    vt::GameObject* effect =
        EffectXuatHienRobot ? &vt::Instantiate(EffectXuatHienRobot, at, vt::kIdentityRotation) : nullptr;
    // A missing effect template leaves this reference empty, which the delayed destroy below
    // checks for.
    effXuatHienRobot = effect ? effect->ref() : ObjRef{};
    if (vt::GameObject* robot = CopyAt(Robot, at))
        robot->transform().SetParent(ParentListPlayer ? &ParentListPlayer->transform() : nullptr, true);
    if (vt::GameObject* e = effXuatHienRobot.get()) vt::Destroy(*e, kRobotEffectTime);
    UpdateStatusSkill();
}

// Works like the robot skill, except that the whole position comes from PosStartPlane and the
// effect stays for 1.0 instead of 0.5.
void CreateGridPlayer::RewardSkillMayBay_VideoAds() {
    SetInteractable(BtnSkillMayBay, false);
    vt::Vec3 at{0.0f};
    if (vt::GameObject* start = PosStartPlane.get())
        at = start->transform().position();
    else
        vt::Log::Error("skills: no PosStartPlane for the airplane; it enters at the origin");

    vt::GameObject* effect =
        EffectXuatHienMayBay ? &vt::Instantiate(EffectXuatHienMayBay, at, vt::kIdentityRotation) : nullptr;
    effXuatHienMayBay = effect ? effect->ref() : ObjRef{};
    if (vt::GameObject* plane = CopyAt(ObjectMayBay, at))
        plane->transform().SetParent(ParentListPlayer ? &ParentListPlayer->transform() : nullptr, true);
    if (vt::GameObject* e = effXuatHienMayBay.get()) vt::Destroy(*e, kMayBayEffectTime);
    UpdateStatusSkill();
}

// Starts the freeze by raising a flag and clearing its timer; StepFreezeTimer ends it. Calling
// this during a freeze starts the full time again and does not add to what is left.
void CreateGridPlayer::RewardSkillDongBang_VideoAds() {
    SetInteractable(BtnSkillDongBang, false);
    IsDongBangAllEnemy = true;
    timerDongBang = 0;
    UpdateStatusSkill();
}

void CreateGridPlayer::UpdateStatusSkill() {
    const vt::PrefStore& prefs = vt::Prefs();
    // The loop stops at the shorter of the skill table and the badge list. A badge is shown when
    // the stock is not 1, which matches the test in PressSkill.
    for (std::size_t i = 0; i < 3 && i < listSkillVideoAds.size(); ++i)
        vt::SetShown(listSkillVideoAds[i], prefs.GetInt(kSkills[i].stockKey, PrefKeys::SkillDefault) != 1);
}

// Adds the frame's time on each call, so it must run once per frame; a second call in the same
// frame would shorten the freeze.
void CreateGridPlayer::StepFreezeTimer() {
    if (!IsDongBangAllEnemy) return;
    timerDongBang += vt::DeltaTime();
    // The freeze ends on the first step that reaches the limit. The excess is dropped, so the next
    // freeze starts from zero, and only now can the button be pressed again.
    if (timerDongBang >= timerDongBangMax) {
        IsDongBangAllEnemy = false;
        timerDongBang = 0;
        SetInteractable(BtnSkillDongBang, true);
    }
}
