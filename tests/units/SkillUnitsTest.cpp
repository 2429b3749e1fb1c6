// The robot gunner, the airplane and what they fire, in the real "GamePlay" scene.
#include "platform/BoxCollider.h"
#include "platform/PhysicsWorld.h"
#include "platform/SphereCollider.h"
#include "scenes/GameData.h"
#include "scenes/SkillTemplates.h"
#include "state/CoinText.h"
#include "support/GamePlayFixture.h"
#include "units/BulletRobot.h"
#include "units/MayBayControl.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using vt::GameObject;
using vt::Vec3;

// One melee hero in the back corner: far enough that no blow lands for the first two
// seconds, so every coin paid meanwhile is a skill's.
constexpr const char* kLoneHero = "4,2,near,0";

class SkillUnits : public GamePlayFixture {
protected:
    // A returning player at stored `level` with the lone hero and every skill in stock.
    void Begin(int level, bool fight = true) {
        for (const char* key : {"SkillRobot", "SkillMayBay", "SkillDongBang"})
            engine().prefs().SetInt(key, 1);
        StartAt(level, kLoneHero);
        Frames(1); // the wave activates
        if (fight) {
            ASSERT_TRUE(Click("PressFight"));
        }
    }
    int Count(const std::string& name) {
        int n = 0;
        engine().ForEachObject([&](GameObject& o) {
            if (o.name() == name && !o.destroyRequested()) ++n;
        });
        return n;
    }
    GameObject* Live(const std::string& name) {
        GameObject* found = nullptr;
        engine().ForEachObject([&](GameObject& o) {
            if (!found && o.name() == name && !o.destroyRequested()) found = &o;
        });
        return found;
    }
    PlayerController& Enemy(std::size_t i) { return *board().listAllEnemy.at(i)->GetComponent<PlayerController>(); }
    void KillHeroes() {
        for (const auto& h : board().listAllPlayer)
            h->GetComponent<PlayerController>()->currentHp = 0;
    }
    bool Interactable(const std::string& name) { return Find(name)->GetComponent<vt::Button>()->interactable; }
    // Drops a bomb from `height` above the unit and runs frames until it is gone.
    void Bomb(const PlayerController& unit, float height = 2.0f) {
        const Vec3 at = unit.transform().position() + Vec3{0.0f, height, 0.0f};
        vt::Instantiate(SkillTemplates::BulletMayBay(), at, vt::kIdentityRotation);
        for (int i = 0; i < 90 && Count("BulletMayBay(Clone)") > 0; ++i)
            Frames(1);
    }
};

TEST_F(SkillUnits, EachSkillUnitEntersWhereItShouldAndItsEntryEffectGoesOnTime) {
    Begin(14, false); // "whatever the current wave is"
    const auto& data = GameData::Active();
    struct Case {
        void (CreateGridPlayer::*fire)();
        const char* unit;
        const char* effect;
        Vec3 at;
        int effectFrames;
    } cases[] = {
        {&CreateGridPlayer::RewardSkillRobot_VideoAds, "Robot(Clone)", "EffectXuatHienRobot(Clone)",
         Vec3{data.spawnPoints[10].x, 1.6f, -0.8f}, 30},
        {&CreateGridPlayer::RewardSkillMayBay_VideoAds, "MayBay(Clone)", "EffectXuatHienMayBay(Clone)",
         data.posStartPlane, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        (board().*c.fire)();
        GameObject* unit = Live(c.unit);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->transform().position(), c.at);
        EXPECT_EQ(unit->parent(), board().ParentListPlayer.get());
        GameObject* effect = Live(c.effect);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->transform().position(), c.at);
        Frames(c.effectFrames - 1);
        EXPECT_EQ(Count(c.effect), 1);
        Frames(2);
        EXPECT_EQ(Count(c.effect), 0);
    }
}

