#include "scenes/GamePlayScene.h"

#include <cmath>
#include <functional>
#include <string>

#include "board/CreateGridPlayer.h"
#include "board/DragPlayer.h"
#include "board/ItemGridControl.h"
#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/UiRect.h"
#include "scenes/CardPanels.h"
#include "scenes/Portraits.h"
#include "scenes/SceneUi.h"
#include "scenes/UnitTemplates.h"
#include "screens/KimSpinControl.h"
#include "screens/WinLoseControl.h"

namespace {

using namespace scene_ui;

// The needle and the ring of multiplier pieces around its pivot. The pieces overlap
// their neighbours along the needle's path, so wherever the needle stands it touches a
// piece, its start included.
vt::Ref<KimSpinControl> Wheel(Ui& ui, GameObject& panel, const GameData& data) {
    GameObject& wheel = ui.Panel(panel, "Wheel", Vec2{0.0f, -40.0f}, Vec2{300.0f, 300.0f}, Vec4{0.15f, 0.18f, 0.3f, 1.0f},
                                 false);
    const std::size_t n = data.multiplierPieces.size();
    const float step = 360.0f / static_cast<float>(n);
    const float radius = GamePlayScene::kWheelRadius;
    // Wide enough to overlap the neighbours at the middle of the ring.
    const float width = 2.0f * radius * std::tan(glm::radians(step * 0.5f)) * 1.15f;
    const Vec4 colors[2] = {{0.95f, 0.75f, 0.2f, 1.0f}, {0.9f, 0.4f, 0.2f, 1.0f}};
    for (std::size_t i = 0; i < n; ++i) {
        const float a = step * static_cast<float>(i);
        const float rad = glm::radians(a);
        // Angle a counter-clockwise from straight up, where the needle starts.
        GameObject& piece = ui.Panel(wheel, "Piece Holder " + std::to_string(i),
                                     Vec2{-std::sin(rad) * radius, std::cos(rad) * radius}, Vec2{width, 64.0f},
                                     colors[i % 2], false);
        piece.transform().SetLocalRotation(vt::EulerDegrees(0.0f, 0.0f, a));
        piece.GetComponent<vt::UiRect>()->isTrigger2D = true;
        ui.Text(piece, "Text", Vec2{0.0f}, Vec2{width, 60.0f}, "X" + std::to_string(data.multiplierPieces[i]), 28.0f,
                kWhite, true);
    }
    GameObject& kim = ui.Panel(wheel, "Kim", Vec2{0.0f}, Vec2{14.0f, 150.0f}, Vec4{0.95f, 0.1f, 0.1f, 1.0f}, false);
    auto* r = kim.GetComponent<vt::UiRect>();
    r->pivot = Vec2{0.5f, 0.0f};
    r->isTrigger2D = true;
    r->hasBody2D = true;
    kim.AddComponent<KimSpinControl>();
    return kim.GetComponentRef<KimSpinControl>();
}

// "isZoom" makes the earned coins swell.
void ZoomStates(vt::Animator& animator) {
    vt::AnimationClip idle("Idle", 0.1, true);
    idle.AddScaleKey("", 0.0, Vec3{1.0f});
    vt::AnimationClip zoom("Zoom", 0.35, false);
    zoom.AddScaleKey("", 0.0, Vec3{1.0f});
    zoom.AddScaleKey("", 0.2, Vec3{1.5f});
    zoom.AddScaleKey("", 0.35, Vec3{1.35f});
    animator.AddState("Idle", std::move(idle));
    animator.AddState("Zoom", std::move(zoom));
    animator.SetDefaultState("Idle");
    animator.AddBoolState("isZoom", "Zoom");
}

GameObject& ResultPanel(Ui& ui, GameObject& canvas, const std::string& name, bool isWin, const GameData& data) {
    GameObject& p = ui.Panel(canvas, name, Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight},
                             kPanelColor, /*raycast=*/true);
    auto& control = p.AddComponent<WinLoseControl>();
    control.isWin = isWin;
    const auto ref = p.GetComponentRef<WinLoseControl>();

    ui.Text(p, "Title", Vec2{0.0f, 340.0f}, Vec2{480.0f, 90.0f}, isWin ? "VICTORY" : "DEFEAT", 60.0f,
            isWin ? kGoldText : Vec4{0.9f, 0.3f, 0.3f, 1.0f}, true);
    GameObject& zoom = ui.Rect(&p, "animatorZoom", Vec2{0.0f, 220.0f}, Vec2{320.0f, 90.0f});
    auto& anim = zoom.AddComponent<vt::Animator>();
    ZoomStates(anim);
    control.animatorZoom = zoom.GetComponentRef<vt::Animator>();
    control.CoinEarned_Txt = ui.Text(zoom, "CoinEarned_Txt", Vec2{0.0f}, Vec2{320.0f, 90.0f}, "+0", 54.0f, kGoldText, true)
                                 .gameObject()
                                 .GetComponentRef<vt::Label>();

