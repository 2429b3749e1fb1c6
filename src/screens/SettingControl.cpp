/*
 * Keeps the switch picture in step with the stored sound setting. A press writes the new value and
 * then reloads from the store, so the panel's copy and its picture come from the same read.
 */
#include "screens/SettingControl.h"

#include "platform/Engine.h"
#include "state/PrefKeys.h"
#include "state/SoundManager.h"

void SettingControl::Start() { SetImageStatusSound(); }

void SettingControl::SetImageStatusSound() {
    statusSound = vt::Prefs().GetInt(PrefKeys::isOnSound, PrefKeys::isOnSoundDefault);
    isOnSound = statusSound != 0;
    const std::size_t picture = isOnSound ? 1 : 0;
    // A list too short for the chosen picture leaves the image as it was.
    if (auto* img = SoundImage.get(); img && picture < listImageStatusSound.size())
        img->sprite = listImageStatusSound[picture];
}

void SettingControl::PressSelectSound() {
    // A press that comes before the panel's first frame still starts from the stored switch.
    if (!started()) SetImageStatusSound();
    vt::PrefStore& prefs = vt::Prefs();
    if (prefs.GetInt(PrefKeys::isOnSound, PrefKeys::isOnSoundDefault) == 1)
        if (SoundManager* sm = SoundManager::instance.get()) sm->ClickAudioBtn();
    const bool wasOn = isOnSound;
    isOnSound = !isOnSound;
    // Must come before the reload below, which would otherwise read the old value and undo the
    // flip.
    prefs.SetInt(PrefKeys::isOnSound, wasOn ? 0 : 1);
    SetImageStatusSound();
}

void SettingControl::PressClose() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    gameObject().SetActive(false);
}
