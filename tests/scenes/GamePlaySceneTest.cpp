/*
 * Builds the battle scene from code and checks that its parts fit each other: object names and
 * panel links, cell and collider sizes, unit tables, animation clips, the result wheel and the
 * camera's view. The fixture loads the scene, runs a frame and keeps the board controller, through
 * whose fields the tests reach many of the objects. Further units are made from the board's
 * templates with Spawn, away from the grid, and measured with Body, Contains and MaxOffset.
 * Geometry tests move animators or the needle by hand, while tests of activation run engine
 * frames.
 */
#include "scenes/GamePlayScene.h"

#include "board/CreateGridPlayer.h"
#include "board/DragPlayer.h"
#include "board/ItemGridControl.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/PhysicsWorld.h"
#include "platform/UiRect.h"
#include "scenes/GameData.h"
#include "scenes/UnitTemplates.h"
#include "screens/KimSpinControl.h"
#include "screens/WinLoseControl.h"
#include "support/EngineFixture.h"
#include "units/BoxCoinControl.h"
#include "units/MuiTenControl.h"
#include "units/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using vt::GameObject;
using vt::Vec3;

// The scene is loaded at once and given a frame before the board pointer is taken, since the
// instance exists only after the scene has been built. The pointer is plain and belongs to that
// one scene, so a test that loads the scene again must fetch the instance anew.
class GamePlayScene_ : public EngineFixture {
protected:
    GamePlayScene_() {
        engine.RegisterScene("GamePlay", [](vt::Scene& s) { GamePlayScene::Build(s); });
        engine.LoadSceneNow("GamePlay");
        Frames(1);
        board = CreateGridPlayer::instance.get();
    }

    GameObject& Named(const std::string& path) {
        GameObject* o = engine.FindPath(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        static GameObject* none = nullptr;
        return o ? *o : *none;
    }

    // A copy of a unit template, set up as its creator would and standing at `pos`.
    PlayerController& Spawn(const vt::Template& t, TYPE_PLAYER type, int level, const Vec3& pos, bool enemy = false) {
        // LoadPlayer takes no arguments and works from the component's fields, so side, class and
        // level have to be set before it. Enemies are turned half round because they stand at
        // positive z and look towards the heroes' rows at negative z.
        GameObject& u = engine.Instantiate(t, pos, enemy ? vt::EulerDegrees(0, 180, 0) : vt::kIdentityRotation);
        auto* pc = u.GetComponent<PlayerController>();
        pc->isEnemy = enemy;
        pc->typePlayer = type;
        pc->indexLevel = level;
        pc->LoadPlayer();
        return *pc;
    }

    static vt::ColliderShape Body(const PlayerController& pc) {
        return pc.gameObject().GetComponent<vt::BoxCollider>()->WorldShape();
    }

    // Whether a world point lies inside a box shape.
    static bool Contains(const vt::ColliderShape& s, const Vec3& p) {
        // The offset from the centre is projected on each of the box's own axes, so rotated boxes
        // work too. With a half extent of 0.4 a projection of 0.3 is inside and 0.5 is outside;
        // the 1e-5 keeps points on a face inside despite rounding.
        const Vec3 d = p - s.center;
        for (int i = 0; i < 3; ++i)
            if (std::abs(glm::dot(d, s.axes[i])) > s.halfExtents[i] + 1e-5f) return false;
        return true;
    }
    // Largest reach of a box from a point along the world x and z axes.
    static Vec3 MaxOffset(const vt::ColliderShape& s, const Vec3& from) {
        Vec3 out{0.0f};
        // Bit i of the corner number picks the side on axis i: corner 5, binary 101, takes the
        // plus side of axes 0 and 2 and the minus side of axis 1. The largest absolute offset is
        // kept per world axis, so the three results may come from different corners.
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 p = s.center;
            for (int i = 0; i < 3; ++i)
                p += s.axes[i] * s.halfExtents[i] * ((corner >> i) & 1 ? 1.0f : -1.0f);
            out = glm::max(out, glm::abs(p - from));
        }
        return out;
    }

    CreateGridPlayer* board = nullptr;
};

