/*
 * Feeds key and mouse-button presses and releases into a fresh HeldInput through noteKey and
 * noteMouse. takeReleases must then return releases only for what is still down, the latest press
 * first, and leave the object empty.
 */
#include <gtest/gtest.h>

#include "commands/HeldInput.h"
#include "platform/WinCodes.h"

namespace mrv {
namespace {

using R = HeldInput::Release;
// A release carries the press's flags plus key-up; for example, 0x2E pressed with kExt is released
// with kExt | kUp.
constexpr uint32_t kUp = KeyFlag::KeyUp, kExt = KeyFlag::ExtendedKey;

TEST(HeldInput, ReleasesWhatIsStillDownLastPressedFirst) {
    struct Case {
        const char* what;
        // In the expected releases, the first field is true for mouse entries and false for keys.
        std::vector<std::pair<int, uint32_t>> calls;  // vk (-1: mouse_event) and flags
        std::vector<R> releases;
    };
    const Case cases[] = {
        {"nothing pressed", {}, {}},
        {"Ctrl, then the left button", {{17, 0}, {-1, MouseFlag::LeftDown}},
         {{true, 0, MouseFlag::LeftUp}, {false, 17, kUp}}},
        {"released keys and clicks are gone", {{16, 0}, {65, 0}, {65, kUp}, {-1, MouseFlag::RightDown}, {-1, MouseFlag::RightUp}},
         {{false, 16, kUp}}},
        {"an extended key is released as extended", {{0x2E, kExt}}, {{false, 0x2E, kExt | kUp}}},
        {"a repeated press keeps its first place", {{16, 0}, {17, 0}, {16, 0}}, {{false, 17, kUp}, {false, 16, kUp}}},
        {"press and release in one mouse call", {{-1, MouseFlag::LeftDown | MouseFlag::LeftUp}}, {}},
        {"a key let go as extended counts", {{0x12, 0}, {0x12, kExt | kUp}}, {}},
        {"a release of a key never pressed", {{0x41, kUp}, {-1, MouseFlag::LeftUp}}, {}},
    };
    for (const auto& c : cases) {
        HeldInput held;
        // A vk of -1 sends the flags to noteMouse instead of noteKey.
        for (auto [vk, flags] : c.calls) {
            if (vk < 0)
                held.noteMouse(flags);
            else
                held.noteKey(static_cast<uint8_t>(vk), flags);
        }
        // Taking the releases must also clear the state, which empty() then checks.
        EXPECT_EQ(held.takeReleases(), c.releases) << c.what;
        EXPECT_TRUE(held.empty()) << c.what;
    }
}

}  // namespace
}  // namespace mrv
