// The editor's typing rules on a view that records what it is told: when the
// completion list opens and closes, when Enter takes its entry, which call tip
// shows, and when the main window may show the editor.
#include <optional>

#include "TestSupport.h"
#include "engine/Engine.h"
#include "ui/EditWindowLogic.h"

namespace mrv::test {
namespace {

using ui::EditorKey;
using Lines = std::vector<std::string>;

class FakeEditWindow : public ui::EditWindowView {
public:
    std::string line;  // the caret's line up to the caret
    bool active = false;
    int32_t state = kIdle;
    bool editorVisible = false;
    std::optional<bool> mainVisible;
    Lines calls;  // "list 2 WAIT WAITMS", "cancel list", "tip WAIT (sec)", "cancel tip", "apply"

    std::string lineBeforeCaret() const override { return line; }
    bool completionActive() const override { return active; }
    void showCompletion(size_t typed, const std::string& entries) override {
        calls.push_back("list " + std::to_string(typed) + " " + entries);
        active = true;
    }
    void cancelCompletion() override {
        calls.push_back("cancel list");
        active = false;
    }
    void showCallTip(const std::string& tip) override { calls.push_back("tip " + tip); }
    void cancelCallTip() override { calls.push_back("cancel tip"); }
    void applyClick() override { calls.push_back("apply"); }
    int32_t runState() const override { return state; }
    bool isEditorVisible() const override { return editorVisible; }
    void setEditorVisible(bool v) override { editorVisible = v; }
    void setMainWindowVisible(bool v) override { mainVisible = v; }
};

TEST(EditWindowLogic, TypedCharactersOpenAndCloseTheListAndTheCallTip) {
    struct Case {
        const char* line;  // after the character was typed; its last byte is the character
        bool listOpen;
        Lines calls;
    };
    const Case cases[] = {
        // Two letters of a command at the start of a line, indented or not, either case.
        {"wa", false, {"list 2 WAIT WAITMS"}},
        {"  \tke", false, {"list 2 KEYDOWN KEYPRESS KEYSTRING KEYUP"}},
        {"w", false, {}},                    // one letter is not enough
        {"x = wa", false, {}},               // not at the start of the line
        {"1wa", false, {}},                  // a digit is not part of a word
        {"zz", false, {}},                   // no command starts so
        {"WAI", true, {}},                   // the open list narrows itself
        {"wait", false, {"list 4 WAIT WAITMS"}},  // typed in full, something longer to offer
        {"LOGCLEAR", false, {}},             // typed in full, nothing longer: no list
        {"LOGCLEAR", true, {"cancel list"}}, // ... and an open one closes
        {"QQ", true, {"cancel list"}},       // nothing left to offer
        // Any other character closes an open list.
        {"WAIT ", true, {"cancel list"}},
        {"WAIT1", true, {"cancel list"}},
        {"WAIT ", false, {}},
        // A bracket shows the pattern of the command before it, spaces between allowed.
        {"WAIT(", false, {"tip WAIT (sec)"}},
        {"  keystring   (", false, {"tip KEYSTRING (\"string\", [pause_ms])"}},
        {"WAI(", false, {}},
        {"(", false, {}},
        {"WAIT(", true, {"cancel list", "tip WAIT (sec)"}},
        {"WAIT (1)", false, {"cancel tip"}},
        // Non-ASCII bytes are no word characters.
        {"\xC6\xC4", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FakeEditWindow view;
        ui::EditWindowLogic logic(view);
        view.line = c.line;
        view.active = c.listOpen;
        logic.charAdded(static_cast<unsigned char>(view.line.back()));
        EXPECT_EQ(view.calls, c.calls);
    }
}

TEST(EditWindowLogic, EnterTakesAnEntryOnlyWhenOneWasPickedWithTheArrows) {
    struct Case {
        const char* what;
        std::vector<std::pair<EditorKey, bool>> keys;  // after the list opened; the key and whether no modifier is held
        Lines calls;  // after the list's opening
    };
    const Case cases[] = {
        {"Enter at once closes the list and makes a new line", {{EditorKey::Enter, true}}, {"cancel list"}},
        {"an arrow first: Enter takes the entry", {{EditorKey::ListMove, true}, {EditorKey::Enter, true}}, {}},
        {"Shift+Enter is left to the list", {{EditorKey::Enter, false}}, {}},
        {"Ctrl+Enter applies, list or not", {{EditorKey::Apply, false}}, {"apply"}},
        {"other keys do nothing", {{EditorKey::Other, true}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEditWindow view;
        ui::EditWindowLogic logic(view);
        // A list picked from before is forgotten when the next one opens.
        view.line = "ke";
        logic.charAdded('e');
        logic.keyPressed(EditorKey::ListMove, true);
        view.active = false;
        view.line = "wa";
        logic.charAdded('a');
        ASSERT_TRUE(view.active);
        view.calls.clear();
        for (auto [key, plain] : c.keys) EXPECT_EQ(logic.keyPressed(key, plain), key == EditorKey::Apply);
        EXPECT_EQ(view.calls, c.calls);
    }
    // With no list open only Ctrl+Enter does anything.
    FakeEditWindow view;
    ui::EditWindowLogic logic(view);
    EXPECT_FALSE(logic.keyPressed(EditorKey::Enter, true));
    EXPECT_TRUE(logic.keyPressed(EditorKey::Apply, false));
    EXPECT_EQ(view.calls, (Lines{"apply"}));
}

TEST(EditWindowLogic, TheMainWindowTogglesTheEditorOnlyWhileNoScriptRuns) {
    const std::pair<int32_t, bool> cases[] = {{kIdle, true}, {kPlaying, false}, {kRecording, false}};
    for (auto [state, allowed] : cases) {
        SCOPED_TRACE(state);
        FakeEditWindow view;
        ui::EditWindowLogic logic(view);
        view.state = state;
        EXPECT_EQ(logic.toggleFromMainWindow(), allowed);
        EXPECT_EQ(view.editorVisible, allowed);
        EXPECT_EQ(view.mainVisible, allowed ? std::optional<bool>(false) : std::nullopt);
        if (allowed) {
            EXPECT_TRUE(logic.toggleFromMainWindow());  // and back
            EXPECT_FALSE(view.editorVisible);
        }
    }
}

}  // namespace
}  // namespace mrv::test
