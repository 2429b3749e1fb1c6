/*
 * Checks which enemies a board places for a given level: fixed waves, bosses, coin boxes, random
 * late waves and PVP squads. A test resets the fixture, starts the board at a level, then turns
 * its enemy list into plain records and compares them with the expected list, order included. For
 * random levels a second generator with the same seed repeats the board's draws. The engine must
 * therefore be seeded after the reset and before the start, and the expected list must draw in the
 * board's own order.
 */
#include "board/BoardFixture.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using boardtest::BoardWorld;
using boardtest::SpawnPosition;
using boardtest::TemplateOf;

struct Spawned {
    std::string name;
    std::string tpl; // template the copy came from
    TYPE_PLAYER type;
    int level;
    int spawn; // spawn point index

    // Memberwise, so a unit of the right class and level still fails the test if its name,
    // template or spawn point differs.
    bool operator==(const Spawned&) const = default;
};

// gtest finds this by argument lookup and prints readable units when two waves differ, so it must
// stay in the same namespace as Spawned.
std::ostream& operator<<(std::ostream& os, const Spawned& s) {
    return os << s.name << "{" << s.tpl << " type " << s.type << " lv " << s.level << " @" << s.spawn << "}";
}

// Gives the class part of a template name; a type that is neither far nor phep falls through to
// "Near".
std::string ClassName(TYPE_PLAYER t) { return t == ATK_FAR ? "Far" : t == ATK_PHEP ? "Phep" : "Near"; }

// Derives the template name from class and level, so the two cannot disagree in an expected wave:
// ATK_PHEP at level 6 gives "Phep6".
Spawned Hero(std::string name, TYPE_PLAYER t, int level, int spawn) {
    return {std::move(name), ClassName(t) + std::to_string(level), t, level, spawn};
}

// The spawn point an enemy stands on, by its world x and z (-1 if none).
int SpawnIndexOf(const vt::GameObject& o) {
    const vt::Vec3 p = o.transform().position();
    for (int i = 0; i < 11; ++i) {
        const vt::Vec3 s = SpawnPosition(i);
        // Height is left out because it differs by kind of enemy: 0.77 for waves, 0.82 for bosses,
        // 1.24 for boxes.
        if (std::abs(p.x - s.x) < 1e-4f && std::abs(p.z - s.z) < 1e-4f) return i;
    }
    // Expected spawn indices start at 0, so an enemy standing off every point makes the comparison
    // fail instead of passing unseen.
    return -1;
}

// Keeps the order of listAllEnemy. Each entry must still be alive and carry a PlayerController, as
// both are dereferenced without a check.
std::vector<Spawned> Wave(const CreateGridPlayer& board) {
    std::vector<Spawned> out;
    for (const auto& ref : board.listAllEnemy) {
        const vt::GameObject& o = *ref;
        const auto& pc = *o.GetComponent<PlayerController>();
        out.push_back({o.name(), TemplateOf(o), pc.typePlayer, pc.indexLevel, SpawnIndexOf(o)});
    }
    return out;
}

// What every placed enemy shares: tag, facing the board, no cell, under the unit parent.
void ExpectPlacedEnemies(const CreateGridPlayer& board, float height) {
    // An empty list passes with nothing checked, so callers also compare the wave or its size.
    for (const auto& ref : board.listAllEnemy) {
        const vt::GameObject& o = *ref;
        SCOPED_TRACE(o.name());
        EXPECT_EQ(o.tag(), "Enemy");
        EXPECT_NEAR(o.transform().position().y, height, 1e-4f);
        const vt::Vec3 f = o.transform().forward();
        // Forward is a unit vector, so z near -1 leaves almost nothing for x and y and fixes the
        // whole direction.
        EXPECT_NEAR(f.z, -1.0f, 1e-4f);
        const auto& pc = *o.GetComponent<PlayerController>();
        EXPECT_EQ(pc.indexColumn, -1);
        EXPECT_EQ(pc.indexRow, -1);
        EXPECT_EQ(o.parent(), board.ParentListPlayer.get());
    }
}

