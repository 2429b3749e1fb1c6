#pragma once
// The one shape of a screen builder. Each screen of the battle scene is built by one free
// function `void BuildX(const Screen& s)` in a file of its own under src/scenes, named
// after the screen (MainPanel.cpp, ShopRow.cpp, SkillButtons.cpp, ResultPanels.cpp…).
// It adds its objects under `canvas` or `mainPanel`, fills the board controller's fields
// it owns and wires its buttons to their handlers; GamePlayScene::Build only calls the
// builders in drawing order (later screens draw over earlier ones).
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "scenes/GameData.h"
#include "scenes/SceneUi.h"

class CreateGridPlayer;
namespace vt {
class Scene;
}

struct Screen {
    vt::Scene& scene;
    scene_ui::Ui& ui;
    const GameData& data;
    vt::GameObject& canvas;
    // The main panel: hidden by the panels that cover the board, shown again when they close.
    vt::GameObject& mainPanel;
    CreateGridPlayer& board;
    vt::Ref<CreateGridPlayer> boardRef;
};

// The battle scene's screens, in the order GamePlayScene::Build calls them.
void BuildMainPanel(const Screen& s);    // header, coins, PVP header, side buttons, Fight
void BuildShopRow(const Screen& s);      // the three buy buttons with prices and video badges
void BuildSkillButtons(const Screen& s); // robot, airplane and freeze, shown during the fight, and their units
void BuildTutorial(const Screen& s);     // the hand on the melee buy button and the tutorial panel
void BuildCardScreens(const Screen& s);  // hero cards and the new-hero panel
void BuildSettingPanel(const Screen& s);
void BuildDailyPanel(const Screen& s);
void BuildSpinPanel(const Screen& s);
void BuildFindUserPvpPanel(const Screen& s);
void BuildCheckInternetPanel(const Screen& s);
void BuildResultScreens(const Screen& s); // confetti, the win and the lose panel
void BuildSaveNotice(const Screen& s);    // "progress cannot be saved", over everything
