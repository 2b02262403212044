#pragma once
// The command templates of the editor's three menus, the argument patterns
// shown as call tips, and where a template goes in the text.
#include <string>
#include <vector>

namespace mrv::editor {

struct TemplateItem {
    std::string name;                // the menu item's object name
    std::string caption;             // what the user sees (UTF-8)
    std::vector<std::string> lines;  // what is inserted: one line, or an IF block of three
};

// Items of a submenu, or (empty caption) items on the menu itself.
struct TemplateGroup {
    std::string caption;
    std::vector<TemplateItem> items;
};

struct TemplateMenu {
    std::string name;  // pmMouse, pmKeyboard, pmOther
    std::vector<TemplateGroup> groups;
};

// The three menus in the order of their buttons: mouse, keyboard, other.
const std::vector<TemplateMenu>& TemplateMenus();
const TemplateItem* FindTemplate(const std::string& name);

// The 34 command keywords, for completion.
const std::vector<std::string>& CommandKeywords();
// "LCLICK (x, y)" and the like: the call tip of each command.
const std::vector<std::string>& CommandPatterns();

// Where a template goes: the text to insert at the start of line `line`
// (counted from 0). An empty document takes the lines without a final line
// end, so that one line gives a text of one line.
struct TemplateInsertion {
    int line = 0;
    std::string text;
};
TemplateInsertion PlanTemplateInsertion(int caretLine, bool documentEmpty, const std::vector<std::string>& lines);

}  // namespace mrv::editor
