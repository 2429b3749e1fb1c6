#include "scenes/Scenes.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "scenes/GamePlayScene.h"

namespace {
void AddCamera(vt::Scene& scene) {
    auto& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<vt::Camera>();
}
} // namespace

void RegisterScenes(vt::Engine& engine) {
    engine.RegisterScene("Splash", [](vt::Scene& s) { AddCamera(s); });
    engine.RegisterScene("GamePlay", [](vt::Scene& s) { GamePlayScene::Build(s); });
}

std::string SceneNames() { return "Splash, GamePlay"; }
