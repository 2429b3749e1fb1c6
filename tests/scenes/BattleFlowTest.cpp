// Whole battles in the real "GamePlay" scene, from a new install through settlement.
#include "scenes/GameData.h"
#include "screens/KimSpinControl.h"
#include "screens/WinLoseControl.h"
#include "state/CoinText.h"
#include "support/GamePlayFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Reads the wallet and flattens the board's state; starting and fighting battles comes from
// GamePlayFixture. StartAt and the "level" preference count from zero while headers count from
// one, so a stored 1 is "LEVEL 2".
class Battle : public GamePlayFixture {
protected:
    std::int64_t Balance() { return CoinText::Read(engine().prefs()); }

    // Joins name, class, level and cell into one string per unit, such as "Enemy0 near 0 "
    // followed by the cell's compact JSON, so two squads compare with one equality and a mismatch
    // prints readably. Positions and health stay out of the comparison.
    static std::vector<std::string> Cells(const json& units) {
        std::vector<std::string> out;
        for (const auto& u : units)
            out.push_back(u["name"].get<std::string>() + " " + u["class"].get<std::string>() + " " +
                          std::to_string(u["level"].get<int>()) + " " + u["cell"].dump());
        return out;
    }
};

TEST_F(Battle, NewInstallShowsTheStartingBoardAndGetsItBackAfterARestart) {
    EXPECT_EQ(PrefInt("FirstGame"), 1);
    EXPECT_EQ(Text("Level_Txt"), "LEVEL 1");
    EXPECT_EQ(Text("Coin_Txt"), "50");
    EXPECT_FALSE(Find("PVP_Btn")->GetComponent<vt::Button>()->interactable);
    EXPECT_TRUE(Shown("UnlockPVP_Txt"));

    const json s = State();
    const std::vector<std::string> heroes = Cells(s["heroes"]);
    ASSERT_EQ(heroes.size(), 2u);
    EXPECT_NE(heroes[0].find("far 0 [1,0]"), std::string::npos) << heroes[0];
    EXPECT_NE(heroes[1].find("near 0 [2,0]"), std::string::npos) << heroes[1];
    ASSERT_EQ(s["enemies"].size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const json& e = s["enemies"][i];
        EXPECT_EQ(e["name"], "Enemy" + std::to_string(i));
        EXPECT_EQ(e["class"], "near");
        EXPECT_EQ(e["level"], 0);
        const vt::Vec3 spawn = GameData::Active().spawnPoints[static_cast<std::size_t>(i)];
        EXPECT_NEAR(e["position"][0].get<double>(), spawn.x, 1e-4);
        EXPECT_NEAR(e["position"][2].get<double>(), spawn.z, 1e-4);
    }

    Reopen();
    const json again = State();
    EXPECT_EQ(Cells(again["heroes"]), heroes);
    EXPECT_EQ(Cells(again["enemies"]), Cells(s["enemies"]));
    EXPECT_EQ(Text("Coin_Txt"), "50");
}

TEST_F(Battle, AWonLevelPaysTenTimesAdvancesLogsAndReplaysWithTheSquadBack) {
    ASSERT_TRUE(FightToResult());
    ASSERT_TRUE(Shown("WinGamePanel"));
    // Ten times this per-hit total is added to the opening 50 on a win: with 7 coins earned the
    // balance ends at 50 + 70 = 120.
    const std::int64_t earned = board().CoinGetInLevel;
    EXPECT_GT(earned, 0);
    Frames(2);
    EXPECT_EQ(Balance(), 50 + 10 * earned);
    EXPECT_EQ(Text("Coin_Txt"), CreateGridPlayer::FormatNumber(50 + 10 * earned));
    EXPECT_EQ(PrefInt("level"), 1);
    const auto events = Events();
    // The stored level is 1 by now and the event carries that plus one, although the battle just
    // won was headed LEVEL 1. After a defeat the stored level stays, so there the same sum names
    // the level just fought.
    EXPECT_NE(std::find(events.begin(), events.end(), "Win_Level_2"), events.end());

    ASSERT_TRUE(Click("WinGamePanel/PressReplay"));
    Frames(2);
    EXPECT_EQ(Text("Level_Txt"), "LEVEL 2");
    EXPECT_EQ(State()["heroes"].size(), 2u) << "the saved squad comes back whole";
    EXPECT_EQ(board().CoinGetInLevel, 0);
}

