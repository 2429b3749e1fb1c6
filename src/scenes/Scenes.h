#pragma once
// Registers every scene builder with the engine.
#include <string>

namespace vt {
class Engine;
}

void RegisterScenes(vt::Engine& engine);
// "Splash, GamePlay": for error messages.
std::string SceneNames();
