// The X11 backend's key tables, which need no display.
#include <gtest/gtest.h>

#include "platform/x11/KeyTables.h"

namespace mrv::x11 {
namespace {

TEST(X11KeyTables, VirtualKeysToKeysyms) {
    struct Case {
        uint8_t vk;
        uint32_t keysym;
    };
    const Case cases[] = {
        {'A', 'a'},        {'Z', 'z'},        {'0', '0'},        {0x0D, 0xff0d},    {0x20, ' '},
        {0x25, 0xff51},    {0x70, 0xffbe},    {0x87, 0xffd5},    {0x2E, 0xffff},    {0x2C, 0xff61},
        {0x9A, 0xff61},    {0x10, 0xffe1},    {0xA3, 0xffe4},    {0x5B, 0xffeb},    {0xBE, '.'},
        {0x60, 0xffb0},    {0x07, 0},         {0xFF, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(vkToKeysym(c.vk), c.keysym) << int(c.vk);
}

TEST(X11KeyTables, CharactersToKeysyms) {
    EXPECT_EQ(unicodeToKeysym('H'), 'H');
    EXPECT_EQ(unicodeToKeysym(0xE9), 0xE9u);                 // é is Latin-1
    EXPECT_EQ(unicodeToKeysym(0x0430), 0x6c1u);              // а
    EXPECT_EQ(unicodeToKeysym(0x042F), 0x6f1u);              // Я
    EXPECT_EQ(unicodeToKeysym(0x044E), 0x6c0u);              // ю
    EXPECT_EQ(unicodeToKeysym(0x0401), 0x6b3u);              // Ё
    EXPECT_EQ(unicodeToKeysym(0x20AC), 0x010020ACu);         // € has no legacy keysym
    EXPECT_EQ(unicodeToKeysym('\r'), 0xff0du);
}

TEST(X11KeyTables, ScanCodesAndKeycodesBothWays) {
    struct Case {
        uint32_t scan, keycode;
    };
    const Case cases[] = {
        {0x01, 9},   {0x1E, 38},  {0x1C, 36},  {0x39, 65},  {0x57, 95},  {0x58, 96},  {0x64, 191},
        {0x801C, 104}, {0x801D, 105}, {0x8048, 111}, {0x804B, 113}, {0x8053, 119}, {0x805B, 133}, {0x8037, 107},
        // The keypad (its keycodes do not change with NumLock): 7 8 9 - 4 5 6 + 1 2 3 0 . * / Enter NumLock.
        {0x47, 79}, {0x48, 80}, {0x49, 81}, {0x4A, 82}, {0x4B, 83}, {0x4C, 84}, {0x4D, 85}, {0x4E, 86},
        {0x4F, 87}, {0x50, 88}, {0x51, 89}, {0x52, 90}, {0x53, 91}, {0x37, 63}, {0x8035, 106}, {0x45, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scanToKeycode(c.scan), c.keycode) << std::hex << c.scan;
        EXPECT_EQ(keycodeToScan(c.keycode), c.scan) << c.keycode;
    }
    EXPECT_EQ(scanToKeycode(0x8001), 0u);
    EXPECT_EQ(keycodeToScan(3), 0u);
}

}  // namespace
}  // namespace mrv::x11
