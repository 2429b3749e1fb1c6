#pragma once
// The first scene's control: counts the launch, offers the app-open ad from the second
// launch on (at most once per launch, only while the splash lasts) and loads the battle
// scene after a fixed wait that does not look at the ads.
//
// The ads controller must exist before this starts (it wakes first and begins loading);
// without one the splash only waits.
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class SplashControl : public vt::Component {
public:
    static constexpr double kWaitSeconds = 6.0;
    static constexpr const char* kNextScene = "GamePlay";

    // The loading bar, filled from empty to full over the wait; optional (scene data).
    vt::Ref<vt::Image> Loading_Img;

    void Start() override;
    void Update() override;

    [[nodiscard]] bool showedOpenAppAds() const { return ShowedOpenAppAds; }

private:
    vt::Routine waitLoadGamePlay();

    bool ShowedOpenAppAds = false;
    double startedAt_ = 0.0;
};