TEST_F(GamePlayScene_, BoardControllerFieldsAreAllFilled) {
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->ObjectGroundGrid);
    ASSERT_GE(board->listPosShowEnemy.size(), 11u);
    for (std::size_t i = 0; i < board->listPosShowEnemy.size(); ++i) {
        ASSERT_TRUE(board->listPosShowEnemy[i]);
        EXPECT_EQ(board->listPosShowEnemy[i]->name(), "listPosShowEnemy[" + std::to_string(i) + "]");
        EXPECT_GT(board->listPosShowEnemy[i]->transform().position().z, 1.5f) << "in front of the board";
    }
    EXPECT_TRUE(board->ParentListPlayer);
    for (const auto* list : {&board->listPlayerNear, &board->listPlayerFar, &board->listPlayerPhep}) {
        ASSERT_EQ(list->size(), 10u);
        for (const auto& t : *list)
            EXPECT_TRUE(t);
    }
    ASSERT_GE(board->listBoss.size(), 3u);
    EXPECT_TRUE(board->ObjectBoxCoinFarm);

    for (const auto* o :
         {&board->Confetti_WinGame, &board->WinGamePanel, &board->LoseGamePanel, &board->MyCardPanel,
          &board->SettingPanel, &board->TutorialHand, &board->TutorialPanel, &board->MainPanel, &board->DailyPanel,
          &board->SpinPanel, &board->FindUserPVPPanel, &board->CheckInternet_Panel, &board->PosStartPlane})
        EXPECT_TRUE(*o);
    for (const auto* l : {&board->Coin_Txt, &board->Level_Txt, &board->NameLevel_Txt, &board->UnlockPVP_Txt})
        EXPECT_TRUE(*l);
    for (const auto* b : {&board->PVP_Btn, &board->BtnSkillRobot, &board->BtnSkillMayBay, &board->BtnSkillDongBang})
        EXPECT_TRUE(*b);
    // The sizes are asserted, not just expected, because the loop below indexes four of these
    // lists up to 2.
    ASSERT_EQ(board->listCoinBuyPlayer.size(), 3u);
    ASSERT_EQ(board->listObjVideoAdsPlayer.size(), 3u);
    ASSERT_EQ(board->listSkillVideoAds.size(), 3u);
    ASSERT_EQ(board->listSkillBtn.size(), 3u);
    ASSERT_EQ(board->listObjectPVP.size(), 2u);
    for (int i = 0; i < 3; ++i) {
        const std::string idx = "[" + std::to_string(i) + "]";
        EXPECT_EQ(board->listCoinBuyPlayer[i]->gameObject().name(), "listCoinBuyPlayer" + idx);
        EXPECT_EQ(board->listObjVideoAdsPlayer[i]->name(), "listObjVideoAdsPlayer" + idx);
        EXPECT_FALSE(board->listObjVideoAdsPlayer[i]->activeSelf());
        EXPECT_EQ(board->listSkillVideoAds[i]->name(), "listSkillVideoAds" + idx);
        EXPECT_FALSE(board->listSkillBtn[i]->activeSelf()) << "skills wait for the fight";
    }
    for (const auto& pvp : board->listObjectPVP)
        EXPECT_NE(pvp->GetComponentInChildren<vt::Label>(true), nullptr);
    EXPECT_EQ(board->BtnSkillRobot->gameObject().name(), "RobotSkill_Btn");
    EXPECT_EQ(board->BtnSkillMayBay->gameObject().name(), "MayBaySkill_Btn");

    // Fight hides the shop and the panel buttons, with their handlers in place.
    for (const char* name : {"PressCreatePlayerNear", "PressCreatePlayerFar", "PressCreatePhep", "PressFight",
                             "PressMyCard", "PressSetting", "PressDailyGift", "PressSpinLucky", "PVP_Btn"}) {
        GameObject& o = Named(name);
        // Matched by address, so the list must hold the scene's own button object and not one that
        // merely has the same name.
        EXPECT_NE(std::find(board->listObjectButton.begin(), board->listObjectButton.end(), &o),
                  board->listObjectButton.end())
            << name;
    }
}

