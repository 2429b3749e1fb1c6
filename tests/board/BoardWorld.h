/*
 * Builds in code the scene that the board controller expects, so its tests need no scene asset.
 * BoardWorld creates the objects in the active scene, hands references to the controller's fields
 * and keeps plain pointers to the same objects for the tests to inspect. The wiring has to be
 * complete before the next frame, when the controller starts and reads it. UnitTemplate and
 * TemplateOf work as a pair: one leaves a marker in each copy, the other reads it back.
 */
#pragma once
// A hand-made battle board for the board controller's tests: unit templates that carry only
// a unit controller (and an animator), 11 spawn points, the labels, buttons and panels the
// controller writes to, and a sound manager whose sources count their plays. Every template
// marks its copies with a child "tpl:<template name>" so a test can tell which one was used.
#include "board/CreateGridPlayer.h"
#include "board/ItemGridControl.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Label.h"
#include "state/SoundManager.h"
#include "units/PlayerController.h"

#include <memory>
#include <string>
#include <vector>

namespace boardtest {

// The builder captures its arguments by value because it runs later, when a copy is made, long
// after this call has returned.
inline vt::Template UnitTemplate(const std::string& name, bool boss = false, bool box = false) {
    return vt::Template(name, [name, boss, box](vt::GameObject& root) {
        auto& pc = root.AddComponent<PlayerController>();
        pc.isBoss = boss;
        pc.isBoxCoin = box;
        // One entry for each level from 0 to 9. All levels share the same numbers, so a test that
        // depends on health or damage growing with level cannot use these units.
        const std::vector<float> tenLevels(10, 100.0f);
        pc.listScalePlayerByLevel = std::vector<float>(10, 1.0f);
        pc.listHP_PlayerNearByLevel = tenLevels;
        pc.listHP_PlayerFarByLevel = tenLevels;
        pc.listDamageNear_PlayerByLevel = tenLevels;
        pc.listDamageFar_PlayerByLevel = tenLevels;
        pc.listCoinGift_PlayerByLevel = tenLevels;
        root.AddComponent<vt::Animator>();
        pc.animator = root.GetComponentRef<vt::Animator>();
        // The marker is a child, so it still names the template when the copy itself is renamed.
        auto marker = vt::GameObject::Create("tpl:" + name);
        marker->Reparent(&root);
    });
}

// The template a copy was made from ("" if it carries no marker).
inline std::string TemplateOf(const vt::GameObject& unit) {
    for (std::size_t i = 0; i < unit.childCount(); ++i) {
        // rfind with position 0 tests only the start of the name, so this is a prefix check;
        // `tpl:Far0` gives `Far0` once the four prefix characters are cut.
        const std::string& n = unit.child(i).name();
        if (n.rfind("tpl:", 0) == 0) return n.substr(4);
    }
    return "";
}

// Rows of five, one unit apart in x and 0.9 apart in z. Index 7 is column 2 of row 1, at (0, 0,
// 3.3); index 10, the last of the default eleven, stands alone in a third row at (-2, 0, 4.2).
inline vt::Vec3 SpawnPosition(int i) {
    return {-2.0f + static_cast<float>(i % 5), 0.0f, 2.4f + 0.9f * static_cast<float>(i / 5)};
}

// The pointers do not own anything: the scenes do. They are valid only until those scenes are
// cleared, which is why the fixture drops this struct first when it resets.
struct BoardWorld {
    vt::GameObject* boardObj = nullptr;
    CreateGridPlayer* board = nullptr;
    vt::GameObject* parentList = nullptr;
    std::vector<vt::GameObject*> spawnPoints;
    SoundManager* sound = nullptr;

    vt::Label* coinTxt = nullptr;
    vt::Label* levelTxt = nullptr;
    vt::Label* nameLevelTxt = nullptr;
    vt::Label* unlockPvpTxt = nullptr;
    std::vector<vt::Label*> priceTxt;
    std::vector<vt::Label*> pvpHeaderTxt;
    vt::Button* pvpBtn = nullptr;
    std::vector<vt::Button*> skillBtns; // robot, airplane, freeze

