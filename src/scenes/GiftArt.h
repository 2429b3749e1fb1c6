#pragma once
// The pictures of the daily gift, the lucky wheel and the notice badges, painted in code and
// registered with vt::Sprites under the names below, once per run; painting is deterministic.
#include "platform/Sprites.h"

#include <array>
#include <cstdint>

class GiftArt {
public:
    GiftArt() = delete;

    static constexpr int kWheelSize = 400;

    static constexpr const char* kWheel = "wheel/face";
    static constexpr const char* kPointer = "wheel/pointer";
    static constexpr const char* kGlow = "wheel/glow";
    static constexpr const char* kSpinButton = "wheel/button";
    static constexpr const char* kGiftBox = "gift/box";
    static constexpr const char* kNotice = "notice/dot";

    // Sector k is centred k × 30 degrees anticlockwise from the top of the unturned wheel,
    // which is where the pointer stands once the wheel rests at −k × 30 degrees.
    [[nodiscard]] static float SectorCentreDegrees(int k) { return 30.0f * static_cast<float>(k); }

    // Paints and registers every picture on the first call; later calls do nothing.
    static void RegisterAll();

    // Twelve sectors in four alternating colours, a rim of bulbs and a gold hub; the prize
    // figures are labels laid over it by the scene, so they turn with it.
    [[nodiscard]] static vt::SpriteImage PaintWheel();
    // A red pin pointing down at the wheel.
    [[nodiscard]] static vt::SpriteImage PaintPointer();
    // A soft golden halo behind the wheel.
    [[nodiscard]] static vt::SpriteImage PaintGlow();
    // A green, rounded, glossy button face.
    [[nodiscard]] static vt::SpriteImage PaintSpinButton();
    // A wrapped present with a bow.
    [[nodiscard]] static vt::SpriteImage PaintGiftBox();
    // A red dot with a white rim.
    [[nodiscard]] static vt::SpriteImage PaintNotice();
};
