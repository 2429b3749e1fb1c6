// The three skill buttons, shown only during the fight, each with its video badge, and the
// skill units they bring in.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"
#include "scenes/SkillTemplates.h"

using namespace scene_ui;

// The board's skill lists are filled in table order, so index i means the same skill in
// listSkillVideoAds and listSkillBtn.
void BuildSkillButtons(const Screen& s) {
    struct Skill {
        const char* name;
        const char* caption;
        // A pointer to member lets each row name the board field that receives its button, so one
        // loop can fill three different fields.
        vt::Ref<vt::Button> CreateGridPlayer::*field;
        void (CreateGridPlayer::*press)();
    };
    const Skill skills[3] = {
        {"RobotSkill_Btn", "ROBOT", &CreateGridPlayer::BtnSkillRobot, &CreateGridPlayer::PressRobotSkill},
        {"MayBaySkill_Btn", "PLANE", &CreateGridPlayer::BtnSkillMayBay, &CreateGridPlayer::PressMayBaySkill},
        {"BtnSkillDongBang", "FREEZE", &CreateGridPlayer::BtnSkillDongBang, &CreateGridPlayer::PressDongBangSkill}};
    CreateGridPlayer& board = s.board;
    for (int i = 0; i < 3; ++i) {
        // Centres run down the right side at y -20, -125 and -230; with a height of 90 that leaves
        // 15 between buttons.
        vt::Button& b = s.ui.Button(s.mainPanel, skills[i].name, Vec2{215.0f, -20.0f - 105.0f * static_cast<float>(i)},
                                    Vec2{100.0f, 90.0f}, skills[i].caption, Vec4{0.3f, 0.3f, 0.75f, 1.0f},
                                    Call(s.boardRef, skills[i].press));
        board.*(skills[i].field) = b.refAs<vt::Button>();
        board.listSkillVideoAds.push_back(
            s.ui.Badge(b.gameObject(), "listSkillVideoAds[" + std::to_string(i) + "]", Vec2{34.0f, 34.0f}).ref());
        board.listSkillBtn.push_back(b.gameObject().ref());
        b.gameObject().SetActive(false);
    }

    // The board keeps templates here, not live objects; no unit is placed in the scene by this
    // function.
    board.Robot = SkillTemplates::Robot();
    board.ObjectMayBay = SkillTemplates::MayBay();
    board.EffectXuatHienRobot = SkillTemplates::EffectXuatHienRobot();
    board.EffectXuatHienMayBay = SkillTemplates::EffectXuatHienMayBay();
}
