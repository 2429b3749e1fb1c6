/*
 * Fills a hero display from a class and a level. The class picks the portrait and name lists and
 * the weapon picture, while the level indexes those lists and sets the gauge and the stars.
 */
#include "screens/UnlockedPlayerControl.h"

#include "state/ConstanceGame.h"
#include "state/SoundManager.h"
#include "state/UpperText.h"

#include <cstddef>

namespace {

// Gives null for an index outside the list, which callers take as "leave it unchanged". The
// pointer refers into the list itself, so use it before the list changes.
const std::string* Entry(const std::vector<std::string>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

} // namespace

void UnlockedPlayerControl::LoadUnlockedPlayerPanel() {
    const std::vector<std::string>* logos = nullptr;
    const std::vector<std::string>* names = nullptr;
    int weapon = 0;
    switch (typePlayer) {
    case ATK_NEAR:
        logos = &listLogoPlayerNearImg;
        names = &listNamePlayerNear;
        weapon = 0;
        break;
    case ATK_FAR:
        logos = &listLogoPlayerFarImg;
        names = &listNamePlayerFar;
        weapon = 1;
        break;
    case ATK_PHEP:
        logos = &listLogoPlayerPhepImg;
        names = &listNamePlayerPhep;
        weapon = 2;
        break;
    }
    // Null for a class outside the three cases; the gauge and stars below are still set.
    if (logos) {
        if (const std::string* logo = Entry(*logos, indexLevel); logo && LogoPlayer_Img) LogoPlayer_Img->sprite = *logo;
        if (const std::string* w = Entry(listWeaponImg, weapon); w && Weapon_Img) Weapon_Img->sprite = *w;
        if (const std::string* name = Entry(*names, indexLevel); name && NamePlayer_Txt)
            NamePlayer_Txt->text = UpperText::Upper(*name);
    }

    // Levels count from 0, so level 0 already fills one part. The casts avoid an integer division,
    // which would drop the fraction.
    if (HPCurrentPower)
        HPCurrentPower->fillAmount =
            static_cast<float>(indexLevel + 1) / static_cast<float>(ConstanceGame::NUMBER_PLAYER);

    // Level 2 lights stars 0, 1 and 2. The rest are switched off, so a display reused for a lower
    // level keeps no old stars.
    for (std::size_t i = 0; i < listStars.size(); ++i)
        if (auto* star = listStars[i].get()) star->SetActive(static_cast<int>(i) <= indexLevel);
}

void UnlockedPlayerControl::PressClose() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    gameObject().SetActive(false);
    if (auto* main = MainPanel.get()) main->SetActive(true);
}
