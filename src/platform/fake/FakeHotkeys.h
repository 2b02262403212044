#pragma once
// A hotkey service that only pretends: it keeps what is registered, can be told
// that another program holds a combination, and delivers presses on request.
#include <cstdint>
#include <set>
#include <vector>

#include "platform/HotkeyService.h"

namespace mrv {

class FakeHotkeys : public HotkeyService {
public:
    // HotkeyService
    bool registerHotkey(uint32_t code) override;  // false for 0, a held code, or one another program holds
    void unregisterHotkey(uint32_t code) override;
    void setPressedHandler(Pressed handler) override { handler_ = std::move(handler); }

    // Test side
    void holdByOtherProgram(uint32_t code) { others_.insert(code); }
    // The user presses a combination: true when it reached our handler, false
    // when it went on to whatever program has the focus.
    bool press(uint32_t code);
    const std::set<uint32_t>& held() const { return held_; }
    // Every registerHotkey call in order, refused ones included.
    const std::vector<uint32_t>& attempts() const { return attempts_; }

private:
    Pressed handler_;
    std::set<uint32_t> held_;
    std::set<uint32_t> others_;
    std::vector<uint32_t> attempts_;
};

}  // namespace mrv