TEST_F(SkillUnits, TheRobotFiresAPairAboutOnceASecondAtTheClosestEnemyAndKillsAWeakOnePayingItsValue) {
    Begin(0); // two level-0 enemies; Enemy0 stands nearest the robot
    // Frozen, they keep to their spawn points 1 apart instead of closing up on the hero,
    // where a bullet aimed at one would meet the other.
    ASSERT_TRUE(Click("BtnSkillDongBang"));
    ASSERT_TRUE(Click("RobotSkill_Btn"));
    const vt::Ref<GameObject> near = board().listAllEnemy[0];
    const vt::Ref<GameObject> far = board().listAllEnemy[1];
    // Bullets go when they hit, so a volley shows as both hands' counts rising at once.
    std::vector<int> volleys;
    int left = 0, right = 0;
    for (int f = 1; f <= 150; ++f) {
        Frames(1);
        const int l = Count("BulletRobot_Left");
        const int r = Count("BulletRobot_Right");
        if (l > left || r > right) {
            EXPECT_TRUE(l > left && r > right) << "both hands fire together, frame " << f;
            volleys.push_back(f);
        }
        left = l;
        right = r;
        if (f == 100) {
            EXPECT_TRUE(near->GetComponent<PlayerController>()->isDie) << "the first volley's target";
            EXPECT_FALSE(far->GetComponent<PlayerController>()->isDie);
        }
    }
    ASSERT_EQ(volleys.size(), 2u);
    EXPECT_NEAR(volleys[0], 60, 1) << "a second after the robot is placed";
    EXPECT_NEAR(volleys[1], 120, 2);
    EXPECT_TRUE(far->GetComponent<PlayerController>()->isDie) << "the second volley's";
    // Both bullets may arrive before an enemy is marked dead; each pays then.
    const std::int64_t value = 2;
    EXPECT_GE(board().CoinGetInLevel, 2 * value);
    EXPECT_LE(board().CoinGetInLevel, 4 * value);
    EXPECT_EQ(board().CoinGetInLevel % value, 0);
    EXPECT_EQ(CoinText::Read(engine().prefs()), board().coinGame);
    EXPECT_EQ(Text("Coin_Txt"), CreateGridPlayer::FormatNumber(board().coinGame));
}

TEST_F(SkillUnits, TheRobotHalvesAStrongEnemyTwiceAndShootsThroughTheFreeze) {
    Begin(0);
    PlayerController& strong = Enemy(0);
    strong.indexLevel = 5;
    strong.MaxHP = strong.currentHp = 80;
    ASSERT_TRUE(Click("BtnSkillDongBang"));
    ASSERT_TRUE(Click("RobotSkill_Btn"));
    const Vec3 at = strong.transform().position();
    Seconds(2);
    EXPECT_TRUE(board().IsDongBangAllEnemy);
    EXPECT_EQ(strong.transform().position(), at) << "frozen";
    EXPECT_FLOAT_EQ(strong.currentHp, 20.0f) << "halved by each bullet of the volley";
    const auto value = static_cast<std::int64_t>(strong.listCoinGift_PlayerByLevel[5]);
    EXPECT_EQ(board().CoinGetInLevel, 2 * value);
    EXPECT_EQ(strong.GiftCoin_Txt->text, std::to_string(value) + "$");
    EXPECT_TRUE(strong.GiftCoin_Txt->gameObject().activeSelf());
}

TEST_F(SkillUnits, ARobotBulletKillsACoinBoxAndPaysNothing) {
    Begin(3); // LEVEL 4: coin boxes of levels 2, 1 and 1
    ASSERT_EQ(board().listAllEnemy.size(), 3u);
    const std::int64_t coins = board().coinGame;
    ASSERT_TRUE(Click("RobotSkill_Btn"));
    Seconds(2);
    EXPECT_LT(board().listAllEnemy.size(), 3u) << "the volley broke a box";
    EXPECT_EQ(board().CoinGetInLevel, 0);
    EXPECT_EQ(board().coinGame, coins);
}

TEST_F(SkillUnits, TheRobotLeavesAfterFiveSecondsOrOnceTheLastHeroHasFallen) {
    for (const bool heroesFall : {false, true}) {
        SCOPED_TRACE(heroesFall ? "heroes fall" : "time is up");
        Begin(0); // the robot wins this one in two seconds and then stands idle
        ASSERT_TRUE(Click("RobotSkill_Btn"));
        Seconds(1);
        ASSERT_NE(Live("Robot(Clone)"), nullptr);
        EXPECT_FALSE(Interactable("RobotSkill_Btn"));
        const int explosions = Count("EffectExplosion(Clone)");
        if (heroesFall) {
            KillHeroes();
            Frames(2); // the hero falls on its frame, the robot sees the empty squad by the next
        } else {
            Frames(4 * 60 - 1);
            ASSERT_NE(Live("Robot(Clone)"), nullptr);
            Frames(2);
        }
        EXPECT_EQ(Live("Robot(Clone)"), nullptr);
        EXPECT_TRUE(Interactable("RobotSkill_Btn"));
        EXPECT_GT(Count("EffectExplosion(Clone)"), explosions) << "it goes up in an explosion";
    }
}

