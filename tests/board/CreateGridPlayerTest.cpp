/*
 * Runs the board controller against the hand-made world and checks what it leaves in its fields,
 * labels, panels and the preference store. A test sets its preferences first, starts the board
 * through the fixture, then either calls a button handler or edits the unit lists and advances
 * frames. Wins and losses are found by the controller's own frame update, so emptying a list has
 * no effect until a frame has run. Sounds and animations are observed through play counts and
 * triggers.
 */
#include "board/BoardFixture.h"
#include "platform/Log.h"
#include "platform/services/LocalReachability.h"
#include "platform/services/PlatformServices.h"

#include <cmath>
#include <string>

namespace {

using boardtest::BoardWorld;
using boardtest::TemplateOf;

class BoardController : public BoardFixture {
protected:
    static bool Triggered(const vt::Ref<vt::GameObject>& unit) {
        return BoardWorld::Unit(unit).animator->IsTriggerSet("TriggerWin");
    }
    // True as soon as one button is on, so expecting false demands that all of them are hidden. To
    // prove that all are on, a test has to check them one by one.
    bool SkillButtonsShown() const {
        for (auto* b : world->skillBtns)
            if (b->gameObject().activeSelf()) return true;
        return false;
    }
    // The count only grows, so a test that presses several buttons compares it before and after
    // each press.
    int Plays(const vt::Ref<vt::AudioSource>& s) const { return s->playCount(); }
};

TEST_F(BoardController, NewInstallShowsTheStartingSquad) {
    CreateGridPlayer& board = StartAt(0);
    EXPECT_EQ(engine.prefs().GetInt("FirstGame", 0), 1);
    EXPECT_EQ(CreateGridPlayer::instance.get(), &board);
    EXPECT_EQ(board.coinGame, 50);
    EXPECT_EQ(world->coinTxt->text, "50");
    // The header counts from one while the stored level counts from zero.
    EXPECT_EQ(world->levelTxt->text, "LEVEL 1");
    EXPECT_EQ(world->priceTxt[0]->text, "50");
    EXPECT_EQ(world->priceTxt[1]->text, "50");
    EXPECT_FALSE(world->pvpBtn->interactable);
    EXPECT_TRUE(BoardWorld::Shown(board.TutorialHand));
    EXPECT_FALSE(SkillButtonsShown());
    for (const auto& h : board.listObjectPVP)
        EXPECT_FALSE(h->activeSelf());

    // An archer on (1,0) and a melee hero on (2,0), each standing on its cell.
    ASSERT_EQ(board.listAllPlayer.size(), 2u);
    struct Expect {
        int column;
        TYPE_PLAYER type;
        const char* tpl;
    };
    const Expect expected[] = {{1, ATK_FAR, "Far0"}, {2, ATK_NEAR, "Near0"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const vt::GameObject& hero = *board.listAllPlayer[i];
        const auto& pc = BoardWorld::Unit(board.listAllPlayer[i]);
        SCOPED_TRACE(expected[i].tpl);
        EXPECT_EQ(TemplateOf(hero), expected[i].tpl);
        EXPECT_EQ(hero.tag(), "Player");
        EXPECT_FALSE(pc.isEnemy);
        EXPECT_EQ(pc.typePlayer, expected[i].type);
        EXPECT_EQ(pc.indexColumn, expected[i].column);
        EXPECT_EQ(pc.indexRow, 0);
        EXPECT_EQ(hero.parent(), world->parentList);
        const vt::Vec3 cell = board.GameGrid[static_cast<std::size_t>(expected[i].column)][0]->transform().position();
        const vt::Vec3 p = hero.transform().position();
        EXPECT_NEAR(p.x, cell.x, 1e-4f);
        // Only x and z come from the cell; the height is the hero's own fixed 0.77, slightly above
        // the board's 0.75.
        EXPECT_NEAR(p.y, 0.77f, 1e-4f);
        EXPECT_NEAR(p.z, cell.z, 1e-4f);
    }
}

TEST_F(BoardController, GridCellsAreNamedNumberedAndPlacedOnTheBoard) {
    CreateGridPlayer& board = StartAt(0);
    ASSERT_EQ(board.GameGrid.size(), 5u);
    for (int c = 0; c < 5; ++c) {
        ASSERT_EQ(board.GameGrid[static_cast<std::size_t>(c)].size(), 3u);
        for (int r = 0; r < 3; ++r) {
            const vt::GameObject& cell = *board.GameGrid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            SCOPED_TRACE(cell.name());
            EXPECT_EQ(cell.name(), "Ground (" + std::to_string(c) + "," + std::to_string(r) + ")");
            EXPECT_EQ(cell.parent(), world->boardObj);
            const auto& item = *cell.GetComponent<ItemGridControl>();
            // Numbered along a row first: cell (3,2) gets 3 + 5 * 2 = 13, and the fifteen cells
            // run from 0 to 14.
            EXPECT_EQ(item.Index, c + 5 * r);
            EXPECT_EQ(item.indexColumn, c);
            EXPECT_EQ(item.indexRow, r);
            // The board is turned and scaled so cells land one unit apart, row 0 nearest the enemies.
            const vt::Vec3 p = cell.transform().position();
            // Column 0 lies at x = 2 and column 4 at x = -2; rows go from z = -0.6 down to -2.6.
            EXPECT_NEAR(p.x, 2.0f - static_cast<float>(c), 1e-3f);
            EXPECT_NEAR(p.z, -0.6f - static_cast<float>(r), 1e-3f);
        }
    }
    // Cells are listed from the middle column outward, one row after another. Entry 6 has 6 % 5 =
    // 1 and 6 / 5 = 1, so it is column 1 of row 1.
    const int order[] = {2, 1, 3, 0, 4};
    ASSERT_EQ(board.listPosContainerPlayer.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(board.listPosContainerPlayer[i].indexColumn, order[i % 5]);
        EXPECT_EQ(board.listPosContainerPlayer[i].indexRow, static_cast<int>(i / 5));
    }
}

TEST_F(BoardController, PvpOpensFromHeaderLevelTen) {
    struct Case {
        int level;
        const char* header;
        bool open;
    };
    // The first two cases sit on either side of the limit: stored level 8 shows as 9 and is
    // closed, stored level 9 shows as 10 and is open.
    for (const Case c : {Case{8, "LEVEL 9", false}, Case{9, "LEVEL 10", true}, Case{40, "LEVEL 41", true}}) {
        SCOPED_TRACE(c.header);
        // Has to come before StartAt, or the previous case's objects and saved state would leak
        // into this one. On the first pass there is no world yet and resetting it does nothing.
        Reset();
        StartAt(c.level);
        EXPECT_EQ(world->levelTxt->text, c.header);
        EXPECT_EQ(world->pvpBtn->interactable, c.open);
        EXPECT_EQ(world->unlockPvpTxt->gameObject().activeSelf(), !c.open);
        EXPECT_TRUE(world->levelTxt->gameObject().activeSelf());
    }
}

TEST_F(BoardController, SavedSquadComesBackAndBadEntriesAreSkipped) {
    vt::LogCapture log;
    // Level 5 needs a template the board has only with 10 levels; this one has 3.
    CreateGridPlayer& board = StartWithSquad(0, "4,2,phep,2_0,1,near,5_3,1,far,1", /*heroLevels=*/3);
    ASSERT_EQ(board.listAllPlayer.size(), 2u);
    EXPECT_EQ(TemplateOf(*board.listAllPlayer[0]), "Far1"); // cells are visited column by column
    EXPECT_EQ(BoardWorld::Unit(board.listAllPlayer[0]).indexColumn, 3);
    EXPECT_EQ(TemplateOf(*board.listAllPlayer[1]), "Phep2");
    EXPECT_EQ(BoardWorld::Unit(board.listAllPlayer[1]).indexRow, 2);
    EXPECT_TRUE(log.Contains("level 5"));
    EXPECT_EQ(board.listInfoPlayer.size(), 3u) << "the saved entry is kept";
}

TEST_F(BoardController, ABoardWithoutHeroesIsLostOnTheFirstFrame) {
    // The saved squad is empty, so the player's side has nobody from the start and the result
    // comes without a fight.
    CreateGridPlayer& board = StartWithSquad(0, "");
    EXPECT_TRUE(board.isLoseGame);
    EXPECT_FALSE(board.isWinGame);
    ASSERT_EQ(board.listAllEnemy.size(), 2u);
    for (const auto& e : board.listAllEnemy)
        EXPECT_TRUE(Triggered(e));
    EXPECT_FALSE(SkillButtonsShown());
    EXPECT_EQ(Plays(world->sound->Lose_Audio), 1);
    EXPECT_EQ(Plays(world->sound->Win_Audio), 0);
    EXPECT_FALSE(BoardWorld::Shown(board.Confetti_WinGame));

    // 3.5 s at 60 frames per second: shown 210 frames after the frame that lost.
    Frames(209);
    EXPECT_FALSE(BoardWorld::Shown(board.LoseGamePanel));
    Frames(1);
    EXPECT_TRUE(BoardWorld::Shown(board.LoseGamePanel));
    EXPECT_FALSE(BoardWorld::Shown(board.WinGamePanel));
    EXPECT_EQ(Plays(world->sound->Lose_Audio), 1);
}

TEST_F(BoardController, LastEnemyGoneWinsOnceOnly) {
    CreateGridPlayer& board = StartAt(0);
    // With units on both sides nothing may be decided, however many frames pass.
    Frames(5);
    EXPECT_FALSE(board.isWinGame || board.isLoseGame);
    // No fight was started, so the skill buttons are still hidden. One is switched on by hand;
    // without that, the later check that the win hides them would prove nothing.
    world->skillBtns[0]->gameObject().SetActive(true);

    board.listAllEnemy.clear(); // the wave's units leave the list as they die
    Frames(1);
    EXPECT_TRUE(board.isWinGame);
    EXPECT_FALSE(board.isLoseGame);
    for (const auto& h : board.listAllPlayer)
        EXPECT_TRUE(Triggered(h));
    EXPECT_TRUE(BoardWorld::Shown(board.Confetti_WinGame));
    EXPECT_FALSE(SkillButtonsShown());
    EXPECT_EQ(Plays(world->sound->Win_Audio), 1);

    // Later deaths do not turn the result, and nothing fires again.
    board.listAllPlayer.clear();
    Frames(209);
    EXPECT_FALSE(board.isLoseGame);
    EXPECT_FALSE(BoardWorld::Shown(board.WinGamePanel));
    Frames(1);
    EXPECT_TRUE(BoardWorld::Shown(board.WinGamePanel));
    EXPECT_FALSE(BoardWorld::Shown(board.LoseGamePanel));
    // Longer than the 210 frames the panel takes, so a result fired a second time would have had
    // time to show up in the counts.
    Frames(300);
    EXPECT_EQ(Plays(world->sound->Win_Audio), 1);
    EXPECT_EQ(Plays(world->sound->Lose_Audio), 0);
    // The delayed panel's routine has ended and no new one was started.
    EXPECT_EQ(board.runningRoutines(), 0u);
}

TEST_F(BoardController, BothSidesGoneInOneFrameIsALoss) {
    CreateGridPlayer& board = StartAt(0);
    // Both lists are emptied between two frames, so a single update sees both sides gone and the
    // order of its checks decides: the loss takes precedence.
    board.listAllEnemy.clear();
    board.listAllPlayer.clear();
    Frames(1);
    EXPECT_TRUE(board.isLoseGame);
    EXPECT_FALSE(board.isWinGame);
    EXPECT_FALSE(BoardWorld::Shown(board.Confetti_WinGame));
}

TEST_F(BoardController, ResultSoundFollowsTheSoundSwitch) {
    engine.prefs().SetInt("isOnSound", 0);
    StartWithSquad(0, "");
    EXPECT_TRUE(world->board->isLoseGame);
    EXPECT_EQ(Plays(world->sound->Lose_Audio), 0);
    // 3.5 seconds at 60 frames per second are the same 210 frames as in the loss test.
    Seconds(3.5);
    EXPECT_TRUE(BoardWorld::Shown(world->board->LoseGamePanel)) << "the panel does not depend on the sound";
}

TEST_F(BoardController, PressFightStartsTheFight) {
    CreateGridPlayer& board = StartAt(0);
    board.PressFight();
    EXPECT_TRUE(board.isStartFight);
    // These were hidden after the start, so the press itself must have turned them on.
    for (auto* b : world->skillBtns)
        EXPECT_TRUE(b->gameObject().activeSelf());
    for (const auto& o : board.listObjectButton)
        EXPECT_FALSE(o->activeSelf());
    for (const auto& column : board.GameGrid)
        for (const auto& cell : column)
            for (const auto& line : cell->GetComponent<ItemGridControl>()->listLines)
                EXPECT_FALSE(line->activeSelf());
    EXPECT_EQ(Plays(world->sound->Click_Audio), 1);
}

TEST_F(BoardController, PanelButtonsOpenTheirPanels) {
    CreateGridPlayer& board = StartAt(9);
    struct Case {
        void (CreateGridPlayer::*press)();
        vt::Ref<vt::GameObject> CreateGridPlayer::*panel;
        int clicks; // click cue plays
    };
    // Handlers and panels are paired through member pointers, so another panel needs only another
    // row. The daily gift and the spin open silently; the other two play the click cue once.
    const Case cases[] = {
        {&CreateGridPlayer::PressDailyGift, &CreateGridPlayer::DailyPanel, 0},
        {&CreateGridPlayer::PressSpinLucky, &CreateGridPlayer::SpinPanel, 0},
        {&CreateGridPlayer::PressMyCard, &CreateGridPlayer::MyCardPanel, 1},
        {&CreateGridPlayer::PressSetting, &CreateGridPlayer::SettingPanel, 1},
    };
    for (const Case& c : cases) {
        const int before = Plays(world->sound->Click_Audio);
        (board.*c.press)();
        EXPECT_TRUE(BoardWorld::Shown(board.*c.panel));
        EXPECT_EQ(Plays(world->sound->Click_Audio) - before, c.clicks);
    }
    board.PressCloseSpin();
    EXPECT_FALSE(BoardWorld::Shown(board.SpinPanel));
}

TEST_F(BoardController, PressPvpNeedsTheInternet) {
    // Stored level 9 is the first at which the PvP button is enabled.
    CreateGridPlayer& board = StartAt(9);
    vt::PlatformServices services;
    auto reach = std::make_unique<vt::LocalReachability>(/*offline=*/true);
    // Taken before the pointer is moved into the services. The move hands over ownership but
    // leaves the object where it is, so the reference still reaches it for the switch to online
    // below.
    vt::LocalReachability& reachability = *reach;
    services.reachability = std::move(reach);
    vt::InstallServices(&services);
    board.PressPVP();
    EXPECT_TRUE(BoardWorld::Shown(board.CheckInternet_Panel));
    EXPECT_FALSE(BoardWorld::Shown(board.FindUserPVPPanel));

    // Closed by hand, so the last check shows that the second press did not open it again.
    board.CheckInternet_Panel->SetActive(false);
    reachability.Force(vt::InternetReachability::ViaLocalAreaNetwork);
    board.PressPVP();
    EXPECT_TRUE(BoardWorld::Shown(board.FindUserPVPPanel));
    EXPECT_FALSE(BoardWorld::Shown(board.CheckInternet_Panel));
}

TEST_F(BoardController, PayCoinsAddsWholeCoinsEverywhere) {
    CreateGridPlayer& board = StartAt(0);
    // The fraction is dropped: 12.9 counts as 12, and 50 + 12 = 62.
    board.PayCoins(12.9f);
    EXPECT_EQ(board.coinGame, 62);
    EXPECT_EQ(board.CoinGetInLevel, 12);
    EXPECT_EQ(world->coinTxt->text, "62");
    EXPECT_EQ(engine.prefs().GetString("mCoin", ""), "62");

    // -2.5 becomes -2, which gives 62 - 2 = 60; rounding down would give 59. The coins counted for
    // the level go down as well, from 12 to 10.
    board.PayCoins(-2.5f); // toward zero
    EXPECT_EQ(board.coinGame, 60);
    EXPECT_EQ(board.CoinGetInLevel, 10);

    // 60 + 1500 = 1560. Only the label is shortened; the store keeps every digit, so nothing is
    // lost on the next start.
    board.PayCoins(1'500.0f);
    EXPECT_EQ(world->coinTxt->text, "1.56K");
    EXPECT_EQ(engine.prefs().GetString("mCoin", ""), "1560");

    // Converting NaN to an integer is undefined in C++, so it must be caught before the
    // conversion, and the total stays as it was.
    board.PayCoins(std::nanf(""));
    EXPECT_EQ(board.coinGame, 1560);
}

TEST_F(BoardController, StoredCoinsAreReadOnStart) {
    // Without this the first-run set-up would run and give the new player's starting values in
    // place of the stored ones.
    engine.prefs().SetInt("FirstGame", 1);
    engine.prefs().SetString("mCoin", "1234567");
    engine.prefs().SetInt("CurrentCoinBuyFar", 2500);
    engine.prefs().SetInt("Tutorial", 1);
    CreateGridPlayer& board = StartAt(0);
    EXPECT_EQ(board.coinGame, 1234567);
    EXPECT_EQ(world->coinTxt->text, "1.23M");
    EXPECT_EQ(world->priceTxt[1]->text, "2.5K");
    EXPECT_FALSE(BoardWorld::Shown(board.TutorialHand));
}

TEST_F(BoardController, InstanceIsClearedWithItsBoard) {
    StartAt(0);
    ASSERT_TRUE(CreateGridPlayer::instance);
    // The static `instance` must not outlive its board, or later code would follow it to a
    // destroyed object.
    engine.Destroy(*world->boardObj);
    Frames(1);
    EXPECT_FALSE(CreateGridPlayer::instance);
}

} // namespace