// Scripts reach objects by name: the field that holds an object names it (the board's
// field where several components hold it), entries of an array field are "field[i]".
TEST_F(GamePlayScene_, ObjectsCarryTheNameOfTheFieldThatHoldsThem) {
    // Pairs a path with the object the field actually holds; the loop further down looks each path
    // up and compares addresses. MainPanel comes in twice, from DragPlayer and from the board, so
    // both must hold the same object.
    std::vector<std::pair<std::string, const GameObject*>> named = {
        {"PVP_Btn", &board->PVP_Btn->gameObject()},
        {"RobotSkill_Btn", &board->BtnSkillRobot->gameObject()},
        {"MayBaySkill_Btn", &board->BtnSkillMayBay->gameObject()},
        {"BtnSkillDongBang", &board->BtnSkillDongBang->gameObject()},
        {"Coin_Txt", &board->Coin_Txt->gameObject()},
        {"Level_Txt", &board->Level_Txt->gameObject()},
        {"NameLevel_Txt", &board->NameLevel_Txt->gameObject()},
        {"UnlockPVP_Txt", &board->UnlockPVP_Txt->gameObject()},
        {"ParentListPlayer", board->ParentListPlayer.get()},
        {"PosStartPlane", board->PosStartPlane.get()},
        {"Confetti_WinGame", board->Confetti_WinGame.get()},
        {"TutorialHand", board->TutorialHand.get()},
        {"MainPanel", DragPlayer::instance->MainPanel.get()},
        {"UnlockedPlayerPanel", DragPlayer::instance->UnlockedPlayerPanel.get()},
        {"Ground (2,1)/GroundMaterial", board->GameGrid[2][1]->GetComponent<ItemGridControl>()->GroundMaterial.get()},
    };
    for (const auto& [name, field] :
         {std::pair{"MainPanel", &board->MainPanel}, std::pair{"WinGamePanel", &board->WinGamePanel},
          std::pair{"LoseGamePanel", &board->LoseGamePanel}, std::pair{"MyCardPanel", &board->MyCardPanel},
          std::pair{"SettingPanel", &board->SettingPanel}, std::pair{"DailyPanel", &board->DailyPanel},
          std::pair{"SpinPanel", &board->SpinPanel}, std::pair{"FindUserPVPPanel", &board->FindUserPVPPanel},
          std::pair{"CheckInternet_Panel", &board->CheckInternet_Panel},
          std::pair{"TutorialPanel", &board->TutorialPanel}})
        named.emplace_back(name, field->get());
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string idx = "[" + std::to_string(i) + "]";
        named.emplace_back("listCoinBuyPlayer" + idx, &board->listCoinBuyPlayer[i]->gameObject());
        named.emplace_back("listObjVideoAdsPlayer" + idx, board->listObjVideoAdsPlayer[i].get());
        named.emplace_back("listSkillVideoAds" + idx, board->listSkillVideoAds[i].get());
    }
    for (std::size_t i = 0; i < board->listObjectPVP.size(); ++i)
        named.emplace_back("listObjectPVP[" + std::to_string(i) + "]", board->listObjectPVP[i].get());
    for (std::size_t i = 0; i < board->listPosShowEnemy.size(); ++i)
        named.emplace_back("listPosShowEnemy[" + std::to_string(i) + "]", board->listPosShowEnemy[i].get());
    const auto& lines = board->GameGrid[2][1]->GetComponent<ItemGridControl>()->listLines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        named.emplace_back("Ground (2,1)/listLines[" + std::to_string(i) + "]", lines[i].get());
    // Both result panels have children with the same names, so these paths start with the panel's
    // name.
    for (const char* panel : {"WinGamePanel", "LoseGamePanel"}) {
        const auto* c = engine.FindAny(panel)->GetComponent<WinLoseControl>();
        const std::string at = std::string(panel) + "/";
        // A path may leave out levels in between: the needle sits under Wheel, yet its name
        // directly after the panel's finds it.
        named.emplace_back(at + "kimSpinControl", &c->kimSpinControl->gameObject());
        named.emplace_back(at + "ValueMulCoin_Txt", &c->ValueMulCoin_Txt->gameObject());
        named.emplace_back(at + "CoinEarned_Txt", &c->CoinEarned_Txt->gameObject());
        named.emplace_back(at + "animatorZoom", &c->animatorZoom->gameObject());
    }
    for (const auto& [path, object] : named) {
        ASSERT_NE(object, nullptr) << path;
        // Another object of the same name found first would fail here, so this also guards against
        // ambiguous names.
        EXPECT_EQ(engine.FindPath(path), object) << path;
    }

    // The parts of a unit, a coin box's label included.
    PlayerController& hero = Spawn(board->listPlayerNear[0], ATK_NEAR, 0, Vec3{0, 0, 30});
    // Both units are placed at z 30, well off the board, and get a frame to activate before their
    // parts are read.
    PlayerController& box = Spawn(board->ObjectBoxCoinFarm, ATK_NEAR, 0, Vec3{3, 0, 30});
    Frames(1);
    for (PlayerController* pc : {&hero, &box}) {
        EXPECT_EQ(pc->currentWeapon->name(), "currentWeapon");
        EXPECT_EQ(pc->GiftCoin_Txt->gameObject().name(), "GiftCoin_Txt");
        EXPECT_EQ(pc->EffectMerge->name(), "EffectMerge");
        EXPECT_EQ(pc->HP_Player->name(), "HP_Player");
        EXPECT_EQ(pc->HP_Enemy->name(), "HP_Enemy");
    }
    // The box's own controller has a separate label field besides the one in PlayerController, and
    // its object must carry that name too.
    EXPECT_EQ(box.gameObject().GetComponent<BoxCoinControl>()->GiftCoin_Txt->gameObject().name(), "GiftCoin_Txt");
}

