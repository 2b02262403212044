#pragma once
// frmSet without Qt: which key of config.ini each control shows and writes,
// with the dialog's own defaults, and what the key boxes and the priority
// list offer. The window keeps opening and saving the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ConfigKeys.h"
#include "ui/DesktopLimits.h"

namespace mrv::ui {

// The check boxes, by what they switch.
enum class SettingsBox {
    Translucent,  // CheckBox3, [window] trans
    OnTop,        // CheckBox4, [window] ontop
    Balloons,     // CheckBox5, [window] hints
    Sounds,       // CheckBox6, [window] sound
    UpdateCheck,  // CheckBox9, [window] aupd
    RecordMoves,  // CheckBox7, [core] mmrec
    Gentle,       // CheckBox8, [core] sleep
    Ctrl,         // CheckBox1, [hotkey] ctrl
    Alt,          // CheckBox2, [hotkey] alt
};

// The five editable key boxes.
enum class KeyBox {
    Start,       // ComboBox1, [hotkey] start
    Stop,        // ComboBox4, [hotkey] stop
    Record,      // ComboBox7, [hotkey] record
    Insert,      // ComboBox2, [hotkey] ins1
    WindowMode,  // ComboBox5, [hotkey] cwnd
};

// The dialog's controls. Key texts are UTF-8.
class SettingsView {
public:
    virtual ~SettingsView() = default;
    virtual bool isTicked(SettingsBox box) const = 0;
    virtual void setTicked(SettingsBox box, bool ticked) = 0;
    virtual std::string keyText(KeyBox box) const = 0;
    virtual void setKeyText(KeyBox box, const std::string& text) = 0;
    virtual int priorityIndex() const = 0;  // ComboBox3; -1 when no entry is selected
    virtual void setPriorityIndex(int index) = 0;
    // The desktop cannot give what a control sets: it is greyed out, keeps its
    // value (written back as read) and has hint as its hint.
    virtual void setUnavailable(SettingsBox /*box*/, const std::string& /*hint*/) {}
    virtual void setUnavailable(KeyBox /*box*/, const std::string& /*hint*/) {}
    // A note shown with the hotkeys when none of them can work.
    virtual void setHotkeyNote(const std::string& /*text*/) {}
};

// What the key boxes offer, in order: "F1".."F12", "A".."Z", "1".."9", "0".
const std::vector<std::string>& OfferedKeyNames();
// The priority list's entries, index 0 (lowest) to 4 (highest).
const std::vector<std::string>& PriorityNames();

// The main window's corner, written as [window] left and top.
struct WindowCorner {
    int32_t left = 0, top = 0;
};

class SettingsDialogLogic {
public:
    explicit SettingsDialogLogic(SettingsView& view) : view_(view) {}

    // Fills the controls from the file with the dialog's defaults. Returns
    // [window] sound read with the default 1: the caller makes it the live value.
    int32_t ReadSettingsDialog(const ConfigKeys& ini);
    // Writes every control, in the file's order. Without a corner the stored
    // place is written back unchanged (200,200 when there is none).
    void WriteSettingsDialog(ConfigKeys& ini, std::optional<WindowCorner> mainWindow) const;
    // Greys out what the desktop cannot give, saying why.
    void ShowLimits(const DesktopLimits& limits);

private:
    SettingsView& view_;
};

}  // namespace mrv::ui
