#pragma once
// A text label drawn inside its object's UiRect.
#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace vt {

class Label : public Component {
public:
    enum class Alignment { Left, Center, Right };

    Label() = default;
    explicit Label(std::string initialText, float size = 32.0f) : text(std::move(initialText)), fontSize(size) {}

    std::string text;
    float fontSize = 32.0f; // canvas pixels
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Alignment alignment = Alignment::Center;
    bool bold = false;
};

} // namespace vt