TEST_F(GamePlayScene_, NamedObjectsExistAndPanelsStartHidden) {
    for (const char* name : {"Main Camera", "MeshGrid", "ParentListPlayer", "PosStartPlane", "PosEndPlane",
                             "Ground_13 (4,0)_Enemy", "Ground_3 (4,2)_Enemy", "Ground_4 (0,2)_Enemy", "Coin_Txt",
                             "Level_Txt", "NameLevel_Txt", "UnlockPVP_Txt", "TutorialHand", "Confetti_WinGame",
                             "WinGamePanel/kimSpinControl", "LoseGamePanel/PressReplay", "SpinPanel/PressCloseSpin"})
        EXPECT_NE(engine.FindPath(name), nullptr) << name;
    EXPECT_EQ(engine.FindAny("Main Camera")->tag(), "MainCamera");
    EXPECT_EQ(engine.mainCamera(), engine.FindAny("Main Camera")->GetComponent<vt::Camera>());
    EXPECT_EQ(engine.FindAny("MeshGrid")->tag(), "MeshGrid");
    // activeInHierarchy also counts hidden parents, so a panel passes whether it or a parent is
    // switched off, whereas MainPanel needs its whole chain active.
    for (const char* panel :
         {"MyCardPanel", "SettingPanel", "DailyPanel", "SpinPanel", "FindUserPVPPanel", "CheckInternet_Panel",
          "TutorialPanel", "UnlockedPlayerPanel", "WinGamePanel", "LoseGamePanel"})
        EXPECT_FALSE(Named(panel).activeInHierarchy()) << panel;
    EXPECT_TRUE(Named("MainPanel").activeInHierarchy());

    // The settings panel's close button hides it.
    board->PressSetting();
    // Asserted open first; otherwise the close check below would pass on a panel that never
    // appeared.
    ASSERT_TRUE(Named("SettingPanel").activeInHierarchy());
    EXPECT_TRUE(Named("SettingPanel/PressClose").GetComponent<vt::Button>()->Click());
    EXPECT_FALSE(Named("SettingPanel").activeInHierarchy());
    // The tutorial panel brings the main panel back when closed.
    board->TutorialPanel->SetActive(true);
    // The state with the tutorial up and the main panel away is set by hand, so the main panel's
    // return has to come from the button's handler.
    board->MainPanel->SetActive(false);
    EXPECT_TRUE(Named("TutorialPanel/PressCloseTuTorial").GetComponent<vt::Button>()->Click());
    EXPECT_TRUE(board->MainPanel->activeSelf());
}

TEST_F(GamePlayScene_, FightButtonGoesThroughTheBoard) {
    // Pressed through the button instead of calling the board, so the test covers the handler's
    // wiring as well as its effects: the fight flag, the shop hidden and the skill buttons shown.
    EXPECT_TRUE(Named("PressFight").GetComponent<vt::Button>()->Click());
    EXPECT_TRUE(board->isStartFight);
    EXPECT_FALSE(Named("PressCreatePlayerNear").activeSelf());
    EXPECT_TRUE(board->BtnSkillRobot->gameObject().activeSelf());
}

TEST_F(GamePlayScene_, ResultScreensAreWired) {
    // Both panels carry the same component and differ in isWin, which therefore has to match the
    // panel.
    for (const auto& [name, win] : {std::pair{"WinGamePanel", true}, std::pair{"LoseGamePanel", false}}) {
        GameObject& panel = Named(name);
        auto* c = panel.GetComponent<WinLoseControl>();
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->isWin, win);
        ASSERT_TRUE(c->kimSpinControl) << name;
        EXPECT_EQ(c->kimSpinControl->gameObject().name(), "kimSpinControl");
        EXPECT_TRUE(c->ValueMulCoin_Txt);
        EXPECT_TRUE(c->CoinEarned_Txt);
        ASSERT_TRUE(c->animatorZoom);
        EXPECT_TRUE(c->animatorZoom->HasState("Zoom"));
        for (const char* b : {"PressClampMulCoin_VideoAds", "PressReplay"}) {
            GameObject* o = panel.FindPath(b);
            ASSERT_NE(o, nullptr) << b;
            EXPECT_FALSE(o->GetComponent<vt::Button>()->onClick.empty()) << b;
        }
        EXPECT_EQ(c->CoinEarned_Txt->gameObject().name(), "CoinEarned_Txt");
        EXPECT_EQ(c->ValueMulCoin_Txt->gameObject().name(), "ValueMulCoin_Txt");
    }
}

