#pragma once
// The first scene "Splash": the game's name over its crest, a loading bar that fills over
// the splash's wait, the SplashControl that counts the launch, offers the app-open ad and
// loads "GamePlay", and the launch's NotificationManager. The ads controller, the sound
// manager and the remote-config control are made before it (see PersistentObjects.h).
namespace vt {
class Scene;
}

class SplashScene {
public:
    static void Build(vt::Scene& scene);
};
