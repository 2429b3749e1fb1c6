// Feeds arbitrary bytes to every reader of the saved texts: none may crash, hang or read out
// of bounds, and what the board and level readers accept must survive a write and a re-read.
#include "platform/Log.h"
#include "state/BoardText.h"
#include "state/CoinText.h"
#include "state/DateTimeText.h"
#include "state/LevelList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = [] {
        vt::Log::SetSink([](vt::LogLevel, std::string_view) {});
        return true;
    }();
    (void)silenced;

    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto squad = BoardText::Parse(text);
    Check(squad.size() <= static_cast<std::size_t>(BoardText::kColumns * BoardText::kRows));
    const std::string squadText = BoardText::Format(squad);
    const auto again = BoardText::Parse(squadText);
    Check(again.size() == squad.size());
    for (std::size_t i = 0; i < squad.size(); ++i)
        Check(*again[i] == *squad[i]);

    const auto levels = LevelList::Parse(text);
    Check(LevelList::Parse(LevelList::Format(levels)) == levels);

    const std::int64_t coins = CoinText::Parse(text);
    Check(CoinText::Parse(CoinText::Format(coins)) == coins);

    for (auto style : {DateTimeText::Style::Primary, DateTimeText::Style::Fallback}) {
        if (const auto time = DateTimeText::Parse(text, style)) {
            const std::string rendered = DateTimeText::Render(*time, style);
            Check(rendered == text);
        }
    }
    (void)DateTimeText::ElapsedSince(text, LocalDateTime{2024, 3, 5, 19, 8, 9});
    (void)DateTimeText::ElapsedSince(text, LocalDateTime{9999, 12, 31, 23, 59, 59});
    return 0;
}
