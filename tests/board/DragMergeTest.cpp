// Picking heroes up with the pointer in the real scene: moves, merges, refusals.
#include "board/DragPlayer.h"
#include "board/ItemGridControl.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "screens/UnlockedPlayerControl.h"
#include "state/SoundManager.h"
#include "support/GamePlayFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// The tests check each drag in several places that have to agree: the live hero on a cell, the
// board's list of heroes and the saved squad text. A test without its own StartAt works on the
// squad the fixture opens with, "1,0,far,0_2,0,near,0".
class DragMerge : public GamePlayFixture {
protected:
    // Entries are joined by "_", each as column, row, class and level, so "3,0,far,3" is a far
    // hero of level 3 on column 3, row 0. The order matters, since a moved or merged hero goes to
    // the end.
    std::string Squad() { return Pref("ListContainerPlayer"); }
    // An empty cell gives -99 on every axis instead of a null dereference. Two empty readings
    // would compare equal, so a before-and-after check needs a hero on the cell to begin with.
    vt::Vec3 PositionOn(int c, int r) {
        PlayerController* p = HeroOn(c, r);
        return p ? p->transform().position() : vt::Vec3{-99.0f};
    }
    // Null when the scene has no such object. The tests assert that the panel is shown before they
    // read through this pointer.
    UnlockedPlayerControl* NewHeroPanel() {
        vt::GameObject* o = Find("UnlockedPlayerPanel");
        return o ? o->GetComponent<UnlockedPlayerControl>() : nullptr;
    }
    // Counts over the whole list, because HeroOn gives a single pointer and would hide a second
    // hero on the same cell. Entries whose object is gone are skipped.
    int HeroesOn(int c, int r) {
        int n = 0;
        for (const auto& ref : board().listAllPlayer)
            if (auto* o = ref.get())
                if (auto* p = o->GetComponent<PlayerController>(); p && p->indexColumn == c && p->indexRow == r) ++n;
        return n;
    }
};

TEST_F(DragMerge, EqualArchersMergeIntoTheNextLevelOnTheTargetCell) {
    StartAt(0, "1,0,far,2_3,0,far,2_2,1,near,0");
    ASSERT_NE(Pref("ListUnlockedPlayerFar").find("0"), std::string::npos);
    // Two far heroes of level 2 become one of level 3 on the target cell. The near hero on (2, 1)
    // takes no part, so three list entries shrink to two.
    Drag(1, 0, 3, 0);

    PlayerController* merged = HeroOn(3, 0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->typePlayer, ATK_FAR);
    EXPECT_EQ(merged->indexLevel, 3);
    EXPECT_EQ(merged->gameObject().name(), "PlayerFar_3(Clone)");
    EXPECT_EQ(HeroOn(1, 0), nullptr);
    EXPECT_EQ(board().listAllPlayer.size(), 2u);
    EXPECT_EQ(board().listAllPlayer.back().get(), &merged->gameObject());
    EXPECT_EQ(Squad(), "2,1,near,0_3,0,far,3") << "the merged entry goes last";
    EXPECT_TRUE(SoundManager::instance->MergePlayer_Audio->isPlaying());

    EXPECT_EQ(Pref("ListUnlockedPlayerFar"), "0,3");
    ASSERT_TRUE(Shown("UnlockedPlayerPanel"));
    EXPECT_FALSE(Shown("MainPanel"));
    EXPECT_EQ(NewHeroPanel()->typePlayer, ATK_FAR);
    EXPECT_EQ(NewHeroPanel()->indexLevel, 3);

    EXPECT_TRUE(merged->EffectMerge->activeSelf());
    // The extra 0.05 s puts the check clearly past the one second rather than on its edge.
    Seconds(1.05);
    EXPECT_FALSE(merged->EffectMerge->activeSelf()) << "the merge effect shows for one second";

    Reopen();
    EXPECT_EQ(HeroOn(3, 0)->indexLevel, 3) << "the merge was saved";
}

