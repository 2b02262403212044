/*
 * Parses sway's get_tree JSON into a small Value tree, walks it for visible containers that carry
 * a pid, and answers which of them lies under a point. ShownViews runs the Parser over the whole
 * text and hands the root to collect, which recurses through nodes and floating_nodes and sets
 * fullscreen views aside; ShownViews then appends those last. ViewAt searches that list from its
 * end, so the order collect builds is the stacking order. Nothing is kept between calls.
 */
#include "platform/wayland/SwayTree.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace mrv::wl {
namespace {

// Just enough JSON for sway's tree: objects, arrays, strings (escapes kept
// as they are: only keys and numbers are read), numbers, true, false, null.
struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    double number = 0;
    bool boolean = false;
    std::vector<Value> items;                            // Array
    std::vector<std::pair<std::string, Value>> members;  // Object

    // Linear search in member order; with a duplicate key the first one wins.
    const Value* get(std::string_view key) const {
        for (auto& [k, v] : members)
            if (k == key) return &v;
        return nullptr;
    }
    // A missing key, or one whose value is not a number, reads as 0, so absent coordinates or a
    // null pid give 0.
    double num(std::string_view key) const {
        const Value* v = get(key);
        return v && v->kind == Kind::Number ? v->number : 0;
    }
};

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}
    // Succeeds only when one value spans the text with nothing but whitespace after it; i_ starts
    // at 0 and is never reset, so each Parser serves one parse.
    bool parse(Value& out) { return value(out, 0) && (space(), i_ == s_.size()); }

private:
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    bool literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    bool string(std::string& out) {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        for (++i_; i_ < s_.size(); ++i_) {
            if (s_[i_] == '"') {
                ++i_;
                return true;
            }
            // A backslash is skipped and the character after it kept as it is, so an escaped quote
            // stays inside the string; a backslash at the very end fails.
            if (s_[i_] == '\\' && ++i_ >= s_.size()) return false;
            out += s_[i_];
        }
        return false;
    }
    bool value(Value& v, int depth) {
        // Nesting deeper than 256 levels fails instead of recursing further, which bounds the
        // stack on deeply nested text.
        if (depth > 256) return false;
        space();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v.kind = Value::Kind::String;
            std::string ignored;
            // String values are checked and skipped but not stored; only their kind is recorded.
            return string(ignored);
        }
        if (literal("true") || literal("false")) {
            v.kind = Value::Kind::Bool;
            // c still holds the first character, since literal has already moved i_ past the word.
            v.boolean = c == 't';
            return true;
        }
        if (literal("null")) return true;
        // strtod needs a terminated string, so at most 32 characters are copied; end tells how
        // many it consumed, e.g. "12.5," gives 4 and leaves i_ on the comma.
        const std::string number(s_.substr(i_, std::min<size_t>(32, s_.size() - i_)));
        char* end = nullptr;
        v.number = std::strtod(number.c_str(), &end);
        if (end == number.c_str()) return false;
        v.kind = Value::Kind::Number;
        i_ += static_cast<size_t>(end - number.c_str());
        return true;
    }
    // The items of an object or array up to its closing bracket, each read by item.
    template <class Item>
    bool list(char close, Item item) {
        // Called with i_ on the opening bracket; an empty container such as [] returns at once.
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == close) return ++i_, true;
        for (;;) {
            if (!item()) return false;
            space();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            // After an item only a comma or the closing bracket may follow; a trailing comma fails
            // because the next item then meets the bracket.
            return i_ < s_.size() && s_[i_++] == close;
        }
    }
    bool object(Value& v, int depth) {
        v.kind = Value::Kind::Object;
        return list('}', [&] {
            space();
            std::string key;
            if (!string(key)) return false;
            space();
            if (i_ >= s_.size() || s_[i_++] != ':') return false;
            // The member is added before its value is parsed, so the value is filled in place
            // inside the vector.
            v.members.emplace_back(std::move(key), Value{});
            return value(v.members.back().second, depth + 1);
        });
    }
    bool array(Value& v, int depth) {
        v.kind = Value::Kind::Array;
        return list(']', [&] {
            v.items.emplace_back();
            return value(v.items.back(), depth + 1);
        });
    }

    std::string_view s_;
    size_t i_ = 0;
};

Rect rectOf(const Value* v) {
    if (!v) return {};
    return {static_cast<int32_t>(v->num("x")), static_cast<int32_t>(v->num("y")), static_cast<int32_t>(v->num("width")),
            static_cast<int32_t>(v->num("height"))};
}

// Views of the containers under node, tiled before floating; fullscreen ones apart.
void collect(const Value& node, std::vector<SwayView>& views, std::vector<SwayView>& fullscreen) {
    const Value* pid = node.get("pid");
    const Value* visible = node.get("visible");
    // Containers lacking a pid key or not marked visible true add no view, but their children are
    // still walked below.
    if (pid && visible && visible->kind == Value::Kind::Bool && visible->boolean) {
        const Rect outer = rectOf(node.get("rect")), inner = rectOf(node.get("window_rect"));
        // window_rect is relative to rect, so both offsets add up: rect at (100,50) with
        // window_rect (2,24,800,600) gives content (102,74,800,600).
        SwayView v{static_cast<int64_t>(node.num("id")), static_cast<uint32_t>(node.num("pid")),
                   {outer.x + inner.x, outer.y + inner.y, inner.width, inner.height}};
        (node.num("fullscreen_mode") > 0 ? fullscreen : views).push_back(v);
    }
    // Tiled children are walked before floating ones, so floating views come later in the list and
    // count as above them.
    for (const char* children : {"nodes", "floating_nodes"})
        if (const Value* list = node.get(children))
            for (const Value& child : list->items) collect(child, views, fullscreen);
}

}  // namespace

std::vector<SwayView> ShownViews(std::string_view treeJson) {
    Value root;
    if (!Parser(treeJson).parse(root) || root.kind != Value::Kind::Object) return {};
    std::vector<SwayView> views, fullscreen;
    collect(root, views, fullscreen);
    // Fullscreen views go last so that ViewAt, which searches from the end, finds them first.
    views.insert(views.end(), fullscreen.begin(), fullscreen.end());
    return views;
}

const SwayView* ViewAt(const std::vector<SwayView>& views, Point p) {
    // Walks backwards because later entries are stacked higher.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const Rect& r = it->content;
        // Right and bottom edges are excluded: a view at x 0 with width 100 holds x 99 but not x
        // 100.
        if (p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height) return &*it;
    }
    return nullptr;
}

}  // namespace mrv::wl
