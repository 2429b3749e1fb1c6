#pragma once
// The coin box of a bonus level: shows a coin label whenever a hero touches it.
#include "platform/Component.h"
#include "platform/Label.h"

class BoxCoinControl : public vt::Component {
public:
    vt::Ref<vt::Label> GiftCoin_Txt;

    void OnTriggerEnter(vt::Collider& other) override;
    vt::Routine waitHideGiftCoin();
};
