#pragma once
// The battle scene "GamePlay": camera, ground, the board with its cell template and every
// unit template, the spawn points and markers, and the canvas with the main panel, the
// panels of the other screens and the two result screens, every field wired.
//
// Object names are the ones scripts and game code look up: the name the game's design
// gives, else the field that holds the object, else for a button its handler; an entry
// of an array field is named like "listCoinBuyPlayer[0]".
#include "platform/Template.h"
#include "scenes/GameData.h"

namespace vt {
class Scene;
}

class GamePlayScene {
public:
    // Builds the scene from GameData::Active().
    static void Build(vt::Scene& scene);
    static void Build(vt::Scene& scene, const GameData& data);

    // The board's cell template "Ground", in the board's local space.
    static vt::Template GroundCell(const GameData& data);

    // The cell footprint as a share of the spacing between cells (CreateGridPlayer's
    // kCellStepX, kCellStepZ): volumes of neighbours keep a gap, so a hero is only ever
    // over one cell.
    static constexpr float kCellFill = 0.96f;
    static constexpr float kCellHeight = 0.8f;
    static constexpr float kWheelRadius = 105.0f;
};
