#include "platform/Image.h"
#include "platform/Log.h"
#include "units/UnitFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using unit_test::UnitSpec;

namespace {

class PlayerControllerTest : public unit_test::UnitFixture {};

// Counts matches by searching again one character after the last one found, so overlapping matches
// count too: "aa" occurs twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(PlayerControllerTest, ActivationDerivesDamageAndDoublesCoinsOnceWithoutTouchingTheTemplate) {
    struct Case {
        TYPE_PLAYER type;
        std::vector<float> near;
        std::vector<float> far;
    };
    // Near damage grows by 2.75 per level: 10, 27.5, 75.625. Far damage multiplies by 2, 4, 6 and
    // 8 in turn: 10, 20, 80, 480, 3840. An archer's far factors are 1.8, 3.6 and 5.4, giving 18,
    // 64.8 and 349.92.
    const std::vector<Case> cases = {
        {ATK_NEAR, {10, 27.5f, 75.625f, 207.96875f}, {10, 20, 80, 480, 3840}},
        {ATK_PHEP, {10, 27.5f, 75.625f, 207.96875f}, {10, 20, 80, 480, 3840}},
        // Archers grow by 90% of the factor, in single precision.
        {ATK_FAR, {10, 27.5f, 75.625f, 207.96875f}, {10, 18, 64.8f, 349.92f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PlayerController& u = Spawn({.type = c.type});
        // The second frame shows that activation is not repeated: a second doubling would turn the
        // first coin entry from 20 into 40.
        Frames(2); // activation runs on the first frame, before the fight, and only once
        for (std::size_t i = 0; i < c.near.size(); ++i)
            EXPECT_FLOAT_EQ(u.listDamageNear_PlayerByLevel[i], c.near[i]) << i;
        for (std::size_t i = 0; i < c.far.size(); ++i)
            EXPECT_FLOAT_EQ(u.listDamageFar_PlayerByLevel[i], c.far[i]) << i;
        EXPECT_FLOAT_EQ(u.listCoinGift_PlayerByLevel[0], 20);
        // The template's 55 at level 9, doubled.
        EXPECT_FLOAT_EQ(u.listCoinGift_PlayerByLevel[9], 110);
        // Health is read by LoadPlayer from the template's tables as they are.
        EXPECT_FLOAT_EQ(u.MaxHP, c.type == ATK_NEAR ? 100 : 80);
    }
    // A fresh copy still carries the template's own values.
    PlayerController& fresh = Spawn({});
    // Read before any frame has run, so these are still the template's numbers; a table shared
    // with the units above would show 20 and 27.5 here.
    EXPECT_FLOAT_EQ(fresh.listCoinGift_PlayerByLevel[0], 10);
    EXPECT_FLOAT_EQ(fresh.listDamageNear_PlayerByLevel[1], 999);
}

TEST_F(PlayerControllerTest, LoadPlayerSetsBarsHealthWeaponTagAndScaleBySide) {
    // No frame runs in this case: bars, health and weapon tag must already be right once the unit
    // is spawned.
    PlayerController& hero = Spawn({.level = 2});
    PlayerController& enemy = Spawn({.enemy = true, .type = ATK_FAR, .level = 1, .position = {0, 0.77f, 3}});
    PlayerController& boss =
        Spawn({.enemy = true, .level = 3, .position = {2, 0.77f, 3}, .name = "Boss", .boss = true});
    EXPECT_TRUE(hero.HP_Player->activeSelf());
    EXPECT_FALSE(hero.HP_Enemy->activeSelf());
    EXPECT_FALSE(enemy.HP_Player->activeSelf());
    EXPECT_TRUE(enemy.HP_Enemy->activeSelf());
    // Melee health is 100 per step, counted from level 0, so level 2 has 300 and the level 3 boss
    // 400; an archer has 80 per step, so level 1 has 160.
    EXPECT_FLOAT_EQ(hero.currentHp, 300);
    EXPECT_FLOAT_EQ(enemy.currentHp, 160);
    EXPECT_EQ(hero.currentWeapon->tag(), "Player");
    EXPECT_EQ(boss.currentWeapon->tag(), "Untagged"); // a boss strikes with its own volumes
    EXPECT_FLOAT_EQ(boss.MaxHP, 400);
}

TEST_F(PlayerControllerTest, NothingMovesTurnsOrTakesDamageBeforeFight) {
    PlayerController& hero = Spawn({});
    PlayerController& archer = Spawn({.type = ATK_FAR, .position = {1, 0.77f, 0}});
    PlayerController& enemy = Spawn({.enemy = true, .position = {0, 0.77f, 3}});
    enemy.currentHp = 50; // a bar update would show 0.5
    const vt::Vec3 heroPos = hero.transform().position();
    const vt::Quat archerRot = archer.transform().rotation();
    const vt::Vec3 enemyPos = enemy.transform().position();

    // Two seconds is longer than an archer's 1.5 s between signals, so a shot before the fight
    // would show up.
    Frames(120);
    // A contact delivered by hand must be ignored as well, not just the unit's own movement and
    // attacks.
    hero.OnTriggerEnter(Body(enemy));

    EXPECT_EQ(hero.transform().position(), heroPos);
    EXPECT_EQ(enemy.transform().position(), enemyPos);
    EXPECT_EQ(archer.transform().rotation(), archerRot);
    EXPECT_FLOAT_EQ(Fill(enemy.HP_Enemy), 1.0f);
    EXPECT_FLOAT_EQ(enemy.currentHp, 50);
    EXPECT_FALSE(hero.nearPlayer);
    EXPECT_FALSE(Anim(archer).GetBool("isArcher"));
    EXPECT_EQ(engine.FindComponent<MuiTenControl>(), nullptr);
}

TEST_F(PlayerControllerTest, ClosestTargetKeepsListOrderOnTiesAndSkipsNoneAndDead) {
    PlayerController& hero = Spawn({});
    vt::GameObject& a = Spawn({.enemy = true, .position = {1, 0.77f, 2}}).gameObject();
    vt::GameObject& b = Spawn({.enemy = true, .position = {-1, 0.77f, 2}}).gameObject();
    vt::GameObject& far = Spawn({.enemy = true, .position = {0, 0.77f, 5}}).gameObject();
    PlayerController& dead = Spawn({.enemy = true, .position = {0, 0.77f, 1}});
    dead.isDie = true;
    struct Case {
        UnitList list;
        vt::GameObject* expected;
    };
    const std::vector<Case> cases = {
        {{a.ref(), b.ref()}, &a},
        {{b.ref(), a.ref()}, &b},
        {{PlayerController::ObjRef{}, b.ref(), a.ref()}, &b},
        {{dead.gameObject().ref(), far.ref()}, &far},
        {{dead.gameObject().ref()}, nullptr},
        {{}, nullptr},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(hero.GetClosestEnemy(cases[i].list).get(), cases[i].expected) << "case " << i;
    }

    // The frame's own search reads the board's list in its order.
    board->listAllEnemy = {b.ref(), a.ref(), far.ref()};
    board->isStartFight = true;
    Frames(1);
    EXPECT_EQ(hero.nearPlayer.get(), &b);
}

// Each search sees where the units are now: moved themselves, carried by a parent, put
// under another parent, the searcher moved, or a nearer one dead.
TEST_F(PlayerControllerTest, ClosestTargetFollowsEveryMoveAndDeath) {
    PlayerController& hero = Spawn({});
    PlayerController& a = Spawn({.enemy = true, .position = {0, 0.77f, 2}});
    PlayerController& b = Spawn({.enemy = true, .position = {0, 0.77f, 4}});
    vt::GameObject& carrier = engine.CreateObject("Carrier");
    const UnitList list{a.gameObject().ref(), b.gameObject().ref()};
    const std::vector<std::pair<std::function<void()>, PlayerController*>> steps = {
        {[] {}, &a},
        {[&] {
             b.transform().SetPosition({0, 0.77f, 1});
         },
         &b},
        {[&] { a.transform().SetParent(&carrier.transform()); }, &b},
        {[&] {
             carrier.transform().SetPosition({0, 0, -1.5f});
         },
         &a},
        {[&] { carrier.transform().SetLocalScale(3.0f); }, &b}, // a carried three times as far
        {[&] {
             hero.transform().SetPosition({0, 0.77f, 6});
         },
         &a},
        {[&] { a.isDie = true; }, &b},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].first();
        EXPECT_EQ(hero.GetClosestEnemy(list).get(), &steps[i].second->gameObject()) << "step " << i;
        for (PlayerController* u : {&hero, &a, &b})
            EXPECT_EQ(u->WorldPosition(), u->transform().position()) << "step " << i;
    }

    // The list changing under the search: written over with another entry first, grown,
    // an entry's object freed, an entry dropped.
    PlayerController& c = Spawn({.enemy = true, .position = {0, 0.77f, 5}});
    const PlayerController::ObjRef cRef = c.gameObject().ref();
    UnitList changed = list;
    EXPECT_EQ(hero.GetClosestEnemy(changed).get(), &b.gameObject());
    changed = {cRef, b.gameObject().ref()};
    EXPECT_EQ(hero.GetClosestEnemy(changed).get(), &c.gameObject());
    changed.push_back(a.gameObject().ref());
    EXPECT_EQ(hero.GetClosestEnemy(changed).get(), &c.gameObject());
    vt::Destroy(c.gameObject());
    Frames(1);
    EXPECT_EQ(hero.GetClosestEnemy(changed).get(), &b.gameObject());
    changed.Erase(&b.gameObject());
    EXPECT_EQ(hero.GetClosestEnemy(changed).get(), nullptr); // a is dead, c gone
}

// What one search learns of a list serves every searcher of it and every list with the
// same entries: it must still see the parent they share move, a searcher elsewhere, an
// object that is no unit, and many lists searched in turn.
TEST_F(PlayerControllerTest, ClosestTargetOfSharedListsAndASharedParent) {
    PlayerController& hero = Spawn({});
    PlayerController& other = Spawn({.position = {0, 0.77f, 10}});
    PlayerController& a = Spawn({.enemy = true, .position = {0, 0.77f, 2}});
    PlayerController& b = Spawn({.enemy = true, .position = {0, 0.77f, 8}});
    vt::GameObject& carrier = engine.CreateObject("Carrier");
    a.transform().SetParent(&carrier.transform());
    b.transform().SetParent(&carrier.transform());
    const UnitList list{a.gameObject().ref(), b.gameObject().ref()};
    EXPECT_EQ(hero.GetClosestEnemy(list).get(), &a.gameObject());
    EXPECT_EQ(other.GetClosestEnemy(list).get(), &b.gameObject());
    carrier.transform().SetPosition({0, 0, -7}); // a at -5, b at 1
    EXPECT_EQ(hero.GetClosestEnemy(list).get(), &b.gameObject());
    EXPECT_EQ(other.GetClosestEnemy(list).get(), &b.gameObject());
    carrier.transform().SetLocalRotation(vt::EulerDegrees(0, 180, 0)); // a at -9, b at -15
    EXPECT_EQ(hero.GetClosestEnemy(list).get(), &a.gameObject());
    EXPECT_EQ(other.GetClosestEnemy(list).get(), &a.gameObject());

    // A plain object is measured where it stands, alive as long as it exists.
    vt::GameObject& post = engine.CreateObject("Post");
    post.transform().SetPosition({0, 0.77f, 20});
    const UnitList mixed{b.gameObject().ref(), post.ref()};
    EXPECT_EQ(other.GetClosestEnemy(mixed).get(), &post);
    EXPECT_EQ(hero.GetClosestEnemy(mixed).get(), &b.gameObject());

    // More lists than are ever kept at once, each searched in turn, twice round: list i
    // holds units i and i+1 (of six, round), the lower one the nearer.
    std::vector<PlayerController*> units;
    for (int i = 0; i < 6; ++i)
        units.push_back(&Spawn({.enemy = true, .position = {static_cast<float>(i), 0.77f, 1}}));
    std::vector<UnitList> lists;
    for (std::size_t i = 0; i < units.size(); ++i)
        lists.push_back({units[i]->gameObject().ref(), units[(i + 1) % units.size()]->gameObject().ref()});
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const PlayerController* expected = units[i + 1 < units.size() ? i : 0];
            EXPECT_EQ(hero.GetClosestEnemy(lists[i]).get(), &expected->gameObject()) << round << " " << i;
        }
    }
}

