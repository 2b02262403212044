/*
 * Builds QuoteText's quoted, escaped and cut form of a text.
 */
#include "core/QuoteText.h"

namespace mrv {

std::string QuoteText(std::string_view text, size_t maxBytes) {
    size_t keep = text.size();
    if (keep > maxBytes) {
        // With maxBytes 5 and a two-byte letter at bytes 4 and 5, text[5] is a continuation byte,
        // so keep drops to 4 and the whole letter is left out.
        keep = maxBytes;
        // Back over at most three UTF-8 continuation bytes to a character's start.
        for (int i = 0; i < 3 && keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80; ++i) --keep;
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "'";
    out.reserve(keep + 8);
    for (size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 and up pass through, so UTF-8 letters stay readable.
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '\'';
    if (keep < text.size()) out += "...";
    return out;
}

}  // namespace mrv
