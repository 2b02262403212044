#pragma once
// Script values: the variables, the named constants, random choices and the
// conversion of one argument field into a signed 32-bit integer.
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace mrv {

class Input;

// Integer conversion of a whole text: leading spaces, an optional sign, then
// decimal digits or a hexadecimal prefix ($, X, 0X) and up to eight hex digits.
// Returns false for anything else.
bool StrToInt(const std::string& text, int32_t& out);

// What an argument field holds, decided from its text alone. EvalArg turns it
// into a number; the script checker reports the Invalid ones before a run.
struct ArgForm {
    enum Kind { Empty, Variable, Constant, RandomRange, RandomChoice, Integer, Invalid };
    Kind kind = Empty;
    int32_t a = 0;      // Constant and Integer: the value; random: the first bound or choice
    int32_t b = 0;      // random: the second bound or choice
    std::string error;  // Invalid: why the field is no value
};
ArgForm ParseArg(const std::string& field);

class Values {
public:
    static constexpr int kVariableSlots = 99;
    struct Slot {
        std::string name;  // empty when free
        int32_t value = 0;
    };

    explicit Values(Input& input);

    // Field to integer; throws ScriptError when the field is no value.
    int32_t EvalArg(const std::string& field);
    int32_t GetVar(const std::string& name);

    void SetVar(const std::string& name);
    void SetVar(const std::string& name, int32_t value);
    void SetVar(const std::string& name, int32_t value, int32_t mode);
    void DelVar(const std::string& name);
    void Inc(const std::string& name, int32_t amount = 1);
    bool IfVar(const std::string& name, int32_t value);
    void Clear();

    const std::array<Slot, kVariableSlots>& VariableList() const { return variables_; }
    static const std::vector<std::pair<std::string, int32_t>>& ConstantTable();

    // The point IF_PIXEL_IN found last; read as $_RETURN1 and $_RETURN2.
    int32_t FoundPixelX = 0;
    int32_t FoundPixelY = 0;

private:
    Slot* find(const std::string& name);
    void requireName(const std::string& name) const;
    void create(const std::string& name, int32_t value);

    Input& input_;
    std::array<Slot, kVariableSlots> variables_{};
    std::mt19937 random_;
};

}  // namespace mrv
