#include "engine/LineSplit.h"

#include <cstring>
#include <unordered_map>

#include "engine/Engine.h"
#include "core/ScriptError.h"

namespace mrv {
namespace {

inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

enum Keyword {
    kLClick = 1, kRClick, kLDown, kLUp, kRDown, kRUp, kDblClick, kMove, kWait, kWaitMs, kKeyDown, kKeyUp,
    kKeyPress, kKeyString, kTraySay, kGoto, kSetVar, kDelVar, kInc, kSetWnd, kLogWrite, kLogClear, kLogShow,
    kScreenshot, kGetScreen, kHalt, kSound, kIfVar, kIfNotVar, kIfPixel, kIfNotPixel, kIfTime, kIfNotTime,
    kIfPixelIn,
};

const std::unordered_map<std::string, Keyword>& keywords() {
    static const std::unordered_map<std::string, Keyword> table = {
        {"LCLICK", kLClick},       {"RCLICK", kRClick},         {"LDOWN", kLDown},         {"LUP", kLUp},
        {"RDOWN", kRDown},         {"RUP", kRUp},               {"DBLCLICK", kDblClick},   {"MOVE", kMove},
        {"WAIT", kWait},           {"WAITMS", kWaitMs},         {"KEYDOWN", kKeyDown},     {"KEYUP", kKeyUp},
        {"KEYPRESS", kKeyPress},   {"KEYSTRING", kKeyString},   {"TRAYSAY", kTraySay},     {"GOTO", kGoto},
        {"SETVAR", kSetVar},       {"DELVAR", kDelVar},         {"INC", kInc},             {"SETWND", kSetWnd},
        {"LOGWRITE", kLogWrite},   {"LOGCLEAR", kLogClear},     {"LOGSHOW", kLogShow},     {"SCREENSHOT", kScreenshot},
        {"GETSCREEN", kGetScreen}, {"HALT", kHalt},             {"SOUND", kSound},         {"IF_VAR", kIfVar},
        {"IF_NOT_VAR", kIfNotVar}, {"IF_PIXEL", kIfPixel},      {"IF_NOT_PIXEL", kIfNotPixel},
        {"IF_TIME", kIfTime},      {"IF_NOT_TIME", kIfNotTime}, {"IF_PIXEL_IN", kIfPixelIn},
    };
    return table;
}

}  // namespace

SplitResult SplitLine(const std::string& line) {
    SplitResult r;
    bool quoted = false;
    int k = 0;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted) {
            if (c == '(' || c == ',') {
                ++k;
                continue;
            }
            if (c == ')') break;
            c = upperAscii(c);
        }
        if (k <= 5) r.fields[static_cast<size_t>(k)] += c;
    }
    r.ArgCount = k;
    return r;
}

bool ContainsUpper(const std::string& line, const char* needle) {
    const size_t n = std::strlen(needle);
    if (line.size() < n) return false;
    for (size_t i = 0; i + n <= line.size(); ++i) {
        size_t j = 0;
        while (j < n && upperAscii(line[i + j]) == needle[j]) ++j;
        if (j == n) return true;
    }
    return false;
}

std::vector<int32_t> MatchEndIfs(const std::vector<std::string>& lines) {
    std::vector<int32_t> match(lines.size(), kNotAnOpener);
    std::vector<int32_t> open;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (ContainsUpper(lines[i], "IF_")) {
            match[i] = kNoEndIf;
            open.push_back(static_cast<int32_t>(i));
        } else if (!open.empty() && ContainsUpper(lines[i], "END_IF")) {
            match[static_cast<size_t>(open.back())] = static_cast<int32_t>(i);
            open.pop_back();
        }
    }
    return match;
}

void Engine::SkipToEndIf(int32_t c) {
    // The matching is worked out once per script: a false IF with no END_IF
    // below would otherwise read the rest of the script at every skip.
    if (!endIfMatchValid_) {
        endIfMatch_ = MatchEndIfs(scriptLines_);
        endIfMatchValid_ = true;
    }
    const int32_t m = endIfMatch_[static_cast<size_t>(c)];
    if (m >= 0) {
        currentLine_ = m;
        return;
    }
    if (m == kNoEndIf) return;
    // A keyword spelled with quotes inside it (I"F_"VAR) runs as an IF although
    // its line holds no "IF_": such a rare line is matched on its own.
    std::vector<std::string> rest{"IF_"};
    rest.insert(rest.end(), scriptLines_.begin() + c + 1, scriptLines_.end());
    const int32_t own = MatchEndIfs(rest)[0];
    if (own >= 0) currentLine_ = c + own;
}

