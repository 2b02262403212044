#pragma once
// frmEdit without Qt: the editor's typing rules (when the completion list
// opens and closes, when Enter takes an entry, when a command's call tip
// shows) and when the main window may show or hide it. The Qt window keeps
// the text control, the colouring, the files and the pixel readout.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mrv::ui {

// The keys the rules tell apart while the text control has the focus.
enum class EditorKey {
    ListMove,  // Up, Down, Page Up, Page Down: they pick an entry of an open list
    Enter,     // Return or the keypad's Enter
    Apply,     // Ctrl+Enter
    Other,
};

// The editor window as its logic sees it. Texts are the text control's bytes.
class EditWindowView {
public:
    virtual ~EditWindowView() = default;
    // The caret's line from its start up to the caret.
    virtual std::string lineBeforeCaret() const = 0;
    virtual bool completionActive() const = 0;
    // Opens the list over the `typed` bytes before the caret; entries space-separated.
    virtual void showCompletion(size_t typed, const std::string& entries) = 0;
    virtual void cancelCompletion() = 0;
    virtual void showCallTip(const std::string& tip) = 0;  // at the caret
    virtual void cancelCallTip() = 0;
    virtual void applyClick() = 0;  // cmdApplyMacros

    virtual int32_t runState() const = 0;  // the engine's RunStateValue
    virtual bool isEditorVisible() const = 0;
    virtual void setEditorVisible(bool visible) = 0;
    virtual void setMainWindowVisible(bool visible) = 0;
};

class EditWindowLogic {
public:
    explicit EditWindowLogic(EditWindowView& view) : view_(view) {}

    // A character typed into the text (it is already there, before the caret).
    void charAdded(int ch);
    // A key before the text control sees it; true when it is taken here.
    // `plain`: no modifier held (the keypad's aside).
    bool keyPressed(EditorKey key, bool plain);
    // The main window's editor button and the tray's "Редактор": refused (false)
    // while a script plays or records; otherwise flips the editor's visibility
    // and hides the main window.
    bool toggleFromMainWindow();

private:
    EditWindowView& view_;
    bool listPicked_ = false;  // an entry of the open list was chosen with the arrows
};

}  // namespace mrv::ui