class LevelMaps : public BoardFixture {};

// Names and spawn points count on across the groups of a map. Level 1 is "1,1,f|1,0,n": one archer
// of level 1 as Enemy0 on point 0, then one melee unit of level 0 as Enemy1 on point 1.
TEST_F(LevelMaps, BuiltInWavesFillSpawnPointsInMapOrder) {
    struct Case {
        int level;
        std::vector<Spawned> wave;
    };
    const Case cases[] = {
        {0, {Hero("Enemy0", ATK_NEAR, 0, 0), Hero("Enemy1", ATK_NEAR, 0, 1)}},
        {1, {Hero("Enemy0", ATK_FAR, 1, 0), Hero("Enemy1", ATK_NEAR, 0, 1)}},
        {5,
         {Hero("Enemy0", ATK_FAR, 1, 0), Hero("Enemy1", ATK_PHEP, 1, 1), Hero("Enemy2", ATK_NEAR, 2, 2),
          Hero("Enemy3", ATK_NEAR, 2, 3)}},
        {27,
         {Hero("Enemy0", ATK_FAR, 6, 0), Hero("Enemy1", ATK_PHEP, 6, 1), Hero("Enemy2", ATK_FAR, 5, 2),
          Hero("Enemy3", ATK_FAR, 5, 3), Hero("Enemy4", ATK_NEAR, 6, 4), Hero("Enemy5", ATK_NEAR, 4, 5),
          Hero("Enemy6", ATK_NEAR, 4, 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Reset();
        CreateGridPlayer& board = StartAt(c.level);
        EXPECT_EQ(Wave(board), c.wave);
        EXPECT_EQ(world->nameLevelTxt->text, "");
        ExpectPlacedEnemies(board, 0.77f);
        for (const auto& e : board.listAllEnemy)
            EXPECT_TRUE(BoardWorld::Unit(e).isEnemy);
    }
}

// An entry reads count, level, class letter, so "2,0,n" is two melee units of level 0. Level 29
// spawns a drawn boss, so no wave test would notice a change to the last map.
TEST_F(LevelMaps, TheThirtyMapsAreKeptAsWritten) {
    CreateGridPlayer& board = StartAt(0);
    const auto& maps = board.mapLevels();
    // Must stop the test on failure, since the lines below index up to 29.
    ASSERT_EQ(maps.size(), 30u);
    EXPECT_EQ(maps[0], "2,0,n");
    EXPECT_EQ(maps[10], "1,0,p|1,2,f|1,3,f|2,2,n|1,3,n");
    EXPECT_EQ(maps[18], "1,3,p|1,4,f|4,1,n|2,3,n");
    EXPECT_EQ(maps[29], "3,6,f|3,6,p|2,5,n|1,6,n|1,7,n");
}

TEST_F(LevelMaps, BossLevelsSpawnOnlyTheirBoss) {
    struct Case {
        int level;
        const char* boss;
        int unitLevel;
    };
    // Levels count from 0, so these are the 5th, 10th and 20th. Their boss and unit level are
    // fixed, and no seed is needed.
    for (const Case c : {Case{4, "Boss0", 2}, Case{9, "Boss1", 3}, Case{19, "Boss2", 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Reset();
        CreateGridPlayer& board = StartAt(c.level);
        EXPECT_EQ(world->nameLevelTxt->text, "BOSS");
        ASSERT_EQ(board.listAllEnemy.size(), 1u);
        const vt::GameObject& boss = *board.listAllEnemy[0];
        EXPECT_EQ(boss.name(), "Boss");
        EXPECT_EQ(TemplateOf(boss), c.boss);
        const auto& pc = BoardWorld::Unit(board.listAllEnemy[0]);
        EXPECT_EQ(pc.indexLevel, c.unitLevel);
        EXPECT_EQ(pc.typePlayer, ATK_NEAR);
        EXPECT_TRUE(pc.isEnemy);
        const vt::Vec3 p = boss.transform().position();
        // A boss is checked by its coordinates, not by a spawn point index.
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, 2.62f, 1e-4f);
        ExpectPlacedEnemies(board, 0.82f);
    }
}

TEST_F(LevelMaps, LateBossLevelsDrawBossThenUnitLevel) {
    for (const int level : {29, 39, 999'999}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Reset();
        // The level goes into the seed so that the three cases do not all repeat one sequence.
        engine.random().Seed(77 + static_cast<std::uint64_t>(level));
        vt::Random expect(77 + static_cast<std::uint64_t>(level));
        // The upper bound of Range is exclusive: boss 0 to 2, then unit level 2 to 4. Swapping the
        // two draws would give other values from the same seed.
        const int boss = expect.Range(0, 3);
        const int unitLevel = expect.Range(2, 5);

        CreateGridPlayer& board = StartAt(level);
        EXPECT_EQ(world->nameLevelTxt->text, "BOSS");
        ASSERT_EQ(board.listAllEnemy.size(), 1u);
        EXPECT_EQ(TemplateOf(*board.listAllEnemy[0]), "Boss" + std::to_string(boss));
        EXPECT_EQ(BoardWorld::Unit(board.listAllEnemy[0]).indexLevel, unitLevel);
    }
}

// A box has one template whatever its level, so the level shows in the component and not in the
// template name. Level 28 fills points 0 to 9.
TEST_F(LevelMaps, BonusLevelsSpawnCoinBoxesOfTheMapLevels) {
    struct Case {
        int level;
        std::vector<int> boxLevels; // by spawn point
    };
    const Case cases[] = {
        {3, {2, 1, 1}},
        {8, {2, 2, 2, 3, 3}},
        {28, {6, 6, 6, 6, 6, 6, 5, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Reset();
        CreateGridPlayer& board = StartAt(c.level);
        EXPECT_EQ(world->nameLevelTxt->text, "BONUS COIN");
        std::vector<Spawned> expected;
        for (std::size_t j = 0; j < c.boxLevels.size(); ++j)
            expected.push_back({"BoxFarm" + std::to_string(j), "Box", ATK_NEAR, c.boxLevels[j], static_cast<int>(j)});
        EXPECT_EQ(Wave(board), expected);
        ExpectPlacedEnemies(board, 1.24f);
        // The box keeps its template's side flag; the template leaves it unset.
        for (const auto& e : board.listAllEnemy)
            EXPECT_FALSE(BoardWorld::Unit(e).isEnemy);
    }
}

TEST_F(LevelMaps, LateBonusLevelDrawsCountThenEachBoxLevel) {
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Reset();
        engine.random().Seed(seed);
        vt::Random rng(seed);
        std::vector<Spawned> expected;
        // The count, 2 to 4, is drawn before any box level; each level is then drawn as its box is
        // added.
        const int n = rng.Range(2, 5);
        for (int i = 0; i < n; ++i)
            expected.push_back({"BoxFarm" + std::to_string(i), "Box", ATK_NEAR, rng.Range(0, 4), i});

        CreateGridPlayer& board = StartAt(33);
        EXPECT_EQ(world->nameLevelTxt->text, "BONUS COIN");
        EXPECT_EQ(Wave(board), expected);
    }
}

// A wave past the last map: archers first, then exactly three melee enemies whose names
// start again at Enemy0.
std::vector<Spawned> ExpectedLateWave(vt::Random& rng) {
    // Takes the generator by reference and makes 1 + a + 3 draws. With a = 2, archers stand on
    // points 0 and 1 and melee units on 2 to 4, five enemies in all; the largest wave has seven.
    std::vector<Spawned> out;
    const int a = rng.Range(2, 5);
    for (int i = 0; i < a; ++i)
        out.push_back(Hero("Enemy" + std::to_string(i), ATK_FAR, rng.Range(0, 4), i));
    // The name restarts at 0 but the spawn point goes on from a, so two enemies can share a name
    // and must be told apart by type or point.
    for (int j = 0; j < 3; ++j)
        out.push_back(Hero("Enemy" + std::to_string(j), ATK_NEAR, rng.Range(0, 4), a + j));
    return out;
}

TEST_F(LevelMaps, LevelsPastTheMapsGetARandomWave) {
    std::set<std::size_t> sizes;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Reset();
        engine.random().Seed(seed);
        vt::Random rng(seed);
        const auto expected = ExpectedLateWave(rng);

        CreateGridPlayer& board = StartAt(30);
        EXPECT_EQ(world->nameLevelTxt->text, "");
        EXPECT_EQ(world->levelTxt->text, "LEVEL 31");
        const auto wave = Wave(board);
        EXPECT_EQ(wave, expected);
        sizes.insert(wave.size());
        for (const Spawned& s : wave)
            EXPECT_LT(s.level, 4);
        ExpectPlacedEnemies(board, 0.77f);
    }
    // Possible sizes are 5, 6 and 7. Without this check, a board and an expectation that both used
    // a fixed count would still agree.
    EXPECT_GE(sizes.size(), 2u) << "the archer count never changed over eight seeds";
}

// The label shows the level plus one: -5 is read as 0 and shows 1, while 2,000,000,000 is read as
// 1,000,000 and shows 1000001.
TEST_F(LevelMaps, StoredLevelOutOfBoundsReadsAsTheNearestBound) {
    {
        CreateGridPlayer& board = StartAt(-5);
        EXPECT_EQ(world->levelTxt->text, "LEVEL 1");
        EXPECT_EQ(Wave(board), (std::vector<Spawned>{Hero("Enemy0", ATK_NEAR, 0, 0), Hero("Enemy1", ATK_NEAR, 0, 1)}));
    }
    Reset();
    engine.random().Seed(9);
    vt::Random rng(9);
    const auto expected = ExpectedLateWave(rng); // 1,000,000 is neither a boss nor a bonus level
    CreateGridPlayer& board = StartAt(2'000'000'000);
    EXPECT_EQ(world->levelTxt->text, "LEVEL 1000001");
    EXPECT_EQ(Wave(board), expected);
}

TEST_F(LevelMaps, MissingTemplatesAndSpawnPointsSkipOnlyThoseEnemies) {
    vt::LogCapture log;
    // Level 1 is "1,1,f|1,0,n": with only level-0 templates the archer is skipped, and the
    // melee enemy still takes spawn point 1.
    CreateGridPlayer& board = StartAt(1, /*heroLevels=*/1);
    // A skipped enemy still uses up its number and its point; closing the gap would put the melee
    // unit on point 0 as Enemy0.
    EXPECT_EQ(Wave(board), (std::vector<Spawned>{Hero("Enemy1", ATK_NEAR, 0, 1)}));
    EXPECT_TRUE(log.Contains("Enemy0"));

    // Level 28 wants 10 boxes; with 4 spawn points the rest is skipped with one line.
    Reset();
    // Lines logged by the board before must go, or they could satisfy the check below.
    log.Clear();
    CreateGridPlayer& bonus = StartAt(28, 10, /*spawnCount=*/4);
    EXPECT_EQ(bonus.listAllEnemy.size(), 4u);
    // Points 0 to 3 take the first four boxes, so BoxFarm4 is the first without a place.
    EXPECT_TRUE(log.Contains("BoxFarm4"));

    // Level 7 has 6 enemies; 2 spawn points.
    Reset();
    log.Clear();
    CreateGridPlayer& few = StartAt(7, 10, 2);
    EXPECT_EQ(few.listAllEnemy.size(), 2u);
    EXPECT_FALSE(log.Text().empty());
}

TEST_F(LevelMaps, MissingBossTemplateIsLoggedNotCrashed) {
    vt::LogCapture log;
    engine.prefs().SetInt("level", 19);
    // Built by hand instead of through StartAt, because the boss list has to be cut after the
    // world exists and before the first frame places the enemies.
    world.emplace();
    world->board->listBoss.resize(2); // header level 20 wants boss 2
    Frames(1);
    EXPECT_TRUE(world->board->listAllEnemy.empty());
    EXPECT_TRUE(log.Contains("boss"));
}

// The PVP squad, in the order of its draws.
std::vector<Spawned> ExpectedPvp(vt::Random& rng) {
    std::vector<Spawned> out;
    // A draw of 1 means small, with levels 0 to 2; a draw of 0 means large, with levels 0 to 5.
    // Later ranges depend on it, so it must come first.
    const bool small = rng.Range(0, 2) != 0;
    const int maxLevel = small ? 3 : 6;
    const int a = small ? rng.Range(1, 2) : rng.Range(2, 5);
    for (int i = 0; i < a; ++i)
        out.push_back(Hero("EnemyFar" + std::to_string(i), ATK_FAR, rng.Range(0, maxLevel), i));
    const int b = small ? rng.Range(1, 3) : rng.Range(2, 4);
    for (int j = 0; j < b; ++j)
        out.push_back(Hero("EnemyNear" + std::to_string(j), ATK_NEAR, rng.Range(0, maxLevel), a + j));
    // Both sizes share this range. Small squads total 4 to 6 (1 + 1 + 2 up to 1 + 2 + 3), large
    // ones 6 to 10 (2 + 2 + 2 up to 4 + 3 + 3).
    const int c = rng.Range(2, 4);
    for (int k = 0; k < c; ++k)
        out.push_back(Hero("EnemyPhep" + std::to_string(k), ATK_PHEP, rng.Range(0, maxLevel), a + b + k));
    return out;
}

TEST_F(LevelMaps, PvpSquadIsSmallOrLargeByTheFirstDraw) {
    bool sawSmall = false;
    bool sawLarge = false;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Reset();
        // The mode and the rival's name are set before the start, since the board places the squad
        // and fills the headers while starting.
        ConstanceGame::IS_MODE_PVP = true;
        ConstanceGame::NAME_PLAYER_1 = "Rival";
        engine.random().Seed(seed);
        vt::Random rng(seed);
        const auto expected = ExpectedPvp(rng);

        // Level 4 would be a boss level: PVP does not look at the level.
        CreateGridPlayer& board = StartAt(4);
        const auto wave = Wave(board);
        EXPECT_EQ(wave, expected);
        // Six enemies can come from either kind of squad, so that size counts as neither; five or
        // fewer is surely small, seven or more surely large.
        if (wave.size() <= 5) sawSmall = true;
        if (wave.size() >= 7) sawLarge = true;
        EXPECT_GE(wave.size(), 4u);
        EXPECT_LE(wave.size(), 10u);
        ExpectPlacedEnemies(board, 0.77f);

        EXPECT_EQ(world->pvpHeaderTxt[0]->text, "Player");
        EXPECT_EQ(world->pvpHeaderTxt[1]->text, "Rival");
        for (const auto& h : board.listObjectPVP)
            EXPECT_TRUE(BoardWorld::Shown(h));
        EXPECT_FALSE(world->levelTxt->gameObject().activeSelf());
        EXPECT_FALSE(world->nameLevelTxt->gameObject().activeSelf());
        EXPECT_EQ(world->nameLevelTxt->text, "");
    }
    // Shows that the twelve seeds reached both branches; otherwise one of them could break
    // unnoticed.
    EXPECT_TRUE(sawSmall);
    EXPECT_TRUE(sawLarge);
}

} // namespace
