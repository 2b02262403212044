#pragma once
// Global hotkeys on sway, through its IPC socket ($SWAYSOCK): each combination
// is bound for as long as it is registered (bindsym ... nop morvane-key PID
// CODE) and taken back when unregistered or when the service is destroyed; its
// presses arrive as binding events on a second connection, subscribed to them.
//
// Presses are read by the owner's loop, as with X11Hotkeys: watch eventFd()
// and call processPending(), which calls the pressed handler once per press.
// Every call must come from one thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/HotkeyService.h"
#include "platform/wayland/SwayIpc.h"

namespace mrv::wl {

class SwayHotkeys final : public HotkeyService {
public:
    // nullptr and a reason when SWAYSOCK names no sway that answers.
    static std::unique_ptr<SwayHotkeys> Open(std::string& error);
    ~SwayHotkeys() override;  // every binding of ours taken back
    SwayHotkeys(const SwayHotkeys&) = delete;
    SwayHotkeys& operator=(const SwayHotkeys&) = delete;

    // Fails for the code 0, a key with no keysym, a code already registered
    // here, and a combination sway refuses.
    bool registerHotkey(uint32_t code) override;
    void unregisterHotkey(uint32_t code) override;
    void setPressedHandler(Pressed handler) override { handler_ = std::move(handler); }
    int eventFd() const override { return events_->fd(); }
    void processPending() override;

    // The combination as sway writes it ("Ctrl+Mod1+s"); empty when the code has no key.
    static std::string comboOf(uint32_t code);

private:
    SwayHotkeys(std::unique_ptr<SwayIpc> commands, std::unique_ptr<SwayIpc> events);
    // Runs a sway command; true when sway says it succeeded.
    bool command(const std::string& text);

    std::unique_ptr<SwayIpc> commands_;
    std::unique_ptr<SwayIpc> events_;       // subscribed to binding events
    int quietWriter_ = -1;                    // once sway is gone: the other end of what events_ became
    std::map<uint32_t, std::string> bound_;  // code -> combination
    const std::string tag_;                   // "nop morvane-key PID "
    Pressed handler_;
};

}  // namespace mrv::wl