TEST_F(PlayerControllerTest, ArcherSignalsFirstFrameThenEveryOneAndAHalfSecondsAndItsArrowsLand) {
    PlayerController& archer = Spawn({.type = ATK_FAR});
    PlayerController& enemy = Spawn({.enemy = true, .type = ATK_FAR, .position = {0, 0.77f, 3}});
    board->isStartFight = true;

    std::vector<int> pulses;
    // Four seconds hold three signals, near frames 1, 91 and 181; the next would come near 271.
    for (int frame = 1; frame <= 240; ++frame) {
        Frames(1);
        // The flag is up for a single frame per signal: if it stayed up longer, the list would
        // hold more than three frames.
        if (Anim(archer).GetBool("isArcher")) pulses.push_back(frame);
        if (frame == 150) {
            // Two arrows each way have landed by now. Hero arrows pay the enemy's own coin
            // value at its level; the enemy's arrows pay nothing.
            EXPECT_FLOAT_EQ(enemy.currentHp, 80 - 2 * 10);
            // An archer has 80 health at level 0 and each arrow takes 10, so two arrows leave 60.
            // The hero's two hits pay 20 each, which makes 40.
            EXPECT_FLOAT_EQ(archer.currentHp, 80 - 2 * 10);
            EXPECT_EQ(board->coinGame, 40);
            EXPECT_EQ(board->CoinGetInLevel, 40);
            EXPECT_EQ(SavedCoins(), "40");
        }
    }
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0], 1);
    for (std::size_t i = 1; i < pulses.size(); ++i)
        EXPECT_NEAR(pulses[i] - pulses[i - 1], 90, 1);
    // One cue per signal, and only for the hero.
    EXPECT_EQ(sound->FarAttack_Audio->playCount(), 3);
    EXPECT_EQ(archer.nearPlayer.get(), &enemy.gameObject());
}

