// The `screenshot` script command of the real program, headless: the picture is drawn
// offscreen and must show the battle board where the camera sees it.
#include "support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#if VANTOREL_HAS_WINDOW
#include "app/GameApp.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"

#include <png.h>
#endif

namespace {

#if VANTOREL_HAS_WINDOW

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    [[nodiscard]] vt::Vec3 At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {float(rgb[i]), float(rgb[i + 1]), float(rgb[i + 2])};
    }
    // A canvas point (origin bottom left, y up) as the picture's pixel.
    [[nodiscard]] vt::Vec3 AtCanvas(vt::Vec2 p) const {
        return At(std::clamp(int(p.x), 0, width - 1), std::clamp(height - 1 - int(p.y), 0, height - 1));
    }
};

bool ReadPng(const fs::path& path, Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

class Screenshot : public ::testing::Test {
protected:
    // Runs `--headless --scene GamePlay` with `script` in a fresh data directory; returns the
    // exit status, stderr in `err`.
    int Run(const std::string& script, std::string& err, const std::string& tag = "run") {
        const fs::path s = dir.Path() / (tag + ".txt"), e = dir.Path() / (tag + ".err");
        std::ofstream(s) << script;
        // Drivers under the sanitizer may keep allocations to the end; leaks are not ours to judge here.
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(VANTOREL_BINARY) +
                                "' --headless --data-dir '" + (dir.Path() / (tag + "-data")).string() +
                                "' --scene GamePlay --script '" + s.string() + "' >/dev/null 2>'" + e.string() + "'";
        const int raw = std::system(cmd.c_str());
        err = Slurp(e);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    ScopedTempDir dir{"vt_shot"};
};

TEST_F(Screenshot, ShowsTheBoardTheCellsAndTheHeroesWhereTheCameraSeesThem) {
    const fs::path png = dir.Path() / "board.png";
    std::string err;
    ASSERT_EQ(Run("wait 1\nscreenshot " + png.string() + "\n", err), 0) << err;
    Picture pic;
    ASSERT_TRUE(ReadPng(png, pic, err)) << err;
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);

    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < pic.rgb.size(); i += 3)
        colours.insert(std::uint32_t(pic.rgb[i]) << 16 | std::uint32_t(pic.rgb[i + 1]) << 8 | pic.rgb[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "a blank or nearly blank picture";

    // The same scene in this process tells where its cells and heroes are on screen.
    Options options;
    options.headless = true;
    auto app = GameApp::CreateInMemory(options);
    ASSERT_TRUE(app->Start("GamePlay", err)) << err;
    for (int i = 0; i < 60; ++i)
        app->HeadlessFrame();
    vt::Engine& engine = app->engine();
    const vt::Camera* cam = engine.mainCamera();
    ASSERT_NE(cam, nullptr);
    auto screen = [&](const vt::Vec3& world) { return vt::Vec2{cam->WorldToScreenPoint(world)}; };

    const auto cells = engine.FindAllWithTag("Grid");
    ASSERT_EQ(cells.size(), 15u);
    // The ground beside the board, away from everything standing on it.
    const vt::Vec3 cell0 = cells[0]->transform().position();
    const vt::Vec3 ground = pic.AtCanvas(screen(vt::Vec3{cell0.x + 3.3f, cell0.y, cell0.z}));
    for (const vt::GameObject* cell : cells) {
        // A corner of the cell nearest the camera: no hero covers it.
        const vt::Vec3 c = cell->transform().position();
        const vt::Vec3 floor = pic.AtCanvas(screen(c + vt::Vec3{0.3f, 0.01f, -0.3f}));
        EXPECT_GT(glm::length(floor - ground), 30.0f)
            << "cell at " << c.x << "," << c.z << " reads as the ground: " << floor.x << "," << floor.y << ","
            << floor.z;
    }

    // Heroes and enemies: their bodies are in saturated class colours, the board is grey.
    int bodies = 0;
    engine.ForEachObject([&](vt::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto* m : o.GetComponents<vt::MeshRenderer>()) {
            if (m->material.name != "Body") continue;
            ++bodies;
            const vt::Vec3 p = pic.AtCanvas(screen(o.transform().TransformPoint(m->offset)));
            const float spread = std::max({p.x, p.y, p.z}) - std::min({p.x, p.y, p.z});
            EXPECT_GT(spread, 60.0f) << o.name() << " is not drawn at its place: " << p.x << "," << p.y << "," << p.z;
        }
    });
    EXPECT_EQ(bodies, 4) << "two heroes and two enemies on level 1";
}

TEST_F(Screenshot, IsTheSamePictureEveryRun) {
    std::string err;
    const std::string script =
        "wait 0.5\nclick PressFight\nwait 1\nscreenshot " + (dir.Path() / "x.png").string() + "\n";
    ASSERT_EQ(Run(script, err, "first"), 0) << err;
    const std::string first = Slurp(dir.Path() / "x.png");
    ASSERT_EQ(Run(script, err, "second"), 0) << err;
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == Slurp(dir.Path() / "x.png"));
}

TEST_F(Screenshot, AFileThatCannotBeWrittenStopsTheScriptAtItsLine) {
    const std::vector<std::string> bad = {(dir.Path() / "no" / "such" / "dir.png").string(), dir.Path().string()};
    for (const std::string& path : bad) {
        std::string err;
        EXPECT_EQ(Run("wait 0.1\nscreenshot " + path + "\nstate\n", err), 2) << path;
        EXPECT_NE(err.find("run.txt:2: "), std::string::npos) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
    std::string err;
    EXPECT_EQ(Run("screenshot\n", err), 2);
    EXPECT_NE(err.find("run.txt:1: screenshot takes a file name"), std::string::npos) << err;
}

#else

TEST(Screenshot, NeedsTheWindowBuild) {
    GTEST_SKIP() << "vantorel was built without SDL2, SDL2_ttf and libpng: it has no screenshot command";
}

#endif

} // namespace
