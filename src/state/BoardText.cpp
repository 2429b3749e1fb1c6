/*
 * Translates the squad between hero records and one line of text. Format writes what it is given
 * without checking ranges or shared cells, while Parse tests each entry and drops those that break
 * the board's rules, so a bad record that was saved disappears on the next load. Both go through
 * the same pair of class-word functions, which must stay each other's inverse.
 */
#include "state/BoardText.h"

#include "platform/Log.h"
#include "state/ConstanceGame.h"
#include "state/TextPieces.h"

#include <array>

std::string_view BoardText::ClassWord(TYPE_PLAYER type) {
    switch (type) {
    case ATK_FAR: return "far";
    case ATK_PHEP: return "phep";
    case ATK_NEAR: break;
    }
    // Any value without a word of its own also ends here, matching the fallback in ClassFromWord.
    return "near";
}

TYPE_PLAYER BoardText::ClassFromWord(std::string_view word) {
    if (word == "far") return ATK_FAR;
    if (word == "phep") return ATK_PHEP;
    return ATK_NEAR;
}

std::string BoardText::Format(const std::vector<EntityInfoPlayerPtr>& squad) {
    std::string text;
    // A flag is used instead of the index because null entries are passed over: a null followed by
    // two heroes must give two entries with one "_" between them and none in front.
    bool first = true;
    for (const EntityInfoPlayerPtr& info : squad) {
        if (!info) {
            vt::Log::Error("board text: a squad entry is missing, not saved");
            continue;
        }
        if (!first) text += '_';
        first = false;
        text += std::to_string(info->indexColumn);
        text += ',';
        text += std::to_string(info->indexRow);
        text += ',';
        text += ClassWord(info->typePlayer);
        text += ',';
        text += std::to_string(info->indexLevel);
    }
    return text;
}

std::vector<EntityInfoPlayerPtr> BoardText::Parse(std::string_view text) {
    std::vector<EntityInfoPlayerPtr> squad;
    if (text.empty()) return squad;

    std::array<std::array<bool, kRows>, kColumns> taken{};
    const std::vector<std::string_view> entries = TextPieces::Split(text, '_');
    TextPieces::SkipReport skipped("board text");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view entry = entries[i];
        // The message is wrapped in a lambda, so its text is built only if SkipReport calls it.
        // Entry numbers in messages count from 1.
        auto skip = [&](std::string_view why) {
            skipped.Skip([&] {
                return "skipped entry " + std::to_string(i + 1) + " " + TextPieces::Quote(entry) + ": " +
                       std::string(why);
            });
        };
        const std::vector<std::string_view> fields = TextPieces::Split(entry, ',');
        // Must come before the parsing below, which reads fields[3].
        if (fields.size() < 4) {
            skip("fewer than four fields");
            continue;
        }
        const auto column = TextPieces::ParseInt32(fields[0]);
        const auto row = TextPieces::ParseInt32(fields[1]);
        const auto level = TextPieces::ParseInt32(fields[3]);
        if (!column) {
            skip("column is not a number");
            continue;
        }
        if (!row) {
            skip("row is not a number");
            continue;
        }
        if (!level) {
            skip("level is not a number");
            continue;
        }
        // This test guards the `taken` lookup further down, which indexes the grid directly:
        // column 5 or row 3 would be outside it.
        if (*column < 0 || *column >= kColumns || *row < 0 || *row >= kRows) {
            skip("cell is off the board");
            continue;
        }
        if (*level < 0 || *level >= ConstanceGame::NUMBER_PLAYER) {
            skip("level is out of range");
            continue;
        }
        if (taken[*column][*row]) {
            skip("cell is already taken");
            continue;
        }
        // Extra fields are reported but do not cost the entry: "1,0,far,0,9" still loads as a
        // level 0 hero on (1,0).
        if (fields.size() > 4)
            skipped.Skip([&] {
                return "entry " + std::to_string(i + 1) + " " + TextPieces::Quote(entry) +
                       ": fields after the fourth ignored";
            });
        // The cell is marked only after every check has passed, so a rejected entry leaves it
        // free: in "1,0,far,12_1,0,near,0" the first entry fails on its level and the second still
        // gets (1,0).
        taken[*column][*row] = true;
        squad.push_back(std::make_shared<EntityInfoPlayer>(*column, *row, ClassFromWord(fields[2]), *level));
    }
    return squad;
}