// Wherever the needle stands on its turn, it overlaps a piece whose first child reads
// "X" and a number, so a multiplier is known from the start.
TEST_F(GamePlayScene_, MultiplierPiecesCoverTheNeedlesWholeTurn) {
    const GameData& data = GameData::Active();
    GameObject& panel = Named("WinGamePanel");
    // The panel starts hidden, and the wheel has to be active for the physics step at the end to
    // report contacts.
    panel.SetActive(true);
    auto* kimObj = panel.FindPath("Wheel/kimSpinControl");
    ASSERT_NE(kimObj, nullptr);
    auto* kim = kimObj->GetComponent<vt::UiRect>();
    ASSERT_TRUE(kim->isTrigger2D && kim->hasBody2D);
    std::vector<vt::UiRect*> pieces;
    for (std::size_t i = 0; i < data.multiplierPieces.size(); ++i) {
        GameObject* p = panel.FindPath("Wheel/Piece Holder " + std::to_string(i));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->GetComponent<vt::UiRect>()->isTrigger2D);
        ASSERT_GT(p->childCount(), 0u);
        // The multiplier is written on the first child, so the label must stay at index 0; a data
        // value of 3 has to read X3.
        auto* label = p->child(0).GetComponent<vt::Label>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "X" + std::to_string(data.multiplierPieces[i]));
        pieces.push_back(p->GetComponent<vt::UiRect>());
    }
    const vt::Quat start = kimObj->transform().localRotation();
    // 144 steps of 2.5 degrees make one full turn. Each angle is set from the starting rotation
    // instead of being added to the last, so rounding errors do not build up; step 36 stands at
    // -90 degrees.
    for (int step = 0; step < 36 * 4; ++step) {
        kimObj->transform().SetLocalRotation(start * vt::EulerDegrees(0, 0, -2.5f * static_cast<float>(step)));
        const bool covered =
            std::any_of(pieces.begin(), pieces.end(), [&](vt::UiRect* p) { return vt::UiRect::Overlap(*kim, *p); });
        EXPECT_TRUE(covered) << "gap at " << -2.5f * static_cast<float>(step) << " degrees";
    }
    // The needle reads a piece on the panel's first physics step.
    kimObj->transform().SetLocalRotation(start);
    // The sweep above tested shapes directly; here the engine's own step has to deliver the
    // contact to KimSpinControl.
    Frames(3);
    EXPECT_GT(kimObj->GetComponent<KimSpinControl>()->valueNhanCoin, 0);
}

TEST_F(GamePlayScene_, CellsKeepApartAndHoldTheirHeroes) {
    ASSERT_EQ(board->GameGrid.size(), 5u);
    std::vector<vt::BoxCollider*> cells;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 3; ++r) {
            GameObject* cell = board->GameGrid[c][r].get();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->tag(), "Grid");
            auto* item = cell->GetComponent<ItemGridControl>();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->listLines.size(), 4u);
            EXPECT_TRUE(item->GroundMaterial);
            EXPECT_EQ(item->listMatLine.size(), 2u);
            EXPECT_EQ(item->listGroundMaterial.size(), 2u);
            auto* box = cell->GetComponent<vt::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
            // Cells lie one unit apart, row 0 nearest the enemies.
            const Vec3 p = cell->transform().position();
            // The grid is indexed column first. Column 0 is at x 2 and column 4 at x -2, so
            // columns run against the x axis; rows 0, 1 and 2 lie at z -0.6, -1.6 and -2.6.
            EXPECT_NEAR(p.x, 2.0f - static_cast<float>(c), 1e-4f);
            EXPECT_NEAR(p.z, -0.6f - static_cast<float>(r), 1e-4f);
            cells.push_back(box);
        }
    // Starting j at i + 1 takes each pair once, 105 pairs for 15 cells. An overlap would let a
    // dragged hero touch two cells at once.
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_FALSE(vt::PhysicsWorld::Overlap(*cells[i], *cells[j])) << i << " " << j;

    // The first-run heroes stand inside their cells' volumes.
    ASSERT_EQ(board->listAllPlayer.size(), 2u);
    for (const auto& h : board->listAllPlayer) {
        auto* pc = h->GetComponent<PlayerController>();
        auto* cell = board->GameGrid[pc->indexColumn][pc->indexRow]->GetComponent<vt::BoxCollider>();
        // Overlap alone would accept a hero that just grazes its cell, so the standing point,
        // raised by 0.1, must also lie within the volume.
        EXPECT_TRUE(vt::PhysicsWorld::Overlap(*cell, *h->GetComponent<vt::BoxCollider>()));
        EXPECT_TRUE(Contains(cell->WorldShape(), h->transform().position() + Vec3{0, 0.1f, 0}));
    }
}

