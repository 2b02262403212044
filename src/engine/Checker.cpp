/*
 * Checks a script, line by line, the way the engine will run it, and returns its findings (errors
 * and warnings), each tied to a line counted from 1, or 0 for the whole script. CheckScript strips
 * each line's spaces and hands the lines to CheckLines, which makes one ScriptChecker and runs it.
 * For each line, the checker first updates the IF blocks around it, then checks the keyword, the
 * argument count and each argument by its parameter kind. Some state carries across lines: the
 * last pause, for GOTO loops, and keys held down, which are reported once every line is done.
 */
#include "engine/Checker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include "core/AsciiCase.h"
#include "core/QuoteText.h"
#include "core/TextLines.h"
#include "engine/CommandTable.h"
#include "engine/LineSplit.h"
#include "engine/Values.h"

namespace mrv {
namespace {

// Lists the counts from 0 to 5 that the command accepts: accepting 1 and 2 gives "1 or 2
// arguments", accepting 0, 1 and 2 gives "0, 1 or 2 arguments", and accepting 1 alone gives "1
// argument".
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

// Every byte from 0x80 up counts as a name character, so names may hold non-ASCII letters.
bool isVariableChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || u >= 0x80;
}

// Empty when the name is a usable variable name, else why not.
std::string badVariableName(const std::string& name) {
    // The first character is not tested here; name() has already required it to be $.
    if (name.size() < 2) return QuoteText(name) + " names no variable: a name is $ and letters, digits or _";
    for (size_t i = 1; i < name.size(); ++i)
        if (!isVariableChar(name[i]))
            return QuoteText(name) + " is not a variable name (there are no expressions): it reads a variable of "
                   "that exact name, 0 until set";
    return {};
}

// Only these four names: any command other than IFVAR and IFNOTVAR that names one gets a warning.
bool isSystemVariable(const std::string& name) {
    return name == "$_XMOUSE" || name == "$_YMOUSE" || name == "$_RETURN1" || name == "$_RETURN2";
}

// An optional "#" followed by exactly six digits from 0-9 or A-F: "#FF8000" passes, and so does
// "FF8000", but "#ff8000" fails on case.
bool isColourText(const std::string& text) {
    size_t i = !text.empty() && text[0] == '#' ? 1 : 0;
    if (text.size() != i + 6) return false;
    for (; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F'))) return false;
    return true;
}

// Runs once over a LineStore; index_ is the line being checked, and every finding added takes its
// line from it.
class ScriptChecker {
public:
    // lines: the script as it is executed (StripSpaces of each written line).
    explicit ScriptChecker(const LineStore& lines) : lines_(lines) {}

    std::vector<Finding> run();

private:
    void error(std::string m) { add(Finding::Error, std::move(m)); }
    void warning(std::string m) { add(Finding::Warning, std::move(m)); }
    void add(Finding::Severity s, std::string m) {
        // The line counted from 1; only the empty-script finding in run() uses 0.
        findings_.push_back({static_cast<int>(index_ + 1), s, std::move(m)});
    }
    void line(std::string_view text);
    void blocks(std::string_view text, bool isIf, bool endIfWord);
    void arguments(const CommandSpec& c, const SplitResult& s);
    void number(const std::string& field);
    void name(const CommandSpec& c, const std::string& field);

    struct Block {
        size_t ifLine;
        // end is the index of the line where a false IF's skip lands, or SIZE_MAX when the IF has
        // no END_IF.
        size_t end;
    };
    const LineStore& lines_;
    std::optional<IfBlocks> blocks_;  // made at the first IF: a script without one needs none
    size_t index_ = 0;
    std::vector<Finding> findings_;
    std::vector<Block> open_;          // the blocks of the IFs around this line, innermost last
    int64_t lastPause_ = -1;           // the last line above that waits or stops
    std::map<int32_t, size_t> held_;   // key code -> line of the KEYDOWN that holds it
};

std::vector<Finding> ScriptChecker::run() {
    if (lines_.empty()) findings_.push_back({0, Finding::Error, "the script is empty: there is nothing to play"});
    for (index_ = 0; index_ < lines_.size(); ++index_) line(lines_[index_]);
    // index_ is pointed back at each unreleased KEYDOWN, so its warning lands on that line.
    for (const auto& [key, i] : held_) {
        index_ = i;
        warning("key " + std::to_string(key) + " goes down here and no KEYUP releases it: it stays down after "
                "the script ends");
    }
    // The sort is stable, so findings on one line keep the order they were added, and the held-key
    // warnings, added last, move back among their lines.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(findings_);
}

// Blocks are judged by where a false IF really skips to (IfBlocks, the engine's
// own rule), not by the keywords: a comment holding END_IF ends a block, a
// quoted E"ND_IF" ends none.
void ScriptChecker::blocks(std::string_view text, bool isIf, bool endIfWord) {
    while (!open_.empty() && open_.back().end < index_) open_.pop_back();
    // The loop above drops the blocks that ended above this line, so open_.back() is the innermost
    // block still around it.
    const bool inside = !open_.empty();
    // This is the line where the innermost false IF's skip lands. When it is not a real END_IF
    // keyword (a comment holding END_IF, for one), it still ends the block.
    if (inside && open_.back().end == index_) {
        if (!endIfWord)
            warning("this line holds 'END_IF': when the IF on line " + std::to_string(open_.back().ifLine + 1) +
                    " is false, its block ends here");
    } else if (endIfWord) {
        // An END_IF keyword that ends no block is reported with the first cause that applies: it
        // also holds IF_, it has no plain END_IF text, or there is no open IF.
        if (ContainsUpper(text, "IF_"))
            error("this END_IF also holds 'IF_': skipping a false IF's block counts it as the start of another "
                  "block, never as an end");
        else if (!ContainsUpper(text, "END_IF"))
            error("END_IF spelled with quotes ends no block: skipping a false IF looks for the text END_IF");
        else if (!inside)
            error("END_IF without an IF");
    } else if (inside && !isIf && ContainsUpper(text, "IF_")) {
        warning("this line holds 'IF_': when the IF on line " + std::to_string(open_.back().ifLine + 1) +
                " is false, skipping its block counts this line as the start of another block");
    }
    if (!isIf) return;
    // Built once, at the first IF, and reused for every later IF.
    if (!blocks_) blocks_.emplace(lines_);
    // The index of the line where this IF's block ends, or kNoEndIf.
    const int32_t end = blocks_->endOf(lines_, index_);
    if (end == kNoEndIf) error("IF without END_IF: when it is false, the lines after it run anyway");
    // An IF never closed stays open to the end: a line below that holds "IF_"
    // may be what took its END_IF.
    open_.push_back({index_, end == kNoEndIf ? SIZE_MAX : static_cast<size_t>(end)});
}

void ScriptChecker::line(std::string_view text) {
    if (text.empty()) return;
    // A line starting with '/' is a comment, but it still passes through blocks(), because its
    // text can end or start a block.
    if (text[0] == '/') {
        blocks(text, false, false);
        return;
    }
    const SplitResult s = SplitLine(text);
    const std::string& keyword = s.fields[0];
    const CommandSpec* c = FindCommand(keyword);
    // blocks() runs before any early return, so the block tracking sees every line, even one that
    // is reported and skipped.
    blocks(text, c && c->isIf(), keyword == "END_IF");
    // Only the part that is split counts: a ")" outside quotes ends it, so a
    // quote in a comment after the command is no argument's.
    if (s.rest == std::string_view::npos && std::count(text.begin(), text.end(), '"') % 2 != 0)
        error("unpaired quote: everything after it, ')' and ',' included, is one argument");
    if (!c) {
        // An END_IF keyword was already judged by blocks() above.
        if (keyword == "END_IF") return;
        // The keyword is matched with its case kept, so "wait" fails here, while
        // FindCommand("WAIT") succeeds and the error suggests WAIT.
        const std::string upper = ToUpperAscii(keyword);
        if (keyword.empty())
            error("no keyword: the line does nothing");
        else if (FindCommand(upper))
            error("keyword " + QuoteText(keyword) + " in quotes keeps its case and matches nothing: write " + upper);
        else
            error("unknown keyword " + QuoteText(keyword) + ": the line does nothing");
        return;
    }
    if (!c->accepts(s.ArgCount)) {
        error(std::string(c->keyword) + " takes " + countsText(*c) + ", not " + std::to_string(s.ArgCount) +
              ": the line does nothing");
        return;
    }
    // rest is the index just after ')'. Text there that begins with '/' is a comment and gets no
    // warning.
    if (s.rest != std::string_view::npos && s.rest < text.size() && text[s.rest] != '/')
        warning("text after ')' is ignored: " + QuoteText(text.substr(s.rest)));
    arguments(*c, s);
}

void ScriptChecker::arguments(const CommandSpec& c, const SplitResult& s) {
    const int argc = s.ArgCount;
    const int wanted = static_cast<int>(std::strlen(c.params));
    // A command of any count reads its fields whether written or not (a missing
    // one is empty); one with fixed counts reads only those written.
    const int read = c.anyCount() ? wanted : argc;
    // With wanted 0, a single empty field, as in "X()", is let through rather than warned about as
    // an extra argument.
    if (c.anyCount() && argc > wanted && !(wanted == 0 && argc == 1 && s.fields[1].empty()))
        warning(std::string(c.keyword) + " reads " + (wanted == 0 ? "no" : std::to_string(wanted)) +
                (wanted == 1 ? " argument" : " arguments") + ": the rest are ignored");
    // GOTO is left out here: its missing target is an error, raised below.
    if (c.anyCount() && argc < wanted && c.id != Keyword::Goto && c.params[argc] == 'n')
        warning(std::string(c.keyword) + " reads " + std::to_string(wanted) + " arguments and has " +
                std::to_string(argc) + ": each missing one reads as -1");
    // Only fields 1 to 5 exist, so no more than five arguments are checked.
    for (int k = 1; k <= read && k <= 5; ++k) {
        const std::string& f = s.fields[static_cast<size_t>(k)];
        switch (static_cast<ParamKind>(c.params[k - 1])) {
        case ParamKind::Number: number(f); break;
        case ParamKind::Name: name(c, f); break;
        case ParamKind::Colour:
            if (!isColourText(f))
                error("colour " + QuoteText(f) + " never matches: a colour is six upper-case hexadecimal digits "
                      "RRGGBB, as #FF8000");
            break;
        case ParamKind::Text: break;
        }
    }

    const ArgForm first = ParseArg(s.fields[1]);
    // Only a literal integer or constant has a value in first.a that can be tracked; a variable's
    // value is unknown until the run.
    const bool literal = first.kind == ArgForm::Integer || first.kind == ArgForm::Constant;
    switch (c.id) {
    case Keyword::Wait:
    case Keyword::WaitMs:
    // lastPause_ holds the index of the last line so far that pauses; KEYSTRING counts as one only
    // with two arguments.
    case Keyword::Halt: lastPause_ = static_cast<int64_t>(index_); break;
    case Keyword::KeyString:
        if (argc == 2) lastPause_ = static_cast<int64_t>(index_);
        break;
    case Keyword::KeyDown:
        // emplace keeps the first KEYDOWN's line when the same key goes down again before a KEYUP.
        if (literal) held_.emplace(first.a, index_);
        break;
    case Keyword::KeyUp:
        if (literal) held_.erase(first.a);
        break;
    case Keyword::Goto:
        // A missing target is reported as -1, the value a missing number reads as.
        if (first.kind == ArgForm::Empty || (literal && first.a < 1)) {
            error("GOTO to line " + std::to_string(first.kind == ArgForm::Empty ? -1 : first.a) +
                  " does nothing: lines count from 1");
        } else if (literal && static_cast<size_t>(first.a) > lines_.size()) {
            error("GOTO to line " + std::to_string(first.a) + " is outside the script (" +
                  std::to_string(lines_.size()) + " lines): it ends the pass");
        } else if (literal && static_cast<size_t>(first.a) <= index_ + 1 && lastPause_ < first.a - 1) {
            // A GOTO back to a line above, with nothing in between that waits or
            // stops, keeps the processor busy and the desktop flooded.
            warning("GOTO loops over lines " + std::to_string(first.a) + " to " + std::to_string(index_ + 1) +
                    " with no WAIT, WAITMS or HALT: it runs flat out until stopped");
        }
        break;
    default: break;
    }
}

void ScriptChecker::number(const std::string& f) {
    const ArgForm a = ParseArg(f);
    switch (a.kind) {
    // Invalid carries its own message; the run stops at such a line.
    case ArgForm::Invalid: error(a.error + ": the run stops at this line"); return;
    case ArgForm::Variable:
        if (std::string why = badVariableName(f); !why.empty()) error(why);
        return;
    case ArgForm::RandomRange:
    case ArgForm::RandomChoice:
        if (f.find('$') != std::string::npos)
            warning("variables are not read inside a random value: in " + QuoteText(f) +
                    " a $ starts a hexadecimal number");
        // For a range, a is the low end and b the high end as written, so "5..2"-style input draws
        // from b to a.
        if (a.kind == ArgForm::RandomRange && a.a > a.b)
            warning("reversed random range " + QuoteText(f) + ": it draws from " + std::to_string(a.b) + " to " +
                    std::to_string(a.a));
        return;
    default: return;
    }
}

void ScriptChecker::name(const CommandSpec& c, const std::string& f) {
    const std::string kw = c.keyword;
    const bool deletes = c.id == Keyword::DelVar;
    // An empty name is only a warning for DELVAR, which then does nothing; for any other command
    // the run stops.
    if (f.empty()) {
        if (deletes)
            warning("DELVAR without a name does nothing");
        else
            error(kw + " needs a variable name: with an empty one the run stops at this line");
        return;
    }
    if (f[0] != '$') {
        // For IFVAR and IFNOTVAR a name without $ is read as 0 rather than ignored.
        if (c.id == Keyword::IfVar || c.id == Keyword::IfNotVar)
            error(QuoteText(f) + " is not a variable (names begin with $): it always reads 0");
        else if (deletes)
            warning(QuoteText(f) + " is not a variable (names begin with $): DELVAR does nothing");
        else
            error(QuoteText(f) + " is not a variable (names begin with $): " + kw + " does nothing");
        return;
    }
    if (std::string why = badVariableName(f); !why.empty()) {
        error(why);
        return;
    }
    // The system variables may be tested but not set: assigning one makes a separate variable.
    if (isSystemVariable(f) && c.id != Keyword::IfVar && c.id != Keyword::IfNotVar)
        warning(f + " is read-only: " + kw + " makes a variable of that name that is never read");
}

}  // namespace

std::vector<Finding> CheckScript(const std::vector<std::string>& source) {
    LineStore lines(source);
    // Stripped as the run strips them, so the checker sees the same lines the engine executes.
    lines.stripSpaces();
    return CheckLines(lines);
}

std::vector<Finding> CheckLines(const LineStore& lines) { return ScriptChecker(lines).run(); }

std::string FormatFinding(const std::string& file, const Finding& f) {
    std::string s = file + ":";
    // A line of 0 is left out: "f:3: error: ..." against "f: error: the script is empty...".
    if (f.line > 0) s += std::to_string(f.line) + ":";
    s += f.severity == Finding::Error ? " error: " : " warning: ";
    return s + f.message;
}

}  // namespace mrv
