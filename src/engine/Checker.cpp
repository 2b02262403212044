#include "engine/Checker.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/AsciiCase.h"
#include "core/TextLines.h"
#include "engine/CommandTable.h"
#include "engine/LineSplit.h"
#include "engine/Values.h"

namespace mrv {
namespace {

// A piece of the script in a message; a long one is cut.
std::string quoted(const std::string& text) {
    constexpr size_t kShown = 40;
    return "'" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "'";
}

std::string countsText(const CommandSpec& c) {
    std::vector<int> ks;
    for (int k = 0; k < 6; ++k)
        if (c.accepts(k)) ks.push_back(k);
    std::string s;
    for (size_t i = 0; i < ks.size(); ++i) {
        if (i) s += i + 1 == ks.size() ? " or " : ", ";
        s += std::to_string(ks[i]);
    }
    return s + (ks.size() == 1 && ks[0] == 1 ? " argument" : " arguments");
}

bool isVariableChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || u >= 0x80;
}

// Empty when the name is a usable variable name, else why not.
std::string badVariableName(const std::string& name) {
    if (name.size() < 2) return quoted(name) + " names no variable: a name is $ and letters, digits or _";
    for (size_t i = 1; i < name.size(); ++i)
        if (!isVariableChar(name[i]))
            return quoted(name) + " is not a variable name (there are no expressions): it reads a variable of "
                   "that exact name, 0 until set";
    return {};
}

bool isSystemVariable(const std::string& name) {
    return name == "$_XMOUSE" || name == "$_YMOUSE" || name == "$_RETURN1" || name == "$_RETURN2";
}

bool isColourText(const std::string& text) {
    size_t i = !text.empty() && text[0] == '#' ? 1 : 0;
    if (text.size() != i + 6) return false;
    for (; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F'))) return false;
    return true;
}

// What later checks across lines need to know about one line.
struct Flow {
    enum Kind : uint8_t { None, Pause, Goto, KeyDown, KeyUp };
    Kind kind = None;
    int32_t value = 0;
};

class ScriptChecker {
public:
    explicit ScriptChecker(size_t lines) : flow_(lines) {}

    void line(size_t index, const std::string& text);
    std::vector<Finding> finish();

private:
    void error(std::string m) { add(Finding::Error, std::move(m)); }
    void warning(std::string m) { add(Finding::Warning, std::move(m)); }
    void add(Finding::Severity s, std::string m) {
        constexpr size_t kLongest = 300;  // a field of a megabyte is not worth quoting whole
        if (m.size() > kLongest) m = m.substr(0, kLongest - 3) + "...";
        findings_.push_back({static_cast<int>(index_ + 1), s, std::move(m)});
    }
    void strayBlockWords(const std::string& text);
    void arguments(const CommandSpec& c, const SplitResult& s);
    void number(const std::string& field);
    void name(const CommandSpec& c, const std::string& field);

    size_t index_ = 0;
    std::vector<Finding> findings_;
    std::vector<Flow> flow_;
    std::vector<size_t> openIfs_;  // lines of the IFs whose END_IF is still to come
};

void ScriptChecker::strayBlockWords(const std::string& text) {
    if (openIfs_.empty()) return;
    const std::string where = "line " + std::to_string(openIfs_.back() + 1);
    // The same test, in the same order, as the skip over a false IF's block.
    if (ContainsUpper(text, "IF_"))
        warning("this line holds 'IF_': when the IF on " + where +
                " is false, skipping its block counts this line as the start of another block");
    else if (ContainsUpper(text, "END_IF"))
        warning("this line holds 'END_IF': when the IF on " + where + " is false, its block ends here");
}

void ScriptChecker::line(size_t index, const std::string& text) {
    index_ = index;
    if (text.empty()) return;
    if (text[0] == '/') {
        strayBlockWords(text);
        return;
    }
    if (std::count(text.begin(), text.end(), '"') % 2 != 0)
        error("unpaired quote: everything after it, ')' and ',' included, is one argument");
    const SplitResult s = SplitLine(text);
    const std::string& keyword = s.fields[0];
    const CommandSpec* c = FindCommand(keyword);
    if (!c) {
        if (keyword == "END_IF") {
            if (openIfs_.empty())
                error("END_IF without an IF");
            else
                openIfs_.pop_back();
            return;
        }
        strayBlockWords(text);
        const std::string upper = ToUpperAscii(keyword);
        if (keyword.empty())
            error("no keyword: the line does nothing");
        else if (FindCommand(upper))
            error("keyword " + quoted(keyword) + " in quotes keeps its case and matches nothing: write " + upper);
        else
            error("unknown keyword " + quoted(keyword) + ": the line does nothing");
        return;
    }
    if (c->isIf())
        openIfs_.push_back(index);
    else
        strayBlockWords(text);
    if (!c->accepts(s.ArgCount)) {
        error(std::string(c->keyword) + " takes " + countsText(*c) + ", not " + std::to_string(s.ArgCount) +
              ": the line does nothing");
        return;
    }
    if (s.rest != std::string::npos && s.rest < text.size() && text.compare(s.rest, 1, "/") != 0)
        warning("text after ')' is ignored: " + quoted(text.substr(s.rest)));
    arguments(*c, s);
}

void ScriptChecker::arguments(const CommandSpec& c, const SplitResult& s) {
    const int argc = s.ArgCount;
    const int wanted = static_cast<int>(std::strlen(c.params));
    // A command of any count reads its fields whether written or not (a missing
    // one is empty); one with fixed counts reads only those written.
    const int read = c.anyCount() ? wanted : argc;
    if (c.anyCount() && argc > wanted && !(wanted == 0 && argc == 1 && s.fields[1].empty()))
        warning(std::string(c.keyword) + " reads " + (wanted == 0 ? "no" : std::to_string(wanted)) +
                (wanted == 1 ? " argument" : " arguments") + ": the rest are ignored");
    if (c.anyCount() && argc < wanted && c.id != Keyword::Goto && c.params[argc] == 'n')
        warning(std::string(c.keyword) + " reads " + std::to_string(wanted) + " arguments and has " +
                std::to_string(argc) + ": each missing one reads as -1");
    for (int k = 1; k <= read && k <= 5; ++k) {
        const std::string& f = s.fields[static_cast<size_t>(k)];
        switch (static_cast<ParamKind>(c.params[k - 1])) {
        case ParamKind::Number: number(f); break;
        case ParamKind::Name: name(c, f); break;
        case ParamKind::Colour:
            if (!isColourText(f))
                error("colour " + quoted(f) + " never matches: a colour is six upper-case hexadecimal digits "
                      "RRGGBB, as #FF8000");
            break;
        case ParamKind::Text: break;
        }
    }

    Flow& flow = flow_[index_];
    const ArgForm first = ParseArg(s.fields[1]);
    const bool literal = first.kind == ArgForm::Integer || first.kind == ArgForm::Constant;
    switch (c.id) {
    case Keyword::Wait:
    case Keyword::WaitMs:
    case Keyword::Halt: flow.kind = Flow::Pause; break;
    case Keyword::KeyString:
        if (argc == 2) flow.kind = Flow::Pause;
        break;
    case Keyword::KeyDown:
    case Keyword::KeyUp:
        if (literal) flow = {c.id == Keyword::KeyDown ? Flow::KeyDown : Flow::KeyUp, first.a};
        break;
    case Keyword::Goto:
        if (first.kind == ArgForm::Empty || (literal && first.a < 1))
            error("GOTO to line " + std::to_string(first.kind == ArgForm::Empty ? -1 : first.a) +
                  " does nothing: lines count from 1");
        else if (literal && static_cast<size_t>(first.a) > flow_.size())
            error("GOTO to line " + std::to_string(first.a) + " is outside the script (" +
                  std::to_string(flow_.size()) + " lines): it ends the pass");
        else if (literal)
            flow = {Flow::Goto, first.a};
        break;
    default: break;
    }
}

void ScriptChecker::number(const std::string& f) {
    const ArgForm a = ParseArg(f);
    switch (a.kind) {
    case ArgForm::Invalid: error(a.error + ": the run stops at this line"); return;
    case ArgForm::Variable:
        if (std::string why = badVariableName(f); !why.empty()) error(why);
        return;
    case ArgForm::RandomRange:
    case ArgForm::RandomChoice:
        if (f.find('$') != std::string::npos)
            warning("variables are not read inside a random value: in " + quoted(f) +
                    " a $ starts a hexadecimal number");
        if (a.kind == ArgForm::RandomRange && a.a > a.b)
            warning("reversed random range " + quoted(f) + ": it draws from " + std::to_string(a.b) + " to " +
                    std::to_string(a.a));
        return;
    default: return;
    }
}

void ScriptChecker::name(const CommandSpec& c, const std::string& f) {
    const std::string kw = c.keyword;
    const bool deletes = c.id == Keyword::DelVar;
    if (f.empty()) {
        if (deletes)
            warning("DELVAR without a name does nothing");
        else
            error(kw + " needs a variable name: with an empty one the run stops at this line");
        return;
    }
    if (f[0] != '$') {
        if (c.id == Keyword::IfVar || c.id == Keyword::IfNotVar)
            error(quoted(f) + " is not a variable (names begin with $): it always reads 0");
        else if (deletes)
            warning(quoted(f) + " is not a variable (names begin with $): DELVAR does nothing");
        else
            error(quoted(f) + " is not a variable (names begin with $): " + kw + " does nothing");
        return;
    }
    if (std::string why = badVariableName(f); !why.empty()) {
        error(why);
        return;
    }
    if (isSystemVariable(f) && c.id != Keyword::IfVar && c.id != Keyword::IfNotVar)
        warning(f + " is read-only: " + kw + " makes a variable of that name that is never read");
}

std::vector<Finding> ScriptChecker::finish() {
    for (size_t i : openIfs_) {
        index_ = i;
        error("IF without END_IF: when it is false, the lines after it run anyway");
    }
    // Loops: a GOTO back to a line above, with nothing in between that waits
    // or stops, keeps the processor busy and the desktop flooded.
    std::vector<uint32_t> pauses(flow_.size() + 1, 0);
    for (size_t i = 0; i < flow_.size(); ++i) pauses[i + 1] = pauses[i] + (flow_[i].kind == Flow::Pause ? 1 : 0);
    std::map<int32_t, size_t> held;  // key code -> line of the KEYDOWN that holds it
    for (size_t i = 0; i < flow_.size(); ++i) {
        const Flow& f = flow_[i];
        index_ = i;
        if (f.kind == Flow::Goto) {
            const auto target = static_cast<size_t>(f.value - 1);
            if (target <= i && pauses[i + 1] == pauses[target])
                warning("GOTO loops over lines " + std::to_string(target + 1) + " to " + std::to_string(i + 1) +
                        " with no WAIT, WAITMS or HALT: it runs flat out until stopped");
        } else if (f.kind == Flow::KeyDown) {
            held.emplace(f.value, i);
        } else if (f.kind == Flow::KeyUp) {
            held.erase(f.value);
        }
    }
    for (const auto& [key, i] : held) {
        index_ = i;
        warning("key " + std::to_string(key) + " goes down here and no KEYUP releases it: it stays down after "
                "the script ends");
    }
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(findings_);
}

}  // namespace

std::vector<Finding> CheckScript(const std::vector<std::string>& source) {
    ScriptChecker checker(source.size());
    for (size_t i = 0; i < source.size(); ++i) checker.line(i, StripSpaces(source[i]));
    return checker.finish();
}

std::string FormatFinding(const std::string& file, const Finding& f) {
    std::string s = file + ":";
    if (f.line > 0) s += std::to_string(f.line) + ":";
    s += f.severity == Finding::Error ? " error: " : " warning: ";
    return s + f.message;
}

}  // namespace mrv
