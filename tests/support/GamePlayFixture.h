#pragma once
// The whole game as the program runs it, started straight in "GamePlay": a store file in a
// directory of the test's own, the local services (ads fill by default), seed 1, the
// persistent objects, 1/60 s headless frames. Tests drive it like a player: buttons by
// name, drags through the pointer, frames or seconds.
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "scenes/GameState.h"
#include "state/ConstanceGame.h"
#include "support/RunOptions.h"
#include "support/TempDir.h"
#include "units/PlayerController.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class GamePlayFixture : public ::testing::Test {
protected:
    // The analytics events written so far, in order.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        std::ifstream in(dir.Path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("event")) out.push_back(j["event"].get<std::string>());
        }
        return out;
    }

    GamePlayFixture() {
        ResetGameState();
        Reopen();
    }
    ~GamePlayFixture() override {
        app.reset();
        ResetGameState();
    }

    // A new run of the game over the same data directory (a restart), or the first one.
    void Reopen(const std::string& ads = "fill") {
        app.reset();
        Options options = TestRunOptions(dir.Path().string());
        options.adsMode = ads;
        options.offline = offline;
        std::string error;
        app = GameApp::Create(options, error);
        if (!app) throw std::runtime_error(error);
        if (!app->Start("GamePlay", error)) ADD_FAILURE() << error;
    }

    // Starts the run again as a returning player at stored `level` with `squad` (board text)
    // as the saved board; an empty squad keeps what is saved.
    void StartAt(int level, const std::string& squad = "") {
        engine().prefs().SetInt("FirstGame", 1);
        engine().prefs().SetInt("level", level);
        if (!squad.empty()) engine().prefs().SetString("ListContainerPlayer", squad);
        Reopen();
    }

    vt::Engine& engine() { return app->engine(); }
    CreateGridPlayer& board() {
        CreateGridPlayer* b = CreateGridPlayer::instance.get();
        if (!b) throw std::runtime_error("no board");
        return *b;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->HeadlessFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    vt::GameObject* Find(const std::string& path) { return GameCommands::FindObject(engine(), path); }
    // Presses a button as the script's click does; false when it did not fire.
    bool Click(const std::string& path) {
        bool pressed = false;
        std::ostringstream notes;
        const std::string error = GameCommands::Click(engine(), path, notes, &pressed);
        if (!error.empty()) ADD_FAILURE() << error;
        return pressed;
    }
    std::string Text(const std::string& path) {
        vt::GameObject* o = Find(path);
        const vt::Label* l = o ? o->GetComponent<vt::Label>() : nullptr;
        return l ? l->text : "<no label " + path + ">";
    }
    bool Shown(const std::string& path) {
        vt::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    void Drag(int c, int r, int c2, int r2) {
        const std::string error = GameCommands::Drag(
            engine(), [this] { app->HeadlessFrame(); }, c, r, c2, r2);
        if (!error.empty()) ADD_FAILURE() << error;
    }
    nlohmann::json State() { return GameCommands::State(engine()); }

    // The hero standing on a cell, or nullptr.
    PlayerController* HeroOn(int c, int r) {
        for (const auto& ref : board().listAllPlayer)
            if (auto* o = ref.get())
                if (auto* pc = o->GetComponent<PlayerController>(); pc && pc->indexColumn == c && pc->indexRow == r)
                    return pc;
        return nullptr;
    }

    std::string Pref(const std::string& key) { return engine().prefs().GetString(key, "<none>"); }
    int PrefInt(const std::string& key, int fallback = -1) { return engine().prefs().GetInt(key, fallback); }

    // Runs frames until the result panel of the battle shows (or `limit` seconds pass).
    bool FightToResult(double limit = 300.0) {
        Click("PressFight");
        for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
            if (Shown("WinGamePanel") || Shown("LoseGamePanel")) return true;
            app->HeadlessFrame();
        }
        return false;
    }

    ScopedTempDir dir{"play"};
    bool offline = false; // the next Reopen reports no internet
    std::unique_ptr<GameApp> app;
};
