#pragma once
// A sprite drawn in its object's UiRect: a sprite name, a tint and a fill (a radial fill
// is how countdown rings are shown).
#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace vt {

// A float held in [0, 1]: every write is clamped (NaN reads as 0), so neither a game
// formula nor a bad saved value can push a fill out of range.
class UnitFloat {
public:
    UnitFloat(float v = 1.0f) : value_(Clamp(v)) {}
    UnitFloat& operator=(float v) {
        value_ = Clamp(v);
        return *this;
    }
    UnitFloat& operator+=(float d) { return *this = value_ + d; }
    UnitFloat& operator-=(float d) { return *this = value_ - d; }
    operator float() const { return value_; }
    [[nodiscard]] float value() const { return value_; }

private:
    static float Clamp(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
    float value_;
};

class Image : public Component {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    Image() = default;
    explicit Image(std::string spriteName, Vec4 tint = {1.0f, 1.0f, 1.0f, 1.0f})
        : sprite(std::move(spriteName)), color(tint) {}

    std::string sprite; // empty: a plain rectangle in `color`
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    UnitFloat fillAmount{1.0f};
    FillMethod fillMethod = FillMethod::None;
    bool preserveAspect = false;
};

} // namespace vt
