// The first scene as a player starts the game: launches counted, the app-open ad from the
// second launch on, the battle scene after six seconds.
#include "app/GameApp.h"
#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/services/LocalAdNetwork.h"
#include "screens/SplashControl.h"
#include "support/RunOptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class Splash : public ::testing::Test {
protected:
    ~Splash() override { app.reset(); }

    // One launch of the program on the data directory, through the first scene.
    void Launch(const std::string& ads = "fill") {
        app.reset();
        Options options = TestRunOptions(dir.Path().string());
        options.adsMode = ads;
        std::string error;
        app = GameApp::Create(options, error);
        ASSERT_TRUE(app) << error;
        ASSERT_TRUE(app->Start("", error)) << error;
    }

    vt::Engine& engine() { return app->engine(); }
    std::string Scene() { return engine().activeScene().name(); }

    // Runs the splash to its end; counts the frames an app-open ad was on screen and the
    // times one came up.
    void RunSplash(double seconds) {
        const vt::LocalAdNetwork* ads = app->services().simulatedAds;
        bool wasShowing = false;
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            app->HeadlessFrame();
            const auto overlay = ads ? ads->currentOverlay() : std::nullopt;
            const bool showing = overlay && overlay->format == vt::AdFormat::AppOpen;
            if (showing && !wasShowing) ++appOpenShows;
            wasShowing = showing;
        }
    }

    ScopedTempDir dir{"splash"};
    std::unique_ptr<GameApp> app;
    int appOpenShows = 0;
};

TEST_F(Splash, AFirstLaunchCountsItselfShowsNoAdAndReachesTheBoardAfterSixSeconds) {
    Launch();
    EXPECT_EQ(Scene(), "Splash");
    EXPECT_EQ(engine().prefs().GetInt("CountOpenAds", -1), 1);
    // The loading bar fills with the wait.
    const auto* bar = engine().FindAny("Loading_Img")->GetComponent<vt::Image>();
    RunSplash(3.0);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f);
    RunSplash(2.9);
    EXPECT_EQ(Scene(), "Splash") << "not before six seconds";
    RunSplash(0.2);
    EXPECT_EQ(Scene(), "GamePlay");
    EXPECT_EQ(appOpenShows, 0) << "never on the first launch";
    ASSERT_NE(CreateGridPlayer::instance.get(), nullptr);
    EXPECT_TRUE(CreateGridPlayer::instance->TutorialHand->activeInHierarchy());
    EXPECT_EQ(engine().prefs().GetInt("CountOpenAds", -1), 1) << "the battle scene does not count launches";
}

TEST_F(Splash, FromTheSecondLaunchALoadedAppOpenAdShowsOnceAndTheBoardStillComesAtSixSeconds) {
    Launch();
    RunSplash(6.5);
    Launch();
    EXPECT_EQ(engine().prefs().GetInt("CountOpenAds", -1), 2);
    RunSplash(5.9);
    EXPECT_EQ(Scene(), "Splash");
    RunSplash(0.2);
    EXPECT_EQ(Scene(), "GamePlay") << "the wait does not look at the ad";
    RunSplash(10.0);
    EXPECT_EQ(appOpenShows, 1);
}

TEST_F(Splash, WithNoAdLoadedTheSecondLaunchShowsNone) {
    Launch("nofill");
    RunSplash(6.5);
    Launch("nofill");
    RunSplash(8.0);
    EXPECT_EQ(Scene(), "GamePlay");
    EXPECT_EQ(appOpenShows, 0);
    EXPECT_EQ(engine().prefs().GetInt("CountOpenAds", -1), 2);
}

} // namespace
