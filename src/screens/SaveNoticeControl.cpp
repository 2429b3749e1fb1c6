/*
 * Polls the preference store on every update and turns its failing state into a banner with two
 * texts.
 */
#include "screens/SaveNoticeControl.h"

#include "platform/Engine.h"

bool SaveNoticeControl::wasFailing = false;
float SaveNoticeControl::savedAgainLeft = 0.0f;

void SaveNoticeControl::Start() {
    // If saving still fails at scene start, the banner is hidden here and the first Update,
    // finding it inactive, shows it again.
    if (savedAgainLeft > 0.0f)
        Show(kSavedAgain);
    else
        vt::SetShown(Banner, false);
}

void SaveNoticeControl::Update() {
    if (vt::Prefs().SavingFails()) {
        // One notice, kept up while it lasts, not one per failed write.
        if (!wasFailing || savedAgainLeft > 0.0f || !Banner || !Banner->activeSelf()) Show(kCannotSave);
        // Otherwise a countdown left from an earlier recovery would resume after this failure.
        savedAgainLeft = 0.0f;
        wasFailing = true;
        return;
    }
    if (wasFailing) {
        wasFailing = false;
        Show(kSavedAgain);
        savedAgainLeft = kSavedAgainSeconds;
        return;
    }
    if (savedAgainLeft <= 0.0f) return;
    // Unscaled time, so the notice also runs out while game time is slowed or stopped.
    savedAgainLeft -= vt::GetEngine().unscaledDeltaTime();
    if (savedAgainLeft <= 0.0f) vt::SetShown(Banner, false);
}

void SaveNoticeControl::Show(const char* text) {
    if (auto* label = SaveNotice_Txt.get()) label->text = text;
    vt::SetShown(Banner, true);
}