// A standing archer's facing and its bar are not written again while nothing moved; any
// move of the target, the archer, its carrier or the bar itself still turns them.
TEST_F(PlayerControllerTest, ArcherFacesItsTargetAndKeepsItsBarUprightThroughEveryMove) {
    PlayerController& archer = Spawn({.type = ATK_FAR});
    PlayerController& enemy = Spawn({.enemy = true, .type = ATK_FAR, .position = {0, 0.77f, 3}});
    vt::GameObject& carrier = engine.CreateObject("Carrier");
    vt::GameObject& bar = *archer.HP_Player.get();
    board->isStartFight = true;

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"still", [] {}},
        {"target moved",
         [&] {
             enemy.transform().SetPosition({2, 0.77f, 3});
         }},
        {"archer turned by hand",
         [&] {
             archer.transform().SetRotation(vt::EulerDegrees({0, 120, 0}));
         }},
        {"archer carried", [&] { archer.transform().SetParent(&carrier.transform()); }},
        {"carrier turned",
         [&] {
             carrier.transform().SetRotation(vt::EulerDegrees({0, -70, 0}));
         }},
        {"carrier moved",
         [&] {
             carrier.transform().SetPosition({-3, 0, -1});
         }},
        {"bar turned by hand",
         [&] {
             bar.transform().SetLocalRotation(vt::EulerDegrees({0, 45, 0}));
         }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        Frames(2);
        const vt::Quat aim = vt::LookRotation(enemy.transform().position() - archer.transform().position());
        EXPECT_GT(std::abs(glm::dot(archer.transform().rotation(), aim)), 1.0f - 1e-5f);
        engine.PrepareDraw(); // the bar turns for the picture
        EXPECT_GT(std::abs(glm::dot(bar.transform().rotation(), vt::kIdentityRotation)), 1.0f - 1e-5f);
    }
}

