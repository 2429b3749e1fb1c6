#pragma once
// Tells the player when progress cannot be saved (a full disk, the store taken away), and
// once more when it can again. The banner stays up while saving fails; the game goes on,
// and what it writes meanwhile is kept and saved as soon as the store takes it.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Label.h"

class SaveNoticeControl : public vt::Component {
public:
    static constexpr const char* kCannotSave = "PROGRESS CANNOT BE SAVED - FREE SOME SPACE";
    static constexpr const char* kSavedAgain = "PROGRESS SAVED AGAIN";
    static constexpr float kSavedAgainSeconds = 3.0f;

    vt::Ref<vt::GameObject> Banner;
    vt::Ref<vt::Label> SaveNotice_Txt;

    // The notice outlives the scene it was shown in: a battle scene loaded meanwhile
    // still owes the player the "saved again", or the rest of its time.
    static bool wasFailing;
    static float savedAgainLeft;

    void Start() override;
    void Update() override;

private:
    void Show(const char* text);
};
