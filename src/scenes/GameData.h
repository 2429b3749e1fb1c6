#pragma once
// Every number of the battle scene: the per-level tables of the unit templates, the
// bosses and the coin box, the projectile trails, where the board, spawn points, markers
// and camera stand, the multiplier pieces of the result screens and the hero names.
//
// The numbers live in data/game.json, built into the binary; `--data FILE` replaces them.
// A file that is not JSON, or lacks a field, or holds one of the wrong type or range, is
// rejected with an error naming the field's path ("heroes.near.hpNear[3]: ...").
#include "platform/Math.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameData {
public:
    // Levels a hero can reach; every per-level table has one entry per level.
    static constexpr int kLevels = 10;
    static constexpr int kSpawnPoints = 11;
    static constexpr int kMinBosses = 3;

    // The tables a unit template carries. For a hero class, template L takes entry L of
    // damageNear0 / damageFar0 as entry 0 of its damage tables (the unit derives the rest
    // at activation); a boss or the coin box is one template and has one entry 0 each.
    struct UnitTables {
        std::vector<float> scale;       // uniform scale by level
        std::vector<float> hpNear;      // health by level, melee class
        std::vector<float> hpFar;       // health by level, archer and magic classes
        std::vector<float> damageNear0; // hero classes: one per template; else one value
        std::vector<float> damageFar0;
        std::vector<float> coin; // coin value by level, before the unit doubles it
    };

    struct Boss {
        std::string name;
        float scale = 1.0f; // a boss keeps its template's scale
        vt::Vec4 color{1.0f};
        UnitTables tables;
    };

    UnitTables near, far, phep;
    std::vector<Boss> bosses;
    UnitTables box;

    // Trail start colour by the shooter's level.
    std::vector<vt::Vec4> trailFar;
    std::vector<vt::Vec4> trailPhep;

    vt::Vec3 boardPosition{2.0f, 0.75f, -0.6f};
    vt::Vec3 boardScale{5.0f, 1.0f, 3.0f};
    std::vector<vt::Vec3> spawnPoints; // world positions, at least kSpawnPoints
    vt::Vec3 posStartPlane{0.0f};
    vt::Vec3 posEndPlane{0.0f};
    // "Ground_13 (4,0)_Enemy", "Ground_3 (4,2)_Enemy", "Ground_4 (0,2)_Enemy".
    std::array<vt::Vec3, 3> enemyMarkers{};

    vt::Vec3 cameraPosition{0.0f};
    vt::Vec3 cameraEuler{0.0f}; // degrees
    float cameraFieldOfView = 60.0f;

    std::vector<int> multiplierPieces; // the "X" numbers of the result screens' ring

    std::array<std::vector<std::string>, 3> heroNames; // by TYPE_PLAYER, then level

    // The ad network's unit identifiers; settings, so a build for another account only
    // changes the data file.
    struct AdUnits {
        std::string banner, interstitial, rewarded, appOpen;
    };
    AdUnits adUnits;

    // Parses a JSON text; on failure returns nullopt and sets `error` to one line naming
    // the field.
    static std::optional<GameData> Parse(std::string_view text, std::string& error);
    // Reads and parses a file (`--data FILE`).
    static std::optional<GameData> Load(const std::string& path, std::string& error);
    // The built-in copy, parsed once.
    static const GameData& Embedded();

    // What the battle scene is built from: the built-in copy unless the program set a
    // replacement (a file given with --data).
    static const GameData& Active();
    static void SetActive(GameData data);
    static void ResetActive();

    [[nodiscard]] const UnitTables& Hero(int typePlayer) const;
};