// Bodies hold the aim point, heroes are narrower than a cell and a melee weapon at rest
// stays within its hero's cell, at every level's scale.
TEST_F(GamePlayScene_, EveryTemplateFitsItsCellAtEveryLevel) {
    // Cells are one unit apart and kCellFill is the filled share of that, so half of it is the
    // farthest a part may reach from the cell's centre.
    const float cellHalf = 0.5f * GamePlayScene::kCellFill;
    const TYPE_PLAYER types[3] = {ATK_NEAR, ATK_FAR, ATK_PHEP};
    const std::vector<vt::Template>* lists[3] = {&board->listPlayerNear, &board->listPlayerFar, &board->listPlayerPhep};
    for (int t = 0; t < 3; ++t)
        for (int level = 0; level < 10; ++level) {
            // Gives each of the 30 units its own place along z, 1.5 apart: class 0 starts at -8,
            // class 1 at 7 and class 2 at 22.
            const Vec3 pos{-8.0f, 0.77f, -8.0f + 1.5f * static_cast<float>(level + 10 * t)};
            PlayerController& pc = Spawn((*lists[t])[level], types[t], level, pos);
            SCOPED_TRACE("class " + std::to_string(t) + " level " + std::to_string(level));
            for (const auto* table :
                 {&pc.listScalePlayerByLevel, &pc.listHP_PlayerNearByLevel, &pc.listHP_PlayerFarByLevel,
                  &pc.listDamageNear_PlayerByLevel, &pc.listDamageFar_PlayerByLevel, &pc.listCoinGift_PlayerByLevel})
                EXPECT_GE(table->size(), 10u);
            EXPECT_FALSE(pc.isBoss || pc.isBoxCoin);
            const auto body = Body(pc);
            EXPECT_FALSE(pc.gameObject().GetComponent<vt::BoxCollider>()->isTrigger);
            EXPECT_TRUE(Contains(body, pos + Vec3{0, 0.7f, 0})) << "aim point outside the body";
            // Measured from the unit's position, not the box's centre, so an off-centre body uses
            // up more of the cell. Height is ignored.
            const Vec3 reach = MaxOffset(body, pos);
            EXPECT_LT(reach.x, cellHalf);
            EXPECT_LT(reach.z, cellHalf);
            ASSERT_TRUE(pc.currentWeapon);
            EXPECT_EQ(pc.currentWeapon->name(), "currentWeapon");
            const auto weapon = pc.currentWeapon->GetComponent<vt::BoxCollider>();
            ASSERT_NE(weapon, nullptr);
            EXPECT_TRUE(weapon->isTrigger);
            // This is the weapon's resting place, because no frame has run since Spawn.
            const Vec3 w = MaxOffset(weapon->WorldShape(), pos);
            EXPECT_LT(w.x, cellHalf);
            EXPECT_LT(w.z, cellHalf);
            // Melee heroes strike with the weapon itself; the other two classes must have a
            // projectile template, whose trail colours cover ten levels.
            if (types[t] != ATK_NEAR) {
                ASSERT_TRUE(pc.MuiTen);
                GameObject& shot = engine.Instantiate(pc.MuiTen, pos + Vec3{0, 3, 0}, vt::kIdentityRotation);
                auto* m = shot.GetComponent<MuiTenControl>();
                ASSERT_NE(m, nullptr);
                EXPECT_TRUE(m->trail);
                EXPECT_GE(m->listColorTrail.size(), 10u);
                EXPECT_TRUE(shot.GetComponent<vt::Collider>()->isTrigger);
            }
            for (const char* child : {"Model", "HP_Player", "HP_Enemy", "GiftCoin_Txt", "EffectMerge"})
                EXPECT_NE(pc.gameObject().FindChild(child), nullptr) << child;
            EXPECT_NE(pc.HP_Player->child(0).GetComponent<vt::Image>(), nullptr);
            EXPECT_NE(pc.HP_Enemy->child(0).GetComponent<vt::Image>(), nullptr);
            EXPECT_FALSE(pc.GiftCoin_Txt->gameObject().activeSelf());
            EXPECT_FALSE(pc.EffectMerge->activeSelf());
        }
}

// A template's damage tables already hold what activation derives, for every class (the
// archers' damping too), so a unit struck or striking before its first Start reads the
// same damage as after it.
TEST_F(GamePlayScene_, DamageTablesReadTheSameBeforeAndAfterActivation) {
    const TYPE_PLAYER types[3] = {ATK_NEAR, ATK_FAR, ATK_PHEP};
    const std::vector<vt::Template>* lists[3] = {&board->listPlayerNear, &board->listPlayerFar, &board->listPlayerPhep};
    for (int t = 0; t < 3; ++t)
        for (int level = 0; level < 10; ++level) {
            SCOPED_TRACE("class " + std::to_string(t) + " level " + std::to_string(level));
            const Vec3 pos{-8.0f, 0.77f, -8.0f + 1.5f * static_cast<float>(level + 10 * t)};
            PlayerController& pc = Spawn((*lists[t])[level], types[t], level, pos);
            // Copied by value before the activating frame; references would compare the tables
            // with themselves afterwards.
            const std::vector<float> near = pc.listDamageNear_PlayerByLevel;
            const std::vector<float> far = pc.listDamageFar_PlayerByLevel;
            Frames(1); // activation
            EXPECT_EQ(pc.listDamageNear_PlayerByLevel, near);
            EXPECT_EQ(pc.listDamageFar_PlayerByLevel, far);
            if (types[t] == ATK_FAR) {
                // 90% of the factor: at level 9 well under the undamped product.
                float undamped = far[0];
                // Rebuilds the table's growth without the archers' damping: entry i multiplies the
                // previous one by 2i, so ten entries end at far[0] times 2 * 4 * ... * 18 =
                // 185,794,560. With a further 0.9 in each of nine steps the real value is about
                // 0.39 of that, hence the bound of one half.
                for (std::size_t i = 1; i < far.size(); ++i)
                    undamped *= static_cast<float>(2 * i);
                EXPECT_LT(far.back(), undamped * 0.5f);
            }
        }
}

