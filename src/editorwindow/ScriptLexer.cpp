#include "editorwindow/ScriptLexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>
#include <string>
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

// Styles whole lines, from the line that holds start to the one that holds
// end - 1, with one call that hands Scintilla all their styles at once: each
// separate styling call makes Scintilla invalidate every line layout it keeps.
// A line's state is written only where it changed.
void ScriptLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start) return;
    const auto send = [ed](unsigned int message, unsigned long w = 0, long l = 0) { return ed->SendScintilla(message, w, l); };
    const long length = send(QsciScintilla::SCI_GETLENGTH);
    const long lineCount = send(QsciScintilla::SCI_GETLINECOUNT);
    long line = send(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    const long last = send(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::min<long>(end, length) - 1));
    const long from = send(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long to = last + 1 < lineCount ? send(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last + 1)) : length;
    if (to <= from) return;
    const auto* bytes = reinterpret_cast<const char*>(
        send(QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    const std::string_view text(bytes, static_cast<size_t>(to - from));

    LineState state = line > 0 && send(QsciScintilla::SCI_GETLINESTATE, static_cast<unsigned long>(line - 1)) != 0
                          ? LineState::InBraceComment
                          : LineState::Normal;
    // Kept between calls: a long line is styled again at each key.
    std::string& styles = styles_;
    std::vector<Token>& tokens = tokens_;
    styles.assign(text.size(), static_cast<char>(Plain));
    size_t pos = 0;
    while (pos < text.size()) {
        // A plain scan: find_first_of asks memchr about the set for every byte.
        size_t eol = pos;
        while (eol < text.size() && text[eol] != '\n' && text[eol] != '\r') ++eol;
        size_t next = eol;
        if (next < text.size()) next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
        tokens.clear();
        state = TokenizeLine(text.substr(pos, eol - pos), state, tokens);
        for (const Token& t : tokens)
            if (t.kind != TokenKind::Plain) std::memset(&styles[pos + t.start], static_cast<int>(t.kind), t.length);
        if (state == LineState::InBraceComment) std::memset(&styles[eol], Comment, next - eol);
        const long value = static_cast<long>(state);
        if (send(QsciScintilla::SCI_GETLINESTATE, static_cast<unsigned long>(line)) != value)
            send(QsciScintilla::SCI_SETLINESTATE, static_cast<unsigned long>(line), value);
        pos = next;
        ++line;
    }
    startStyling(static_cast<int>(from));
    ed->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.data());
}

}  // namespace mrv::editor
