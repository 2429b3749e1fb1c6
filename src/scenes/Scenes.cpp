/*
 * Ties each scene name to its builder through a callback; SceneNames repeats the names by hand and
 * must match.
 */
#include "scenes/Scenes.h"

#include "platform/Engine.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SplashScene.h"

void RegisterScenes(vt::Engine& engine) {
    engine.RegisterScene("Splash", [](vt::Scene& s) { SplashScene::Build(s); });
    engine.RegisterScene("GamePlay", [](vt::Scene& s) { GamePlayScene::Build(s); });
}

std::string SceneNames() { return "Splash, GamePlay"; }