// A hero already in reach strikes without turning: its bar must still follow every turn
// above it, of the hero or of whatever carries the hero.
TEST_F(PlayerControllerTest, BarOfAHeroInReachStaysUprightWhenItOrItsCarrierTurns) {
    PlayerController& hero = Spawn({});
    Spawn({.enemy = true, .position = {0, 0.77f, 0.8f}});
    vt::GameObject& carrier = engine.CreateObject("Carrier");
    hero.transform().SetParent(&carrier.transform());
    vt::GameObject& bar = *hero.HP_Player.get();
    board->isStartFight = true;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"still", [] {}},
        {"hero turned",
         [&] {
             hero.transform().SetLocalRotation(vt::EulerDegrees({0, 30, 0}));
         }},
        {"carrier turned",
         [&] {
             carrier.transform().SetLocalRotation(vt::EulerDegrees({0, -20, 0}));
         }},
        {"carrier moved",
         [&] {
             carrier.transform().SetPosition({0.1f, 0, 0});
         }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        Frames(1);
        EXPECT_TRUE(Anim(hero).GetBool("isAttack"));
        engine.PrepareDraw();
        EXPECT_GT(std::abs(glm::dot(bar.transform().rotation(), vt::kIdentityRotation)), 1.0f - 1e-6f);
    }
}

