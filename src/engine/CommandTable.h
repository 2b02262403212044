#pragma once
// The script language's commands: each keyword, the argument counts with which
// a line runs, and what each argument is. The dispatcher (ExecuteLine) and the
// script checker both read this one table.
#include <array>
#include <cstdint>
#include <string>

namespace mrv {

enum class Keyword : uint8_t {
    LClick = 1, RClick, LDown, LUp, RDown, RUp, DblClick, Move, Wait, WaitMs, KeyDown, KeyUp,
    KeyPress, KeyString, TraySay, Goto, SetVar, DelVar, Inc, SetWnd, LogWrite, LogClear, LogShow,
    Screenshot, GetScreen, Halt, Sound, IfVar, IfNotVar, IfPixel, IfNotPixel, IfTime, IfNotTime,
    IfPixelIn,
};

// What one argument field is to its command.
enum class ParamKind : char {
    Number = 'n',  // evaluated: a value, a variable, a #constant or a random choice
    Text = 't',    // passed as written
    Name = 'v',    // a variable name, passed as written
    Colour = 'c',  // colour text RRGGBB (optionally after '#'), passed as written
};

struct CommandSpec {
    const char* keyword;
    Keyword id;
    // Bit k set: a line with ArgCount k runs. kAnyCount: every count runs.
    uint32_t counts;
    // One letter (ParamKind) per argument the command reads, in order; a
    // field past these is never looked at.
    const char* params;

    static constexpr uint32_t kAnyCount = 0xFFFFFFFFu;
    bool accepts(int argCount) const {
        if (counts == kAnyCount) return true;
        return argCount >= 0 && argCount < 32 && (counts >> argCount & 1u) != 0;
    }
    bool anyCount() const { return counts == kAnyCount; }
    bool isIf() const { return id >= Keyword::IfVar; }
};

inline constexpr uint32_t Counts(std::initializer_list<int> list) {
    uint32_t m = 0;
    for (int k : list) m |= 1u << k;
    return m;
}

inline constexpr std::array<CommandSpec, 34> kCommandTable = {{
    {"LCLICK", Keyword::LClick, Counts({2, 3}), "nnn"},
    {"RCLICK", Keyword::RClick, Counts({2, 3}), "nnn"},
    {"LDOWN", Keyword::LDown, CommandSpec::kAnyCount, "nn"},
    {"LUP", Keyword::LUp, CommandSpec::kAnyCount, "nn"},
    {"RDOWN", Keyword::RDown, CommandSpec::kAnyCount, "nn"},
    {"RUP", Keyword::RUp, CommandSpec::kAnyCount, "nn"},
    {"DBLCLICK", Keyword::DblClick, CommandSpec::kAnyCount, "nn"},
    {"MOVE", Keyword::Move, CommandSpec::kAnyCount, "nn"},
    {"WAIT", Keyword::Wait, CommandSpec::kAnyCount, "n"},
    {"WAITMS", Keyword::WaitMs, CommandSpec::kAnyCount, "n"},
    {"KEYDOWN", Keyword::KeyDown, CommandSpec::kAnyCount, "n"},
    {"KEYUP", Keyword::KeyUp, CommandSpec::kAnyCount, "n"},
    {"KEYPRESS", Keyword::KeyPress, Counts({1, 2}), "nn"},
    {"KEYSTRING", Keyword::KeyString, Counts({1, 2}), "tn"},
    {"TRAYSAY", Keyword::TraySay, CommandSpec::kAnyCount, "t"},
    {"GOTO", Keyword::Goto, CommandSpec::kAnyCount, "n"},
    {"SETVAR", Keyword::SetVar, Counts({1, 2, 3}), "vnn"},
    {"DELVAR", Keyword::DelVar, CommandSpec::kAnyCount, "v"},
    {"INC", Keyword::Inc, Counts({1, 2}), "vn"},
    {"SETWND", Keyword::SetWnd, CommandSpec::kAnyCount, "n"},
    {"LOGWRITE", Keyword::LogWrite, Counts({1, 2}), "tn"},
    {"LOGCLEAR", Keyword::LogClear, CommandSpec::kAnyCount, ""},
    {"LOGSHOW", Keyword::LogShow, CommandSpec::kAnyCount, "n"},
    {"SCREENSHOT", Keyword::Screenshot, CommandSpec::kAnyCount, ""},
    {"GETSCREEN", Keyword::GetScreen, CommandSpec::kAnyCount, ""},
    {"HALT", Keyword::Halt, CommandSpec::kAnyCount, ""},
    {"SOUND", Keyword::Sound, Counts({0, 1}), "t"},
    {"IF_VAR", Keyword::IfVar, CommandSpec::kAnyCount, "vn"},
    {"IF_NOT_VAR", Keyword::IfNotVar, CommandSpec::kAnyCount, "vn"},
    {"IF_PIXEL", Keyword::IfPixel, CommandSpec::kAnyCount, "nnc"},
    {"IF_NOT_PIXEL", Keyword::IfNotPixel, CommandSpec::kAnyCount, "nnc"},
    {"IF_TIME", Keyword::IfTime, CommandSpec::kAnyCount, "nnn"},
    {"IF_NOT_TIME", Keyword::IfNotTime, CommandSpec::kAnyCount, "nnn"},
    {"IF_PIXEL_IN", Keyword::IfPixelIn, CommandSpec::kAnyCount, "nnnnc"},
}};

// The command whose keyword equals field 0 exactly (case-sensitive); nullptr
// for every other text.
const CommandSpec* FindCommand(const std::string& keyword);

}  // namespace mrv
