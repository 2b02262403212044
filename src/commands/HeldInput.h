#pragma once
// The keys and mouse buttons that a script pressed on the desktop and has not
// released yet, so that a stop can release them, the last pressed first.
#include <cstdint>
#include <vector>

namespace mrv {

class HeldInput {
public:
    // One keybd_event or mouse_event call as it is sent.
    void noteKey(uint8_t vk, uint32_t flags);
    void noteMouse(uint32_t flags);

    // A call that releases one held key (keybd_event flags) or button (mouse_event flags).
    struct Release {
        bool mouse = false;
        uint8_t vk = 0;
        uint32_t flags = 0;
        bool operator==(const Release&) const = default;
    };
    // The calls that release everything still held, in reverse order of
    // pressing; everything counts as released afterwards.
    std::vector<Release> takeReleases();
    bool empty() const { return held_.empty(); }

private:
    std::vector<Release> held_;  // each as its release call, in order of pressing
    void press(const Release& r);
    void release(const Release& r);
};

}  // namespace mrv