// The bar turns only for the picture, to the bits a write at the unit's update would have
// left: from the turns of that update, whatever turns the unit or its carrier after it,
// and not over a turn of the bar itself made after it.
TEST_F(PlayerControllerTest, BarTurnedForThePictureHasTheBitsOfTheUpdatesWrite) {
    PlayerController& hero = Spawn({});
    Spawn({.enemy = true, .position = {0, 0.77f, 0.8f}}); // in reach: the hero never turns itself
    vt::GameObject& carrier = engine.CreateObject("Carrier");
    vt::GameObject& bar = *hero.HP_Player.get();
    // What SetRotation at the update leaves, on a copy of the chain.
    vt::GameObject& copyCarrier = engine.CreateObject("CopyCarrier");
    vt::GameObject& copyUnit = engine.CreateObject("CopyUnit", &copyCarrier.transform());
    vt::GameObject& copyBar = engine.CreateObject("CopyBar", &copyUnit.transform());
    const vt::Vec3 spot = hero.transform().position();
    carrier.transform().SetPosition(spot);
    board->isStartFight = true;

    struct Case {
        const char* what;
        bool carried;
        vt::Quat carrier, unit; // w, x, y, z
    };
    const float z = -0.0f;
    const std::vector<Case> cases = {
        {"upright", false, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"turned half round", false, {1, 0, 0, 0}, {z, z, 1, z}},
        {"negative zeros", true, {-1, z, z, z}, {1, z, 0, z}},
        {"both turned", true, vt::EulerDegrees({10, -70, 5}), vt::EulerDegrees({0, 123.4f, 0})},
        {"long way round", true, {-0.6f, 0, -0.8f, 0}, {z, 0.6f, z, -0.8f}},
        {"tiny and large", true, {1e-20f, 3e-20f, 0, 1e-20f}, {2e18f, 0, -1e18f, z}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Standing in the same place whatever the turns.
        hero.transform().SetParent(c.carried ? &carrier.transform() : nullptr, false);
        hero.transform().SetLocalPosition(c.carried ? vt::Vec3{0.0f} : spot);
        carrier.transform().SetLocalRotation(c.carrier);
        hero.transform().SetLocalRotation(c.unit);
        copyCarrier.transform().SetLocalRotation(c.carried ? c.carrier : vt::kIdentityRotation);
        copyUnit.transform().SetLocalRotation(c.unit);
        copyBar.transform().SetRotation(vt::kIdentityRotation);
        for (const bool turnedAfter : {false, true}) {
            Frames(1);
            if (turnedAfter) {
                // Turned after the update, before the picture: the bar keeps the update's turn.
                hero.transform().SetLocalRotation(vt::EulerDegrees({0, 40, 0}));
                carrier.transform().SetLocalRotation(vt::EulerDegrees({0, -40, 0}));
            }
            engine.PrepareDraw();
            EXPECT_TRUE(vt::SameBits(bar.transform().localRotation(), copyBar.transform().localRotation()))
                << turnedAfter;
        }
    }

    // A turn of the bar made after the update stands in the picture.
    Frames(1);
    const vt::Quat byHand = vt::EulerDegrees({0, 45, 0});
    bar.transform().SetLocalRotation(byHand);
    engine.PrepareDraw();
    EXPECT_TRUE(vt::SameBits(bar.transform().localRotation(), vt::Normalized(byHand)));
}

TEST_F(PlayerControllerTest, HealthBarFillsWhicheverObjectIsItsFirstChild) {
    PlayerController& hero = Spawn({});
    Spawn({.enemy = true, .type = ATK_FAR, .position = {0, 0.77f, 8}});
    vt::GameObject& bar = *hero.HP_Player.get();
    board->isStartFight = true;
    // Looks the first child up afresh on each call, so after the swap below it reads the new fill.
    const auto fillOf = [&bar]() -> vt::Image* { return bar.child(0).GetComponent<vt::Image>(); };

    hero.currentHp = hero.MaxHP * 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(fillOf()->fillAmount, 0.5f);

    // The fill replaced (the old one kept alive elsewhere): first by an object without an
    // Image, which gains one later.
    vt::GameObject& old = bar.child(0);
    // Detaching the old fill makes the object created next the bar's first child, which the
    // assertion confirms.
    old.transform().SetParent(nullptr);
    vt::GameObject& fresh = engine.CreateObject("Fill", &bar.transform());
    ASSERT_EQ(&bar.child(0), &fresh);
    // A frame with no Image on the first child must pass without trouble, and must not settle the
    // matter for good, as an Image is added right after.
    Frames(1);
    fresh.AddComponent<vt::Image>("", vt::Vec4{1.0f});
    hero.currentHp = hero.MaxHP * 0.25f;
    Frames(1);
    EXPECT_FLOAT_EQ(fillOf()->fillAmount, 0.25f);
    // The detached fill keeps its last value, which shows that the bar no longer writes to it.
    EXPECT_FLOAT_EQ(old.GetComponent<vt::Image>()->fillAmount, 0.5f);
}

TEST_F(PlayerControllerTest, MagicUnitLeavesCastAfterOnePassWithoutItsOwnClearRule) {
    PlayerController& mage = Spawn({.type = ATK_PHEP});
    Spawn({.enemy = true, .type = ATK_FAR, .position = {0, 0.77f, 3}});
    board->isStartFight = true;
    Frames(1);
    EXPECT_EQ(Anim(mage).currentState(), "Cast");
    // 46 frames are about 0.77 s: the 0.6 s clip is over, and the next signal at 1.5 s is still to
    // come.
    Frames(45); // past the 0.6 s clip, before the next signal
    EXPECT_FALSE(Anim(mage).GetBool("isPhepATK"));
    EXPECT_EQ(Anim(mage).currentState(), "Idle");
    EXPECT_NE(engine.FindComponent<MuiTenControl>(), nullptr);
}

TEST_F(PlayerControllerTest, MeleeReachIsPointNineAndBossReachOnePointTwo) {
    struct Case {
        bool enemy;
        bool boss;
        bool walks;
    };
    // All stand 1.0 from their target: beyond the 0.9 reach of a hero or enemy, which walk, and
    // within the boss's 1.2, which attacks where it stands.
    const std::vector<Case> cases = {{false, false, true}, {true, false, true}, {true, true, false}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.enemy ? "enemy" : "hero") + (c.boss ? " boss" : ""));
        // Empties both lists so that a unit from the case before cannot be chosen as the target.
        board->listAllPlayer.clear();
        board->listAllEnemy.clear();
        x += 10; // each case stands apart from the others
        // The target is an archer: it does not move.
        const vt::Vec3 at{x, 0.77f, 0};
        const vt::Vec3 from{x, 0.77f, 1.0f};
        PlayerController& target = Spawn({.enemy = !c.enemy, .type = ATK_FAR, .position = at});
        PlayerController& u = Spawn({.enemy = c.enemy, .position = from, .name = c.boss ? "Boss" : "", .boss = c.boss});
        const int runnerBefore = sound->Runner_Audio->playCount();
        board->isStartFight = true;
        Frames(1);
        // Stops the fight after one frame, so the checks see exactly one step.
        board->isStartFight = false;
        EXPECT_EQ(Anim(u).GetBool("isRun"), c.walks);
        EXPECT_EQ(Anim(u).GetBool("isAttack"), !c.walks);
        // One step covers 0.35 of the gap per second: 1.0 x 0.35 / 60 is about 0.0058, so z goes
        // from 1 to about 0.9942.
        const vt::Vec3 expected = c.walks ? from + (at - from) * 0.35f * static_cast<float>(kFrame) : from;
        EXPECT_NEAR(u.transform().position().z, expected.z, 1e-5f);
        // The running cue belongs to a walking hero; a walking enemy is silent. The count is
        // compared with the one before, as the sound object is shared by all cases.
        EXPECT_EQ(sound->Runner_Audio->playCount() - runnerBefore, (!c.enemy && c.walks) ? 1 : 0);
        target.gameObject().SetActive(false);
        u.gameObject().SetActive(false);
    }
}

