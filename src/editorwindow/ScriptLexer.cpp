#include "editorwindow/ScriptLexer.h"

#include <Qsci/qsciscintilla.h>

#include <string_view>
#include <vector>

#include "editor/ScriptTokenizer.h"

namespace mrv::editor {

ScriptLexer::ScriptLexer(QObject* parent) : QsciLexerCustom(parent) {
    setDefaultColor(Qt::black);
    setDefaultPaper(Qt::white);
    setColor(Qt::black, Plain);
    setColor(QColor(0x00, 0x00, 0x80), Keyword);  // navy, not bold
    setColor(QColor(0x00, 0x80, 0x00), Comment);  // green
    setColor(QColor(0x80, 0x00, 0x80), String);   // purple
    setColor(QColor(0x00, 0x00, 0xFF), Number);   // blue
}

const char* ScriptLexer::language() const { return "Morvane script"; }

QString ScriptLexer::description(int style) const {
    switch (style) {
    case Plain: return QStringLiteral("Default");
    case Keyword: return QStringLiteral("Keyword");
    case Comment: return QStringLiteral("Comment");
    case String: return QStringLiteral("String");
    case Number: return QStringLiteral("Number");
    default: return {};
    }
}

bool ScriptLexer::caseSensitive() const { return false; }

void ScriptLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start) return;
    const long lineCount = ed->SendScintilla(QsciScintilla::SCI_GETLINECOUNT);
    const long length = ed->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    long line = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    LineState state = LineState::Normal;
    if (line > 0 && ed->SendScintilla(QsciScintilla::SCI_GETLINESTATE, static_cast<unsigned long>(line - 1)) != 0)
        state = LineState::InBraceComment;
    long pos = ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    startStyling(static_cast<int>(pos));
    std::vector<Token> tokens;
    while (line < lineCount && pos < end) {
        const long lineEnd = ed->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const long next = line + 1 < lineCount
                              ? ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                              : length;
        tokens.clear();
        std::string_view text;
        if (lineEnd > pos) {
            const auto* bytes = reinterpret_cast<const char*>(
                ed->SendScintilla(QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(pos), lineEnd - pos));
            text = std::string_view(bytes, static_cast<size_t>(lineEnd - pos));
        }
        state = TokenizeLine(text, state, tokens);
        for (const Token& t : tokens) setStyling(static_cast<int>(t.length), static_cast<int>(t.kind));
        if (next > lineEnd)
            setStyling(static_cast<int>(next - lineEnd), state == LineState::InBraceComment ? Comment : Plain);
        ed->SendScintilla(QsciScintilla::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                          static_cast<long>(state));
        pos = next;
        ++line;
    }
}

}  // namespace mrv::editor
