#pragma once
// The first-run tutorial panel. The board opens it on the first melee purchase while
// "Tutorial" reads 0; closing it marks the tutorial done for good.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class TutorialControl : public vt::Component {
public:
    // The board's main panel, shown again when the tutorial closes (scene data).
    vt::Ref<vt::GameObject> MainPanel;

    // The close button: the click under the sound switch, "Tutorial" = 1, this panel
    // hidden and the main panel back.
    void PressCloseTuTorial();
};
