// The settings panel.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"
#include "scenes/StartUpArt.h"
#include "screens/SettingControl.h"

using namespace scene_ui;

// A card over a dimmed board: the title, the sound switch as a picture button with its
// caption, and the close button.
void BuildSettingPanel(const Screen& s) {
    // The art is registered first because the switch below refers to its pictures by StartUpArt's
    // names.
    StartUpArt::RegisterAll();
    Ui& ui = s.ui;
    GameObject& panel = ui.Dimmer(s.canvas, "SettingPanel");
    auto& control = panel.AddComponent<SettingControl>();
    const auto controlRef = panel.GetComponentRef<SettingControl>();
    // Off is entry 0 and on is entry 1; the position is all that tells them apart.
    control.listImageStatusSound = {StartUpArt::kSoundOff, StartUpArt::kSoundOn};

    GameObject& card = ui.Card(panel, "Card", Vec2{0.0f, 20.0f}, Vec2{440.0f, 460.0f}, Vec4{0.14f, 0.17f, 0.28f, 1.0f});
    GameObject& ribbon = ui.Panel(card, "Ribbon", Vec2{0.0f, 200.0f}, Vec2{320.0f, 70.0f}, kButtonColor, false);
    ribbon.GetComponent<vt::Image>()->sprite = "ribbon";
    ui.Text(ribbon, "Title", Vec2{0.0f}, Vec2{300.0f, 60.0f}, "SETTINGS", 40.0f, kWhite, true);
    // The button reaches 227 by 237 from the card's centre, 7 units past its corner on both sides.
    ui.Button(card, "PressClose", Vec2{195.0f, 205.0f}, Vec2{64.0f, 64.0f}, "X", kBadgeColor,
              Call(controlRef, &SettingControl::PressClose));

    GameObject& row =
        ui.Panel(card, "SoundRow", Vec2{0.0f, 10.0f}, Vec2{380.0f, 220.0f}, Vec4{0.2f, 0.24f, 0.38f, 1.0f}, false);
    row.GetComponent<vt::Image>()->sprite = "tile";
    ui.Text(row, "Caption", Vec2{0.0f, 80.0f}, Vec2{300.0f, 40.0f}, "SOUND", 30.0f, kGoldText, true);
    // Built by hand because Ui::Button would put the standard button picture and a tint on it.
    // Rect ignores presses by default, so raycast must be set.
    GameObject& sw = ui.Rect(&row, "PressSelectSound", Vec2{0.0f, -20.0f}, Vec2{140.0f, 140.0f}, /*raycast=*/true);
    auto& picture = sw.AddComponent<vt::Image>(StartUpArt::kSoundOn);
    picture.preserveAspect = true;
    sw.AddComponent<vt::Button>().AddListener(Call(controlRef, &SettingControl::PressSelectSound));
    // The control gets the image itself so that it can change the picture, which starts as the on
    // picture whatever the current setting is.
    control.SoundImage = sw.GetComponentRef<vt::Image>();
    ui.Text(card, "Hint", Vec2{0.0f, -150.0f}, Vec2{400.0f, 30.0f}, "Tap the speaker to switch the sound", 20.0f,
            Vec4{1.0f, 1.0f, 1.0f, 0.75f});

    // Starts hidden; the board's ref is kept so that the panel can be reached later.
    panel.SetActive(false);
    s.board.SettingPanel = panel.ref();
}
