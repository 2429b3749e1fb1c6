#pragma once
// The start check of the battle scene: gives a new player the wheel's two free spins, makes
// the next daily gift due once 24 hours have passed since the last take, and sets the main
// panel's two notice badges. It must start before the wheel first reads its stock, so it
// lives on an object that is shown from the scene's first frame.
#include "platform/Component.h"
#include "platform/GameObject.h"

class CheckNotice : public vt::Component {
public:
    // The first live CheckNotice; a second one leaves it unchanged.
    static vt::Ref<CheckNotice> instance;

    vt::Ref<vt::GameObject> _imageNoticeLuckySpin;
    vt::Ref<vt::GameObject> _imageNoticeDaily;

    void Awake() override;
    void Start() override; // the start check

    void CheckNoticeSetting();
};
