// The front end draws a scene only once it has run: a replay must not flash the new
// scene's placeholders ("LEVEL 1", no coins, no units) for one frame. Frames drawn over
// the ground kept from earlier ones are the frames drawn from nothing.
#include "platform/sdl/SdlFrontEnd.h"

#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "state/PrefKeys.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(SdlFrontEnd, AReloadedSceneIsNotShownBeforeItsFirstFrame) {
    Options options;
    options.headless = true;
    options.seed = 1;
    auto app = GameApp::CreateInMemory(options);
    std::string error;
    ASSERT_TRUE(app->Start("GamePlay", error)) << error;
    auto screen = vt::SdlFrontEnd::OpenOffscreen(error);
    ASSERT_NE(screen, nullptr) << error;
    vt::Engine& engine = app->engine();
    EXPECT_TRUE(screen->Present(engine, nullptr));

    engine.LoadScene("GamePlay"); // as a replay does
    app->HeadlessFrame();
    EXPECT_FALSE(screen->Present(engine, nullptr)) << "the new board has not been built yet";
    app->HeadlessFrame();
    EXPECT_TRUE(screen->Present(engine, nullptr));
}

TEST(SdlFrontEnd, FramesDrawnOverTheKeptGroundAreTheFramesDrawnWhole) {
    // Heroes on the board, then the fight: units and their labels move over a ground that
    // holds still, and the ground itself changes once (the cells go when the fight starts).
    Options options;
    options.headless = true;
    options.seed = 3;
    auto app = GameApp::CreateInMemory(options);
    vt::PrefStore& prefs = app->engine().prefs();
    prefs.SetInt(PrefKeys::FirstGame, 1);
    prefs.SetInt(PrefKeys::Tutorial, 1);
    prefs.SetString(PrefKeys::ListContainerPlayer, "0,0,near,5_1,0,far,6_2,1,phep,7_3,2,near,6");
    std::string error;
    ASSERT_TRUE(app->Start("GamePlay", error)) << error;
    auto kept = vt::SdlFrontEnd::OpenOffscreen(error);
    ASSERT_NE(kept, nullptr) << error;
    std::vector<std::uint8_t> again, whole;
    for (int frame = 0; frame < 24; ++frame) {
        if (frame == 6) {
            std::ostringstream notes;
            ASSERT_EQ(GameCommands::Click(app->engine(), "PressFight", notes), "");
        }
        for (int i = 0; i < 5; ++i)
            app->HeadlessFrame();
        ASSERT_TRUE(kept->Capture(app->engine(), nullptr, again, error)) << error;
        auto fresh = vt::SdlFrontEnd::OpenOffscreen(error);
        ASSERT_NE(fresh, nullptr) << error;
        ASSERT_TRUE(fresh->Capture(app->engine(), nullptr, whole, error)) << error;
        ASSERT_EQ(again.size(), whole.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i)
            differ += again[i] != whole[i];
        EXPECT_EQ(differ, 0u) << "frame " << frame;
    }
}

} // namespace