TEST_F(PlayerControllerTest, SwungWeaponsStrikeThroughContactsAndOnlyHeroBlowsPay) {
    PlayerController& hero = Spawn({.level = 1});
    // 0.85 apart is inside the melee reach of 0.9, so both swing from the first frame without
    // walking.
    PlayerController& enemy = Spawn({.enemy = true, .position = {0, 0.77f, 0.85f}});
    board->isStartFight = true;
    Frames(54); // one swing each (0.8 s clips, contact near 0.25 s)

    EXPECT_EQ(Anim(hero).currentState(), "Attack");
    // Hero level 1 strikes for 27.5 and is paid the enemy's doubled coin value at level 1.
    EXPECT_FLOAT_EQ(enemy.currentHp, 100 - 27.5f);
    EXPECT_EQ(board->coinGame, 30);
    EXPECT_EQ(board->CoinGetInLevel, 30);
    EXPECT_EQ(board->Coin_Txt->text, "30");
    EXPECT_EQ(SavedCoins(), "30");
    EXPECT_EQ(hero.GiftCoin_Txt->text, "30$");
    // Some 0.65 s after the contact the hero's label is already hidden, while the enemy's, which
    // lasts a second, is still up.
    EXPECT_FALSE(LabelObj(hero).activeSelf());
    // The enemy's blow hurts but pays nothing; its label shows the hero's value at its level.
    EXPECT_FLOAT_EQ(hero.currentHp, 200 - 10);
    // The enemy's level 0 picks the entry from the hero's table: 10 doubled, although the hero
    // itself is at level 1.
    EXPECT_EQ(enemy.GiftCoin_Txt->text, "20$");
    EXPECT_TRUE(LabelObj(enemy).activeSelf());
}

