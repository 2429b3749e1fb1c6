#pragma once
// One hero card: its two faces. The card list shows one and hides the other.
#include "platform/Component.h"

class ItemCardControl : public vt::Component {
public:
    vt::Ref<vt::GameObject> UnlockedPanel; // carries an UnlockedPlayerControl
    vt::Ref<vt::GameObject> LockPanel;
};