TEST_F(DragMerge, AnOpenNewHeroPanelIsNotReopenedByTheNextMerge) {
    // Two pairs that can merge, both into levels not yet recorded: far 2 gives 3 and near 4 gives
    // 5. The second merge happens while the panel of the first is still open, so the panel must go
    // on showing far 3.
    StartAt(0, "0,0,far,2_1,0,far,2_3,0,near,4_4,0,near,4");
    Drag(0, 0, 1, 0);
    ASSERT_TRUE(Shown("UnlockedPlayerPanel"));
    Drag(3, 0, 4, 0);
    EXPECT_EQ(HeroOn(4, 0)->indexLevel, 5);
    EXPECT_EQ(Pref("ListUnlockedPlayerNear"), "0,5") << "the level is recorded all the same";
    EXPECT_EQ(NewHeroPanel()->typePlayer, ATK_FAR);
    EXPECT_EQ(NewHeroPanel()->indexLevel, 3);
}

TEST_F(DragMerge, AKnownLevelMergesWithoutThePanel) {
    // Stored before the board starts, so level 1, which merging two level 0 heroes yields, counts
    // as already seen.
    engine().prefs().SetString("ListUnlockedPlayerNear", "0,1");
    StartAt(0, "1,0,near,0_2,0,near,0");
    Drag(2, 0, 1, 0);
    EXPECT_EQ(HeroOn(1, 0)->indexLevel, 1);
    EXPECT_FALSE(Shown("UnlockedPlayerPanel"));
    EXPECT_EQ(Pref("ListUnlockedPlayerNear"), "0,1");
}

// The outline and floor follow the last of select and unselect, repeats included; once
// the fight is on a cell is no longer lit.
TEST_F(DragMerge, ACellsLookFollowsItsLastSelectOrUnselect) {
    // The only hero stands on another cell, and no frame runs between the calls below, so nothing
    // but the direct select and unselect calls can change the look.
    StartAt(0, "2,1,near,0");
    vt::GameObject* cellObj = board().GameGrid[1][0].get();
    ASSERT_NE(cellObj, nullptr);
    auto& cell = *cellObj->GetComponent<ItemGridControl>();
    ASSERT_FALSE(cell.listLines.empty());
    // Joins the material names of every outline and the ground into one string, so that a single
    // comparison covers the whole cell.
    const auto look = [&cell] {
        std::string out;
        for (const auto& line : cell.listLines)
            out += line->GetComponent<vt::MeshRenderer>()->material.name + " ";
        return out + cell.GroundMaterial->GetComponent<vt::MeshRenderer>()->material.name;
    };
    const std::string normal = look();
    ASSERT_EQ(normal.find("Selected"), std::string::npos);

    // Each pair is the call to make and whether the cell should be lit after it. Repeated calls
    // would expose a toggle. The first pair is spelled out so that the list's type can be deduced
    // from it.
    const auto steps = {std::pair{true, true}, {true, true}, {false, false}, {false, false}, {true, true}};
    for (const auto& [select, lit] : steps) {
        if (select) {
            cell.SelectedItem();
        } else {
            cell.UnSelectItem();
        }
        const std::string now = look();
        // Lit means that no outline at all keeps the normal material; one line left behind fails
        // the check.
        EXPECT_EQ(now.find("LineNormal") == std::string::npos, lit) << now;
        EXPECT_EQ(now.find("GroundSelected") != std::string::npos, lit) << now;
    }
    cell.UnSelectItem();
    EXPECT_EQ(look(), normal);
    board().isStartFight = true;
    cell.SelectedItem();
    EXPECT_EQ(look(), normal) << "no highlight during the fight";
}

