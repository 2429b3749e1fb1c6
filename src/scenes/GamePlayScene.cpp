/*
 * Builds the battle scene's objects from a GameData and connects them. Build goes from the world
 * to the screen: camera and ground, then the board with its cell and unit templates, the markers,
 * the canvas, the panels and at last the drag input. The order matters, because later steps use
 * objects made earlier: the panel builders receive the finished board and main panel, and the drag
 * input looks up a panel by name. GroundCell describes one board cell in the board's local space,
 * so its sizes are stretched by the board's scale.
 */
#include "scenes/GamePlayScene.h"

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
#include "scenes/Screen.h"
#include "scenes/UnitTemplates.h"
#include "screens/KimSpinControl.h"
#include "screens/WinLoseControl.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace scene_ui;

// An empty object that only marks a position. The caller either keeps a reference to it or leaves
// it to be found by name.
GameObject& Marker(vt::Scene& scene, const std::string& name, const Vec3& pos) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPosition(pos);
    return o;
}

} // namespace

vt::Template GamePlayScene::GroundCell(const GameData&) {
    return vt::Template("Ground", [](GameObject& root) {
        const float w = CreateGridPlayer::kCellStepX * kCellFill;
        const float d = CreateGridPlayer::kCellStepZ * kCellFill;
        root.SetTag("Grid");
        auto& cell = root.AddComponent<ItemGridControl>();
        // The box is raised by half its height, so with kCellHeight 0.8 it reaches from 0 to 0.8
        // above the cell's origin instead of sinking half into the ground.
        auto& volume =
            root.AddComponent<vt::BoxCollider>(Vec3{w, kCellHeight, d}, Vec3{0.0f, kCellHeight * 0.5f, 0.0f});
        volume.isTrigger = true;

        // Both lists must be filled before the floor and the outline are made, since those take
        // their first colour and material name from entry 0.
        cell.listMatLine = {vt::Material{"LineNormal", Vec4{0.95f, 0.95f, 0.95f, 1.0f}},
                            vt::Material{"LineSelected", Vec4{0.3f, 1.0f, 0.4f, 1.0f}}};
        cell.listGroundMaterial = {vt::Material{"GroundNormal", Vec4{0.62f, 0.66f, 0.72f, 1.0f}},
                                   vt::Material{"GroundSelected", Vec4{0.5f, 0.85f, 0.55f, 1.0f}}};

        auto floor = GameObject::Create("GroundMaterial");
        // A slab 0.01 thick centred at 0.005 rests on the cell's base and has its top at 0.01. The
        // outline bars are centred at 0.015 with the same thickness, so they start where the floor
        // ends and the two do not overlap.
        floor->transform().SetLocalPosition(Vec3{0.0f, 0.005f, 0.0f});
        Mesh(*floor, vt::MeshShape::Box, Vec3{w * 0.98f, 0.01f, d * 0.98f}, cell.listGroundMaterial[0].color,
             Vec3{0.0f}, cell.listGroundMaterial[0].name);
        cell.GroundMaterial = floor->ref();
        floor->Reparent(&root);

        // The outline: four thin bars along the edges.
        const float t = 0.006f;
        struct Edge {
            Vec3 pos, size;
        };
        // The bars along x are 1.6667 times as thick as those along z to make up for the board's
        // uneven scale. With the default scale of 5 by 3, 0.006 * 5 and 0.01 * 3 both give 0.03,
        // so the outline looks equally wide on all sides.
        const Edge edges[4] = {{{0.0f, 0.015f, d * 0.5f}, {w, 0.01f, t * 1.6667f}},
                               {{0.0f, 0.015f, -d * 0.5f}, {w, 0.01f, t * 1.6667f}},
                               {{w * 0.5f, 0.015f, 0.0f}, {t, 0.01f, d}},
                               {{-w * 0.5f, 0.015f, 0.0f}, {t, 0.01f, d}}};
        for (int i = 0; i < 4; ++i) {
            auto line = GameObject::Create("listLines[" + std::to_string(i) + "]");
            line->transform().SetLocalPosition(edges[i].pos);
            Mesh(*line, vt::MeshShape::Box, edges[i].size, cell.listMatLine[0].color, Vec3{0.0f},
                 cell.listMatLine[0].name);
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
    // The slab is 0.1 thick, so lowering its centre by 0.05 puts its top exactly at the board's
    // height: at y 0.75 the centre is 0.70 and the top 0.75. The ground follows the board's height
    // but not its x or z.
    ground.transform().SetPosition(Vec3{0.0f, data.boardPosition.y - 0.05f, 0.6f});
    // The collider and the mesh below have the same size; change both together, or the visible
    // ground and the one that is hit will differ.
    ground.AddComponent<vt::BoxCollider>(Vec3{9.0f, 0.1f, 10.0f});
    Mesh(ground, vt::MeshShape::Box, Vec3{9.0f, 0.1f, 10.0f}, Vec4{0.82f, 0.83f, 0.85f, 1.0f}, Vec3{0.0f}, "Ground");

    GameObject& parentList = scene.CreateObject("ParentListPlayer");

    // The board: turned to face the enemies and stretched so cells lie 1 unit apart.
    GameObject& boardObj = scene.CreateObject("GridPlayer");
    boardObj.transform().SetPosition(data.boardPosition);
    // The half turn about y reverses local x and z. With the default position and scale, a point
    // at local x 0.2 lies at world x 2 - 0.2 * 5 = 1.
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

    // The number in each name equals the index in listPosShowEnemy, which follows the order of the
    // data file.
    for (std::size_t i = 0; i < data.spawnPoints.size(); ++i)
        board.listPosShowEnemy.push_back(
            Marker(scene, "listPosShowEnemy[" + std::to_string(i) + "]", data.spawnPoints[i]).ref());
    board.PosStartPlane = Marker(scene, "PosStartPlane", data.posStartPlane).ref();
    // This marker and the three below are not stored in the board, so their names are the way to
    // reach them.
    Marker(scene, "PosEndPlane", data.posEndPlane);
    Marker(scene, "Ground_13 (4,0)_Enemy", data.enemyMarkers[0]);
    Marker(scene, "Ground_3 (4,2)_Enemy", data.enemyMarkers[1]);
    Marker(scene, "Ground_4 (0,2)_Enemy", data.enemyMarkers[2]);

    // The canvas; the main panel is a layout container, so the board under it stays reachable.
    Ui ui(scene);
    GameObject& canvas =
        ui.Rect(nullptr, "Canvas", Vec2{vt::Engine::kCanvasWidth * 0.5f, vt::Engine::kCanvasHeight * 0.5f},
                Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight});
    // The same size as the canvas at offset zero, so the main panel covers it fully.
    GameObject& main =
        ui.Rect(&canvas, "MainPanel", Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight});
    board.MainPanel = main.ref();

    // Made only once the canvas, main panel and board exist, then passed to each builder, so all
    // screens connect to the same objects.
    const Screen screen{scene, ui, data, canvas, main, board, boardRef};
    // Drawing order: later screens cover earlier ones.
    BuildMainPanel(screen);
    BuildShopRow(screen);
    BuildSkillButtons(screen);
    BuildCardScreens(screen);
    BuildSettingPanel(screen);
    BuildDailyPanel(screen);
    BuildSpinPanel(screen);
    BuildFindUserPvpPanel(screen);
    BuildCheckInternetPanel(screen);
    BuildTutorial(screen);
    BuildResultScreens(screen);
    BuildSaveNotice(screen);

    // The drag input; the new-hero panel is built with the card screens.
    auto& drag = scene.CreateObject("DragPlayer").AddComponent<DragPlayer>();
    drag.MainPanel = main.ref();
    // Run before BuildCardScreens, the lookup would find nothing and the field would stay unset
    // without any error, so this block has to stay below the panels.
    if (GameObject* unlocked = canvas.FindChild("UnlockedPlayerPanel")) drag.UnlockedPlayerPanel = unlocked->ref();
}