TEST_F(Battle, ALostLevelKeepsTheLevelAndLogsIt) {
    // Header level 3 is more than the starting pair can take.
    StartAt(2);
    const std::int64_t before = Balance();
    ASSERT_TRUE(FightToResult());
    ASSERT_TRUE(Shown("LoseGamePanel"));
    Frames(2);
    EXPECT_EQ(PrefInt("level"), 2);
    EXPECT_EQ(Balance(), before + board().CoinGetInLevel) << "a loss keeps only the coins paid per hit";
    const auto events = Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "Lose_Level_3"), events.end());
}

TEST_F(Battle, TheSceneSpawnsEveryKindOfWave) {
    struct Case {
        int level;
        const char* nameLevel;
        bool boss;
        bool boxes;
    };
    // Stored levels 4 and 39 are headed 5 and 40 and bring a boss, 3 brings coin boxes, and 30 an
    // ordinary wave whose name label stays blank.
    for (const Case c : {Case{4, "BOSS", true, false}, Case{3, "BONUS COIN", false, true}, Case{30, "", false, false},
                         Case{39, "BOSS", true, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        StartAt(c.level);
        EXPECT_EQ(Text("NameLevel_Txt"), c.nameLevel);
        const json enemies = State()["enemies"];
        ASSERT_FALSE(enemies.empty());
        if (c.boss) {
            ASSERT_EQ(enemies.size(), 1u);
        }
        for (const auto& e : enemies) {
            EXPECT_EQ(e["boss"].get<bool>(), c.boss);
            EXPECT_EQ(e["box"].get<bool>(), c.boxes);
            const std::string name = e["name"];
            EXPECT_NE(name.find(c.boss ? "Boss" : c.boxes ? "BoxFarm" : "Enemy"), std::string::npos) << name;
        }
    }
}

TEST_F(Battle, CoinBoxesPayPerHitAndLeaveTheBoardWhenBroken) {
    StartAt(3);
    const std::size_t boxes = board().listAllEnemy.size();
    ASSERT_GT(boxes, 0u);
    ASSERT_TRUE(FightToResult());
    EXPECT_TRUE(Shown("WinGamePanel"));
    EXPECT_GT(board().CoinGetInLevel, 0);
    int left = 0;
    // The count goes through the engine's objects rather than listAllEnemy, so a box dropped from
    // the list but left in the scene would still be found. The PlayerController test restricts it
    // to units.
    engine().ForEachObject([&left](vt::GameObject& o) {
        if (o.name().find("BoxFarm") != std::string::npos && o.GetComponent<PlayerController>()) ++left;
    });
    EXPECT_EQ(left, 0) << "broken boxes are taken off the board";
}

TEST_F(Battle, MeleeBlowsNeverHurtTheBossButArrowsDo) {
    // Two strong melee heroes against the first boss, then an archer alone.
    StartAt(4, "2,0,near,9_1,0,near,9");
    // Each entry of the squad text gives two cell numbers, a class and a level index, with an
    // underscore between heroes; 9 is the last of ten levels.
    ASSERT_EQ(board().listAllPlayer.size(), 2u);
    const PlayerController* boss = board().listAllEnemy.at(0)->GetComponent<PlayerController>();
    ASSERT_TRUE(boss->isBoss);
    Click("PressFight");
    Seconds(8);
    EXPECT_FALSE(board().isLoseGame) << "the heroes must have been fighting all along";
    // Unchanged boss health proves something only if a hero was close enough to strike, so the
    // distance is checked first. Both heights are zeroed to measure along the ground, and 0.05
    // allows for stopping slightly short.
    const vt::Vec3 b = boss->transform().position();
    const vt::Vec3 h = board().listAllPlayer.at(0)->transform().position();
    EXPECT_LE(glm::distance(vt::Vec3{b.x, 0.0f, b.z}, vt::Vec3{h.x, 0.0f, h.z}), PlayerController::kBossReach + 0.05f)
        << "the melee hero stands at the boss, swinging";
    EXPECT_FLOAT_EQ(boss->currentHp, boss->MaxHP);
    EXPECT_EQ(board().CoinGetInLevel, 0);

    StartAt(4, "2,0,far,9");
    // The second StartAt sets up another battle, so the boss pointer of the first one must not be
    // used again.
    boss = board().listAllEnemy.at(0)->GetComponent<PlayerController>();
    Click("PressFight");
    Seconds(4);
    EXPECT_LT(boss->currentHp, boss->MaxHP);
    EXPECT_GT(board().CoinGetInLevel, 0);
}

TEST_F(Battle, ActivationRewritesTheSceneHeroesTablesOnce) {
    const PlayerController* melee = HeroOn(2, 0);
    ASSERT_NE(melee, nullptr);
    // Read before the next frame, the hero's coin table still equals this data; activation then
    // doubles each entry, so 3 becomes 6 and must not become 12 on later frames.
    const GameData::UnitTables& t = GameData::Active().near;
    EXPECT_FLOAT_EQ(melee->listCoinGift_PlayerByLevel.at(1), t.coin.at(1))
        << "made on the first frame, active on the next";
    Frames(1);
    ASSERT_EQ(melee->listCoinGift_PlayerByLevel.size(), t.coin.size());
    for (std::size_t i = 0; i < t.coin.size(); ++i)
        EXPECT_FLOAT_EQ(melee->listCoinGift_PlayerByLevel[i], 2.0f * t.coin[i]) << i;
    EXPECT_FLOAT_EQ(melee->listDamageNear_PlayerByLevel.at(0), t.damageNear0.at(0));
    Frames(30);
    EXPECT_FLOAT_EQ(melee->listCoinGift_PlayerByLevel[0], 2.0f * t.coin[0]) << "doubled once only";
}

TEST_F(Battle, PvpShowsTheOpponentAndSettlesWithoutTouchingTheLevel) {
    StartAt(12);
    // As the PVP search leaves it: the flags set, then the battle scene loaded again.
    ConstanceGame::IS_MODE_PVP = true;
    ConstanceGame::NAME_PLAYER_1 = "Rival";
    engine().LoadScene("GamePlay");
    Frames(2);
    EXPECT_TRUE(Shown("listObjectPVP[0]"));
    EXPECT_EQ(Text("listObjectPVP[1]/Name_Txt"), "Rival");
    EXPECT_FALSE(Shown("Level_Txt"));
    EXPECT_FALSE(State()["enemies"].empty());
    ASSERT_TRUE(FightToResult());
    Frames(2);
    EXPECT_EQ(PrefInt("level"), 12);
    EXPECT_FALSE(ConstanceGame::IS_MODE_PVP);
    const auto events = Events();
    // Either side may win, so either event is accepted and the test checks what both outcomes
    // share: stored level 12 stays and the mode flag is cleared for the next battle.
    const bool logged = std::find(events.begin(), events.end(), "Win_Mode_PVP") != events.end() ||
                        std::find(events.begin(), events.end(), "Lose_Mode_PVP") != events.end();
    EXPECT_TRUE(logged);
}

TEST_F(Battle, TheMultiplierRewardPaysTheNeedlesPieceThenStartsTheNextBattle) {
    ASSERT_TRUE(FightToResult());
    Seconds(0.7); // the needle turns over a few pieces
    WinLoseControl* win = WinLoseControl::instance.get();
    ASSERT_NE(win, nullptr);
    const std::int64_t coinGet = win->coinsEarned();
    const int m = win->kimSpinControl->valueNhanCoin;
    ASSERT_GT(m, 0);
    EXPECT_EQ(Text("WinGamePanel/ValueMulCoin_Txt"), CreateGridPlayer::FormatNumber(coinGet * m));
    const std::int64_t before = Balance();

    // Calls the reward directly, with no video. The earned sum already sits in the balance, so it
    // is replaced by its multiple: with 100 earned and a multiplier of 3, a balance of 150 becomes
    // 150 - 100 + 300 = 350.
    win->RewardClampMul_VideoAds();
    EXPECT_EQ(Balance(), before - coinGet + coinGet * m);
    Seconds(1.6);
    EXPECT_EQ(Text("Level_Txt"), "LEVEL 2");
    EXPECT_EQ(Text("Coin_Txt"), CreateGridPlayer::FormatNumber(Balance()));
}

} // namespace

namespace {

// The video's reward stops the needle between two frames; whatever piece it stops on, the
// preview left on the screen is what the balance received.
TEST_F(Battle, TheMultiplierLeftOnTheScreenIsTheOnePaid) {
    // Twelve delays, 2 to 13 frames, stop the needle at different points of its turn. StartAt(0)
    // returns to the first level each time, so the battles stay winnable.
    for (int delay = 2; delay < 14; ++delay) {
        StartAt(0);
        ASSERT_TRUE(FightToResult());
        Seconds(6.0); // the result screen's interstitial closes by itself
        Frames(delay);
        WinLoseControl* win = WinLoseControl::instance.get();
        ASSERT_NE(win, nullptr);
        const std::int64_t before = Balance();
        ASSERT_TRUE(Click("WinGamePanel/PressClampMulCoin_VideoAds"));
        for (int i = 0; i < 600 && !win->kimSpinControl->isStop; ++i)
            Frames(1);
        ASSERT_TRUE(win->kimSpinControl->isStop) << "the video paid no reward";
        Frames(3);
        // Solves the payment for the multiplied sum: the balance change plus the amount earned,
        // since the latter was paid before. Going from 150 to 350 with 100 earned gives 200 + 100
        // = 300, which both labels must show.
        const std::int64_t shown = Balance() - before + win->coinsEarned();
        EXPECT_EQ(Text("WinGamePanel/ValueMulCoin_Txt"), CreateGridPlayer::FormatNumber(shown)) << delay;
        EXPECT_EQ(Text("WinGamePanel/CoinEarned_Txt"), "+" + CreateGridPlayer::FormatNumber(shown)) << delay;
    }
}

TEST_F(Battle, AFreezeHoldsTheWaveForFiveSecondsThenThaws) {
    StartAt(15); // a wave the starting pair cannot break in five seconds
    Click("PressFight");
    Frames(1);
    board().IsDongBangAllEnemy = true; // as the freeze skill sets it
    board().BtnSkillDongBang->interactable = false;
    // Held by Ref, which goes null when the object is destroyed, so a removed enemy fails the
    // assertion below rather than leaving a dangling pointer.
    const vt::Ref<vt::GameObject> enemy = board().listAllEnemy.back();
    const vt::Vec3 at = enemy->transform().position();
    // 4.9 seconds stops just short of the five-second limit and the later 0.15 passes it at 5.05,
    // so the two sets of checks pin the duration.
    Seconds(4.9);
    ASSERT_TRUE(enemy.get());
    const auto* unit = enemy->GetComponent<PlayerController>();
    // A dead unit would stand still as well, so it must be alive for the position check to mean
    // anything.
    ASSERT_FALSE(unit->isDie);
    EXPECT_TRUE(board().IsDongBangAllEnemy);
    EXPECT_EQ(enemy->transform().position(), at) << "a frozen enemy stands still";
    EXPECT_NE(unit->DongBangPlayer.get(), nullptr);
    Seconds(0.15);
    EXPECT_FALSE(board().IsDongBangAllEnemy);
    EXPECT_TRUE(board().BtnSkillDongBang->interactable);
    Frames(2);
    EXPECT_EQ(unit->DongBangPlayer.get(), nullptr) << "the ice goes with the freeze";
}

} // namespace
