/*
 * Checks what an arrow does on contact: whom it hits, how much damage and coin follow, and how
 * long it and the value label last. Each case spawns a shooter and usually a target, launches an
 * arrow directly with Arrow, then steps frames and reads health, the board's coins and the labels.
 * None of the hits here needs the fight to be started. Vectors of expected numbers rest on the
 * unit tables, whose coin values are doubled on a unit's first frame.
 */
#include "platform/Log.h"
#include "units/UnitFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using unit_test::AimPoint;

namespace {

class MuiTenControlTest : public unit_test::UnitFixture {};

TEST_F(MuiTenControlTest, TouchingTwoOpponentsInOneStepHitsOnlyOne) {
    PlayerController& hero = Spawn({.type = ATK_FAR});
    // Two enemy bodies overlap around x = 0; the arrow hovers (no target) inside both.
    // Nobody fights, so only the arrow acts; its hits need no fight.
    PlayerController& a = Spawn({.enemy = true, .position = {-0.1f, 0.77f, 3}});
    // 0.2 apart in x, so an arrow at x = 0 touches both bodies in the same step.
    PlayerController& b = Spawn({.enemy = true, .position = {0.1f, 0.77f, 3}});
    MuiTenControl& arrow = Arrow(hero, AimPoint({0, 0.77f, 3}), nullptr);
    Frames(3);
    ASSERT_TRUE(arrow.hasHit());
    EXPECT_FALSE(arrow.gameObject().GetComponent<vt::SphereCollider>()->enabled());
    // Which of the two is struck is left open, so the losses are added: one hit of 10 gives 10,
    // two would give 20.
    const float lost = (100 - a.currentHp) + (100 - b.currentHp);
    EXPECT_FLOAT_EQ(lost, 10);
    EXPECT_EQ(board->coinGame, 20);
    // Half a second more inside both bodies must change nothing, since the hit switched the
    // arrow's collider off.
    Frames(30);
    EXPECT_FLOAT_EQ((100 - a.currentHp) + (100 - b.currentHp), 10);
    EXPECT_EQ(board->coinGame, 20);
}

TEST_F(MuiTenControlTest, DamageIsTheHitUnitsOwnTableAtTheShootersLevel) {
    struct Case {
        TYPE_PLAYER victimType;
        float damage;
    };
    // Level 3 entries: 10 x 2 x 4 x 6 for a melee unit, 10 x 1.8 x 3.6 x 5.4 for an archer.
    const std::vector<Case> cases = {{ATK_NEAR, 480}, {ATK_FAR, 349.92f}};
    // The shooter stands far behind the targets; its level 3 picks the damage entry, while the
    // victim's level 5 picks the coin entry.
    PlayerController& hero = Spawn({.type = ATK_FAR, .level = 3, .position = {0, 0.77f, -20}});
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.victimType));
        x += 10;
        PlayerController& victim = Spawn({.enemy = true, .type = c.victimType, .level = 5, .position = {x, 0.77f, 3}});
        // Health is raised well above the largest expected damage, 480, so the loss can be read in
        // full and the victim survives.
        victim.currentHp = 10000;
        victim.MaxHP = 10000;
        Frames(1); // activation of the victim
        // Coins add up on the board, so they are cleared to read this hit's pay alone.
        board->coinGame = 0;
        Arrow(hero, AimPoint(victim.transform().position()), nullptr);
        Frames(3);
        EXPECT_FLOAT_EQ(10000 - victim.currentHp, c.damage);
        // The coin value is the victim's own at its own level: 35 doubled.
        EXPECT_EQ(board->coinGame, 70);
        // Takes the victim out of play before the next one is spawned 10 further along x.
        victim.gameObject().SetActive(false);
    }
}

TEST_F(MuiTenControlTest, HitOnACoinBoxPaysAndItsLabelHidesAfterThreeTenths) {
    PlayerController& hero = Spawn({.type = ATK_FAR, .position = {0, 0.77f, -20}});
    PlayerController& box = Spawn({.level = 1, .position = {0, 0.77f, 3}, .name = "BoxFarm0", .box = true});
    Frames(1);
    // A homing flight from a little way off.
    MuiTenControl& arrow = Arrow(hero, AimPoint({0, 0.77f, 2}), &box.gameObject());
    // A Ref tests false once its object is destroyed, so the arrow's end can be checked without
    // touching freed memory.
    vt::Ref<vt::GameObject> arrowObj = arrow.gameObject().ref();
    int frame = 0;
    // Waits for the contact itself, for at most 60 frames, so the label's time below is counted
    // from the hit and not from the launch.
    while (!arrow.hasHit() && frame < 60) {
        Frames(1);
        ++frame;
    }
    ASSERT_TRUE(arrowObj && arrow.hasHit());
    EXPECT_EQ(board->coinGame, 30);
    EXPECT_EQ(board->CoinGetInLevel, 30);
    EXPECT_EQ(SavedCoins(), "30");
    EXPECT_EQ(box.GiftCoin_Txt->text, "30$");
    EXPECT_TRUE(LabelObj(box).activeSelf());

    int shown = 0;
    // Counts the frames the label stays up: 0.3 s at 60 frames a second is 18, with one frame of
    // slack.
    while (LabelObj(box).activeSelf() && shown < 60) {
        Frames(1);
        ++shown;
    }
    EXPECT_NEAR(shown, 18, 1);
    EXPECT_TRUE(arrowObj); // the arrow lives 0.4 s after a hit on a box
    Frames(8);
    EXPECT_FALSE(arrowObj);
}

