#include "platform/PrefStore.h"

namespace vt {
namespace {
// Keys and text values are escaped so that every entry stays on one line and the dump
// splits on '\n' and '\t' without ambiguity: backslash -> "\\", newline -> "\n",
// tab -> "\t". Every other byte is printed as it is.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c; break;
        }
    }
}
} // namespace

std::string FormatPrefDump(const PrefStore& store) {
    std::string out;
    for (const PrefEntry& entry : store.All()) {
        AppendEscaped(out, entry.key);
        if (entry.isText) {
            out += "\ttext\t";
            AppendEscaped(out, entry.textValue);
        } else {
            out += "\tint\t";
            out += std::to_string(entry.intValue);
        }
        out += '\n';
    }
    return out;
}

} // namespace vt
