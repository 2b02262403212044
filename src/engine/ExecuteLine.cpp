#include "engine/LineSplit.h"

#include "engine/CommandTable.h"
#include "engine/Engine.h"
#include "core/ScriptError.h"

namespace mrv {

void Engine::SkipToEndIf(int32_t c) {
    // The blocks are worked out once per script: a false IF with no END_IF
    // below would otherwise read the rest of the script at every skip.
    if (!ifBlocksValid_) {
        ifBlocks_ = IfBlocks(scriptLines_);
        ifBlocksValid_ = true;
    }
    const int32_t end = ifBlocks_.endOf(scriptLines_, static_cast<size_t>(c));
    if (end >= 0) currentLine_ = end;
}

void Engine::ExecuteLine(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= scriptLines_.size())
        throw ScriptError("line " + std::to_string(static_cast<int64_t>(index) + 1) + " is past the end of the script");
    const std::string_view text = scriptLines_[static_cast<size_t>(index)];
    if (text.empty() || text[0] == '/') return;
    const SplitResult s = SplitLine(text);
    const CommandSpec* command = FindCommand(s.fields[0]);
    if (!command || !command->accepts(s.ArgCount)) return;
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

    switch (command->id) {
    case Keyword::LClick:
    case Keyword::RClick:
        if (argc == 3) eval(3);
        xy(command->id == Keyword::LClick ? &InputCommands::DoLClick : &InputCommands::DoRClick);
        return;
    case Keyword::LDown: xy(&InputCommands::DoLDown); return;
    case Keyword::LUp: xy(&InputCommands::DoLUp); return;
    case Keyword::RDown: xy(&InputCommands::DoRDown); return;
    case Keyword::RUp: xy(&InputCommands::DoRUp); return;
    case Keyword::DblClick: xy(&InputCommands::DoDblClick); return;
    case Keyword::Move: xy(&InputCommands::DoMove); return;
    case Keyword::Wait: Wait(eval(1)); return;
    case Keyword::WaitMs: WaitMs(eval(1)); return;
    case Keyword::KeyDown: input_.DoKeyDown(eval(1)); return;
    case Keyword::KeyUp: input_.DoKeyUp(eval(1)); return;
    case Keyword::KeyPress:
        if (argc == 2) eval(2);
        input_.DoKeyPress(eval(1));
        return;
    case Keyword::KeyString:
        input_.DoKeyString(f[1], argc == 2 ? eval(2) : 0);
        return;
    case Keyword::TraySay: tray_.DoTraySay(f[1]); return;
    case Keyword::Goto: {
        int32_t n = eval(1);
        if (n >= 1) currentLine_ = n - 2;
        return;
    }
    case Keyword::SetVar:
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
    case Keyword::DelVar: values_.DelVar(f[1]); return;
    case Keyword::Inc:
        if (argc == 2)
            values_.Inc(f[1], eval(2));
        else if (argc == 1)
            values_.Inc(f[1]);
        return;
    case Keyword::SetWnd: windowMode_.DoSetWnd(eval(1)); return;
    case Keyword::LogWrite:
        if (argc == 2)
            log_.DoLogWriteValue(f[1], eval(2));
        else if (argc == 1)
            log_.DoLogWrite(f[1]);
        return;
    case Keyword::LogClear: log_.DoLogClear(); return;
    case Keyword::LogShow: log_.DoLogShow(eval(1)); return;
    case Keyword::Screenshot: screen_.DoScreenshot(appDir_); return;
    case Keyword::GetScreen: screen_.DoGetScreen(); return;
    case Keyword::Halt: cmdOffClick(); return;
    case Keyword::Sound:
        if (argc == 0)
            sounds_.DoBeep();
        else if (argc == 1)
            sounds_.DoSound(f[1]);
        return;
    case Keyword::IfVar:
    case Keyword::IfNotVar: {
        int32_t value = eval(2);
        bool r = values_.IfVar(f[1], value);
        condition(command->id == Keyword::IfVar ? r : !r);
        return;
    }
    case Keyword::IfPixel:
    case Keyword::IfNotPixel: {
        int32_t y = eval(2);
        int32_t x = eval(1);
        bool r = screen_.DoIfPixel(x, y, f[3]);
        condition(command->id == Keyword::IfPixel ? r : !r);
        return;
    }
    case Keyword::IfTime:
    case Keyword::IfNotTime: {
        int32_t sec = eval(3);
        int32_t min = eval(2);
        int32_t hour = eval(1);
        bool r = log_.DoIfTime(hour, min, sec);
        condition(command->id == Keyword::IfTime ? r : !r);
        return;
    }
    case Keyword::IfPixelIn: {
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
