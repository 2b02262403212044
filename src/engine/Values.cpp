#include "engine/Values.h"

#include <chrono>

#include "core/QuoteText.h"
#include "core/ScriptError.h"
#include "platform/Input.h"

namespace mrv {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<std::pair<std::string, int32_t>> buildConstants() {
    std::vector<std::pair<std::string, int32_t>> t;
    for (int i = 1; i <= 12; ++i) t.emplace_back(std::string("#F").append(std::to_string(i)), 111 + i);
    for (int i = 0; i <= 9; ++i) t.emplace_back(std::string("#").append(std::to_string(i)), 48 + i);
    for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(std::string("#") + c, static_cast<int32_t>(c));
    const std::pair<const char*, int32_t> others[] = {
        {"#CTRL", 17},      {"#ALT", 18},          {"#SHIFT", 16},   {"#ENTER", 13},     {"#TAB", 9},
        {"#BACKSPACE", 8},  {"#ESC", 27},          {"#SPACE", 32},   {"#CAPSLOCK", 20},  {"#PAGEUP", 33},
        {"#PAGEDOWN", 34},  {"#END", 35},          {"#HOME", 36},    {"#INSERT", 45},    {"#DELETE", 46},
        {"#LEFT", 37},      {"#RIGHT", 39},        {"#UP", 38},      {"#DOWN", 40},      {"#SCROLLLOCK", 145},
        {"#PRINTSCREEN", 154}, {"#NUMLOCK", 144},  {"#WIN", 91},     {"#LWIN", 91},      {"#RWIN", 92},
        {"#W_MIN", 6},      {"#W_MAX", 3},         {"#W_NORM", 1},   {"#TRUE", 1},       {"#FALSE", 0},
        {"#NULL", -1},
    };
    for (const auto& [name, value] : others) t.emplace_back(name, value);
    return t;
}

}  // namespace

bool StrToInt(const std::string& text, int32_t& out) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= n) return false;
    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n) return false;
    if (hex) {
        // At most eight digits, leading zeros included.
        if (n - i > 8) return false;
        uint32_t v = 0;
        for (; i < n; ++i) {
            int d = hexDigit(text[i]);
            if (d < 0) return false;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        out = static_cast<int32_t>(negative ? 0u - v : v);
        return true;
    }
    int64_t v = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    out = static_cast<int32_t>(v);
    return true;
}

Values::Values(Input& input)
    : input_(input),
      random_(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

const std::vector<std::pair<std::string, int32_t>>& Values::ConstantTable() {
    static const auto table = buildConstants();
    return table;
}

ArgForm ParseArg(const std::string& field) {
    ArgForm f;
    auto invalid = [&f](std::string why) {
        f.kind = ArgForm::Invalid;
        f.error = std::move(why);
        return f;
    };
    if (field.empty()) return f;
    if (field[0] == '$') {
        f.kind = ArgForm::Variable;
        return f;
    }
    if (field[0] == '#') {
        for (const auto& [name, value] : Values::ConstantTable())
            if (name == field) {
                f.kind = ArgForm::Constant;
                f.a = value;
                return f;
            }
        return invalid(QuoteText(field) + " is not a named constant");
    }
    if (field[0] == 'R') {
        size_t colon = field.find(':');
        if (colon != std::string::npos) {
            if (!StrToInt(field.substr(1, colon - 1), f.a) || !StrToInt(field.substr(colon + 1), f.b))
                return invalid(QuoteText(field) + " is not a valid random range");
            f.kind = ArgForm::RandomRange;
            return f;
        }
        size_t caret = field.find('^');
        if (caret == std::string::npos || !StrToInt(field.substr(1, caret - 1), f.a) ||
            !StrToInt(field.substr(caret + 1), f.b))
            return invalid(QuoteText(field) + " is not a valid random choice");
        f.kind = ArgForm::RandomChoice;
        return f;
    }
    if (!StrToInt(field, f.a)) return invalid(QuoteText(field) + " is not a valid integer");
    f.kind = ArgForm::Integer;
    return f;
}

int32_t Values::EvalArg(const std::string& field) {
    ArgForm f = ParseArg(field);
    switch (f.kind) {
    case ArgForm::Empty: return -1;
    case ArgForm::Variable: return GetVar(field);
    case ArgForm::Constant:
    case ArgForm::Integer: return f.a;
    case ArgForm::RandomRange:
        if (f.a > f.b) std::swap(f.a, f.b);
        return std::uniform_int_distribution<int32_t>(f.a, f.b)(random_);
    case ArgForm::RandomChoice: return std::uniform_int_distribution<int>(0, 1)(random_) ? f.b : f.a;
    case ArgForm::Invalid: break;
    }
    throw ScriptError(f.error);
}

int32_t Values::GetVar(const std::string& name) {
    if (name.empty() || name[0] != '$') return 0;
    if (name == "$_XMOUSE") return input_.getCursorPos().x;
    if (name == "$_YMOUSE") return input_.getCursorPos().y;
    if (name == "$_RETURN1") return FoundPixelX;
    if (name == "$_RETURN2") return FoundPixelY;
    const Slot* s = find(name);
    return s ? s->value : 0;
}

Values::Slot* Values::find(const std::string& name) {
    for (auto& s : variables_)
        if (!s.name.empty() && s.name == name) return &s;
    return nullptr;
}

void Values::requireName(const std::string& name) const {
    if (name.empty()) throw ScriptError("empty variable name");
}

void Values::create(const std::string& name, int32_t value) {
    for (auto& s : variables_)
        if (s.name.empty()) {
            s.name = name;
            s.value = value;
            return;
        }
    // all slots taken: nothing is created
}

void Values::SetVar(const std::string& name) { SetVar(name, 0); }

void Values::SetVar(const std::string& name, int32_t value) {
    requireName(name);
    if (name[0] != '$') return;
    if (Slot* s = find(name))
        s->value = value;
    else
        create(name, value);
}

void Values::SetVar(const std::string& name, int32_t value, int32_t mode) {
    requireName(name);
    if (name[0] != '$') return;
    if (Slot* s = find(name)) {
        if (mode != 1) s->value = value;
    } else {
        create(name, value);
    }
}

void Values::DelVar(const std::string& name) {
    if (name.empty()) return;
    if (Slot* s = find(name)) *s = Slot{};
}

void Values::Inc(const std::string& name, int32_t amount) {
    requireName(name);
    if (name[0] != '$') return;
    if (Slot* s = find(name))
        s->value = static_cast<int32_t>(static_cast<uint32_t>(s->value) + static_cast<uint32_t>(amount));
}

bool Values::IfVar(const std::string& name, int32_t value) {
    requireName(name);
    return GetVar(name) == value;
}

void Values::Clear() { variables_.fill(Slot{}); }

}  // namespace mrv