    // Builds the world in the current engine's active scene; the controller starts on the
    // next frame. `tune` may change the controller's fields before that.
    explicit BoardWorld(int heroLevels = 10, int spawnCount = 11) {
        vt::Engine& e = vt::GetEngine();

        vt::GameObject& soundObj = e.CreateObject("SoundManager");
        // The creation order matters, because the sources are fetched below by child index: 0 is
        // Click, 1 is Win, 2 is Lose.
        for (const char* n : {"Click", "Win", "Lose"})
            e.CreateObject(n, &soundObj.transform()).AddComponent<vt::AudioSource>();
        sound = &soundObj.AddComponent<SoundManager>();
        sound->Click_Audio = soundObj.child(0).GetComponentRef<vt::AudioSource>();
        sound->Win_Audio = soundObj.child(1).GetComponentRef<vt::AudioSource>();
        sound->Lose_Audio = soundObj.child(2).GetComponentRef<vt::AudioSource>();

        parentList = &e.CreateObject("ListPlayer");
        // Off the origin, so a copy that kept its local numbers when re-parented would be seen.
        parentList->transform().SetPosition({0.5f, 0.0f, 0.0f});

        boardObj = &e.CreateObject("Board");
        boardObj->transform().SetPosition({2.0f, 0.75f, -0.6f});
        boardObj->transform().SetRotation(vt::EulerDegrees(0.0f, 180.0f, 0.0f));
        // Fits a grid of five columns by three rows: a local step of 1/5 in x or 1/3 in z becomes
        // one world unit. With the half turn, higher columns run toward negative x, so column 0
        // lies at x = 2 and column 4 at x = -2.
        boardObj->transform().SetLocalScale(vt::Vec3{5.0f, 1.0f, 3.0f});
        board = &boardObj->AddComponent<CreateGridPlayer>();
        CreateGridPlayer& b = *board;

        b.ObjectGroundGrid = vt::Template("Ground", [](vt::GameObject& root) {
            auto& item = root.AddComponent<ItemGridControl>();
            auto line = vt::GameObject::Create("Line");
            line->Reparent(&root);
            item.listLines.push_back(line->ref());
        });
        // The list index is the hero level, so `heroLevels` also sets the highest usable level.
        // With 3, templates exist for levels 0 to 2 and a saved hero of level 5 has none.
        for (int l = 0; l < heroLevels; ++l) {
            b.listPlayerNear.push_back(UnitTemplate("Near" + std::to_string(l)));
            b.listPlayerFar.push_back(UnitTemplate("Far" + std::to_string(l)));
            b.listPlayerPhep.push_back(UnitTemplate("Phep" + std::to_string(l)));
        }
        for (int i = 0; i < 3; ++i)
            b.listBoss.push_back(UnitTemplate("Boss" + std::to_string(i), true));
        b.ObjectBoxCoinFarm = UnitTemplate("Box", false, true);

        vt::GameObject& points = e.CreateObject("PosShowEnemy");
        for (int i = 0; i < spawnCount; ++i) {
            vt::GameObject& p = e.CreateObject("Pos" + std::to_string(i), &points.transform());
            p.transform().SetPosition(SpawnPosition(i));
            spawnPoints.push_back(&p);
            b.listPosShowEnemy.push_back(p.ref());
        }
        b.ParentListPlayer = parentList->ref();

        auto label = [&e](const std::string& name, const std::string& text = "") {
            vt::GameObject& o = e.CreateObject(name);
            auto& l = o.AddComponent<vt::Label>(text);
            return &l;
        };
        coinTxt = label("Coin_Txt");
        b.Coin_Txt = coinTxt->gameObject().GetComponentRef<vt::Label>();
        levelTxt = label("Level_Txt");
        b.Level_Txt = levelTxt->gameObject().GetComponentRef<vt::Label>();
        nameLevelTxt = label("NameLevel_Txt", "from the scene");
        b.NameLevel_Txt = nameLevelTxt->gameObject().GetComponentRef<vt::Label>();
        unlockPvpTxt = label("UnlockPVP_Txt", "PVP at level 10");
        b.UnlockPVP_Txt = unlockPvpTxt->gameObject().GetComponentRef<vt::Label>();
        for (int i = 0; i < 3; ++i) {
            priceTxt.push_back(label("Price" + std::to_string(i)));
            b.listCoinBuyPlayer.push_back(priceTxt.back()->gameObject().GetComponentRef<vt::Label>());
        }
        for (int i = 0; i < 2; ++i) {
            vt::GameObject& header = e.CreateObject("PvpHeader" + std::to_string(i));
            // The label sits on a child, while the controller is given only the header object.
            vt::GameObject& text = e.CreateObject("Name", &header.transform());
            pvpHeaderTxt.push_back(&text.AddComponent<vt::Label>());
            b.listObjectPVP.push_back(header.ref());
        }

        auto button = [&e](const std::string& name) {
            vt::GameObject& o = e.CreateObject(name);
            return &o.AddComponent<vt::Button>();
        };
        pvpBtn = button("PVP_Btn");
        b.PVP_Btn = pvpBtn->gameObject().GetComponentRef<vt::Button>();
        // The order is relied on below and by the tests: index 0 is the robot, 1 the airplane, 2
        // the freeze. The controller gets each button twice, as an object to show or hide and as a
        // Button component.
        for (const char* n : {"RobotSkill_Btn", "MayBaySkill_Btn", "DongBangSkill_Btn"}) {
            skillBtns.push_back(button(n));
            b.listSkillBtn.push_back(skillBtns.back()->gameObject().ref());
        }
        b.BtnSkillRobot = skillBtns[0]->gameObject().GetComponentRef<vt::Button>();
        b.BtnSkillMayBay = skillBtns[1]->gameObject().GetComponentRef<vt::Button>();
        b.BtnSkillDongBang = skillBtns[2]->gameObject().GetComponentRef<vt::Button>();
        for (const char* n : {"Buy_Btn", "Card_Btn"})
            b.listObjectButton.push_back(e.CreateObject(n).ref());

        auto panel = [&e](const std::string& name) {
            vt::GameObject& o = e.CreateObject(name);
            // Panels start hidden, so a test that later finds one shown knows that something
            // opened it.
            o.SetActive(false);
            return o.ref();
        };
        b.Confetti_WinGame = panel("Confetti");
        b.WinGamePanel = panel("WinGamePanel");
        b.LoseGamePanel = panel("LoseGamePanel");
        b.MyCardPanel = panel("MyCardPanel");
        b.SettingPanel = panel("SettingPanel");
        b.TutorialHand = panel("TutorialHand");
        b.DailyPanel = panel("DailyPanel");
        b.SpinPanel = panel("SpinPanel");
        b.FindUserPVPPanel = panel("FindUserPVPPanel");
        b.CheckInternet_Panel = panel("CheckInternet_Panel");
    }

    // False for an empty reference, and also for an object whose parent is hidden, even if its own
    // flag is on.
    [[nodiscard]] static bool Shown(const vt::Ref<vt::GameObject>& o) { return o && o->activeInHierarchy(); }
    // The caller must pass a live object that has a PlayerController; nothing is checked here.
    [[nodiscard]] static PlayerController& Unit(const vt::Ref<vt::GameObject>& o) {
        return *o->GetComponent<PlayerController>();
    }
};

} // namespace boardtest
