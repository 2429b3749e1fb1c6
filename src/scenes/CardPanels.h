#pragma once
// The battle scene's hero card panel ("MyCardPanel": class tabs, ten cards, close button)
// and its new-hero panel ("UnlockedPlayerPanel"), both hidden at start. The card
// template and the new-hero panel share one hero display, at two sizes.
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "scenes/GameData.h"
#include "scenes/SceneUi.h"
#include "screens/ListCardControl.h"
#include "screens/UnlockedPlayerControl.h"

class CardPanels {
public:
    // Card size and the container's two columns by five rows, in canvas pixels.
    static constexpr float kCardWidth = 250.0f;
    static constexpr float kCardHeight = 142.0f;
    static constexpr float kColumnStep = 260.0f;
    static constexpr float kRowStep = 150.0f;
    static constexpr int kColumns = 2;

    struct Built {
        vt::Ref<vt::GameObject> MyCardPanel;
        vt::Ref<ListCardControl> listCard;
        vt::Ref<vt::GameObject> UnlockedPlayerPanel;
        vt::Ref<UnlockedPlayerControl> unlockedPlayer;
    };

    // Builds both panels as direct children of `canvas`; `mainPanel` is shown again when the
    // new-hero panel closes. Registers the painted pictures on first use.
    static Built Build(scene_ui::Ui& ui, vt::GameObject& canvas, const GameData& data,
                       const vt::Ref<vt::GameObject>& mainPanel);

    // The card: an ItemCardControl with an unlocked face (an UnlockedPlayerControl filled
    // with the data's names and the painted portraits) and a lock cover.
    [[nodiscard]] static vt::Template CardTemplate(const GameData& data);
};
