#pragma once
// One board cell: its number and place, its outline and floor, and the registry of the
// heroes standing over it. While the squad is set up the cell accepts one hero, or a
// second one only if the two could merge, and lights its outline for the held hero.
#include "platform/Component.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"
#include "units/UnitLookup.h"

#include <cstddef>
#include <vector>

class PlayerController;

class ItemGridControl : public vt::Component {
public:
    int Index = 0;
    int indexColumn = 0;
    int indexRow = 0;
    std::vector<vt::Ref<vt::GameObject>> listLines;
    vt::Ref<vt::GameObject> GroundMaterial;
    std::vector<vt::Material> listMatLine;        // 0 normal, 1 highlighted
    std::vector<vt::Material> listGroundMaterial; // 0 normal, 1 highlighted
    std::vector<vt::Ref<vt::GameObject>> listPlayerGrid;

    // Hides the outline (the fight has started).
    void HideAllLineItem();
    void SelectedItem();
    // Inline: every resting hero asks for it every physics step, and it is mostly set already.
    void UnSelectItem() {
        if (look_ != 0) SetLook(0);
    }

    void OnTriggerStay(vt::Collider& other) override;
    void OnTriggerExit(vt::Collider& other) override;

    void RemoveFromRegistry(const vt::GameObject& hero);

private:
    void SetLook(std::size_t entry);
    // OnTriggerStay while the squad is set up (the fight's steps return before it, out of
    // line so that they save no registers for it).
    [[gnu::noinline]] void StayBeforeFight(vt::Collider& other);
    // OnTriggerStay's general pass for a hero: the registry and the merge it may set up.
    void Register(vt::GameObject& otherObj);

    std::size_t look_ = static_cast<std::size_t>(-1); // the entry last applied
    unit_lookup::Remembered<vt::Rigidbody> ownBody_;
    unit_lookup::RecentLookups<PlayerController> stayHero_;
};
