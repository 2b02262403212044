/*
 * Keeps a LineStore's lines back to back in text_, with ends_ holding each line's end offset,
 * which is also the next line's start. FromText splits a whole text within its own buffer,
 * push_back and pop_back change the tail, and stripSpaces compacts every line in place. Offsets
 * are uint32_t, so the text stays under 4 GiB.
 */
#include "core/LineStore.h"

#include <stdexcept>

#include "core/TextLines.h"

namespace mrv {

LineStore::LineStore(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) push_back(l);
}

LineStore::LineStore(const std::vector<std::string>& lines) {
    size_t total = 0;
    for (const auto& l : lines) total += l.size();
    text_.reserve(total);
    ends_.reserve(lines.size());
    for (const auto& l : lines) push_back(l);
}

LineStore LineStore::FromText(std::string text) {
    if (text.size() > UINT32_MAX) throw std::length_error("more than 4 GiB of text");
    auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
    // Counted first, so that the ends take their exact size.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isEnd(text[i])) continue;
        ++count;
        // A CR directly followed by LF is one end, so the LF is skipped.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    // A last line without an end still counts: "a\nb" gives 2 lines, "a\n" gives 1.
    if (!text.empty() && !isEnd(text.back())) ++count;
    LineStore store;
    store.ends_.reserve(count);
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isEnd(c)) {
            // out never runs ahead of i, so this only overwrites bytes already read.
            text[out++] = c;
            continue;
        }
        store.ends_.push_back(static_cast<uint32_t>(out));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (!text.empty() && !isEnd(text.back())) store.ends_.push_back(static_cast<uint32_t>(out));
    text.resize(out);  // the capacity stays: shrinking would copy the whole text once more
    store.text_ = std::move(text);
    return store;
}

void LineStore::push_back(std::string_view line) {
    // Written as a subtraction so that the check itself cannot overflow.
    if (line.size() > UINT32_MAX - text_.size()) throw std::length_error("more than 4 GiB of text");
    text_.append(line);
    ends_.push_back(static_cast<uint32_t>(text_.size()));
}

void LineStore::pop_back() {
    ends_.pop_back();
    // Cuts the text back to the new last line's end, or empties it.
    text_.resize(ends_.empty() ? 0 : ends_.back());
}

void LineStore::clear() {
    text_.clear();
    ends_.clear();
}

void LineStore::stripSpaces() {
    char* const base = text_.data();
    uint32_t start = 0;
    char* out = base;
    for (uint32_t& end : ends_) {
        out = StripSpacesTo(base + start, base + end, out);
        // The old end is kept as the next start before it is overwritten with the compacted end.
        start = end;
        end = static_cast<uint32_t>(out - base);
    }
    text_.resize(static_cast<size_t>(out - base));
}

std::vector<std::string> LineStore::toVector() const {
    std::vector<std::string> lines;
    lines.reserve(size());
    for (std::string_view l : *this) lines.emplace_back(l);
    return lines;
}

bool operator==(const LineStore& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace mrv
