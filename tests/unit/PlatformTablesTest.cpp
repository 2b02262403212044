// Key-code tables and the Windows-1251 conversions shared by every backend.
#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "platform/KeyCodes.h"

namespace mrv {
namespace {

TEST(KeyCodes, ScanCodesOfAUsKeyboardBothWays) {
    struct Case {
        uint8_t vk, scan, back;
    };
    const Case cases[] = {
        {'A', 0x1E, 'A'},  {'Z', 0x2C, 'Z'},  {'0', 0x0B, '0'},   {'1', 0x02, '1'},   {0x0D, 0x1C, 0x0D},
        {0x1B, 0x01, 0x1B}, {0x20, 0x39, 0x20}, {0x70, 0x3B, 0x70}, {0x7B, 0x58, 0x7B}, {0x25, 0x4B, 0x25},
        {0x64, 0x4B, 0x25}, {0xA1, 0x36, 0x10}, {0x10, 0x2A, 0x10}, {0x90, 0x45, 0x90}, {0xBE, 0x34, 0xBE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.vk));
        EXPECT_EQ(keys::vkToScan(c.vk), c.scan);
        EXPECT_EQ(keys::scanToVk(c.scan), c.back);
    }
    EXPECT_EQ(keys::vkToScan(0x07), 0);
    EXPECT_TRUE(keys::isExtendedVk(0x25));
    EXPECT_FALSE(keys::isExtendedVk(0x64));
}

// Every key of the keypad: the code it sends with NumLock on and off maps to its
// scan code, and the scan code (all a recording sees) maps back to the code the
// layout gives without NumLock: the navigation key, or the operator itself for
// *, - and +, which have no twin.
TEST(KeyCodes, TheWholeKeypadBothWays) {
    struct Case {
        const char* key;
        uint8_t scan, numLockOn, numLockOff, recorded;
    };
    const Case cases[] = {
        {"7", 0x47, 0x67, 0x24, 0x24}, {"8", 0x48, 0x68, 0x26, 0x26}, {"9", 0x49, 0x69, 0x21, 0x21},
        {"4", 0x4B, 0x64, 0x25, 0x25}, {"5", 0x4C, 0x65, 0x0C, 0x0C}, {"6", 0x4D, 0x66, 0x27, 0x27},
        {"1", 0x4F, 0x61, 0x23, 0x23}, {"2", 0x50, 0x62, 0x28, 0x28}, {"3", 0x51, 0x63, 0x22, 0x22},
        {"0", 0x52, 0x60, 0x2D, 0x2D}, {".", 0x53, 0x6E, 0x2E, 0x2E}, {"*", 0x37, 0x6A, 0x6A, 106},
        {"-", 0x4A, 0x6D, 0x6D, 109},  {"+", 0x4E, 0x6B, 0x6B, 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(keys::vkToScan(c.numLockOn), c.scan);
        EXPECT_EQ(keys::vkToScan(c.numLockOff), c.scan);
        EXPECT_EQ(keys::scanToVk(c.scan), c.recorded);
        EXPECT_FALSE(keys::isExtendedVk(c.numLockOn));
    }
    // Keypad / is an extended key (E0 35); its plain scan code is the / key's.
    EXPECT_EQ(keys::vkToScan(0x6F), 0x35);
    EXPECT_TRUE(keys::isExtendedVk(0x6F));
    EXPECT_EQ(keys::scanToVk(0x35), 0xBF);
    // NumLock (an extended key) and Pause share a scan code, which reads as NumLock;
    // right Shift still reads as Shift.
    EXPECT_EQ(keys::vkToScan(0x90), 0x45);
    EXPECT_TRUE(keys::isExtendedVk(0x90));
    EXPECT_EQ(keys::scanToVk(0x45), 0x90);
    EXPECT_EQ(keys::scanToVk(0x36), 0x10);
}

TEST(Cp1251, EveryByteSurvivesTheRoundTripThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;  // the one unassigned byte
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp1251::fromUtf8(cp1251::toUtf8(one)), one) << b;
    }
    EXPECT_EQ(cp1251::toUtf8("\xcf\xf0\xe8\xe2\xe5\xf2 \xa8\xb8"), "Привет Ёё");
    EXPECT_EQ(cp1251::fromUtf8("日本\xff"), "???");
}

TEST(Cp1251, LosslessKeepsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(cp1251::fromUtf8Lossless(cp1251::toUtf8Lossless(all)), all);
    EXPECT_EQ(cp1251::toUtf8Lossless("\xC6\xE4\xE0\xF2\xFC"), "Ждать");
    EXPECT_EQ(cp1251::toUtf8Lossless("\x98"), "\xC2\x98");
    // Typed characters without a byte, and broken UTF-8, become '?'.
    EXPECT_EQ(cp1251::fromUtf8Lossless("a\xE2\x82\xAC b \xF0\x9F\x98\x80 \xC3\xA9 \xFF \xD0"), "a\x88 b ? ? ? ?");
}

}  // namespace
}  // namespace mrv
