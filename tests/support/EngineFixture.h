#pragma once
// A fresh engine per test: in-memory store, silent audio, fixed seed, 1/60 s frames, and
// a new game's process-wide state before and after the case.
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "scenes/GameState.h"

#include <gtest/gtest.h>
#include <memory>

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    EngineFixture() : engine(std::make_unique<vt::MemoryPrefStore>()) {
        ResetGameState();
        engine.random().Seed(1);
    }
    ~EngineFixture() override { ResetGameState(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
    // Runs frames until `seconds` of game time have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    vt::Engine engine;
};
