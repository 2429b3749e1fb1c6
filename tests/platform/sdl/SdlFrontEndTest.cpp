// The front end draws a scene only once it has run: a replay must not flash the new
// scene's placeholders ("LEVEL 1", no coins, no units) for one frame. Frames drawn over
// the ground kept from earlier ones are the frames drawn from nothing.
#include "platform/sdl/SdlFrontEnd.h"

#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/sdl/SceneRenderer.h"
#include "state/PrefKeys.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A headless game on an in-memory store, not started yet.
std::unique_ptr<GameApp> InMemoryGame(std::uint64_t seed) {
    Options options;
    options.headless = true;
    options.seed = seed;
    return GameApp::CreateInMemory(options);
}

TEST(SdlFrontEnd, AReloadedSceneIsNotShownBeforeItsFirstFrame) {
    auto app = InMemoryGame(1);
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
    auto app = InMemoryGame(3);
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

TEST(SdlFrontEnd, AMeshGivenToAnObjectAlreadyDrawnIsDrawnTheNextFrame) {
    // The renderer keeps its list of what to draw until the objects change; a component
    // added to an object it has seen is such a change.
    auto app = InMemoryGame(1);
    std::string error;
    ASSERT_TRUE(app->Start("GamePlay", error)) << error;
    vt::Engine& engine = app->engine();
    vt::Camera* cam = engine.mainCamera();
    ASSERT_NE(cam, nullptr);
    vt::GameObject& probe = engine.CreateObject("Probe");
    probe.transform().SetPosition(cam->transform().position() + cam->transform().forward() * 6.0f);
    app->HeadlessFrame();
    auto screen = vt::SdlFrontEnd::OpenOffscreen(error);
    ASSERT_NE(screen, nullptr) << error;
    std::vector<std::uint8_t> before, after, whole;
    ASSERT_TRUE(screen->Capture(engine, nullptr, before, error)) << error;
    const std::size_t triangles = screen->scene().lastTriangleCount();

    probe.AddComponent<vt::MeshRenderer>(vt::MeshShape::Box, vt::Vec3{1.0f},
                                         vt::Material{"", {0.9f, 0.1f, 0.1f, 1.0f}});
    ASSERT_TRUE(screen->Capture(engine, nullptr, after, error)) << error;
    EXPECT_GT(screen->scene().lastTriangleCount(), triangles);
    EXPECT_NE(after, before);
    auto fresh = vt::SdlFrontEnd::OpenOffscreen(error);
    ASSERT_NE(fresh, nullptr) << error;
    ASSERT_TRUE(fresh->Capture(engine, nullptr, whole, error)) << error;
    EXPECT_EQ(after, whole);
}

// What a component put off for the picture is done before the picture is taken.
TEST(SdlFrontEnd, APictureDoesTheWorkPutOffForIt) {
    struct Marker : vt::Component {
        void BeforeDraw() override { transform().SetPosition(transform().position() + vt::Vec3{0.0f, 0.0f, 6.0f}); }
    };
    auto app = InMemoryGame(1);
    std::string error;
    ASSERT_TRUE(app->Start("GamePlay", error)) << error;
    vt::Engine& engine = app->engine();
    vt::GameObject& probe = engine.CreateObject("Probe");
    probe.transform().SetPosition({0.0f, 0.0f, 1.0f});
    engine.DrawSoon(probe.AddComponent<Marker>());
    app->HeadlessFrame();
    EXPECT_FLOAT_EQ(probe.transform().position().z, 1.0f) << "no picture yet";
    auto screen = vt::SdlFrontEnd::OpenOffscreen(error);
    ASSERT_NE(screen, nullptr) << error;
    std::vector<std::uint8_t> picture;
    ASSERT_TRUE(screen->Capture(engine, nullptr, picture, error)) << error;
    EXPECT_FLOAT_EQ(probe.transform().position().z, 7.0f);
}

// The window asks X for no compose table (the game reads no typed text), unless the
// player named one.
TEST(SdlFrontEnd, TheWindowLoadsNoComposeTableUnlessThePlayerNamesOne) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    struct Case {
        const char* given; // nullptr: unset
        const char* expected;
    };
    for (const Case& c : {Case{nullptr, "/dev/null"}, Case{"/home/p/.XCompose", "/home/p/.XCompose"}}) {
        if (c.given) {
            ::setenv("XCOMPOSEFILE", c.given, 1);
        } else {
            ::unsetenv("XCOMPOSEFILE");
        }
        std::string error;
        auto window = vt::SdlFrontEnd::OpenWindow("test", error);
        ASSERT_NE(window, nullptr) << error;
        const char* now = std::getenv("XCOMPOSEFILE");
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.expected);
    }
    ::unsetenv("XCOMPOSEFILE");
    ::unsetenv("SDL_VIDEODRIVER");
}

} // namespace