TEST_F(PlayerControllerTest, EnemyBlowShowsItsLabelForOneSecond) {
    PlayerController& hero = Spawn({});
    PlayerController& enemy = Spawn({.enemy = true, .position = {0, 0.77f, 3}});
    board->isStartFight = true;
    // One frame lets the enemy activate its tables and pick the hero as its target before the blow
    // is delivered.
    Frames(1);
    enemy.OnTriggerEnter(Body(hero));
    EXPECT_FLOAT_EQ(hero.currentHp, 90);
    EXPECT_EQ(board->coinGame, 0);
    EXPECT_EQ(SavedCoins(), "0");
    EXPECT_TRUE(LabelObj(enemy).activeSelf());
    // The label is still up after 58 frames and hidden after 61, on either side of the 60 that
    // make one second.
    Frames(58);
    EXPECT_TRUE(LabelObj(enemy).activeSelf());
    Frames(3);
    EXPECT_FALSE(LabelObj(enemy).activeSelf());
}

TEST_F(PlayerControllerTest, HeroBlowHurtsEnemiesAndBoxesButNotTheBoss) {
    struct Case {
        std::string name;
        bool box;
        bool boss;
        bool hurts;
    };
    const std::vector<Case> cases = {
        {"Enemy_3", false, false, true}, {"BoxFarm1", true, false, true}, {"Boss", false, true, false}};
    PlayerController& hero = Spawn({});
    board->isStartFight = true;
    // The board's coins run on from case to case, so the expected sum does too: 20, then 40, and
    // still 40 after the boss.
    std::int64_t paid = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& target =
            Spawn({.enemy = !c.box, .position = {0, 0.77f, 3}, .name = c.name, .boss = c.boss, .box = c.box});
        // The list is cut down to this target, so the hero cannot pick another one; a box is
        // hunted through the enemy list as well.
        board->listAllEnemy = {target.gameObject().ref()};
        Frames(1);
        ASSERT_EQ(hero.nearPlayer.get(), &target.gameObject());
        const float hp = target.currentHp;
        // A blow that touches something other than the target does nothing.
        hero.OnTriggerEnter(*target.currentWeapon->GetComponent<vt::Collider>());
        EXPECT_FLOAT_EQ(target.currentHp, hp);
        hero.OnTriggerEnter(Body(target));
        EXPECT_FLOAT_EQ(target.currentHp, c.hurts ? hp - 10 : hp);
        if (c.hurts) paid += 20;
        EXPECT_EQ(board->coinGame, paid);
        board->listAllEnemy.clear();
        target.gameObject().SetActive(false);
    }
}

TEST_F(PlayerControllerTest, FrozenEnemyStopsThawsAndDiesWithItsAnimatorBack) {
    // The effect's template carries its own offset, and the check below expects it to be kept as
    // the local position under the frozen enemy.
    engine.RegisterResource("Skills/EffectDongBang", vt::Template("EffectDongBang", [](vt::GameObject& root) {
                                root.transform().SetLocalPosition({0, 1.5f, 0});
                            }));
    Spawn({.position = {0, 0.77f, -3}});
    PlayerController& enemy = Spawn({.enemy = true, .position = {0, 0.77f, 3}});
    enemy.currentHp = 50;
    board->isStartFight = true;
    board->IsDongBangAllEnemy = true;
    const vt::Vec3 pos = enemy.transform().position();
    // Half a second frozen: the enemy neither walks nor animates, and its bar stays full although
    // its health was halved to 50.
    Frames(30);
    EXPECT_EQ(enemy.transform().position(), pos);
    EXPECT_FALSE(Anim(enemy).enabled());
    EXPECT_FLOAT_EQ(Fill(enemy.HP_Enemy), 1.0f); // no bar update while frozen
    ASSERT_TRUE(enemy.DongBangPlayer);
    EXPECT_EQ(enemy.DongBangPlayer->parent(), &enemy.gameObject());
    EXPECT_EQ(enemy.DongBangPlayer->transform().localPosition(), vt::Vec3(0, 1.5f, 0));

    board->IsDongBangAllEnemy = false;
    // A copy of the reference: the unit clears its own field on thawing, and this one shows that
    // the effect object was destroyed too.
    vt::Ref<vt::GameObject> effect = enemy.DongBangPlayer;
    Frames(1);
    EXPECT_TRUE(Anim(enemy).enabled());
    EXPECT_FALSE(enemy.DongBangPlayer);
    EXPECT_FALSE(effect);
    // The same frame that thaws the enemy also moves it and brings its bar to 50 / 100 = 0.5.
    EXPECT_NE(enemy.transform().position(), pos);
    EXPECT_FLOAT_EQ(Fill(enemy.HP_Enemy), 0.5f);

    board->IsDongBangAllEnemy = true;
    Frames(1);
    effect = enemy.DongBangPlayer;
    ASSERT_TRUE(effect);
    // Death comes while the freeze is still on. The animator has to be switched back on, or the
    // unit could not enter its "Die" state.
    enemy.currentHp = 0;
    Frames(1);
    EXPECT_TRUE(enemy.isDie);
    EXPECT_TRUE(Anim(enemy).enabled());
    EXPECT_FALSE(effect);
    EXPECT_EQ(Anim(enemy).currentState(), "Die");
    EXPECT_TRUE(board->listAllEnemy.empty());
}

