// The three skill buttons in the real "GamePlay" scene: stock, videos, badges and the freeze.
#include "services/AdsController.h"
#include "support/GamePlayFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct SkillCase {
    const char* button;
    const char* event;
    const char* stockKey;
    const char* badge;
    TYPEREWARDVIDEO purpose;
};

const SkillCase kSkills[] = {
    {"RobotSkill_Btn", "Click_Skill_Robot", "SkillRobot", "listSkillVideoAds[0]", SKILL_ROBOT},
    {"MayBaySkill_Btn", "Click_Skill_MayBay", "SkillMayBay", "listSkillVideoAds[1]", SKILL_MAYBAY},
    {"BtnSkillDongBang", "Click_Skill_DongBang", "SkillDongBang", "listSkillVideoAds[2]", SKILL_DONGBANG},
};

class Skills : public GamePlayFixture {
protected:
    // The badge's own flag: it sits on its button, hidden until the fight.
    bool BadgeUp(const char* badge) { return Find(badge)->activeSelf(); }
    bool Interactable(const std::string& name) { return Find(name)->GetComponent<vt::Button>()->interactable; }
    int Count(const std::string& name) {
        int n = 0;
        engine().ForEachObject([&](vt::GameObject& o) {
            if (o.name() == name && !o.destroyRequested()) ++n;
        });
        return n;
    }
    // What a fired skill leaves behind: its unit, or the freeze.
    bool Fired(const SkillCase& c) {
        if (c.purpose == SKILL_ROBOT) return Count("Robot(Clone)") > 0;
        if (c.purpose == SKILL_MAYBAY) return Count("MayBay(Clone)") > 0;
        return board().IsDongBangAllEnemy;
    }
};

TEST_F(Skills, TheFirstPressFiresFromStockThenEachPressAsksForAVideoThatFiresTheSkill) {
    for (const SkillCase& c : kSkills) {
        SCOPED_TRACE(c.button);
        Reopen();   // a battle of the same install: the stock of the earlier cases is spent
        Seconds(1); // the video loads meanwhile
        const bool stocked = PrefInt(c.stockKey) == 1;
        ASSERT_TRUE(stocked) << "a new install has one free use of every skill";
        ASSERT_FALSE(BadgeUp(c.badge));
        ASSERT_TRUE(Click("PressFight"));
        const auto eventsBefore = Events().size();

        ASSERT_TRUE(Click(c.button));
        EXPECT_TRUE(Fired(c)) << "from stock the skill fires at once";
        EXPECT_FALSE(Interactable(c.button));
        EXPECT_EQ(PrefInt(c.stockKey), 0);
        EXPECT_FALSE(BadgeUp(c.badge)) << "the badges were refreshed before the stock was cleared";
        ASSERT_EQ(Events().size(), eventsBefore + 1);
        EXPECT_EQ(Events().back(), c.event);

        // The next battle shows the badge; a press asks for a video of the skill's purpose.
        Reopen();
        Seconds(1);
        EXPECT_TRUE(BadgeUp(c.badge));
        ASSERT_TRUE(Click("PressFight"));
        EXPECT_TRUE(Shown(c.badge));
        ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(Events().back(), c.event);
        EXPECT_EQ(AdsController::instance->currentTYPEREWARDVIDEO, c.purpose);
        EXPECT_FALSE(Fired(c)) << "nothing fires before the video pays";
        for (int i = 0; i < 6 * 60 && !Fired(c); ++i)
            Frames(1);
        EXPECT_TRUE(Fired(c)) << "the paid-out video fires the skill";
        EXPECT_FALSE(Interactable(c.button));
        EXPECT_EQ(PrefInt(c.stockKey), 0) << "a video never refills the stock";
    }
}

TEST_F(Skills, WithoutAVideoToShowAPressChangesNothing) {
    for (const SkillCase& c : kSkills)
        engine().prefs().SetInt(c.stockKey, 0); // every stock spent
    Reopen("nofill");
    Seconds(1);
    ASSERT_TRUE(Click("PressFight"));
    for (const SkillCase& c : kSkills) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Click(c.button));
        Seconds(4);
        EXPECT_FALSE(Fired(c));
        EXPECT_TRUE(Interactable(c.button));
    }
}

TEST_F(Skills, AFreezeLastsFiveSecondsOfGameTimeAndAPressRestartsIt) {
    StartAt(15); // a wave the starting pair cannot break in the time the test takes
    engine().prefs().SetInt("SkillDongBang", 1);
    Reopen();
    ASSERT_TRUE(Click("PressFight"));
    Frames(1);
    ASSERT_TRUE(Click("BtnSkillDongBang"));
    EXPECT_TRUE(board().IsDongBangAllEnemy);
    EXPECT_FALSE(Interactable("BtnSkillDongBang"));

    // Fired again through its purpose two seconds in, it runs five seconds from then.
    Seconds(2);
    board().RewardSkillDongBang_VideoAds();
    int frames = 0;
    while (board().IsDongBangAllEnemy && frames < 10 * 60) {
        EXPECT_FALSE(Interactable("BtnSkillDongBang"));
        Frames(1);
        ++frames;
    }
    // 5 s of 1/60 s frames in float: frame 300, or one either side.
    EXPECT_NEAR(frames, 300, 1);
    EXPECT_TRUE(Interactable("BtnSkillDongBang"));
    EXPECT_EQ(board().freezeTime(), 0.0f);
}

TEST_F(Skills, TheFreezeCountsTheFrameInWhichTheBattleEndsAndThenStops) {
    engine().prefs().SetInt("SkillDongBang", 1);
    Reopen();
    ASSERT_TRUE(Click("PressFight"));
    ASSERT_TRUE(Click("BtnSkillDongBang"));
    Frames(30);
    // Every enemy falls to the next frame's update; the board sees the empty wave a frame later.
    for (const auto& e : board().listAllEnemy)
        e->GetComponent<PlayerController>()->currentHp = 0;
    float before = board().freezeTime();
    while (!board().isWinGame) {
        before = board().freezeTime();
        Frames(1);
    }
    EXPECT_NEAR(board().freezeTime() - before, 1.0f / 60.0f, 1e-4f) << "the result frame counts";
    const float atResult = board().freezeTime();
    Frames(30);
    EXPECT_EQ(board().freezeTime(), atResult);
    EXPECT_TRUE(board().IsDongBangAllEnemy) << "the flag stays set until the scene is reloaded";
}

} // namespace
