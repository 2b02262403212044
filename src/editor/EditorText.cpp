#include "editor/EditorText.h"

#include <cstdint>

#include "platform/Cp1251.h"

namespace mrv::editor {
namespace {

constexpr char32_t kUnassigned = 0x0098;  // stands for the byte 0x98

}  // namespace

std::string ScriptBytesToEditor(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (unsigned char c : bytes) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            cp1251::appendUtf8(out, c == 0x98 ? kUnassigned : cp1251::toUnicode(c));
    }
    return out;
}

std::string EditorToScriptBytes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        uint8_t byte = '?';
        if (cp1251::decodeUtf8(utf8, i, cp)) {
            if (cp == kUnassigned)
                byte = 0x98;
            else if (!cp1251::fromUnicode(cp, byte))
                byte = '?';
        }
        out += static_cast<char>(byte);
    }
    return out;
}

std::string JoinEditorLines(const std::vector<std::string>& lines) {
    std::string out;
    size_t total = 0;
    for (const std::string& l : lines) total += l.size() + 1;
    out.reserve(total);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

std::vector<std::string> SplitEditorText(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace mrv::editor
