#pragma once
// The drag input of the battle scene: picks a hero up under the pointer, carries it over
// the board at its own height, and on release moves it, merges it with an equal hero or
// sends it back. The cells and the heroes decide through their contact handlers which
// drop a release means; this component carries it out and saves the squad.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class PlayerController;

class DragPlayer : public vt::Component {
public:
    using ObjRef = vt::Ref<vt::GameObject>;

    ObjRef UnlockedPlayerPanel;
    ObjRef MainPanel;

    static vt::Ref<DragPlayer> instance;

    ObjRef target;
    ObjRef playerDel;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The hero under the pointer at `screenPoint` (a solid body tagged "Player"), or none.
    [[nodiscard]] ObjRef ReturnClickedObject(vt::Vec2 screenPoint) const;
    vt::Routine waitHideEffectMerge(vt::Ref<PlayerController> playerController);

    [[nodiscard]] bool isHolding() const { return isMouseDragging; }

private:
    void Drop(PlayerController& held);
    // Sends the hero back when the merge conditions fail.
    void Merge(PlayerController& held, PlayerController& resident, vt::GameObject& cell);
    void PutBack();

    vt::Vec3 toDrag{0.0f};
    bool isMouseDragging = false;
    vt::Vec3 tempPosPlayer{0.0f};
};