    control.kimSpinControl = Wheel(ui, p, data);

    vt::Button& mul = ui.Button(p, "PressClampMulCoin_VideoAds", Vec2{0.0f, -250.0f}, Vec2{300.0f, 100.0f}, "CLAIM",
                                Vec4{0.2f, 0.7f, 0.3f, 1.0f}, Call(ref, &WinLoseControl::PressClampMulCoin_VideoAds));
    control.ValueMulCoin_Txt = ui.Text(mul.gameObject(), "ValueMulCoin_Txt", Vec2{0.0f, -22.0f}, Vec2{280.0f, 44.0f},
                                       "0", 32.0f, kGoldText, true)
                                   .gameObject()
                                   .GetComponentRef<vt::Label>();
    ui.Badge(mul.gameObject(), "VideoAds", Vec2{130.0f, 40.0f}).SetActive(true);
    ui.Button(p, "PressReplay", Vec2{0.0f, -380.0f}, Vec2{220.0f, 80.0f}, isWin ? "NEXT" : "REPLAY", kButtonColor,
              Call(ref, &WinLoseControl::PressReplay));
    p.SetActive(false);
    return p;
}

GameObject& Marker(vt::Scene& scene, const std::string& name, const Vec3& pos) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPosition(pos);
    return o;
}

} // namespace

vt::Template GamePlayScene::GroundCell(const GameData&) {
    return vt::Template("Ground", [](GameObject& root) {
        const float w = kCellStepX * kCellFill;
        const float d = kCellStepZ * kCellFill;
        root.SetTag("Grid");
        auto& cell = root.AddComponent<ItemGridControl>();
        auto& volume = root.AddComponent<vt::BoxCollider>(Vec3{w, kCellHeight, d}, Vec3{0.0f, kCellHeight * 0.5f, 0.0f});
        volume.isTrigger = true;

        cell.listMatLine = {vt::Material{"LineNormal", Vec4{0.95f, 0.95f, 0.95f, 1.0f}},
                            vt::Material{"LineSelected", Vec4{0.3f, 1.0f, 0.4f, 1.0f}}};
        cell.listGroundMaterial = {vt::Material{"GroundNormal", Vec4{0.62f, 0.66f, 0.72f, 1.0f}},
                                   vt::Material{"GroundSelected", Vec4{0.5f, 0.85f, 0.55f, 1.0f}}};

        auto floor = GameObject::Create("GroundMaterial");
        floor->transform().SetLocalPosition(Vec3{0.0f, 0.005f, 0.0f});
        Mesh(*floor, vt::MeshShape::Box, Vec3{w * 0.98f, 0.01f, d * 0.98f}, cell.listGroundMaterial[0].color,
             cell.listGroundMaterial[0].name);
        cell.GroundMaterial = floor->ref();
        floor->Reparent(&root);

        // The outline: four thin bars along the edges.
        const float t = 0.006f;
        struct Edge {
            Vec3 pos, size;
        };
        const Edge edges[4] = {{{0.0f, 0.015f, d * 0.5f}, {w, 0.01f, t * 1.6667f}},
                               {{0.0f, 0.015f, -d * 0.5f}, {w, 0.01f, t * 1.6667f}},
                               {{w * 0.5f, 0.015f, 0.0f}, {t, 0.01f, d}},
                               {{-w * 0.5f, 0.015f, 0.0f}, {t, 0.01f, d}}};
        for (int i = 0; i < 4; ++i) {
            auto line = GameObject::Create("Line" + std::to_string(i));
            line->transform().SetLocalPosition(edges[i].pos);
            Mesh(*line, vt::MeshShape::Box, edges[i].size, cell.listMatLine[0].color, cell.listMatLine[0].name);
            cell.listLines.push_back(line->ref());
            line->Reparent(&root);
        }
    });
}

void GamePlayScene::Build(vt::Scene& scene) { Build(scene, GameData::Active()); }