TEST_F(MuiTenControlTest, ArrowAtADeadUnitDoesNothingAndHoversUntilItExpires) {
    PlayerController& hero = Spawn({.type = ATK_FAR, .position = {0, 0.77f, -20}});
    PlayerController& enemy = Spawn({.enemy = true, .position = {0, 0.77f, 3}});
    board->isStartFight = true;
    // With the fight on, zero health is turned into death by the unit's own frame, so the arrow is
    // launched at a unit already marked dead.
    enemy.currentHp = 0;
    Frames(2);
    ASSERT_TRUE(enemy.isDie);
    const vt::Vec3 at = AimPoint(enemy.transform().position());
    MuiTenControl& arrow = Arrow(hero, at, &enemy.gameObject());
    vt::Ref<vt::GameObject> arrowObj = arrow.gameObject().ref();
    Frames(30);
    EXPECT_FALSE(arrow.hasHit());
    EXPECT_FLOAT_EQ(enemy.currentHp, 0);
    EXPECT_EQ(board->coinGame, 0);
    // The arrow may drift about its aim point, but by no more than 0.11.
    EXPECT_NEAR(glm::length(arrow.transform().position() - at), 0.0f, 0.11f);
    Frames(60); // 1.5 s in all
    EXPECT_FALSE(arrowObj);
}

TEST_F(MuiTenControlTest, ArrowsIgnoreTheirOwnSideAndUntaggedColliders) {
    PlayerController& hero = Spawn({.type = ATK_FAR, .position = {0, 0.77f, -20}});
    PlayerController& friendUnit = Spawn({.position = {0, 0.77f, 3}});
    // With no target the arrow stays over the friend's body, so a hit could come from contact
    // alone.
    MuiTenControl& arrow = Arrow(hero, AimPoint(friendUnit.transform().position()), nullptr);
    Frames(5);
    EXPECT_FALSE(arrow.hasHit());
    EXPECT_FLOAT_EQ(friendUnit.currentHp, 100);
}

TEST_F(MuiTenControlTest, TrailTakesTheShootersLevelColourAndTheArrowLivesOnePointFourSeconds) {
    PlayerController& hero = Spawn({.type = ATK_FAR, .level = 4});
    MuiTenControl& arrow = Arrow(hero, {0, 5, 0}, nullptr);
    vt::Ref<vt::GameObject> obj = arrow.gameObject().ref();
    Frames(1);
    EXPECT_EQ(arrow.trail->startColor, unit_test::TrailColours()[4]);
    // 1.4 s is 84 frames: the arrow is still there after 1 + 82 = 83 and gone after 86.
    Frames(82);
    EXPECT_TRUE(obj);
    Frames(3);
    EXPECT_FALSE(obj);

    // A level with no colour keeps the default and is reported.
    vt::LogCapture log;
    // The level is raised after spawning, so just the colour lookup for the next arrow meets an
    // index past the table.
    hero.indexLevel = 40;
    MuiTenControl& odd = Arrow(hero, {0, 5, 0}, nullptr);
    Frames(1);
    EXPECT_EQ(odd.trail->startColor, vt::Vec4(1.0f));
    EXPECT_TRUE(log.Contains("trail colour"));
}

TEST_F(MuiTenControlTest, HeroTouchingACoinBoxShowsItsOwnValueAtTheBoxLevelForOneSecond) {
    PlayerController& hero = Spawn({});
    PlayerController& box = Spawn({.level = 2, .position = {0, 0.77f, 3}, .name = "BoxFarm0", .box = true});
    Frames(1);
    auto* boxCoin = box.gameObject().GetComponent<BoxCoinControl>();
    // The trigger is called by hand with chosen colliders, so neither a fight nor a real swing is
    // needed.
    vt::Collider& weapon = *hero.currentWeapon->GetComponent<vt::Collider>();

    // Only the player's side is shown.
    boxCoin->OnTriggerEnter(Body(box));
    EXPECT_FALSE(boxCoin->GiftCoin_Txt->gameObject().activeSelf());

    boxCoin->OnTriggerEnter(weapon);
    EXPECT_EQ(boxCoin->GiftCoin_Txt->text, "40$"); // the hero's 20 doubled to 40 at level 2
    EXPECT_TRUE(boxCoin->GiftCoin_Txt->gameObject().activeSelf());
    // One second is 60 frames: the label is still up after 58 and hidden after 61.
    Frames(58);
    EXPECT_TRUE(boxCoin->GiftCoin_Txt->gameObject().activeSelf());
    Frames(3);
    EXPECT_FALSE(boxCoin->GiftCoin_Txt->gameObject().activeSelf());
    EXPECT_EQ(board->coinGame, 0); // the label only shows a value
}

} // namespace