// Every physics step a cell hears its resting hero (body and weapon): the hero's flags are
// cleared while it rests, and the cell lights while its hero is held, until let go.
TEST_F(DragMerge, ACellKeepsItsRestingHerosFlagsAndLightsWhileItIsHeld) {
    StartAt(0, "2,1,near,0");
    PlayerController* hero = HeroOn(2, 1);
    ASSERT_NE(hero, nullptr);
    Frames(3);
    ItemGridControl* cell = nullptr;
    // Finds the cell through its own list of touching heroes instead of by index, which also
    // proves that the hero is listed there exactly once.
    for (const auto& row : board().GameGrid)
        for (const auto& c : row)
            if (auto* item = c.get() ? c->GetComponent<ItemGridControl>() : nullptr)
                if (item->listPlayerGrid.size() == 1 && item->listPlayerGrid[0].get() == &hero->gameObject())
                    cell = item;
    ASSERT_NE(cell, nullptr) << "the hero is listed on its cell";
    const auto lit = [cell] {
        return cell->GroundMaterial->GetComponent<vt::MeshRenderer>()->material.name.find("Selected") !=
               std::string::npos;
    };

    // The second round shows that a cell which was lit and let go treats its resting hero as it
    // did at first.
    for (int round = 0; round < 2; ++round) {
        hero->isCollisionPlayer = true;
        hero->isMovedPlayer = true;
        Frames(3);
        EXPECT_FALSE(hero->isCollisionPlayer) << round;
        EXPECT_FALSE(hero->isMovedPlayer) << round;
        EXPECT_FALSE(lit()) << round;

        // Held, not moved yet, and as if touching an equal hero: its own handler leaves the
        // cell's look alone.
        hero->isSelected = true;
        hero->isCollisionPlayer = true;
        Frames(3);
        EXPECT_TRUE(lit()) << round;
        EXPECT_FALSE(hero->isTriggerGrid) << round;
        EXPECT_EQ(cell->listPlayerGrid.size(), 1u) << round;

        // Both flags set by hand above are taken back, which leaves the hero resting again for the
        // next round.
        hero->isSelected = false;
        hero->isCollisionPlayer = false;
        Frames(3);
        EXPECT_FALSE(lit()) << round << ": let go, the hero's own handler unlights the cell";
    }
}

TEST_F(DragMerge, UnequalOrTopLevelHeroesFlyBackToWhereTheyWerePickedUp) {
    struct Case {
        const char* squad;
        const char* why;
    };
    // The first pair matches in class and level, so only the top level can refuse it. Each other
    // pair differs in just one of the two.
    for (const Case c :
         {Case{"1,0,near,9_2,0,near,9", "level 9 is the top"}, Case{"1,0,near,2_2,0,far,2", "another class"},
          Case{"1,0,near,2_2,0,near,3", "another level"}}) {
        SCOPED_TRACE(c.why);
        StartAt(0, c.squad);
        const vt::Vec3 from = PositionOn(1, 0);
        const vt::Vec3 other = PositionOn(2, 0);
        Drag(1, 0, 2, 0);
        // Compared exactly, without a tolerance: the hero must return to the stored spot and not
        // merely near it.
        EXPECT_EQ(PositionOn(1, 0), from);
        EXPECT_EQ(PositionOn(2, 0), other);
        EXPECT_EQ(HeroesOn(2, 0), 1) << "never two heroes on one cell";
        EXPECT_EQ(Squad(), c.squad);
        EXPECT_FALSE(Shown("UnlockedPlayerPanel"));
    }
}

TEST_F(DragMerge, AHeroDroppedOnAFreeCellMovesThereAndGoesLast) {
    Drag(2, 0, 2, 2);
    PlayerController* moved = HeroOn(2, 2);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->typePlayer, ATK_NEAR);
    const vt::Vec3 cell = board().GameGrid[2][2]->transform().position();
    // The hero is centred on the cell in x and z, while its height is checked against 0.77 and not
    // against the cell's y.
    EXPECT_NEAR(moved->transform().position().x, cell.x, 1e-4f);
    EXPECT_NEAR(moved->transform().position().z, cell.z, 1e-4f);
    EXPECT_NEAR(moved->transform().position().y, 0.77f, 1e-4f);
    EXPECT_EQ(Squad(), "1,0,far,0_2,2,near,0");
    EXPECT_EQ(board().listAllPlayer.back().get(), &moved->gameObject());

    // It stays bound to its new cell: a tap there counts as a move onto the same cell.
    Drag(2, 2, 2, 2);
    EXPECT_NE(HeroOn(2, 2), nullptr);
    EXPECT_EQ(Squad(), "1,0,far,0_2,2,near,0");
}

