/*
 * Builds the splash scene from code: a camera, a canvas with the title art, and a loading bar.
 * Sprite painters are registered first, since the images refer to their pictures by name. The
 * bar's fill image is then handed to SplashControl, the component that drives it, and the launch
 * reminder is added at the end.
 */
#include "scenes/SplashScene.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "scenes/PersistentObjects.h"
#include "scenes/Portraits.h"
#include "scenes/SceneUi.h"
#include "scenes/StartUpArt.h"
#include "screens/SplashControl.h"

namespace {

using namespace scene_ui;

// The panel already carries an Image, so this only sets its sprite and keeps the picture's
// proportions within the given size.
vt::Image& Picture(Ui& ui, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                   const std::string& sprite) {
    auto* img = ui.Panel(parent, name, pos, size, kWhite, false).GetComponent<vt::Image>();
    img->sprite = sprite;
    img->preserveAspect = true;
    return *img;
}

// Three heroes of the game under its name, one per class.
void HeroRow(Ui& ui, GameObject& canvas) {
    // The ring colours are in TYPE_PLAYER order, since the same index selects the portrait below.
    const Vec4 ring[3] = {{0.85f, 0.2f, 0.18f, 1.0f}, {0.2f, 0.72f, 0.3f, 1.0f}, {0.58f, 0.3f, 0.85f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        const auto type = static_cast<TYPE_PLAYER>(i);
        const float x = -150.0f + 150.0f * static_cast<float>(i);
        // The middle hero stands 20 higher than its neighbours.
        const float y = i == 1 ? -150.0f : -170.0f;
        GameObject& frame =
            ui.Panel(canvas, "Hero" + std::to_string(i), Vec2{x, y}, Vec2{124.0f, 124.0f}, ring[i], false);
        frame.GetComponent<vt::Image>()->sprite = "tile";
        // The portrait is 112 wide in a frame of 124, which leaves a coloured border of 6 on each
        // side. The second argument gives 3, 5 and 7 across the row.
        Picture(ui, frame, "Portrait", Vec2{0.0f}, Vec2{112.0f, 112.0f}, Portraits::Portrait(type, 3 + 2 * i));
    }
}

} // namespace

void SplashScene::Build(vt::Scene& scene) {
    Portraits::RegisterAll();
    StartUpArt::RegisterAll();
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<vt::Camera>();

    Ui ui(scene);
    const Vec2 full{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight};
    // The canvas is centred at half its own size, so positions of its children count from the
    // middle of the screen: y 230 is above it and -330 below.
    GameObject& canvas = ui.Rect(nullptr, "Canvas", full * 0.5f, full);
    GameObject& back = ui.Panel(canvas, "Background", Vec2{0.0f}, full, kWhite, false);
    back.GetComponent<vt::Image>()->sprite = StartUpArt::kSplashBackground;

    Picture(ui, canvas, "Crest", Vec2{0.0f, 230.0f}, Vec2{280.0f, 280.0f}, StartUpArt::kSplashCrest);
    ui.Text(canvas, "Title_Txt", Vec2{0.0f, 45.0f}, Vec2{500.0f, 96.0f}, "VANTOREL", 84.0f, kGoldText, true);
    ui.Text(canvas, "Tagline_Txt", Vec2{0.0f, -25.0f}, Vec2{480.0f, 40.0f}, "MERGE HEROES  -  WIN BATTLES", 26.0f,
            kWhite, true);
    HeroRow(ui, canvas);

    // The loading bar: a dark track and a gold fill that grows from the left.
    GameObject& track = ui.Panel(canvas, "LoadingTrack", Vec2{0.0f, -330.0f}, Vec2{380.0f, 34.0f},
                                 Vec4{0.0f, 0.0f, 0.0f, 0.55f}, false);
    track.GetComponent<vt::Image>()->sprite = "track";
    // The fill is a child of the track and 10 smaller both ways, so a dark margin of 5 remains
    // around it.
    vt::Image& fill =
        *ui.Panel(track, "Loading_Img", Vec2{0.0f}, Vec2{370.0f, 24.0f}, kWhite, false).GetComponent<vt::Image>();
    fill.sprite = StartUpArt::kLoadingBar;
    // The bar grows by revealing more of the picture, from 0 to 1, and not by stretching it, so
    // its painted ends keep their shape.
    fill.fillMethod = vt::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    ui.Text(canvas, "Loading_Txt", Vec2{0.0f, -285.0f}, Vec2{300.0f, 36.0f}, "LOADING...", 24.0f, kWhite, true);
    ui.Text(canvas, "Tip_Txt", Vec2{0.0f, -410.0f}, Vec2{500.0f, 32.0f},
            "Tip: drag two equal heroes together to merge them", 19.0f, Vec4{1.0f, 1.0f, 1.0f, 0.8f});

    auto& splash = scene.CreateObject("SplashControl").AddComponent<SplashControl>();
    // The control gets a reference to the Image component itself, as it has to change the fill
    // amount.
    splash.Loading_Img = fill.gameObject().GetComponentRef<vt::Image>();
    AddLaunchReminder(scene);
}