void GamePlayScene::Build(vt::Scene& scene, const GameData& data) {
    UnitTemplates::RegisterResources(vt::GetEngine());

    // Camera behind and above the heroes, looking over the board at the enemies.
    GameObject& camObj = scene.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition(data.cameraPosition);
    camObj.transform().SetRotation(vt::EulerDegrees(data.cameraEuler));
    camObj.AddComponent<vt::Camera>().fieldOfView = data.cameraFieldOfView;

    // The ground: its top is just under the units' feet.
    GameObject& ground = scene.CreateObject("MeshGrid");
    ground.SetTag("MeshGrid");
    ground.transform().SetPosition(Vec3{0.0f, data.boardPosition.y - 0.05f, 0.6f});
    ground.AddComponent<vt::BoxCollider>(Vec3{9.0f, 0.1f, 10.0f});
    Mesh(ground, vt::MeshShape::Box, Vec3{9.0f, 0.1f, 10.0f}, Vec4{0.82f, 0.83f, 0.85f, 1.0f}, "Ground");

    GameObject& parentList = scene.CreateObject("ParentListPlayer");

    // The board: turned to face the enemies and stretched so cells lie 1 unit apart.
    GameObject& boardObj = scene.CreateObject("GridPlayer");
    boardObj.transform().SetPosition(data.boardPosition);
    boardObj.transform().SetRotation(vt::EulerDegrees(0.0f, 180.0f, 0.0f));
    boardObj.transform().SetLocalScale(data.boardScale);
    auto& board = boardObj.AddComponent<CreateGridPlayer>();
    const auto boardRef = boardObj.GetComponentRef<CreateGridPlayer>();
    board.ObjectGroundGrid = GroundCell(data);
    board.ParentListPlayer = parentList.ref();
    board.listPlayerNear = UnitTemplates::Heroes(ATK_NEAR, data);
    board.listPlayerFar = UnitTemplates::Heroes(ATK_FAR, data);
    board.listPlayerPhep = UnitTemplates::Heroes(ATK_PHEP, data);
    board.listBoss = UnitTemplates::Bosses(data);
    board.ObjectBoxCoinFarm = UnitTemplates::BoxCoin(data);

    for (std::size_t i = 0; i < data.spawnPoints.size(); ++i)
        board.listPosShowEnemy.push_back(Marker(scene, "PosEnemy" + std::to_string(i), data.spawnPoints[i]).ref());
    board.PosStartPlane = Marker(scene, "PosStartPlane", data.posStartPlane).ref();
    Marker(scene, "PosEndPlane", data.posEndPlane);
    Marker(scene, "Ground_13 (4,0)_Enemy", data.enemyMarkers[0]);
    Marker(scene, "Ground_3 (4,2)_Enemy", data.enemyMarkers[1]);
    Marker(scene, "Ground_4 (0,2)_Enemy", data.enemyMarkers[2]);

    // The canvas.
    Ui ui(scene);
    GameObject& canvas = ui.Rect(nullptr, "Canvas", Vec2{vt::Engine::kCanvasWidth * 0.5f, vt::Engine::kCanvasHeight * 0.5f},
                                 Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight});

    // Main panel: a layout container; the board under it stays reachable.
    GameObject& main = ui.Rect(&canvas, "MainPanel", Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight});
    board.MainPanel = main.ref();

    GameObject& coinBox = ui.Panel(main, "CoinBar", Vec2{160.0f, 430.0f}, Vec2{190.0f, 56.0f}, Vec4{0, 0, 0, 0.5f}, false);
    ui.Panel(coinBox, "CoinIcon", Vec2{-70.0f, 0.0f}, Vec2{40.0f, 40.0f}, kWhite, false).GetComponent<vt::Image>()->sprite =
        Portraits::kCoin;
    board.Coin_Txt = ui.Text(coinBox, "Coin_Txt", Vec2{18.0f, 0.0f}, Vec2{140.0f, 50.0f}, "0", 34.0f, kGoldText, true)
                         .gameObject()
                         .GetComponentRef<vt::Label>();
    board.Level_Txt = ui.Text(main, "Level_Txt", Vec2{0.0f, 360.0f}, Vec2{320.0f, 64.0f}, "LEVEL 1", 46.0f, kWhite, true)
                          .gameObject()
                          .GetComponentRef<vt::Label>();
    board.NameLevel_Txt = ui.Text(main, "NameLevel_Txt", Vec2{0.0f, 310.0f}, Vec2{320.0f, 44.0f}, "", 34.0f, kGoldText, true)
                              .gameObject()
                              .GetComponentRef<vt::Label>();
    for (int i = 0; i < 2; ++i) {
        GameObject& pvp = ui.Panel(main, "listObjectPVP[" + std::to_string(i) + "]",
                                   Vec2{i == 0 ? -130.0f : 130.0f, 360.0f}, Vec2{230.0f, 64.0f},
                                   i == 0 ? Vec4{0.2f, 0.5f, 0.9f, 0.9f} : Vec4{0.85f, 0.25f, 0.2f, 0.9f}, false);
        ui.Text(pvp, "Name_Txt", Vec2{0.0f}, Vec2{220.0f, 60.0f}, i == 0 ? "Player" : "", 30.0f, kWhite, true);
        pvp.SetActive(false);
        board.listObjectPVP.push_back(pvp.ref());
    }

    const Vec2 small{96.0f, 80.0f};
    vt::Button& setting = ui.Button(main, "PressSetting", Vec2{-215.0f, 430.0f}, Vec2{80.0f, 70.0f}, "SET", kButtonColor,
                                    Call(boardRef, &CreateGridPlayer::PressSetting));
    vt::Button& card = ui.Button(main, "PressMyCard", Vec2{-215.0f, 230.0f}, small, "CARDS", kButtonColor,
                                 Call(boardRef, &CreateGridPlayer::PressMyCard));
    vt::Button& daily = ui.Button(main, "PressDailyGift", Vec2{-215.0f, 135.0f}, small, "GIFT", kButtonColor,
                                  Call(boardRef, &CreateGridPlayer::PressDailyGift));
    vt::Button& spin = ui.Button(main, "PressSpinLucky", Vec2{-215.0f, 40.0f}, small, "SPIN", kButtonColor,
                                 Call(boardRef, &CreateGridPlayer::PressSpinLucky));
    vt::Button& pvpBtn = ui.Button(main, "PressPVP", Vec2{215.0f, 230.0f}, small, "PVP", Vec4{0.8f, 0.2f, 0.25f, 1.0f},
                                   Call(boardRef, &CreateGridPlayer::PressPVP));
    board.PVP_Btn = pvpBtn.gameObject().GetComponentRef<vt::Button>();
    board.UnlockPVP_Txt = ui.Text(pvpBtn.gameObject(), "UnlockPVP_Txt", Vec2{0.0f, -56.0f}, Vec2{110.0f, 30.0f},
                                  "Unlocks at LV 10", 16.0f, kWhite)
                              .gameObject()
                              .GetComponentRef<vt::Label>();
    vt::Button& fight = ui.Button(main, "PressFight", Vec2{0.0f, -208.0f}, Vec2{260.0f, 86.0f}, "FIGHT", kFightColor,
                                  Call(boardRef, &CreateGridPlayer::PressFight));

    // Shop: melee, archer, magic.
    const char* buyNames[3] = {"PressCreatePlayerNear", "PressCreatePlayerFar", "PressCreatePhep"};
    void (CreateGridPlayer::*buyHandlers[3])() = {&CreateGridPlayer::PressCreatePlayerNear,
                                                  &CreateGridPlayer::PressCreatePlayerFar, &CreateGridPlayer::PressCreatePhep};
    const char* buyCaptions[3] = {"MELEE", "ARCHER", "MAGIC"};
    std::vector<vt::Ref<GameObject>> buyButtons;
    for (int i = 0; i < 3; ++i) {
        const auto type = static_cast<TYPE_PLAYER>(i);
        vt::Button& buy = ui.Button(main, buyNames[i], Vec2{-175.0f + 175.0f * static_cast<float>(i), -310.0f},
                                    Vec2{160.0f, 100.0f}, buyCaptions[i], UnitTemplates::ClassColor(type),
                                    Call(boardRef, buyHandlers[i]));
        const std::string idx = "[" + std::to_string(i) + "]";
        board.listCoinBuyPlayer.push_back(ui.Text(buy.gameObject(), "listCoinBuyPlayer" + idx, Vec2{0.0f, -25.0f},
                                                  Vec2{150.0f, 44.0f}, "50", 30.0f, kGoldText, true)
                                              .gameObject()
                                              .GetComponentRef<vt::Label>());
        board.listObjVideoAdsPlayer.push_back(ui.Badge(buy.gameObject(), "listObjVideoAdsPlayer" + idx, Vec2{0.0f, -25.0f}).ref());
        buyButtons.push_back(buy.gameObject().ref());
    }
    board.listObjectButton = buyButtons;
    for (vt::Button* b : {&fight, &card, &setting, &daily, &spin, &pvpBtn}) board.listObjectButton.push_back(b->gameObject().ref());

    // Skills, shown only during the fight. Their handlers arrive with the skills.
    struct Skill {
        const char* name;
        const char* caption;
        vt::Ref<vt::Button> CreateGridPlayer::*field;
    };
    const Skill skills[3] = {{"RobotSkill_Btn", "ROBOT", &CreateGridPlayer::BtnSkillRobot},
                             {"MayBaySkill_Btn", "PLANE", &CreateGridPlayer::BtnSkillMayBay},
                             {"BtnSkillDongBang", "FREEZE", &CreateGridPlayer::BtnSkillDongBang}};
    for (int i = 0; i < 3; ++i) {
        vt::Button& s = ui.Button(main, skills[i].name, Vec2{215.0f, -20.0f - 105.0f * static_cast<float>(i)},
                                  Vec2{100.0f, 90.0f}, skills[i].caption, Vec4{0.3f, 0.3f, 0.75f, 1.0f});
        board.*(skills[i].field) = s.gameObject().GetComponentRef<vt::Button>();
        board.listSkillVideoAds.push_back(
            ui.Badge(s.gameObject(), "listSkillVideoAds[" + std::to_string(i) + "]", Vec2{34.0f, 34.0f}).ref());
        board.listSkillBtn.push_back(s.gameObject().ref());
        s.gameObject().SetActive(false);
    }

    GameObject& hand = ui.Panel(main, "TutorialHand", Vec2{-125.0f, -345.0f}, Vec2{64.0f, 64.0f}, kWhite, false);
    hand.GetComponent<vt::Image>()->sprite = Portraits::kHand;
    hand.SetActive(false);
    board.TutorialHand = hand.ref();

    // The hero cards and the new-hero panel; the other screens are plain panels for now.
    board.MyCardPanel = CardPanels::Build(ui, canvas, data, main.ref()).MyCardPanel;
    board.SettingPanel = PlainPanel(ui, canvas, "SettingPanel", "SETTINGS", {}).ref();
    board.DailyPanel = PlainPanel(ui, canvas, "DailyPanel", "DAILY GIFT", {}).ref();
    board.SpinPanel =
        PlainPanel(ui, canvas, "SpinPanel", "LUCKY SPIN", Call(boardRef, &CreateGridPlayer::PressCloseSpin), "PressCloseSpin").ref();
    board.FindUserPVPPanel = PlainPanel(ui, canvas, "FindUserPVPPanel", "FINDING OPPONENT", {}).ref();
    board.CheckInternet_Panel = PlainPanel(ui, canvas, "CheckInternet_Panel", "NO INTERNET", {}).ref();
    // The tutorial hides the main panel when it opens; closing brings it back.
    {
        GameObject& tut = PlainPanel(ui, canvas, "TutorialPanel", "HOW TO PLAY", {});
        tut.FindChild("PressClose")->GetComponent<vt::Button>()->RemoveAllListeners();
        tut.FindChild("PressClose")->GetComponent<vt::Button>()->AddListener(HideOnClick(tut.ref(), main.ref()));
        board.TutorialPanel = tut.ref();
    }

    GameObject& confetti = ui.Rect(&canvas, "Confetti_WinGame", Vec2{0.0f, 200.0f}, Vec2{540.0f, 500.0f});
    const Vec4 bits[4] = {{1.0f, 0.3f, 0.3f, 1.0f}, {0.3f, 0.8f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f}, {0.5f, 1.0f, 0.4f, 1.0f}};
    for (int i = 0; i < 16; ++i) {
        GameObject& bit = ui.Panel(confetti, "Bit" + std::to_string(i),
                                   Vec2{-240.0f + 32.0f * static_cast<float>(i), 200.0f - 47.0f * static_cast<float>((i * 7) % 9)},
                                   Vec2{14.0f, 22.0f}, bits[i % 4], false);
        bit.transform().SetLocalRotation(vt::EulerDegrees(0.0f, 0.0f, 25.0f * static_cast<float>(i)));
    }
    confetti.SetActive(false);
    board.Confetti_WinGame = confetti.ref();

    board.WinGamePanel = ResultPanel(ui, canvas, "WinGamePanel", true, data).ref();
    board.LoseGamePanel = ResultPanel(ui, canvas, "LoseGamePanel", false, data).ref();

    // The drag input; the new-hero panel is built with the card screens.
    auto& drag = scene.CreateObject("DragPlayer").AddComponent<DragPlayer>();
    drag.MainPanel = main.ref();
    if (GameObject* unlocked = canvas.FindChild("UnlockedPlayerPanel")) drag.UnlockedPlayerPanel = unlocked->ref();
}
