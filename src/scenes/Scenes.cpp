#include "scenes/Scenes.h"

#include "platform/Camera.h"
#include "platform/Engine.h"

namespace {
void AddCamera(vt::Scene& scene) {
    auto& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<vt::Camera>();
}
} // namespace

void RegisterScenes(vt::Engine& engine) {
    engine.RegisterScene("Splash", [](vt::Scene& s) { AddCamera(s); });
    engine.RegisterScene("GamePlay", [](vt::Scene& s) { AddCamera(s); });
}

std::string SceneNames() { return "Splash, GamePlay"; }