TEST_F(GamePlayScene_, BossesAndCoinBoxHoldTheirAimPoints) {
    for (std::size_t i = 0; i < board->listBoss.size(); ++i)
        for (int level = 0; level < 10; ++level) {
            const Vec3 pos{-6.0f + 3.0f * static_cast<float>(i), 0.82f, 9.0f + 3.0f * static_cast<float>(level)};
            PlayerController& pc = Spawn(board->listBoss[i], ATK_NEAR, level, pos, true);
            EXPECT_TRUE(pc.isBoss);
            EXPECT_GE(pc.listHP_PlayerNearByLevel.size(), 10u);
            EXPECT_GE(pc.listDamageFar_PlayerByLevel.size(), 10u);
            EXPECT_GE(pc.listCoinGift_PlayerByLevel.size(), 10u);
            EXPECT_TRUE(Contains(Body(pc), pos + Vec3{0, 0.7f, 0}));
            // The attack volumes are separate objects tagged as enemy, and they must be active
            // after LoadPlayer. An empty list would make the loop below pass without checking
            // anything.
            ASSERT_FALSE(pc.listColliderAttackBoss.empty());
            for (const auto& v : pc.listColliderAttackBoss) {
                EXPECT_TRUE(v->activeSelf()) << "shown once set up";
                EXPECT_EQ(v->tag(), "Enemy");
            }
        }
    for (int level = 0; level < 10; ++level) {
        const Vec3 pos{8.0f, 1.24f, 9.0f + 2.0f * static_cast<float>(level)};
        PlayerController& pc = Spawn(board->ObjectBoxCoinFarm, ATK_NEAR, level, pos);
        EXPECT_TRUE(pc.isBoxCoin);
        EXPECT_NE(pc.gameObject().GetComponent<BoxCoinControl>(), nullptr);
        EXPECT_TRUE(pc.gameObject().GetComponent<BoxCoinControl>()->GiftCoin_Txt);
        for (const auto* table : {&pc.listHP_PlayerNearByLevel, &pc.listDamageFar_PlayerByLevel,
                                  &pc.listCoinGift_PlayerByLevel, &pc.listScalePlayerByLevel})
            EXPECT_GE(table->size(), 10u);
        // For a box the origin itself must be inside the body as well as the point 0.7 above it;
        // heroes and bosses are checked for the upper point alone.
        EXPECT_TRUE(Contains(Body(pc), pos)) << level;
        EXPECT_TRUE(Contains(Body(pc), pos + Vec3{0, 0.7f, 0})) << level;
        // The listening volume is a trigger larger than the body.
        GameObject* listen = pc.gameObject().FindChild("BoxTrigger");
        ASSERT_NE(listen, nullptr);
        auto* trig = listen->GetComponent<vt::BoxCollider>();
        EXPECT_TRUE(trig->isTrigger);
        const auto a = trig->WorldShape();
        const auto b = Body(pc);
        // Compared axis by axis, as a trigger that is larger in just two directions would not
        // surround the body.
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(a.halfExtents[k], b.halfExtents[k]);
    }
    EXPECT_TRUE(vt::GetEngine().LoadResource("Skills/EffectExplosion"));
    EXPECT_TRUE(vt::GetEngine().LoadResource("Skills/EffectDongBang"));
}

// One swing: the weapon starts clear of a target standing in reach, touches its body once
// and comes back clear, for the smallest and largest striker against the smallest and
// largest target.
TEST_F(GamePlayScene_, MeleeSwingTouchesATargetInReachOncePerSwing) {
    struct Case {
        const vt::Template* striker;
        int strikerLevel;
        float distance;
    };
    // Four melee cases pair levels 0 and 9 with distances 0.9 and 0.75, and each boss gets two,
    // standing farther off. Each case then meets a small and a large target.
    std::vector<Case> cases;
    for (int level : {0, 9})
        for (float d : {0.9f, 0.75f})
            cases.push_back({&board->listPlayerNear[level], level, d});
    for (std::size_t i = 0; i < board->listBoss.size(); ++i)
        for (float d : {1.2f, 1.0f})
            cases.push_back({&board->listBoss[i], 2, d});
    int row = 0;
    for (const auto& c : cases)
        for (int targetLevel : {0, 9}) {
            const Vec3 base{20.0f + 4.0f * static_cast<float>(row++), 0.77f, 0.0f};
            PlayerController& s = Spawn(*c.striker, ATK_NEAR, c.strikerLevel, base);
            PlayerController& t =
                Spawn(board->listPlayerNear[targetLevel], ATK_NEAR, targetLevel, base + Vec3{0, 0, c.distance}, true);
            auto* weapon = s.currentWeapon->GetComponent<vt::BoxCollider>();
            auto* body = t.gameObject().GetComponent<vt::BoxCollider>();
            SCOPED_TRACE("distance " + std::to_string(c.distance) + " target level " + std::to_string(targetLevel));
            // Contacts are counted by their beginnings, so a weapon already touching at rest would
            // spoil the count.
            ASSERT_FALSE(vt::PhysicsWorld::Overlap(*weapon, *body)) << "touching at rest";
            s.animator->SetBool("isAttack", true);
            int begins = 0;
            bool touching = false;
            // The 0.5 rounds to the nearest whole step: a quotient of 49.999 from inexact division
            // becomes 50 instead of 49.
            const int steps = static_cast<int>(2 * UnitAnimations::kSwingSeconds / 0.02 + 0.5);
            for (int i = 0; i < steps; ++i) {
                // The striker's animator is advanced by hand and no engine frame runs, so nothing
                // but the swing moves.
                s.animator->Advance(0.02f);
                const bool now = vt::PhysicsWorld::Overlap(*weapon, *body);
                // A contact counts when it begins, so the readings no, yes, yes, no, yes make two.
                // The weapon therefore has to come clear between swings; staying in touch would
                // give one.
                if (now && !touching) ++begins;
                touching = now;
            }
            EXPECT_EQ(begins, 2) << "two swings, two contacts";
        }
}

