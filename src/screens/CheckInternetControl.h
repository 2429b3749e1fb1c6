#pragma once
// The no-internet alert the board's PVP button opens. Closing it only hides it: the next
// press of the PVP button asks for the connection again.
#include "platform/Component.h"

class CheckInternetControl : public vt::Component {
public:
    // The close button: hides the alert, silently.
    void PressCloseAlert();
};
