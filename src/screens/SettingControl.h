#pragma once
// The settings panel: one sound switch and a close button. The switch writes "isOnSound",
// which every cue request reads; the panel never starts or stops a playing sound.
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class SettingControl : public vt::Component {
public:
    // Index 0 the sound-off picture, index 1 the sound-on picture (scene data).
    std::vector<std::string> listImageStatusSound;
    // The switch's image (scene data).
    vt::Ref<vt::Image> SoundImage;

    // Before the first frame the panel is shown: the picture follows the stored switch.
    void Start() override;

    // Reads "isOnSound" (default 1) into the panel's copy and shows its picture.
    void SetImageStatusSound();
    // The switch. The click is decided by the state before the change: switching off
    // clicks, switching on is silent.
    void PressSelectSound();
    // The click under the sound switch, then the panel hidden.
    void PressClose();

    [[nodiscard]] bool soundOn() const { return isOnSound; }

private:
    bool isOnSound = false;
    int statusSound = 0;
};
