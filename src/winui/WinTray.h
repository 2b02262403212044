#pragma once
// The tray icon on Windows (CoolTrayIcon1 with its menu pmTray): a
// Shell_NotifyIconW icon on a hidden window of its own, its popup menu of
// TrayItem items, balloons, and an icon per run state. Explorer restarting
// broadcasts "TaskbarCreated": the icon is added again. No Windows header is
// included here.
#include <functional>
#include <memory>
#include <string>

#include "ui/MainWindowLogic.h"

namespace mrv::winui {

class WinTray {
public:
    // The message the icon sends to its window (its uCallbackMessage), for a
    // test that clicks the icon by posting it: lParam the mouse message.
    static constexpr unsigned kCallbackMessage = 0x8000 + 0x61;  // WM_APP + 0x61
    static constexpr const wchar_t* kWindowClass = L"MorvaneTray";

    WinTray();
    ~WinTray();  // the icon leaves the tray
    WinTray(const WinTray&) = delete;
    WinTray& operator=(const WinTray&) = delete;

    // A menu item picked, and a click or double-click on the icon.
    std::function<void(ui::TrayItem)> itemClicked;
    std::function<void()> iconClicked;

    // Whether the shell took the icon.
    bool available() const;
    void setIcon(int index);  // 0 idle, 1 playing, 2 recording
    int iconIndex() const;
    void setItemEnabled(ui::TrayItem item, bool enabled);
    void showBalloon(const std::string& title, const std::string& text);
    void hideBalloon();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::winui
