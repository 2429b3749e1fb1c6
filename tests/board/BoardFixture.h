#pragma once
// An engine with a hand-made board (BoardWorld); the controller starts on the first frame.
#include "board/BoardWorld.h"
#include "state/ConstanceGame.h"
#include "support/EngineFixture.h"

#include <optional>

class BoardFixture : public EngineFixture {
protected:
    // A board that has been through its first-run set-up at stored `level`: two heroes.
    CreateGridPlayer& StartAt(int level, int heroLevels = 10, int spawnCount = 11) {
        engine.prefs().SetInt("level", level);
        world.emplace(heroLevels, spawnCount);
        Frames(1);
        return *world->board;
    }

    // A returning player whose saved squad is `boardText`.
    CreateGridPlayer& StartWithSquad(int level, const std::string& boardText, int heroLevels = 10) {
        engine.prefs().SetInt("FirstGame", 1);
        engine.prefs().SetString("ListContainerPlayer", boardText);
        return StartAt(level, heroLevels);
    }

    // Throws the board away (and the kept sound manager) for the next case of a table,
    // which starts from a new game's process-wide state.
    void Reset() {
        world.reset();
        engine.activeScene().Clear();
        engine.persistentScene().Clear();
        ResetGameState();
    }

    std::optional<boardtest::BoardWorld> world;
};
