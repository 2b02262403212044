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

TEST(Cp1251, EveryByteSurvivesTheRoundTripThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;  // the one unassigned byte
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp1251::fromUtf8(cp1251::toUtf8(one)), one) << b;
    }
    EXPECT_EQ(cp1251::toUtf8("\xcf\xf0\xe8\xe2\xe5\xf2 \xa8\xb8"), "Привет Ёё");
    EXPECT_EQ(cp1251::fromUtf8("日本\xff"), "???");
}

}  // namespace
}  // namespace mrv
