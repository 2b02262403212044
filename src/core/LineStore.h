#pragma once
// Lines of text in one buffer: the bytes of every line one after another, and
// where each line ends. A script of a million short lines costs its own bytes
// and four more per line, not a string object per line; the reader, the
// checker and the engine all keep a script this way.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

class LineStore {
public:
    LineStore() = default;
    LineStore(std::initializer_list<std::string_view> lines);
    LineStore(const std::vector<std::string>& lines);  // NOLINT: a list of lines is a line store

    // Splits text the way a file is read: CR, LF and CR LF each end a line, and
    // a last line needs no end. The text's own buffer is kept, the lines moved
    // down within it, so a file's bytes are never held twice.
    static LineStore FromText(std::string text);

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t i) const {
        const uint32_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(start, ends_[i] - start);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    // Every line's bytes, one after another with nothing between them.
    std::string_view bytes() const { return text_; }

    // Throws std::length_error past 4 GiB of text.
    void push_back(std::string_view line);
    void pop_back();
    void clear();
    // Drops every space outside double quotes from each line (StripSpaces), in place.
    void stripSpaces();

    std::vector<std::string> toVector() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;
        const_iterator() = default;
        const_iterator(const LineStore* store, size_t i) : store_(store), i_(i) {}
        std::string_view operator*() const { return (*store_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const LineStore* store_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const LineStore& a, const LineStore& b) { return a.ends_ == b.ends_ && a.text_ == b.text_; }
    friend bool operator==(const LineStore& a, const std::vector<std::string>& b);

private:
    std::string text_;
    std::vector<uint32_t> ends_;  // where each line ends in text_; the next one starts there
};

}  // namespace mrv
