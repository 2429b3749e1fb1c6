#pragma once
// The first scene "Splash": the game's name over its crest, a loading bar that fills over
// the splash's wait, and the SplashControl that counts the launch, offers the app-open ad
// and loads "GamePlay". The ads controller and the sound manager it relies on are made
// before it (see PersistentObjects.h).
namespace vt {
class Scene;
}

class SplashScene {
  public:
    static void Build(vt::Scene& scene);
};
