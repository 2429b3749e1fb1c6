#pragma once
// The hero card panel: three class tabs and the ten cards of the chosen class, rebuilt
// from the board controller's unlocked lists at every tab press. It keeps no state of
// its own and opens on the melee tab the first time it is shown in a battle scene.
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Template.h"

#include <string>
#include <vector>

class ListCardControl : public vt::Component {
public:
    vt::Template ItemMyCard; // the card; its root carries an ItemCardControl
    vt::Ref<vt::GameObject> ParentItemCard;
    std::vector<vt::Ref<vt::Image>> ListImg_Btn; // tabs: melee, archer, magic
    std::vector<std::string> listImgSelected;    // sprites: 0 tab not chosen, 1 chosen tab

    void Start() override; // the panel's first showing: the melee tab

    void PressATKNear();
    void PressATKFar();
    void PressATKPhep();
    // Rebuilds the cards for class `type` (0 melee, 1 archer, 2 magic); any other type
    // leaves the list empty.
    void LoadCardByType(int type);
    void PressClose();

private:
    void SelectTab(int type);
};