void Engine::ExecuteLine(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= scriptLines_.size())
        throw ScriptError("line " + std::to_string(static_cast<int64_t>(index) + 1) + " is past the end of the script");
    const std::string& text = scriptLines_[static_cast<size_t>(index)];
    if (text.empty() || text[0] == '/') return;
    const SplitResult s = SplitLine(text);
    auto it = keywords().find(s.fields[0]);
    if (it == keywords().end()) return;
    const int argc = s.ArgCount;
    const auto& f = s.fields;
    auto eval = [this, &f](int i) { return values_.EvalArg(f[static_cast<size_t>(i)]); };
    auto xy = [&](void (InputCommands::*op)(int32_t, int32_t)) {
        int32_t y = eval(2);
        int32_t x = eval(1);
        (input_.*op)(x, y);
    };
    auto condition = [&](bool result) {
        if (!result) SkipToEndIf(index);
    };

    switch (it->second) {
    case kLClick:
    case kRClick:
        if (argc != 2 && argc != 3) return;
        if (argc == 3) eval(3);
        xy(it->second == kLClick ? &InputCommands::DoLClick : &InputCommands::DoRClick);
        return;
    case kLDown: xy(&InputCommands::DoLDown); return;
    case kLUp: xy(&InputCommands::DoLUp); return;
    case kRDown: xy(&InputCommands::DoRDown); return;
    case kRUp: xy(&InputCommands::DoRUp); return;
    case kDblClick: xy(&InputCommands::DoDblClick); return;
    case kMove: xy(&InputCommands::DoMove); return;
    case kWait: Wait(eval(1)); return;
    case kWaitMs: WaitMs(eval(1)); return;
    case kKeyDown: input_.DoKeyDown(eval(1)); return;
    case kKeyUp: input_.DoKeyUp(eval(1)); return;
    case kKeyPress:
        if (argc != 1 && argc != 2) return;
        if (argc == 2) eval(2);
        input_.DoKeyPress(eval(1));
        return;
    case kKeyString:
        if (argc != 1 && argc != 2) return;
        input_.DoKeyString(f[1], argc == 2 ? eval(2) : 0);
        return;
    case kTraySay: tray_.DoTraySay(f[1]); return;
    case kGoto: {
        int32_t n = eval(1);
        if (n >= 1) currentLine_ = n - 2;
        return;
    }
    case kSetVar:
        if (argc == 3) {
            int32_t mode = eval(3);
            int32_t value = eval(2);
            values_.SetVar(f[1], value, mode);
        } else if (argc == 2) {
            values_.SetVar(f[1], eval(2));
        } else if (argc == 1) {
            values_.SetVar(f[1]);
        }
        return;
    case kDelVar: values_.DelVar(f[1]); return;
    case kInc:
        if (argc == 2)
            values_.Inc(f[1], eval(2));
        else if (argc == 1)
            values_.Inc(f[1]);
        return;
    case kSetWnd: windowMode_.DoSetWnd(eval(1)); return;
    case kLogWrite:
        if (argc == 2)
            log_.DoLogWriteValue(f[1], eval(2));
        else if (argc == 1)
            log_.DoLogWrite(f[1]);
        return;
    case kLogClear: log_.DoLogClear(); return;
    case kLogShow: log_.DoLogShow(eval(1)); return;
    case kScreenshot: screen_.DoScreenshot(appDir_); return;
    case kGetScreen: screen_.DoGetScreen(); return;
    case kHalt: cmdOffClick(); return;
    case kSound:
        if (argc == 0)
            sounds_.DoBeep();
        else if (argc == 1)
            sounds_.DoSound(f[1]);
        return;
    case kIfVar:
    case kIfNotVar: {
        int32_t value = eval(2);
        bool r = values_.IfVar(f[1], value);
        condition(it->second == kIfVar ? r : !r);
        return;
    }
    case kIfPixel:
    case kIfNotPixel: {
        int32_t y = eval(2);
        int32_t x = eval(1);
        bool r = screen_.DoIfPixel(x, y, f[3]);
        condition(it->second == kIfPixel ? r : !r);
        return;
    }
    case kIfTime:
    case kIfNotTime: {
        int32_t sec = eval(3);
        int32_t min = eval(2);
        int32_t hour = eval(1);
        bool r = log_.DoIfTime(hour, min, sec);
        condition(it->second == kIfTime ? r : !r);
        return;
    }
    case kIfPixelIn: {
        int32_t y2 = eval(4);
        int32_t x2 = eval(3);
        int32_t y1 = eval(2);
        int32_t x1 = eval(1);
        condition(screen_.DoIfPixelIn(x1, y1, x2, y2, f[5], values_.FoundPixelX, values_.FoundPixelY));
        return;
    }
    }
}

}  // namespace mrv
