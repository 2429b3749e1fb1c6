#pragma once
// The pictures of the splash, the settings panel and the no-internet alert, painted in
// code and registered with vt::Sprites under the names below, once per run; painting is
// deterministic.
#include "platform/Sprites.h"

class StartUpArt {
public:
    static constexpr const char* kSplashBackground = "splash/background";
    static constexpr const char* kSplashCrest = "splash/crest";
    static constexpr const char* kLoadingBar = "splash/bar";
    // The settings switch: index 0 sound off, index 1 sound on.
    static constexpr const char* kSoundOff = "setting/soundOff";
    static constexpr const char* kSoundOn = "setting/soundOn";
    static constexpr const char* kNoInternet = "alert/noInternet";

    // Paints and registers every picture on the first call; later calls do nothing.
    static void RegisterAll();

    // A night-blue sky over a dusky horizon.
    [[nodiscard]] static vt::SpriteImage PaintBackground();
    // A shield with two crossed swords and a star.
    [[nodiscard]] static vt::SpriteImage PaintCrest();
    // A gold bar with a light band along its top.
    [[nodiscard]] static vt::SpriteImage PaintLoadingBar();
    // A speaker on a round green tile with sound waves (on), or on a grey tile struck
    // through in red (off).
    [[nodiscard]] static vt::SpriteImage PaintSound(bool on);
    // A signal fan struck through.
    [[nodiscard]] static vt::SpriteImage PaintNoInternet();
};