TEST_F(PlayerControllerTest, FreezeWithoutItsEffectTemplateLogsOnceAndStillFreezes) {
    vt::LogCapture log;
    Spawn({.position = {0, 0.77f, -3}});
    PlayerController& enemy = Spawn({.enemy = true, .position = {0, 0.77f, 3}});
    board->isStartFight = true;
    // No effect template is registered in this case. The freeze must hold for ten frames without
    // it, and the missing resource must be logged once, not on each frame.
    board->IsDongBangAllEnemy = true;
    const vt::Vec3 pos = enemy.transform().position();
    Frames(10);
    EXPECT_EQ(enemy.transform().position(), pos);
    EXPECT_FALSE(Anim(enemy).enabled());
    EXPECT_FALSE(enemy.DongBangPlayer);
    EXPECT_EQ(Occurrences(log.Text(), "Skills/EffectDongBang"), 1u);
}

TEST_F(PlayerControllerTest, DeathRemovesFromTheListAndOnlyACoinBoxLeavesTheScene) {
    struct Case {
        const char* what;
        UnitSpec spec;
        bool staysInScene;
        int dieCues; // -1: not checked
    };
    const std::vector<Case> cases = {
        {"hero", {.position = {0, 0.77f, 0}}, true, 1},
        {"enemy", {.enemy = true, .position = {5, 0.77f, 3}}, true, 0},
        {"box", {.position = {-5, 0.77f, 3}, .name = "BoxFarm0", .box = true}, false, -1},
    };
    board->isStartFight = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The units are added one after another into a running fight, so the cue count is taken as
        // a difference for each case.
        PlayerController& u = Spawn(c.spec);
        const bool hero = !c.spec.enemy && !c.spec.box;
        Frames(1);
        // The references are taken while the unit is alive: a dead box is destroyed with its
        // component, after which `u` must not be read.
        vt::Ref<vt::GameObject> obj = u.gameObject().ref();
        const vt::Ref<vt::GameObject> bar = hero ? u.HP_Player : u.HP_Enemy;
        const int dieBefore = sound->Die_Audio->playCount();
        // The label is shown first, so finding it hidden afterwards proves that death hid it.
        LabelObj(u).SetActive(true);
        u.currentHp = 0;
        Frames(1);
        EXPECT_EQ(static_cast<bool>(obj), c.staysInScene);
        const auto& list = hero ? board->listAllPlayer : board->listAllEnemy;
        EXPECT_TRUE(std::none_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == obj.get(); }));
        // Reads `u` just for units that stay in the scene: they are marked dead, show the death
        // state and lose both bar and label.
        if (c.staysInScene) {
            EXPECT_TRUE(u.isDie);
            EXPECT_FALSE(bar->activeSelf());
            EXPECT_FALSE(LabelObj(u).activeSelf());
            EXPECT_EQ(Anim(u).currentState(), "Die");
        }
        if (c.dieCues >= 0) {
            // A dying hero sounds one cue and an enemy none.
            EXPECT_EQ(sound->Die_Audio->playCount() - dieBefore, c.dieCues);
        }
    }
}

TEST_F(PlayerControllerTest, ShortTablesReadTheLastEntryAndLogOncePerUnit) {
    // An empty table gives 0. Otherwise the index is held inside the table: with three entries, 7
    // reads the last one and -1 the first.
    EXPECT_FLOAT_EQ(PlayerController::At({}, 3), 0.0f);
    EXPECT_FLOAT_EQ(PlayerController::At({1, 2, 3}, 1), 2.0f);
    EXPECT_FLOAT_EQ(PlayerController::At({1, 2, 3}, 7), 3.0f);
    EXPECT_FLOAT_EQ(PlayerController::At({1, 2, 3}, -1), 1.0f);

    vt::LogCapture log;
    // Loading already reads past the health table and settles on its last entry, 1000.
    PlayerController& hero = Spawn({.level = 12}); // beyond every table
    EXPECT_FLOAT_EQ(hero.currentHp, 1000);
    // Cuts the coin table to two entries, so the first frame meets another short table; the unit
    // must still be named in the log just once.
    hero.listCoinGift_PlayerByLevel.resize(2);
    Frames(1);
    EXPECT_EQ(Occurrences(log.Text(), "'Player'"), 1u);
}

} // namespace