TEST_F(GamePlayScene_, RangedClipsSignalReleaseAndEnd) {
    PlayerController& archer = Spawn(board->listPlayerFar[0], ATK_FAR, 0, {-20, 0.77f, 0});
    PlayerController& mage = Spawn(board->listPlayerPhep[0], ATK_PHEP, 0, {-22, 0.77f, 0});
    for (auto* pc : {&archer, &mage}) {
        vt::Animator& a = *pc->animator;
        // Each class has its own flag and state: isArcher leads to Shoot, isPhepATK to Cast. One
        // step has to be enough to enter it.
        a.SetBool(pc == &archer ? "isArcher" : "isPhepATK", true);
        a.Advance(0.02f);
        EXPECT_EQ(a.currentState(), pc == &archer ? "Shoot" : "Cast");
        a.SetBool(pc == &archer ? "isArcher" : "isPhepATK", false); // a one-frame signal
        // The flag is already down, so the clip has to run on by itself. 40 steps of 0.02 give it
        // 0.8 seconds to finish and return.
        for (int i = 0; i < 40; ++i)
            a.Advance(0.02f);
        EXPECT_EQ(a.currentState(), "Idle") << "the pass ends and the unit goes back to idle";
    }
    vt::Animator& a = *archer.animator;
    a.SetTrigger("TriggerDie");
    a.Advance(0.02f);
    EXPECT_EQ(a.currentState(), "Die");
    // Die must have no way out on TriggerWin, or a fallen hero would stand up and celebrate a
    // victory.
    a.SetTrigger("TriggerWin");
    a.Advance(0.02f);
    EXPECT_EQ(a.currentState(), "Die") << "the dead stay down";
}

TEST_F(GamePlayScene_, CameraSeesTheBoardAndEverySpawnPoint) {
    auto* cam = engine.mainCamera();
    ASSERT_NE(cam, nullptr);
    std::vector<Vec3> points;
    // Raised by 0.6 so that the view has to hold a standing unit, not just the ground under it.
    for (const auto& p : board->listPosShowEnemy)
        points.push_back(p->transform().position() + Vec3{0, 0.6f, 0});
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 3; ++r)
            points.push_back(board->GameGrid[c][r]->transform().position());
    points.push_back({0.0f, 0.82f + 2.5f, 2.62f}); // a boss's head
    for (const Vec3& p : points) {
        // The result's z is the depth in front of the camera and must be checked too, because a
        // point behind the camera can still project to x and y within the window.
        const Vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0.0f);
        EXPECT_GT(s.x, 10.0f) << p.x << "," << p.z;
        EXPECT_LT(s.x, 530.0f) << p.x << "," << p.z;
        EXPECT_GT(s.y, 150.0f) << "above the shop buttons " << p.x << "," << p.z;
        EXPECT_LT(s.y, 900.0f) << p.x << "," << p.z;
    }
}

TEST_F(GamePlayScene_, ReloadingBuildsAFreshScene) {
    // Ref follows the object's lifetime and turns false once the board is destroyed, which a plain
    // pointer such as the fixture's could not show. After the reload, board must not be used.
    const vt::Ref<CreateGridPlayer> first = CreateGridPlayer::instance;
    engine.LoadScene("GamePlay");
    Frames(2);
    EXPECT_FALSE(first) << "the old board is gone";
    auto* again = CreateGridPlayer::instance.get();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->listAllPlayer.size(), 2u);
    EXPECT_EQ(again->listAllEnemy.size(), 2u);
}

} // namespace