TEST_F(SkillUnits, TheBulletReachesTheBodyOfEveryTargetFromAboveItsPosition) {
    Begin(0, false);
    // The bullet hovers at the aim point, up to one frame's step (0.1) off it.
    const float reach = SkillTemplates::kBulletReach - 0.1f;
    auto check = [&](const vt::Template& t, int level, bool box) {
        GameObject& o = vt::Instantiate(t, Vec3{20.0f, 0.77f, 20.0f}, vt::kIdentityRotation);
        auto& pc = *o.GetComponent<PlayerController>();
        pc.indexLevel = level;
        pc.LoadPlayer();
        vt::ColliderShape aim;
        aim.kind = vt::ColliderShape::Kind::Sphere;
        aim.center = o.transform().position() + Vec3{0.0f, BulletRobot::kAimHeight, 0.0f};
        aim.radius = reach;
        const vt::ColliderShape body = o.GetComponent<vt::BoxCollider>()->WorldShape();
        EXPECT_TRUE(vt::PhysicsWorld::Overlap(aim, body)) << t.name() << " level " << level << (box ? " box" : "");
        vt::Destroy(o);
    };
    for (int level = 0; level < 10; ++level) {
        for (const auto* list : {&board().listPlayerNear, &board().listPlayerFar, &board().listPlayerPhep})
            check((*list)[static_cast<std::size_t>(level)], level, false);
        check(board().ObjectBoxCoinFarm, level, true);
        for (const auto& boss : board().listBoss)
            check(boss, level, false);
    }
    Frames(1);
}

TEST_F(SkillUnits, TheAirplaneBombsEveryPointThreeSecondsFromItsFirstWaypointAtHeightThree) {
    Begin(0, false); // it flies whether the fight has begun or not; nobody falls meanwhile
    board().RewardSkillMayBay_VideoAds();
    Frames(1);
    GameObject* plane = Live("MayBay(Clone)");
    ASSERT_NE(plane, nullptr);
    const auto& markers = GameData::Active().enemyMarkers;
    std::set<std::pair<float, float>> waypoints;
    for (const Vec3& m : markers)
        waypoints.insert({m.x, m.z});

    auto* control = plane->GetComponent<MayBayControl>();
    std::vector<int> drops;
    int firstReached = -1;
    std::set<std::pair<float, float>> visited;
    for (int f = 1; f <= 5 * 60; ++f) {
        const Vec3 goal = control->currentWaypoint();
        EXPECT_EQ(goal.y, 3.0f);
        EXPECT_TRUE(waypoints.count({goal.x, goal.z})) << goal.x << "," << goal.z;
        const bool wasBombing = control->bombing();
        const int before = Count("BulletMayBay");
        Frames(1);
        if (!Live("MayBay(Clone)")) break;
        if (!wasBombing && control->bombing()) {
            firstReached = f;
            visited.insert({goal.x, goal.z});
            EXPECT_LE(vt::Distance(plane->transform().position(), goal), 0.2f);
        }
        if (Count("BulletMayBay") > before) drops.push_back(f);
    }
    ASSERT_GT(firstReached, 0);
    ASSERT_GE(drops.size(), 5u);
    EXPECT_EQ(drops[0], firstReached) << "the first bomb falls as the first waypoint is reached";
    for (std::size_t i = 1; i < drops.size(); ++i)
        EXPECT_NEAR(drops[i] - drops[i - 1], 18, 1) << i;
    // Time is up: no more bombs, the button comes back and the airplane is gone a second later.
    Seconds(0.1);
    EXPECT_TRUE(Interactable("MayBaySkill_Btn"));
    const int bombs = static_cast<int>(drops.size());
    Seconds(1);
    EXPECT_EQ(Live("MayBay(Clone)"), nullptr);
    EXPECT_EQ(static_cast<int>(drops.size()), bombs);
}