// Two heroes from a video land while a hero is held over the cell the first of them takes;
// the physics steps may not see the newcomer before the release, so the drop must.
TEST_F(DragMerge, AHeroGivenUnderTheHeldHeroSendsItBack) {
    // Release times around the reward's arrival, one frame apart: some fall in a frame
    // without a physics step.
    for (int wait = 90; wait <= 110; ++wait) {
        engine().prefs().SetInt("Tutorial", 1);
        engine().prefs().SetString("mCoin", "0");
        StartAt(0, "1,0,far,0_2,0,near,0");
        Frames(5);
        Seconds(1.0);
        ASSERT_TRUE(Click("PressCreatePlayerNear")) << "no coins: the button offers a video";
        Frames(wait);
        // The held hero is far and the newcomers are near, so the drop on (3, 0) cannot turn into
        // a merge and has to be refused once that cell is taken.
        Drag(1, 0, 3, 0);
        Seconds(4.0); // every reward is in
        // Two starting heroes and two from the video make four.
        ASSERT_EQ(board().listAllPlayer.size(), 4u) << wait;
        for (int c = 0; c < 5; ++c)
            EXPECT_LE(HeroesOn(c, 0), 1) << "cell " << c << ",0 after a release " << wait << " frames on";
        const std::string squad = Squad();
        Reopen();
        EXPECT_EQ(board().listAllPlayer.size(), 4u) << "a restart lost a hero of " << squad;
    }
}

TEST_F(DragMerge, AHeroReleasedOffTheBoardFliesBackExactly) {
    const vt::Vec3 from = PositionOn(2, 0);
    // The board has columns 0 to 4 and rows 0 to 2, so one point lies off its rows and the other
    // off its columns. The second drag also relies on the first having put the hero back.
    for (const auto& [c, r] : {std::pair{2, -2}, std::pair{7, 1}}) {
        Drag(2, 0, c, r);
        EXPECT_EQ(PositionOn(2, 0), from);
        EXPECT_EQ(Squad(), "1,0,far,0_2,0,near,0");
    }
    // A drag from an empty cell picks nothing up.
    Drag(4, 2, 2, 0);
    EXPECT_EQ(PositionOn(2, 0), from);
    EXPECT_FALSE(DragPlayer::instance->isHolding());
}

TEST_F(DragMerge, AfterFightDraggingDoesNothing) {
    // The two near heroes are equal neighbours that would merge before the fight, so an unchanged
    // squad shows that the drag was refused.
    StartAt(0, "1,0,near,0_2,0,near,0_4,2,far,0");
    Click("PressFight");
    const vt::Vec3 from = PositionOn(1, 0);
    const std::string squad = Squad();
    Drag(1, 0, 2, 0);
    EXPECT_EQ(Squad(), squad);
    EXPECT_EQ(board().listAllPlayer.size(), 3u);
    EXPECT_FALSE(DragPlayer::instance->isHolding());
    // Whatever moved, moved by walking to the enemies, not by the pointer.
    EXPECT_NEAR(PositionOn(1, 0).y, from.y, 1e-3f);
}

TEST_F(DragMerge, OnATouchDeviceTheFirstFingerDrags) {
    vt::Input& input = engine().input();
    input.SetMousePresent(false);
    const vt::Camera& camera = *engine().mainCamera();
    const vt::Vec3 hero = PositionOn(2, 0);
    const vt::Vec3 cell = board().GameGrid[2][2]->transform().position();
    const vt::Vec2 from{camera.WorldToScreenPoint(hero + vt::Vec3{0.0f, 0.7f, 0.0f})};
    // Takes the cell's x and z at the hero's height, so that the finger's path ends where the hero
    // itself would appear over the cell.
    const vt::Vec2 to{camera.WorldToScreenPoint(vt::Vec3{cell.x, hero.y, cell.z})};
    input.QueueTouch(0, from, vt::TouchPhase::Began);
    Frames(1);
    // A touch is queued before every frame. Step 6 of 12 is halfway and step 12 lands exactly on
    // the target.
    for (int i = 1; i <= 12; ++i) {
        input.QueueTouch(0, from + (to - from) * (static_cast<float>(i) / 12.0f), vt::TouchPhase::Moved);
        Frames(1);
    }
    // Holds the finger still for eight frames, which lets physics steps run with the hero over the
    // target before the release.
    for (int i = 0; i < 8; ++i) {
        input.QueueTouch(0, to, vt::TouchPhase::Stationary);
        Frames(1);
    }
    input.QueueTouch(0, to, vt::TouchPhase::Ended);
    Frames(2);
    ASSERT_NE(HeroOn(2, 2), nullptr);
    EXPECT_EQ(Squad(), "1,0,far,0_2,2,near,0");
}

} // namespace
