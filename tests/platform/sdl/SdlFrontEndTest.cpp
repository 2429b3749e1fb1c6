// The front end draws a scene only once it has run: a replay must not flash the new
// scene's placeholders ("LEVEL 1", no coins, no units) for one frame.
#include "platform/sdl/SdlFrontEnd.h"

#include "app/GameApp.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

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

} // namespace