TEST_F(SkillUnits, TheAirplanesStepsArePerFrameSoItsSpeedFollowsTheFrameRate) {
    for (const double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        Begin(14, false);
        board().RewardSkillMayBay_VideoAds();
        engine().Frame(1.0 / fps); // it starts and takes its first step
        GameObject* plane = Live("MayBay(Clone)");
        ASSERT_NE(plane, nullptr);
        const Vec3 from = plane->transform().position();
        for (int i = 0; i < 10; ++i)
            engine().Frame(1.0 / fps);
        const float speed = vt::Distance(plane->transform().position(), from) / static_cast<float>(10.0 / fps);
        EXPECT_NEAR(speed, 0.1 * fps, 1e-3); // 3 units a second at 30 frames, 6 at 60
    }
}

TEST_F(SkillUnits, EachBombLeavesAThirdOfTheHealthItHitsAndPaysOnlyForEnemies) {
    struct Case {
        int level;
        bool pays;
    } cases[] = {{0, true}, {3, false}}; // LEVEL 1 enemies; LEVEL 4 coin boxes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Begin(c.level, false); // nothing dies before the fight: the health is all the bombs'
        PlayerController& unit = Enemy(0);
        unit.currentHp = 90;
        const float value = unit.listCoinGift_PlayerByLevel[static_cast<std::size_t>(unit.indexLevel)];
        for (const float left : {30.0f, 10.0f, 10.0f / 3.0f}) {
            Bomb(unit);
            EXPECT_NEAR(unit.currentHp, left, 1e-4f);
        }
        EXPECT_EQ(board().CoinGetInLevel, c.pays ? 3 * static_cast<std::int64_t>(value) : 0);
    }
}

TEST_F(SkillUnits, ABombOnTheGroundBurstsEveryStepItTouchesAndItsExplosionsClearAway) {
    Begin(0, false);
    const int before = Count("EffectExplosion(Clone)");
    // An empty stretch of the enemy side.
    GameObject& bomb = vt::Instantiate(SkillTemplates::BulletMayBay(), Vec3{3.5f, 2.0f, 1.0f}, vt::kIdentityRotation);
    const vt::Ref<GameObject> ref = bomb.ref();
    Seconds(1);
    ASSERT_TRUE(ref.get()) << "the ground does not stop it";
    EXPECT_LT(ref->transform().position().y, 0.7f) << "it fell through";
    EXPECT_GE(Count("EffectExplosion(Clone)") - before, 2) << "one per physics step of the contact";
    Seconds(2.1);
    EXPECT_FALSE(ref.get()) << "gone 1.4 s after its release";
    EXPECT_EQ(Count("EffectExplosion(Clone)"), before);
}

TEST_F(SkillUnits, BombsGoWhenTheBattleEndsAndTheAirplaneLeavesOnceNoHeroIsLeft) {
    Begin(0);
    ASSERT_TRUE(Click("MayBaySkill_Btn"));
    const vt::Ref<GameObject> high =
        vt::Instantiate(SkillTemplates::BulletMayBay(), Vec3{3.5f, 30.0f, 1.0f}, vt::kIdentityRotation).ref();
    Frames(1);
    KillHeroes();
    while (!board().isLoseGame)
        Frames(1);
    EXPECT_TRUE(Interactable("MayBaySkill_Btn")) << "the airplane leaves at once";
    Frames(1);
    EXPECT_FALSE(high.get()) << "removed on its frame after the result";
    GameObject* plane = Live("MayBay(Clone)");
    ASSERT_NE(plane, nullptr);
    const Vec3 exit = GameData::Active().posEndPlane;
    const float gap = vt::Distance(plane->transform().position(), Vec3{exit.x, 2.0f, exit.z});
    Frames(1);
    EXPECT_NEAR(gap - vt::Distance(plane->transform().position(), Vec3{exit.x, 2.0f, exit.z}), 0.3f, 1e-3f);
    Seconds(1);
    EXPECT_EQ(Live("MayBay(Clone)"), nullptr);
}

} // namespace
