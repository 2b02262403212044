// The Wayland backend's keyboard map, which needs no compositor: every key
// code a script can press types its keysym with no modifier, keysyms the US
// map lacks get keys of their own, and the text sent to the compositor is a
// map any client compiles to the same keys.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <set>

#include "platform/wayland/WaylandKeymap.h"
#include "platform/x11/KeyTables.h"

namespace mrv::wl {
namespace {

struct Keymap : ::testing::Test {
    std::string error;
    WaylandKeymap keymap{error};

    // The keysym a client reading the sent text finds on a key, no modifier held.
    uint32_t clientSym(uint32_t code) {
        std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> ctx(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       xkb_context_unref);
        std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> map(
            xkb_keymap_new_from_string(ctx.get(), keymap.text().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                       XKB_KEYMAP_COMPILE_NO_FLAGS),
            xkb_keymap_unref);
        if (!map) return 0;
        const xkb_keysym_t* syms = nullptr;
        return xkb_keymap_key_get_syms_by_level(map.get(), code, 0, 0, &syms) == 1 ? syms[0] : 0;
    }
};

TEST_F(Keymap, EveryVirtualKeyTypesItsKeysymWithoutModifiers) {
    ASSERT_TRUE(keymap.ok()) << error;
    for (int vk = 1; vk < 256; ++vk) {
        const uint32_t sym = x11::vkToKeysym(static_cast<uint8_t>(vk));
        if (!sym) continue;
        const uint32_t code = keymap.keyFor(sym);
        ASSERT_GE(code, 8u) << vk;
        ASSERT_LE(code, 255u) << vk;  // X clients under XWayland see no higher code
        EXPECT_EQ(keymap.symOf(code), sym) << "vk " << vk;
    }
    EXPECT_EQ(keymap.keyFor(0), 0u);
}

TEST_F(Keymap, MissingKeysymsGetKeysOfTheirOwnThatClientsRead) {
    ASSERT_TRUE(keymap.ok()) << error;
    const uint32_t a = keymap.keyFor('a');
    keymap.text();
    EXPECT_FALSE(keymap.changed());
    const struct {
        uint32_t sym;
        const char* what;
    } missing[] = {{0x6d0, "Cyrillic_pe"}, {0x6f1, "Cyrillic_YA"}, {0xffb1, "KP_1, a second level in the US map"},
                   {0x010020AC, "EuroSign by code point"}};
    std::set<uint32_t> codes{a};
    for (auto [sym, what] : missing) {
        const uint32_t code = keymap.keyFor(sym);
        ASSERT_NE(code, 0u) << what;
        EXPECT_TRUE(codes.insert(code).second) << what << " took a key in use";
        EXPECT_TRUE(keymap.changed()) << what;
        EXPECT_EQ(clientSym(code), sym) << what;
        EXPECT_FALSE(keymap.changed());
        EXPECT_EQ(keymap.keyFor(sym), code) << what << " asked again";
        EXPECT_FALSE(keymap.changed()) << what << " asked again";
    }
    EXPECT_EQ(clientSym(a), uint32_t{'a'});  // the US keys stay where they were
}

TEST_F(Keymap, ModifierKeysGiveTheModifierState) {
    ASSERT_TRUE(keymap.ok()) << error;
    const uint32_t shift = keymap.keyFor(0xffe1), caps = keymap.keyFor(0xffe5), a = keymap.keyFor('a');
    const Modifiers down = keymap.update(shift, true);
    EXPECT_NE(down.depressed, 0u);
    EXPECT_EQ(keymap.update(a, true), down);  // a plain key changes nothing
    keymap.update(a, false);
    EXPECT_EQ(keymap.update(shift, false), Modifiers{});
    keymap.update(caps, true);
    const Modifiers locked = keymap.update(caps, false);
    EXPECT_EQ(locked.depressed, 0u);
    EXPECT_NE(locked.locked, 0u);
    // A key added while Shift is down keeps the state: Shift is still held in the new map.
    keymap.update(shift, true);
    keymap.keyFor(0x6d0);
    EXPECT_NE(keymap.update(a, true).depressed, 0u);
}

}  // namespace
}  // namespace mrv::wl
