/*
 * Holds the editor's script templates as menus of groups of items, built once on first use, and
 * the command patterns together with the keywords cut from them. FindTemplate looks an item up by
 * its name across all menus. PlanTemplateInsertion turns an item's lines into the text to insert
 * and the line to insert it at.
 */
#include "editor/ScriptTemplates.h"

#include <algorithm>

namespace mrv::editor {
namespace {

// An IF_ template is a three-line block: the condition, an indented placeholder body and END_IF.
std::vector<std::string> ifBlock(const std::string& first) { return {first, "  // body", "END_IF"}; }

std::vector<TemplateMenu> buildMenus() {
    // Each item lists its name (what FindTemplate matches), a caption and the lines it inserts. A
    // menu pairs its identifier with its groups, and each group pairs a title with its items.
    TemplateMenu mouse{"pmMouse",
                       {{"",
                         {
                             {"LCLICKxy1", "LCLICK (x, y)", {"LCLICK(0,0)"}},
                             {"RCLICKxy1", "RCLICK (x, y)", {"RCLICK(0,0)"}},
                             {"LDOWNxy1", "LDOWN (x, y)", {"LDOWN(0,0)"}},
                             {"LUPxy1", "LUP (x, y)", {"LUP(0,0)"}},
                             {"RDOWNxy1", "RDOWN (x, y)", {"RDOWN(0,0)"}},
                             {"RUPxy1", "RUP (x, y)", {"RUP(0,0)"}},
                             {"MOVExy1", "MOVE (x, y)", {"MOVE(0,0)"}},
                             {"DBLCLICKxy1", "DBLCLICK (x, y)", {"DBLCLICK(0,0)"}},
                         }}}};
    TemplateMenu keyboard{"pmKeyboard",
                          {{"",
                            {
                                {"KEYDOWNcode1", "KEYDOWN (key_code)", {"KEYDOWN(13)"}},
                                {"KEYUPcode1", "KEYUP (key_code)", {"KEYUP(13)"}},
                                {"KEYPRESScode1", "KEYPRESS (key_code)", {"KEYPRESS(13)"}},
                                {"KEYSTRING1", "KEYSTRING (\"string\")", {"KEYSTRING(\"Hello\")"}},
                            }}}};
    // Names need not match the command they insert: SETRAVvalue1 inserts SETVAR and RAYSAY1
    // inserts TRAYSAY, so a lookup must use the names exactly as written here.
    TemplateMenu other{"pmOther",
                       {
                           {"Переменные",
                            {
                                {"SETRAVvalue1", "SETVAR ($var, value)", {"SETVAR($var,0)"}},
                                {"INCvarn1", "INC ($var, [n])", {"INC($var)"}},
                                {"IFVAR1", "IF_VAR ...", ifBlock("IF_VAR($var,1)")},
                                {"DELVAR1", "DELVAR ($var)", {"DELVAR($var)"}},
                            }},
                           {"Лог",
                            {
                                {"logwrite1", "LOGWRITE (\"текст\", [$var])", {"LOGWRITE(\"hello\")"}},
                                {"LOGCLEAR1", "LOGCLEAR", {"LOGCLEAR"}},
                                {"LOGSHOW101", "LOGSHOW (1/0)", {"LOGSHOW(#true)"}},
                            }},
                           {"Экран",
                            {
                                {"GETSCREEN1", "GETSCREEN", {"GETSCREEN"}},
                                {"IFPIXEL1", "IF_PIXEL ...", ifBlock("IF_PIXEL(1,1, #FFFFFF)")},
                                {"IFPIXELIN1", "IF_PIXEL_IN ...", ifBlock("IF_PIXEL_IN(0,0,100,100, #FFFFFF)")},
                                {"SCREENSHOT1", "SCREENSHOT", {"SCREENSHOT"}},
                            }},
                           {"Время",
                            {
                                {"WAIT1", "WAIT (sec)", {"WAIT(5)"}},
                                {"WAITMS1", "WAITMS (msec)", {"WAITMS(100)"}},
                                {"IFTIMEENDIF1", "IF_TIME ...", ifBlock("IF_TIME(12, 00, 00)")},
                            }},
                           {"",
                            {
                                {"GOTOline1", "GOTO (N)", {"GOTO(1)"}},
                                {"SOUND1", "SOUND (\"file.wav\")", {"SOUND(\"play.wav\")"}},
                                {"RAYSAY1", "TRAYSAY (\"text\")", {"TRAYSAY(\"hello!\")"}},
                                {"HALT1", "HALT", {"HALT"}},
                            }},
                       }};
    return {mouse, keyboard, other};
}

}  // namespace

const std::vector<TemplateMenu>& TemplateMenus() {
    // A function-local static is initialised once, even when the first calls come at the same
    // time, and lives until the program ends, so the returned reference and the item pointers
    // FindTemplate gives stay valid.
    static const std::vector<TemplateMenu> menus = buildMenus();
    return menus;
}

// A linear search in menu order: when a name occurs twice, the first item found wins, and an
// unknown name gives nullptr.
const TemplateItem* FindTemplate(const std::string& name) {
    for (const TemplateMenu& menu : TemplateMenus())
        for (const TemplateGroup& group : menu.groups)
            for (const TemplateItem& item : group.items)
                if (item.name == name) return &item;
    return nullptr;
}

// Each pattern shows a command's argument form. The list covers more than the templates, such as
// KEYSTRING's pause, SETWND and the IF_NOT_ forms.
const std::vector<std::string>& CommandPatterns() {
    static const std::vector<std::string> patterns = {
        "LCLICK (x, y)",        "RCLICK (x, y)",
        "LDOWN (x, y)",         "LUP (x, y)",
        "RDOWN (x, y)",         "RUP (x, y)",
        "DBLCLICK (x, y)",      "MOVE (x, y)",
        "WAIT (sec)",           "WAITMS (msec)",
        "KEYDOWN (key_code)",   "KEYUP (key_code)",
        "KEYPRESS (key_code)",  "KEYSTRING (\"string\", [pause_ms])",
        "TRAYSAY (\"text\")",   "GOTO (N)",
        "SETVAR ($var, value)", "DELVAR ($var)",
        "INC ($var, [n])",      "SETWND (hwnd)",
        "LOGWRITE (\"текст\", [$var])", "LOGCLEAR",
        "LOGSHOW (1/0)",        "SCREENSHOT",
        "GETSCREEN",            "HALT",
        "SOUND (\"file.wav\")", "IF_VAR ($var, value)",
        "IF_NOT_VAR ($var, value)", "IF_PIXEL (x, y, #RRGGBB)",
        "IF_NOT_PIXEL (x, y, #RRGGBB)", "IF_TIME (hh, mm, ss)",
        "IF_NOT_TIME (hh, mm, ss)", "IF_PIXEL_IN (x1, y1, x2, y2, #RRGGBB)",
    };
    return patterns;
}

const std::vector<std::string>& CommandKeywords() {
    static const std::vector<std::string> keywords = [] {
        std::vector<std::string> out;
        // The keyword is everything before the first space: "LCLICK (x, y)" gives "LCLICK", and a
        // pattern with no space, such as "LOGCLEAR", is kept whole because substr with npos takes
        // the rest.
        for (const std::string& p : CommandPatterns()) out.push_back(p.substr(0, p.find(' ')));
        return out;
    }();
    return keywords;
}

TemplateInsertion PlanTemplateInsertion(int caretLine, bool documentEmpty, const std::vector<std::string>& lines) {
    TemplateInsertion plan;
    plan.line = documentEmpty ? 0 : std::max(caretLine, 0);
    // Each line gets its own LF: {"WAIT(5)"} gives "WAIT(5)\n".
    for (const std::string& line : lines) plan.text += line + "\n";
    // In an empty document the last LF is dropped so that no empty line is left at the end: an
    // ifBlock becomes three lines joined by two LFs.
    if (documentEmpty && !plan.text.empty()) plan.text.pop_back();
    return plan;
}

}  // namespace mrv::editor
