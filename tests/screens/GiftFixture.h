#pragma once
// The whole game on a fixed wall clock (a June morning, far from any daylight-saving change),
// with helpers to let time pass and to start the battle scene again.
#include "platform/Button.h"
#include "platform/WallClock.h"
#include "support/GamePlayFixture.h"

#include <string>

class GiftFixture : public GamePlayFixture {
protected:
    GiftFixture() { engine().SetClock(vt::WallClock::Simulated(*vt::WallClock::ParseLocal("2024-06-05 09:30:00"))); }

    void Hours(double h) { engine().clock().Skip(h * 3600.0); }
    // A new load of the battle scene: its start check and a fresh daily panel.
    void Reload() {
        engine().LoadScene("GamePlay");
        Frames(2);
    }
    bool Interactable(const std::string& path) {
        vt::GameObject* o = Find(path);
        const vt::Button* b = o ? o->GetComponent<vt::Button>() : nullptr;
        return b && b->interactable;
    }
};
