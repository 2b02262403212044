#pragma once
// Colours script text in the editor. The rules are ScriptTokenizer's; this
// class only maps its runs to styles. Each line's state ("{" comment open or
// not) is kept as Scintilla's line state, so styling can begin at any line
// and covers only what Scintilla asks for: the changed line and what is shown
// below it, never the whole document.
#include <Qsci/qscilexercustom.h>

#include <string>
#include <vector>

#include "editor/ScriptTokenizer.h"

namespace mrv::editor {

class ScriptLexer : public QsciLexerCustom {
public:
    enum Style { Plain = 0, Keyword = 1, Comment = 2, String = 3, Number = 4 };

    explicit ScriptLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    bool caseSensitive() const override;
    void styleText(int start, int end) override;

private:
    std::string styles_;
    std::vector<Token> tokens_;
};

}  // namespace mrv::editor
