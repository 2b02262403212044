// Argument values: integers, constants, random choices and variables.
#include <gtest/gtest.h>

#include <set>

#include "core/ScriptError.h"
#include "engine/Values.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {
namespace {

struct EvalCase {
    const char* field;
    bool ok;
    int32_t value;
};

class ValuesTest : public ::testing::Test {
protected:
    FakePlatform platform;
    Values values{platform};
};

TEST_F(ValuesTest, EvalArgTurnsFieldsIntoIntegersOrFails) {
    const EvalCase cases[] = {
        {"", true, -1},           {"0X1F", true, 31},        {"X1F", true, 31},          {"0x1f", true, 31},
        {"-7", true, -7},         {"+7", true, 7},           {" 5", true, 5},            {"   -12", true, -12},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"0XFFFFFFFF", true, -1},
        {"0X80000000", true, INT32_MIN}, {"-X10", true, -16}, {"007", true, 7},
        {"#ENTER", true, 13},     {"#1", true, 49},          {"#F", true, 70},           {"#F1", true, 112},
        {"#F12", true, 123},      {"#NULL", true, -1},       {"#PRINTSCREEN", true, 154}, {"#LWIN", true, 91},
        {"#TRUE", true, 1},       {"#W_MIN", true, 6},       {"R5:5", true, 5},          {"R-3:-3", true, -3},
        {"1.5", false, 0},        {"7 ", false, 0},          {"1+2", false, 0},          {"2147483648", false, 0},
        {"0X100000000", false, 0}, {"#XYZ", false, 0},       {"#enter", false, 0},       {"R5", false, 0},
        {"R:5", false, 0},        {"R1:X", false, 0},        {"abc", false, 0},          {"-", false, 0},
        {"0X", false, 0},         {"X", false, 0},           {"R1:2:3", false, 0},       {"-2147483649", false, 0},
        // Eight hexadecimal digits at most, leading zeros counted.
        {"0X0000001F", true, 31}, {"X00000000", true, 0},    {"-0X0000000F", true, -15}, {"R0X00000001:1", true, 1},
        {"0X000000001F", false, 0}, {"X000000000", false, 0}, {"-0X00000000F", false, 0}, {"R1:X000000001", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        if (c.ok) {
            EXPECT_EQ(values.EvalArg(c.field), c.value);
        } else {
            EXPECT_THROW(values.EvalArg(c.field), ScriptError);
        }
    }
}

TEST_F(ValuesTest, ConstantTableHoldsSeventyNineUniqueNames) {
    const auto& table = Values::ConstantTable();
    EXPECT_EQ(table.size(), 79u);
    std::set<std::string> names;
    for (const auto& [name, value] : table) names.insert(name);
    EXPECT_EQ(names.size(), table.size());
}

TEST_F(ValuesTest, RandomValuesStayInTheirRangeAndReachBothEnds) {
    std::set<int32_t> range, choice;
    for (int i = 0; i < 400; ++i) {
        range.insert(values.EvalArg("R6:1"));
        choice.insert(values.EvalArg("R3^7"));
    }
    EXPECT_EQ(range, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(choice, (std::set<int32_t>{3, 7}));
    // No variables inside a random value: $A is hexadecimal A.
    for (int i = 0; i < 50; ++i) EXPECT_LE(values.EvalArg("R10:$A"), 10);
}

TEST_F(ValuesTest, VariableCommandsFollowTheirRules) {
    values.SetVar("$A", 5);
    values.Inc("$A", -2);
    EXPECT_EQ(values.GetVar("$A"), 3);
    values.SetVar("$A", 9, 1);  // exists: mode 1 keeps it
    EXPECT_EQ(values.GetVar("$A"), 3);
    values.SetVar("$A", 9, 0);
    EXPECT_EQ(values.GetVar("$A"), 9);
    values.SetVar("$B", 4, 1);  // created whatever the mode
    EXPECT_EQ(values.GetVar("$B"), 4);
    values.DelVar("$A");
    EXPECT_EQ(values.GetVar("$A"), 0);
    values.Inc("$A");  // INC never creates
    EXPECT_EQ(values.VariableList()[0].name, "");
    values.SetVar("A", 1);  // names without $ are never created
    EXPECT_EQ(values.VariableList()[0].name, "");
    EXPECT_TRUE(values.IfVar("A", 0));
    EXPECT_TRUE(values.IfVar("$NEW", 0));
    values.SetVar("$W", INT32_MAX);
    values.Inc("$W");
    EXPECT_EQ(values.GetVar("$W"), INT32_MIN);
    EXPECT_THROW(values.SetVar("", 1), ScriptError);
    EXPECT_THROW(values.Inc(""), ScriptError);
    EXPECT_THROW(values.IfVar("", 0), ScriptError);
    values.DelVar("");  // DELVAR takes any name, the empty one too
}

TEST_F(ValuesTest, NewVariablesTakeTheLowestFreeSlotAndAFullTableCreatesNothing) {
    for (int i = 0; i < Values::kVariableSlots; ++i) values.SetVar("$V" + std::to_string(i), i);
    values.SetVar("$NEW", 1);
    EXPECT_EQ(values.GetVar("$NEW"), 0);
    values.DelVar("$V10");
    values.SetVar("$NEW", 1);
    EXPECT_EQ(values.VariableList()[10].name, "$NEW");
    values.Clear();
    for (const auto& s : values.VariableList()) EXPECT_TRUE(s.name.empty() && s.value == 0);
}

TEST_F(ValuesTest, SystemVariablesReadTheCursorAndTheFoundPixel) {
    platform.setCursor({12, 34});
    values.FoundPixelX = 40;
    values.FoundPixelY = 7;
    values.SetVar("$_XMOUSE", 5);  // a slot is made, but never read
    EXPECT_EQ(values.VariableList()[0].name, "$_XMOUSE");
    EXPECT_EQ(values.EvalArg("$_XMOUSE"), 12);
    EXPECT_EQ(values.EvalArg("$_YMOUSE"), 34);
    EXPECT_EQ(values.EvalArg("$_RETURN1"), 40);
    EXPECT_EQ(values.EvalArg("$_RETURN2"), 7);
}

}  // namespace
}  // namespace mrv
