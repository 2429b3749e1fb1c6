#include "screens/KimSpinControl.h"

#include "platform/Label.h"
#include "platform/UiRect.h"

#include <charconv>
#include <string>

void KimSpinControl::Start() { rectTransform = gameObject().ref(); }

void KimSpinControl::Update() {
    if (isStop) return;
    // A fixed step per displayed frame, not scaled by the frame time.
    if (auto* needle = rectTransform.get()) needle->transform().Rotate({0.0f, 0.0f, kStepDegrees});
}

void KimSpinControl::OnTriggerEnter2D(vt::UiRect& other) {
    // The reward stops the needle from the main-thread queue, before that frame's trigger
    // step: a piece entered after that must not change what was paid.
    if (isStop) return;
    const vt::GameObject& piece = other.gameObject();
    if (piece.name().find("Piece Holder") == std::string::npos || piece.childCount() == 0) return;
    const auto* label = piece.child(0).GetComponent<vt::Label>();
    if (!label) return;
    std::string digits;
    for (char c : label->text)
        if (c != 'X') digits.push_back(c);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // A label that is not a whole number leaves the last multiplier standing.
    if (digits.empty() || ec != std::errc{} || ptr != end) return;
    valueNhanCoin = value;
}
