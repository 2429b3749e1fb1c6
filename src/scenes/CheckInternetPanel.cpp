// The no-internet alert of the PVP button.
#include "board/CreateGridPlayer.h"
#include "scenes/Screen.h"
#include "scenes/StartUpArt.h"
#include "screens/CheckInternetControl.h"

using namespace scene_ui;

// A card over a dimmed board; its one button closes it.
void BuildCheckInternetPanel(const Screen& s) {
    // Comes first so that the icon's picture is registered before the image below names it.
    StartUpArt::RegisterAll();
    Ui& ui = s.ui;
    GameObject& alert = ui.Dimmer(s.canvas, "CheckInternet_Panel");
    // The control sits on the dimmer, the root of the alert, and the OK button reaches it through
    // a ref.
    alert.AddComponent<CheckInternetControl>();
    GameObject& card = ui.Card(alert, "Card", Vec2{0.0f, 20.0f}, Vec2{440.0f, 440.0f}, Vec4{0.14f, 0.17f, 0.28f, 1.0f});
    ui.Text(card, "Title", Vec2{0.0f, 170.0f}, Vec2{400.0f, 60.0f}, "NO INTERNET", 40.0f, kGoldText, true);
    // The white tint leaves the picture's own colours unchanged.
    vt::Image& icon =
        *ui.Panel(card, "Icon", Vec2{0.0f, 60.0f}, Vec2{130.0f, 130.0f}, kWhite, false).GetComponent<vt::Image>();
    icon.sprite = StartUpArt::kNoInternet;
    icon.preserveAspect = true;
    ui.Text(card, "Text", Vec2{0.0f, -50.0f}, Vec2{390.0f, 34.0f}, "PVP needs an internet connection.", 24.0f, kWhite);
    ui.Text(card, "Text2", Vec2{0.0f, -84.0f}, Vec2{390.0f, 34.0f}, "Connect and try again.", 24.0f, kWhite);
    ui.Button(card, "PressCloseAlert", Vec2{0.0f, -160.0f}, Vec2{200.0f, 76.0f}, "OK", kButtonColor,
              Call(alert.GetComponentRef<CheckInternetControl>(), &CheckInternetControl::PressCloseAlert));
    // Built hidden; the ref stored next is how the board reaches the alert to show it.
    alert.SetActive(false);
    s.board.CheckInternet_Panel = alert.ref();
}
