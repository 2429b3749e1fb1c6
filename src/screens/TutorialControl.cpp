/*
 * Handles the tutorial's close press, storing the done flag before swapping this panel for the
 * main one.
 */
#include "screens/TutorialControl.h"

#include "platform/Engine.h"
#include "state/PrefKeys.h"
#include "state/SoundManager.h"

void TutorialControl::PressCloseTuTorial() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    vt::Prefs().SetInt(PrefKeys::Tutorial, 1);
    gameObject().SetActive(false);
    vt::SetShown(MainPanel, true);
}
