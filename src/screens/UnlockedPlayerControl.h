#pragma once
// The hero display: portrait, name, weapon, stars and power gauge of one class and level.
// Each unlocked card carries one, and the new-hero panel is one too; callers set
// `typePlayer` and `indexLevel` and then call LoadUnlockedPlayerPanel().
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "state/TYPE_PLAYER.h"

#include <string>
#include <vector>

class UnlockedPlayerControl : public vt::Component {
public:
    TYPE_PLAYER typePlayer = ATK_NEAR;
    int indexLevel = 0;
    vt::Ref<vt::Image> Weapon_Img;
    std::vector<std::string> listWeaponImg; // sprites: melee, archer, magic
    vt::Ref<vt::Label> NamePlayer_Txt;
    std::vector<std::string> listNamePlayerNear;
    std::vector<std::string> listNamePlayerFar;
    std::vector<std::string> listNamePlayerPhep;
    vt::Ref<vt::Image> HPCurrentPower;
    std::vector<vt::Ref<vt::GameObject>> listStars;
    vt::Ref<vt::Image> LogoPlayer_Img;
    std::vector<std::string> listLogoPlayerNearImg;
    std::vector<std::string> listLogoPlayerFarImg;
    std::vector<std::string> listLogoPlayerPhepImg;
    vt::Ref<vt::GameObject> MainPanel;

    // Fills the display from typePlayer and indexLevel. A class or level the lists have
    // no entry for leaves that picture or name as it was.
    void LoadUnlockedPlayerPanel();
    // The new-hero panel's close button: hides this panel and brings the main panel back.
    void PressClose();
};
