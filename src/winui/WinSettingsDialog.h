#pragma once
// frmSet on Windows: a Win32 view of SettingsDialogLogic. A fixed tool window
// with the interface and core group boxes, the hotkey boxes, the priority list
// and "Применить". Showing it reads config.ini; "Применить" writes it and
// hides the dialog. Closing only hides it. No Windows header is included here.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/DesktopLimits.h"
#include "ui/SettingsDialogLogic.h"

namespace mrv::winui {

class WinSettingsDialog {
public:
    // The dialog is made hidden, owned by `owner` (an HWND, or null), over the
    // config.ini at iniPath (UTF-8).
    WinSettingsDialog(std::string iniPath, void* owner = nullptr);
    ~WinSettingsDialog();
    WinSettingsDialog(const WinSettingsDialog&) = delete;
    WinSettingsDialog& operator=(const WinSettingsDialog&) = delete;

    void* handle() const;  // the HWND
    // Showing reads the file into the controls (and reports [window] sound).
    void setVisible(bool visible);
    bool isVisible() const;
    // Greys out what the desktop cannot give, saying why.
    void showLimits(const ui::DesktopLimits& limits);

    // Where the main window stands now, written as [window] left and top;
    // without it the stored place is written back.
    std::function<std::optional<ui::WindowCorner>()> mainWindowCorner;
    // After "Применить" wrote the file: the main window loads the settings.
    std::function<void()> applied;
    // Showing the dialog read [window] sound (default 1): the live value.
    std::function<void(int)> soundSettingRead;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The one entry point: frmSet over the program's config.ini.
std::unique_ptr<WinSettingsDialog> CreateSettingsDialog(std::string iniPath, void* owner);

}  // namespace mrv::winui
