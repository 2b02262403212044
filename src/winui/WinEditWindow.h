#pragma once
// frmEdit on Windows: a Win32 view of EditWindowLogic over a RichEdit control.
// The text is coloured by the ScriptTokenizer, line by line, only where an
// edit changed it (and on while a "{" comment's reach changes); undo and redo
// are the window's own, so that colouring never becomes a step to undo. A
// gutter left of the text shows the line numbers and the checker's findings
// (checked on a thread half a second after typing stops), their messages as
// the gutter's tooltip. Completion lists and call tips open as the logic
// decides. Everything it needs from the program comes through EditorHost.
// No Windows header is included here.
#include <memory>
#include <string>
#include <vector>

#include "ui/EditorHost.h"

namespace mrv::winui {

class WinEditWindow {
public:
    // The window is made hidden, owned by `owner` (an HWND, or null). dialogs
    // may be null: then the system's file dialogs are used.
    WinEditWindow(editor::EditorHost& host, editor::EditorFileDialogs* dialogs = nullptr, void* owner = nullptr);
    ~WinEditWindow();
    WinEditWindow(const WinEditWindow&) = delete;
    WinEditWindow& operator=(const WinEditWindow&) = delete;

    void* handle() const;  // the HWND

    // The main window's editor button and the tray's "Редактор": refused (false)
    // while a script plays or records; otherwise flips the editor's visibility
    // and hides the main window.
    bool toggleFromMainWindow();
    // Start of playback or recording: hide without FormClose; Timer1 keeps running.
    void hideForRun();
    // The settings' "on top" and "translucent" (alpha 200 of 255).
    void setStayOnTop(bool on);
    void setTranslucent(bool on);

    // Inserts whole lines (UTF-8) above the caret's line, as the template menus do.
    void InsertTemplate(const std::vector<std::string>& lines);
    // The text as script lines (Windows-1251 bytes), and replacing it.
    std::vector<std::string> scriptText() const;
    void setScriptText(const std::vector<std::string>& lines, bool keepHistory = false);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The one entry point: frmEdit over the program's editor host.
std::unique_ptr<WinEditWindow> CreateEditWindow(editor::EditorHost& host, void* owner);

}  // namespace mrv::winui
