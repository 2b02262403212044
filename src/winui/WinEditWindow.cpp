/*
 * The script editor window on Win32: a rich-edit text control with a gutter of line numbers and
 * finding markers, a column of buttons and pointer readouts, a completion list and a call tip.
 * Every text change, whether typed or replaced from code, reaches sync(), which diffs the
 * control's text against text_, records the change in history_, rebuilds the line tables,
 * recolours shown lines and restarts a 500 ms debounce. When the debounce fires, checkText runs
 * the host's check on a worker thread, which posts the findings back; showFindings keeps them only
 * if the text version still matches. Undo and redo replay history_ with replaying_ set, so the
 * replay is not recorded again. The typing rules live in EditWindowLogic, which calls back through
 * the EditWindowView overrides at the end of Impl.
 */
#include "winui/WinEditWindow.h"

#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <thread>
#include <utility>

#include "core/SafeFile.h"
#include "core/ScriptFile.h"
#include "editor/EditHistory.h"
#include "editor/EditorText.h"
#include "editor/LineEndStates.h"
#include "editor/ScriptTemplates.h"
#include "editor/ScriptTokenizer.h"
#include "platform/Cp1251.h"
#include "ui/EditWindowLogic.h"
#include "winui/WinEditKit.h"

namespace mrv::winui {
namespace {

using editor::LineState;
using editor::Token;
using editor::TokenizeLine;
using editor::TokenKind;

// Width of the left column at 96 dpi; the gutter starts 8 pixels right of it, at 113.
constexpr int kColumnWidth = 105;
constexpr int kTextLeft = kColumnWidth + 8;
constexpr int kTop = 4;
// Ticks every 333 ms from FormShow until FormClose and drives Timer1Timer's readouts.
constexpr UINT_PTR kReadoutTimer = 1;  // Timer1
constexpr UINT_PTR kCheckTimer = 2;    // the check's debounce
// The lParam is a vector allocated by the worker; handle() takes ownership of it, and the
// destructor deletes any still queued.
constexpr UINT kFindingsMessage = WM_APP + 1;  // a check's result: wParam its text version, lParam the findings
// Posted by FormShow, so focus moves to the text only after the showing has finished.
constexpr UINT kFocusMessage = WM_APP + 2;
// Posted from the text control's WM_PAINT, so the colouring runs after that paint has returned.
constexpr UINT kColourMessage = WM_APP + 3;
// A template item's command id is kMenuBase plus its index in menuItems_; the third item appended
// gets 1002.
constexpr int kMenuBase = 1000;

// The ids run on from 201, so kStatus is 214; kText is fixed at 220, which puts kGutter at 221 and
// kCompletion at 222 with no overlap.
enum ControlId {
    kLoadButton = 201,  // SpeedButton3
    kSaveButton,        // SpeedButton4
    kMouseMenu,         // SpeedButton1
    kKeyboardMenu,      // SpeedButton2
    kOtherMenu,         // sbOther
    kUndo,
    kRedo,
    kReset,
    kApply,
    kLabel1,
    kLabel2,
    kLabel3,
    kShape,
    kStatus,
    kText = 220,  // txtMacro
    kGutter,
    kCompletion,
};

// Name and pattern pairs; the literal's own terminating null follows the last explicit '\0',
// giving the double null the dialogs need.
const wchar_t kScriptFilter[] = L"Morvane script (*.mvs)\0*.mvs\0Все (*.*)\0*.*\0";

// The tokenizer's colours, as the Linux editor shows them.
COLORREF TokenColour(TokenKind kind) {
    // Plain, and any kind not listed, falls through to black.
    switch (kind) {
    case TokenKind::Keyword: return RGB(0x00, 0x00, 0x80);
    case TokenKind::Comment: return RGB(0x00, 0x80, 0x00);
    case TokenKind::String: return RGB(0x80, 0x00, 0x80);
    case TokenKind::Number: return RGB(0x00, 0x00, 0xFF);
    case TokenKind::Plain: break;
    }
    return RGB(0, 0, 0);
}

// ASCII letters and '_' only, so a digit or a non-ASCII letter inside the word being completed
// closes the list.
bool IsWordChar(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_'; }

// A line of the text control as UTF-8 bytes for the tokenizer, with the
// UTF-16 index of each byte (and one past the end) to map its runs back.
std::string LineBytes(std::wstring_view line, std::vector<size_t>& unitOf) {
    // Each UTF-16 unit or surrogate pair becomes 1 to 4 UTF-8 bytes, and each byte records the
    // index of its character's first unit. For L"aЖ", bytes are 'a', 0xD0, 0x96 and unitOf becomes
    // {0, 1, 1, 2}, the last entry being the sentinel.
    std::string bytes;
    unitOf.clear();
    for (size_t i = 0; i < line.size(); ++i) {
        uint32_t c = line[i];
        const size_t at = i;
        // A high surrogate followed by a low one is combined and i skips the low one, so all four
        // bytes map to the high surrogate's index; a lone surrogate is encoded as a 3-byte value
        // of its own.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (line[++i] - 0xDC00);
        char out[4];
        size_t n = 0;
        if (c < 0x80) {
            out[n++] = static_cast<char>(c);
        } else if (c < 0x800) {
            out[n++] = static_cast<char>(0xC0 | (c >> 6));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out[n++] = static_cast<char>(0xE0 | (c >> 12));
            out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out[n++] = static_cast<char>(0xF0 | (c >> 18));
            out[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        bytes.append(out, n);
        // One entry per byte written, all pointing at the character's first unit.
        unitOf.insert(unitOf.end(), n, at);
    }
    // Sentinel, so a token ending at the last byte (start + length == bytes.size()) maps to the
    // line's length.
    unitOf.push_back(line.size());
    return bytes;
}

// The dialogs Impl falls back to when its caller gives none; both use the .mvs filter, the open
// one requires an existing file, and either returns "" when cancelled.
class WinEditorFileDialogs : public editor::EditorFileDialogs {
public:
    explicit WinEditorFileDialogs(HWND owner) : owner_(owner) {}
    std::string openFileName() override { return kit::AskOpenFile(owner_, kScriptFilter, L"mvs", true); }
    std::string saveFileName() override { return kit::AskSaveFile(owner_, kScriptFilter, L"mvs"); }

private:
    HWND owner_;
};

// The numbers and findings column left of the text; it draws what its window tells it.
struct Gutter {
    HWND hwnd_ = nullptr;
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> onMessage;
    LRESULT handle(UINT msg, WPARAM w, LPARAM l) { return onMessage ? onMessage(hwnd_, msg, w, l) : DefWindowProcW(hwnd_, msg, w, l); }
};

}  // namespace

// Holds all of the window's state and is also the view EditWindowLogic works through; logic_ is
// built with *this, so the logic calls back into the overrides below.
struct WinEditWindow::Impl final : ui::EditWindowView {
    Impl(editor::EditorHost& host, editor::EditorFileDialogs* dialogs, HWND owner);
    ~Impl() override;

    LRESULT handle(UINT msg, WPARAM w, LPARAM l);
    LRESULT editMessage(UINT msg, WPARAM w, LPARAM l);
    LRESULT gutterMessage(UINT msg, WPARAM w, LPARAM l);
    // The subclass callback of the text control; its reference data is the Impl pointer given to
    // SetWindowSubclass in buildText.
    static LRESULT CALLBACK EditProc(HWND, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR self) {
        return reinterpret_cast<Impl*>(self)->editMessage(msg, w, l);
    }

    // A 96-dpi length at the window's dpi; at 144 dpi, S(16) is 24.
    int S(int length) const { return kit::Scaled(length, dpi_); }
    void makeFonts();
    void layout();
    HWND place(HWND control, RECT design) { return placed_.place(control, design); }
    void buildControls();
    void buildText();
    void buildMenus();
    void popupMenu(int index);

    // The handlers.
    void cmdApplyMacrosClick();
    void cmdResetMacrosClick() { setScriptText(host_.scriptSource(), false); }
    void cmdUndoClick() { replay(true); }
    void cmdRedoClick() { replay(false); }
    void SpeedButton3Click();
    void SpeedButton4Click();
    void Timer1Timer();
    void FormShow();
    void FormClose();
    void FormResize();

    // The text.
    std::wstring readText() const;
    void sync();  // takes in what changed since the last call: history, colours, gutter, check
    void restyle(size_t first, size_t last);
    LineState tokenizeLine(size_t line, LineState start);
    void colourShownLines();
    bool shownLinesColoured() const;
    std::pair<size_t, size_t> shownLines() const;
    LONG lineEnd(size_t line) const;
    size_t lineOf(LONG pos) const;
    LONG caret() const;
    void select(LONG from, LONG to) const;
    void replace(LONG from, LONG to, const std::wstring& text);
    void replay(bool undo);
    std::vector<std::string> scriptText() const;
    void setScriptText(const std::vector<std::string>& lines, bool keepHistory);
    void insertTemplate(const std::vector<std::string>& lines);

    // The findings.
    void startCheckTimer();
    void checkText();
    void showFindings(std::vector<Finding> findings, uint64_t version);
    std::string findingsTip(size_t line) const;
    int gutterLineAt(int y) const;
    void paintGutter(HDC dc);
    int gutterWidth() const;

    // Completion.
    void fillCompletion();
    void moveCompletion(WPARAM key);
    void takeCompletion();
    POINT caretOnScreen() const;

    // The view of the typing rules.
    std::string lineBeforeCaret() const override;
    bool completionActive() const override { return IsWindowVisible(list_); }
    void showCompletion(size_t typed, const std::string& entries) override;
    void cancelCompletion() override { ShowWindow(list_, SW_HIDE); }
    void showCallTip(const std::string& tip) override;
    void cancelCallTip() override { SendMessageW(callTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&callTipTool_)); }
    void applyClick() override { cmdApplyMacrosClick(); }
    int32_t runState() const override { return host_.runState(); }
    bool isEditorVisible() const override { return IsWindowVisible(hwnd_); }
    void setEditorVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }
    void setMainWindowVisible(bool visible) override { host_.setMainWindowVisible(visible); }

    editor::EditorHost& host_;
    editor::EditorFileDialogs* dialogs_;
    // Set only when the constructor is given no dialogs; dialogs_ then points into it.
    std::unique_ptr<editor::EditorFileDialogs> ownDialogs_;
    ui::EditWindowLogic logic_{*this};

    HWND hwnd_ = nullptr;
    // 96 until the constructor asks DpiOf once the window exists; kDpiChangedMessage updates it
    // afterwards.
    int dpi_ = 96;
    kit::DesignedControls placed_;  // the column's controls
    HWND apply_ = nullptr;
    HWND edit_ = nullptr;
    HWND list_ = nullptr;
    HWND tips_ = nullptr;
    HWND gutterTips_ = nullptr;
    HWND callTip_ = nullptr;
    // Kept as a member because TTM_TRACKACTIVATE and TTM_UPDATETIPTEXTW must name the same tool
    // (hwnd_, id 2); its lpszText points into callTipText_.
    TOOLINFOW callTipTool_{};
    std::wstring callTipText_;
    // Pointer coordinates, the colour under the pointer, and the window handle under it, in that
    // order.
    HWND labels_[3] = {};
    HWND shape_ = nullptr;
    HWND status_ = nullptr;
    Gutter gutter_;
    HFONT textFont_ = nullptr;
    HFONT labelFont_ = nullptr;
    HFONT gutterFont_ = nullptr;
    HFONT boldFont_ = nullptr;
    // The mouse, keyboard and other template menus, opened by popupMenu with index 0, 1 and 2.
    HMENU menus_[3] = {};
    // Indexed by command id minus kMenuBase; each pointer refers to an item inside the structure
    // TemplateMenus() returns.
    std::vector<const editor::TemplateItem*> menuItems_;
    // The fill of the colour sample, set from the pixel read in Timer1Timer.
    COLORREF shapeColour_ = RGB(0xFF, 0xFF, 0xFF);

    std::wstring text_;                // the control's text as last taken in; paragraphs end with '\r'
    // Always starts with 0, then one entry after each '\r': "ab\rc" gives {0, 3}. It has the same
    // length as coloured_.
    std::vector<LONG> lineStarts_{0};  // where each line of text_ starts
    // The tokenizer state at each line's end, which is the state the next line starts in.
    editor::LineEndStates lineEnds_;
    editor::EditHistory history_;
    bool replaying_ = false;  // an undo, a redo or a replacement without history is under way
    bool swallowChar_ = false;  // the character of a key taken at its key-down
    bool oneBlankLine_ = false; // as in the Qt editor: an empty text set as one empty line
    // Where the word being completed begins; fillCompletion closes the list once the caret moves
    // before it.
    LONG completionStart_ = 0;
    std::vector<std::string> completionEntries_;
    // The first visible line the gutter was last painted for; -1 forces the first repaint.
    int gutterFirst_ = -1;
    // The gutter line whose findings the tip shows, -1 for none; set to -1 whenever lines or
    // findings change, so the next mouse move rebuilds the tip.
    int tipLine_ = -1;

    // Raised on each change; a check posts back the version it read, and a result from an older
    // version is dropped.
    uint64_t textVersion_ = 0;
    // The debounce timer is running.
    bool checkPending_ = false;
    // A worker thread is checking and has not yet been answered by showFindings.
    bool checking_ = false;
    // A check was asked for while another ran; showFindings starts it.
    bool checkAgain_ = false;
    // Only one worker at a time; it is joined before a new one starts, when its result arrives,
    // and in the destructor.
    std::thread checkThread_;
    std::vector<Finding> findings_;  // in line order, line 0 moved to 1
    std::vector<size_t> unitOf_;  // the colouring's scratch, kept between lines
    std::vector<Token> tokens_;
    struct Run {
        LONG from, to;
        TokenKind kind;
    };
    std::vector<Run> runs_;       // one line's runs, covering it
    // Starts with one entry for the single empty line; sync keeps it as long as lineStarts_.
    std::vector<bool> coloured_{false};  // each line's colours are its runs' (lines are coloured when shown)
};

// The window is created first, with this as the creation parameter, so hwnd_ is set inside
// CreateWindowExW and messages can arrive before any control exists. The default dialogs need that
// hwnd_, the fonts must exist before buildControls hands them out, and layout needs the placed
// controls.
WinEditWindow::Impl::Impl(editor::EditorHost& host, editor::EditorFileDialogs* dialogs, HWND owner)
    : host_(host), dialogs_(dialogs) {
    // Loads the library that registers MSFTEDIT_CLASS, which buildText creates.
    LoadLibraryW(L"msftedit.dll");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    kit::RegisterClassOnce(L"MorvaneEditor", kit::WindowProc<Impl>, GetSysColorBrush(COLOR_BTNFACE));
    CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, L"MorvaneEditor", L"Morvane - Редактор сценария",
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 529, 393, owner, nullptr,
                    kit::Instance(), this);
    if (!dialogs_) {
        ownDialogs_ = std::make_unique<WinEditorFileDialogs>(hwnd_);
        dialogs_ = ownDialogs_.get();
    }
    // Asked only after creation, since DpiOf needs a window.
    dpi_ = kit::DpiOf(hwnd_);
    makeFonts();
    buildControls();
    buildText();
    buildMenus();
    layout();
    // Creation used the unscaled design size of 529 × 393; this scales it to the window's dpi.
    SetWindowPos(hwnd_, nullptr, 0, 0, S(529), S(393), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // layout moves only the column's controls; the gutter and text are sized here.
    FormResize();
}

// The worker is joined first so nothing is posted after this; results already queued are deleted
// here because handle() will never take them.
WinEditWindow::Impl::~Impl() {
    if (checkThread_.joinable()) checkThread_.join();
    MSG m;
    while (PeekMessageW(&m, hwnd_, kFindingsMessage, kFindingsMessage, PM_REMOVE))
        delete reinterpret_cast<std::vector<Finding>*>(m.lParam);
    DestroyWindow(list_);
    DestroyWindow(hwnd_);
    // Menus and fonts are released only after the windows that use them are gone.
    for (HMENU m2 : menus_) DestroyMenu(m2);
    for (HFONT f : {textFont_, labelFont_, gutterFont_, boldFont_}) DeleteObject(f);
}

// The fonts at the window's dpi, handed to the controls that use them.
void WinEditWindow::Impl::makeFonts() {
    // Replaces the fonts at dpi_. On the constructor's call the controls do not exist yet, so the
    // WM_SETFONT sends at the end go to null handles and buildControls and buildText set the fonts
    // themselves.
    for (HFONT f : {textFont_, labelFont_, gutterFont_, boldFont_}) DeleteObject(f);
    textFont_ = kit::MakeFont(L"Lucida Console", 10, false, dpi_);
    labelFont_ = kit::MakeFont(L"Lucida Console", 8, false, dpi_);
    gutterFont_ = kit::MakeFont(L"Courier New", 8, false, dpi_);
    // A negative height asks for the character height in pixels, so the bold font is 11 pixels at
    // 96 dpi, scaled like the rest.
    boldFont_ = CreateFontW(-S(11), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    for (HWND label : labels_) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_), FALSE);
    SendMessageW(apply_, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), FALSE);
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), FALSE);
}

// The column's controls and the status bar's panels at the window's dpi.
void WinEditWindow::Impl::layout() {
    // Only controls given to place() move here; FormResize sizes the gutter and text control.
    placed_.moveAll(dpi_);
    // The first panel ends 160 pixels (scaled) from the left; -1 stretches the second to the right
    // edge.
    int parts[2] = {S(160), -1};
    SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
}

void WinEditWindow::Impl::buildControls() {
    tips_ = kit::MakeTooltips(hwnd_);
    // A 25 × 25 picture button at its design place, with its hint as a tooltip.
    const auto picture = [this](int id, const wchar_t* hint, kit::Glyph glyph, int x, int y) {
        const RECT r{x, y, x + 25, y + 25};
        kit::AddHint(tips_, place(kit::MakeButton(hwnd_, id, hint, r, glyph), r), hint);
    };
    picture(kLoadButton, L"Загрузить сценарий", kit::Glyph::Open, 4, kTop);
    picture(kSaveButton, L"Сохранить сценарий", kit::Glyph::Save, 31, kTop);
    const auto button = [this](int id, const wchar_t* text, RECT r) { return place(kit::MakeButton(hwnd_, id, text, r), r); };
    button(kMouseMenu, L"мышь      ", RECT{4, 34, 101, 56});
    button(kKeyboardMenu, L"клавиатура", RECT{4, 58, 101, 80});
    button(kOtherMenu, L"прочее    ", RECT{4, 82, 101, 104});
    picture(kUndo, L"Отменить", kit::Glyph::Undo, 4, 110);
    picture(kRedo, L"Восстановить", kit::Glyph::Redo, 31, 110);
    picture(kReset, L"К последнему состоянию", kit::Glyph::Reset, 58, 110);
    apply_ = button(kApply, L"ПРИМЕНИТЬ ", RECT{4, 140, 101, 165});
    SendMessageW(apply_, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
    kit::AddHint(tips_, apply_, L"Применить изменения (Ctrl+Enter)");

    // The labels' starting texts; the colour caption's width also decides where the colour sample
    // goes.
    const wchar_t* captions[3] = {L"X,Y:  0000,0000", L"Цвет: #FFFFFF", L"hWND: desktop"};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = CreateWindowExW(0, L"STATIC", captions[i], WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabel1 + i)), kit::Instance(), nullptr);
        place(labels_[i], RECT{4, 172 + 16 * i, kTextLeft - 16, 186 + 16 * i});
        SendMessageW(labels_[i], WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_), FALSE);
    }
    // Shape1: right of Label2's text.
    HDC dc = GetDC(labels_[1]);
    // Measured in the label font at the current dpi, then turned back into 96-dpi units so place()
    // can scale it again: at 144 dpi a 150-pixel caption gives 100, and the sample starts at 108.
    HGDIOBJ old = SelectObject(dc, labelFont_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, captions[1], static_cast<int>(wcslen(captions[1])), &extent);
    SelectObject(dc, old);
    ReleaseDC(labels_[1], dc);
    shape_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 0, 0, 0, 0, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kShape)), kit::Instance(), nullptr);
    const int shapeLeft = 8 + MulDiv(extent.cx, 96, dpi_);
    // An 8 × 8 square inside the colour label's row, which spans 188 to 202.
    place(shape_, RECT{shapeLeft, 191, shapeLeft + 8, 199});

    // The status bar places itself along the bottom; handle() forwards WM_SIZE so it follows the
    // window.
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatus)), kit::Instance(), nullptr);
}

void WinEditWindow::Impl::buildText() {
    // No background brush: the gutter answers WM_ERASEBKGND itself and paintGutter fills the whole
    // client area.
    kit::RegisterClassOnce(L"MorvaneEditGutter", kit::WindowProc<Gutter>, nullptr);
    // Set before creation, so the gutter's own creation messages already go through gutterMessage.
    gutter_.onMessage = [this](HWND, UINT msg, WPARAM w, LPARAM l) { return gutterMessage(msg, w, l); };
    // A placeholder size; FormResize gives the gutter its real size.
    CreateWindowExW(0, L"MorvaneEditGutter", L"", WS_CHILD | WS_VISIBLE, kTextLeft, kTop, 30, 100, hwnd_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGutter)), kit::Instance(), &gutter_);

    edit_ = CreateWindowExW(0, MSFTEDIT_CLASS, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                                ES_NOHIDESEL,
                            kTextLeft + 30, kTop, 100, 100, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kText)),
                            kit::Instance(), nullptr);
    // Starts empty, matching text_ "", lineStarts_ {0} and coloured_ {false}.
    SetWindowTextW(edit_, L"");
    SendMessageW(edit_, EM_SETUNDOLIMIT, 0, 0);  // the window keeps its own history
    // Raises the control's text limit so long scripts are not cut.
    SendMessageW(edit_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), FALSE);
    CHARFORMAT2W format{};  // in points: the control scales it to its dpi
    format.cbSize = sizeof format;
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET;
    format.yHeight = 200;  // 10 points in twips
    format.crTextColor = RGB(0, 0, 0);
    format.bCharSet = DEFAULT_CHARSET;
    wcscpy(format.szFaceName, kit::FixedFace(L"Lucida Console"));
    SendMessageW(edit_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
    // Only change notices, which arrive as EN_CHANGE in handle() and call sync(); colourShownLines
    // switches them off while it colours.
    SendMessageW(edit_, EM_SETEVENTMASK, 0, ENM_CHANGE);
    // From here on every message to the text control passes through editMessage first.
    SetWindowSubclass(edit_, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));

    // One tool covering the whole gutter; TTF_SUBCLASS lets the tooltip see the mouse by itself,
    // and gutterMessage swaps the text per line.
    gutterTips_ = kit::MakeTooltips(hwnd_);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = gutter_.hwnd_;
    tool.uId = 1;
    tool.rect = RECT{0, 0, 10000, 10000};
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(gutterTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

    // A tracking tool placed at an absolute screen point, moved to the caret by showCallTip.
    callTip_ = kit::MakeTooltips(hwnd_);
    callTipTool_.cbSize = sizeof callTipTool_;
    callTipTool_.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    callTipTool_.hwnd = hwnd_;
    callTipTool_.uId = 2;
    callTipTool_.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(callTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&callTipTool_));

    // A popup that stays on top and never activates, so focus stays in the text while it is open.
    list_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"LISTBOX", L"",
                            WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS, 0, 0, 160, 120, hwnd_,
                            nullptr, kit::Instance(), nullptr);
    // A popup's menu parameter is a menu handle, not an id, so the id is set afterwards.
    SetWindowLongPtrW(list_, GWLP_ID, kCompletion);
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), FALSE);
}

// At most three menus are built; a group with a caption becomes a submenu. Items are numbered in
// order of appending across all menus: groups of 2 and 1 items give ids 1000, 1001 and 1002.
void WinEditWindow::Impl::buildMenus() {
    const auto& menus = editor::TemplateMenus();
    for (size_t m = 0; m < menus.size() && m < 3; ++m) {
        menus_[m] = CreatePopupMenu();
        for (const editor::TemplateGroup& group : menus[m].groups) {
            HMENU target = menus_[m];
            if (!group.caption.empty()) {
                target = CreatePopupMenu();
                AppendMenuW(menus_[m], MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(target), kit::Wide(group.caption).c_str());
            }
            for (const editor::TemplateItem& item : group.items) {
                AppendMenuW(target, MF_STRING, kMenuBase + menuItems_.size(), kit::Wide(item.caption).c_str());
                menuItems_.push_back(&item);
            }
        }
    }
}

// The menu opens where the pointer is, not at the button.
void WinEditWindow::Impl::popupMenu(int index) {
    POINT p{};
    GetCursorPos(&p);
    // Bringing the window forward before tracking, and posting WM_NULL after, is what lets the
    // menu close when the user clicks elsewhere.
    SetForegroundWindow(hwnd_);
    const int chosen = TrackPopupMenu(menus_[index], TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, p.x,
                                      p.y, 0, hwnd_, nullptr);
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    // TrackPopupMenu returns 0 when cancelled, which fails the first test.
    if (chosen >= kMenuBase && static_cast<size_t>(chosen - kMenuBase) < menuItems_.size()) {
        insertTemplate(menuItems_[static_cast<size_t>(chosen - kMenuBase)]->lines);
        SetFocus(edit_);
    }
}

LRESULT WinEditWindow::Impl::handle(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_COMMAND: {
        const HWND from = reinterpret_cast<HWND>(l);
        // Every text change of the control is taken in here.
        if (from == edit_ && HIWORD(w) == EN_CHANGE) {
            sync();
            return 0;
        }
        // A double click on the completion list accepts the selected entry.
        if (from == list_ && HIWORD(w) == LBN_DBLCLK) {
            takeCompletion();
            SetFocus(edit_);
            return 0;
        }
        // From here on only button clicks are handled; other notices go to DefWindowProcW.
        if (HIWORD(w) != BN_CLICKED) break;
        switch (LOWORD(w)) {
        case IDOK:  // Enter where no control takes it: Ctrl+Enter applies from anywhere in the window
            if (GetKeyState(VK_CONTROL) < 0) cmdApplyMacrosClick();
            return 0;
        case kLoadButton: SpeedButton3Click(); return 0;
        case kSaveButton: SpeedButton4Click(); return 0;
        case kMouseMenu: popupMenu(0); return 0;
        case kKeyboardMenu: popupMenu(1); return 0;
        case kOtherMenu: popupMenu(2); return 0;
        case kUndo: cmdUndoClick(); return 0;
        case kRedo: cmdRedoClick(); return 0;
        case kReset: cmdResetMacrosClick(); return 0;
        case kApply: cmdApplyMacrosClick(); return 0;
        default: break;
        }
        break;
    }
    // The colour sample is filled and framed here. Other owner-drawn controls are the picture
    // buttons: DRAWITEMSTRUCT carries no glyph, so it is looked up by id, and any other id reaches
    // DrawButton with Glyph::None.
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        if (item.CtlID == kShape) {
            HBRUSH fill = CreateSolidBrush(shapeColour_);
            FillRect(item.hDC, &item.rcItem, fill);
            DeleteObject(fill);
            HBRUSH frame = CreateSolidBrush(RGB(0x24, 0x24, 0x24));
            FrameRect(item.hDC, &item.rcItem, frame);
            DeleteObject(frame);
            return TRUE;
        }
        kit::Glyph glyph = kit::Glyph::None;
        switch (item.CtlID) {
        case kLoadButton: glyph = kit::Glyph::Open; break;
        case kSaveButton: glyph = kit::Glyph::Save; break;
        case kUndo: glyph = kit::Glyph::Undo; break;
        case kRedo: glyph = kit::Glyph::Redo; break;
        case kReset: glyph = kit::Glyph::Reset; break;
        default: break;
        }
        kit::DrawButton(item, glyph);
        return TRUE;
    }
    case WM_TIMER:
        if (w == kReadoutTimer) Timer1Timer();
        // The debounce expired: the check runs now.
        if (w == kCheckTimer) {
            KillTimer(hwnd_, kCheckTimer);
            checkPending_ = false;
            checkText();
        }
        return 0;
    // Takes ownership of the worker's vector, so it is freed even when showFindings drops the
    // result.
    case kFindingsMessage: {
        std::unique_ptr<std::vector<Finding>> found(reinterpret_cast<std::vector<Finding>*>(l));
        showFindings(std::move(*found), static_cast<uint64_t>(w));
        return 0;
    }
    case kFocusMessage: SetFocus(edit_); return 0;
    case kColourMessage: colourShownLines(); return 0;
    // Hiding the window also closes the completion list and the call tip, which are separate
    // windows.
    case WM_SHOWWINDOW:
        if (w && l == 0) FormShow();  // a showing, not a restore
        if (!w) {
            cancelCompletion();
            cancelCallTip();
        }
        break;
    // Closing only hides the window; the destructor destroys it.
    case WM_CLOSE: FormClose(); return 0;
    case WM_SIZE:
        FormResize();
        SendMessageW(status_, WM_SIZE, 0, 0);
        return 0;
    // The window cannot be made smaller than 487 × 393 at 96 dpi, scaled to the current dpi.
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize = POINT{S(487), S(393)};
        return 0;
    }
    // The list sits at a screen position and would be left behind by the move.
    case WM_MOVE: cancelCompletion(); break;
    case kit::kDpiChangedMessage: {  // moved to a monitor of another dpi
        // Fonts and the column are redone before the move; SetWindowPos then sends WM_SIZE, and
        // FormResize runs once more at the new dpi.
        dpi_ = HIWORD(w);
        makeFonts();
        layout();
        const RECT& r = *reinterpret_cast<const RECT*>(l);
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        FormResize();
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(hwnd_, msg, w, l);
}

// Keys before the text control sees them, and what typing leaves behind.
LRESULT WinEditWindow::Impl::editMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    // Asks for every key, so Tab, Enter and Escape reach this procedure instead of being taken by
    // dialog navigation.
    case WM_GETDLGCODE: return DefSubclassProc(edit_, msg, w, l) | DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool alt = GetKeyState(VK_MENU) < 0;
        // Tab stays a tab; Ctrl+Tab and Ctrl+Shift+Tab leave the text.
        if (w == VK_TAB && ctrl) {
            // The key-down is used here, but its WM_CHAR tab still follows; the flag drops it.
            swallowChar_ = true;
            if (HWND next = GetNextDlgTabItem(hwnd_, edit_, shift)) SetFocus(next);
            return 0;
        }
        // The window's own history: Ctrl+Z undoes, and Ctrl+Shift+Z or Ctrl+Y redoes; the
        // control's undo is switched off.
        if (ctrl && !alt && (w == 'Z' || w == 'Y')) {
            if (w == 'Z' && !shift)
                cmdUndoClick();
            else
                cmdRedoClick();
            return 0;
        }
        // Escape first closes the completion list; with no list open it closes the call tip and
        // goes on to the logic as Other.
        if (w == VK_ESCAPE && completionActive()) {
            cancelCompletion();
            return 0;
        }
        if (w == VK_ESCAPE) cancelCallTip();
        ui::EditorKey key = ui::EditorKey::Other;
        if (w == VK_UP || w == VK_DOWN || w == VK_PRIOR || w == VK_NEXT) key = ui::EditorKey::ListMove;
        // Only Ctrl+Enter with no other modifier is Apply; Enter with Shift or Alt counts as
        // Enter.
        if (w == VK_RETURN) key = ctrl && !shift && !alt ? ui::EditorKey::Apply : ui::EditorKey::Enter;
        if (key == ui::EditorKey::Apply) swallowChar_ = true;
        // The typing rules see the key first; the second argument says that no modifier is held,
        // and true means the key was used.
        if (logic_.keyPressed(key, !ctrl && !shift && !alt)) return 0;
        if (completionActive() && key == ui::EditorKey::ListMove) {
            moveCompletion(w);
            return 0;
        }
        // Enter with the list open takes the selected entry instead of breaking the line.
        if (completionActive() && key == ui::EditorKey::Enter) {
            swallowChar_ = true;
            takeCompletion();
            return 0;
        }
        break;
    }
    case WM_CHAR: {
        // The flag lasts for one character: only tab, LF or CR is dropped, and any other character
        // clears it and goes through.
        if (swallowChar_) {
            swallowChar_ = false;
            if (w == L'\t' || w == L'\n' || w == L'\r') return 0;
        }
        // The control inserts the character first, and sync() takes it in before the logic looks
        // at the line.
        const LRESULT r = DefSubclassProc(edit_, msg, w, l);
        sync();
        // Control characters and DEL are not reported; every non-ASCII character is reported as
        // 0x80.
        if (w >= 0x20 && w != 0x7F) logic_.charAdded(w < 0x80 ? static_cast<int>(w) : 0x80);
        if ((w >= 0x20 || w == L'\b') && completionActive()) fillCompletion();
        return r;
    }
    case WM_PASTE:  // the text alone: a pasted font or colour would outlive the colouring
        SendMessageW(edit_, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
        return 0;
    case WM_KILLFOCUS:
        // Focus moving to the completion list, for example by a click, keeps the list and call tip
        // open.
        if (reinterpret_cast<HWND>(w) != list_) {
            cancelCompletion();
            cancelCallTip();
        }
        break;
    case WM_PAINT: {
        const LRESULT r = DefSubclassProc(edit_, msg, w, l);
        // A scroll, by whatever means, shows as a new first line here.
        const int first = static_cast<int>(SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0));
        if (first != gutterFirst_) {
            gutterFirst_ = first;
            InvalidateRect(gutter_.hwnd_, nullptr, TRUE);
        }
        // Posted, so the colouring runs after this paint has returned.
        if (!shownLinesColoured()) PostMessageW(hwnd_, kColourMessage, 0, 0);  // scrolled to lines not yet coloured
        return r;
    }
    default: break;
    }
    return DefSubclassProc(edit_, msg, w, l);
}

// ---- the text ------------------------------------------------------------

std::wstring WinEditWindow::Impl::readText() const {
    // The length in UTF-16 units (code page 1200), plus one for the terminator GETTEXTEX writes;
    // cb is in bytes.
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT n = SendMessageW(edit_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>((text.size()) * sizeof(wchar_t));
    get.flags = GT_DEFAULT;
    get.codepage = 1200;
    const LRESULT got = SendMessageW(edit_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
    // Paragraphs end with CR alone inside the control.
    text.erase(std::remove(text.begin(), text.end(), L'\n'), text.end());
    return text;
}

size_t WinEditWindow::Impl::lineOf(LONG pos) const {
    return static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos) - lineStarts_.begin() - 1);
}

LONG WinEditWindow::Impl::caret() const {
    CHARRANGE range{};
    SendMessageW(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // The end of the selection, which is where the caret sits after typing.
    return range.cpMax;
}

void WinEditWindow::Impl::select(LONG from, LONG to) const {
    CHARRANGE range{from, to};
    SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

// The control's undo is not used (FALSE); sync() follows at once, so text_, history and line
// tables match before the caller reads them.
void WinEditWindow::Impl::replace(LONG from, LONG to, const std::wstring& text) {
    select(from, to);
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    sync();
}

// Returns at once when nothing changed, so the extra calls around replace and replay do nothing.
void WinEditWindow::Impl::sync() {
    std::wstring now = readText();
    if (now == text_) return;
    editor::TextChange change = editor::DiffText(text_, now);
    // Uses the old line table, since the change's position is in the old text.
    const size_t first = lineOf(static_cast<LONG>(change.pos));
    const auto breaks = [](const std::wstring& t) { return static_cast<size_t>(std::count(t.begin(), t.end(), L'\r')); };
    const size_t added = breaks(change.inserted);
    const size_t removed = breaks(change.removed);
    lineEnds_.edited(first, removed, added);
    const auto at = coloured_.begin() + static_cast<std::ptrdiff_t>(first);
    coloured_.erase(at, at + static_cast<std::ptrdiff_t>(removed + 1));
    coloured_.insert(coloured_.begin() + static_cast<std::ptrdiff_t>(first), added + 1, false);
    text_ = std::move(now);
    // The line starts are rebuilt over the whole text on every change.
    lineStarts_.assign(1, 0);
    for (size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == L'\r') lineStarts_.push_back(static_cast<LONG>(i + 1));
    // A replay or a replacement without history is not recorded.
    if (!replaying_) history_.record(std::move(change));
    restyle(first, first + added);
    // Any change ends the "one empty line" case that setScriptText sets.
    oneBlankLine_ = false;
    ++textVersion_;
    // SetTimer with an id already running restarts it, so the check waits until 500 ms after the
    // last change.
    startCheckTimer();
    InvalidateRect(gutter_.hwnd_, nullptr, TRUE);
    SendMessageW(gutterTips_, TTM_POP, 0, 0);  // its line may have moved
    tipLine_ = -1;
    FormResize();  // the gutter grows with the number of lines
}

// Colours lines first..last, and the lines after them as long as a line's end
// state differs from what it was: a "{" opened or closed reaches down to where
// the comment ends. The selection, the scroll position and the change
// notices stay as they were.
// The colouring of a line costs the control a layout, in Wine each run of
// it, so lines are coloured when they show (colourShownLines), as Scintilla
// styles what it shows; the states at the lines' ends are kept for all of them.
void WinEditWindow::Impl::restyle(size_t first, size_t last) {
    // lineEnds_ calls the lambda for each line it tokenizes and tells it the state at that line's
    // start; the runs are thrown away here, and only the end states and the last line reached
    // count. Those lines are marked uncoloured, at least line first, and only the ones on screen
    // are coloured now.
    size_t lastLine = first;
    lineEnds_.restyle(first, last, [&](size_t line, LineState start) {
        lastLine = line;
        runs_.clear();
        return tokenizeLine(line, start);
    });
    std::fill(coloured_.begin() + static_cast<std::ptrdiff_t>(first),
              coloured_.begin() + static_cast<std::ptrdiff_t>(lastLine + 1), false);
    colourShownLines();
}

// The lines the control shows now, first and last.
std::pair<size_t, size_t> WinEditWindow::Impl::shownLines() const {
    // The first visible row's first character and the character at the client area's bottom-right
    // corner, each mapped to a text line; negatives are clamped for lineOf, and the last line is
    // never before the first.
    const LRESULT row = SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
    const auto firstChar = static_cast<LONG>(SendMessageW(edit_, EM_LINEINDEX, static_cast<WPARAM>(row), 0));
    RECT client{};
    GetClientRect(edit_, &client);
    POINTL corner{client.right, client.bottom};
    const auto lastChar = static_cast<LONG>(SendMessageW(edit_, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&corner)));
    const size_t first = lineOf(std::max<LONG>(firstChar, 0));
    return {first, std::max(first, lineOf(std::max<LONG>(lastChar, 0)))};
}

bool WinEditWindow::Impl::shownLinesColoured() const {
    const auto [first, last] = shownLines();
    // Also bounded by coloured_'s size, in case the control reports a line past it.
    for (size_t line = first; line <= last && line < coloured_.size(); ++line)
        if (!coloured_[line]) return false;
    return true;
}

void WinEditWindow::Impl::colourShownLines() {
    if (shownLinesColoured()) return;
    // Change notices and redrawing are off during the colouring, and the selection and scroll
    // position are saved, because each run is coloured by selecting it; all of them are restored
    // at the end.
    const LRESULT events = SendMessageW(edit_, EM_SETEVENTMASK, 0, 0);
    SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
    CHARRANGE selection{};
    SendMessageW(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    POINT scroll{};
    SendMessageW(edit_, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));

    const auto [first, last] = shownLines();
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    // Only the colour changes; font and size stay as buildText set them.
    format.dwMask = CFM_COLOR;
    for (size_t line = first; line <= last && line < coloured_.size(); ++line) {
        if (coloured_[line]) continue;
        runs_.clear();
        tokenizeLine(line, lineEnds_.startOf(line));
        for (const Run& run : runs_) {
            select(run.from, run.to);
            format.crTextColor = TokenColour(run.kind);
            SendMessageW(edit_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        }
        // Only the lines actually coloured are marked; the rest wait until they are shown.
        coloured_[line] = true;
    }

    SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageW(edit_, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit_, nullptr, FALSE);
    SendMessageW(edit_, EM_SETEVENTMASK, 0, events);
}

LONG WinEditWindow::Impl::lineEnd(size_t line) const {
    return line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 1 : static_cast<LONG>(text_.size());
}

// One line's runs, added to runs_; the state at its end.
LineState WinEditWindow::Impl::tokenizeLine(size_t line, LineState start) {
    // Token byte offsets map back through unitOf_: for "aЖ" starting at 10, a token at byte 1 of
    // length 2 becomes the run 11 to 12. Runs are appended, so callers clear runs_ first.
    const LONG from = lineStarts_[line];
    const LONG to = lineEnd(line);
    const std::string bytes =
        LineBytes(std::wstring_view(text_).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), unitOf_);
    tokens_.clear();
    const LineState end = TokenizeLine(bytes, start, tokens_);
    for (const Token& t : tokens_)
        runs_.push_back({from + static_cast<LONG>(unitOf_[t.start]), from + static_cast<LONG>(unitOf_[t.start + t.length]), t.kind});
    return end;
}

void WinEditWindow::Impl::replay(bool undo) {
    // Pending typing is taken in first, so it is part of what gets undone.
    sync();
    const std::optional<editor::TextChange> step = undo ? history_.undo() : history_.redo();
    if (!step) return;
    // Undo takes out what the change inserted and puts back what it removed; redo does the
    // opposite. A change at 5 that inserted "ab" undoes to the range 5 to 5 with the caret at 5,
    // and redoes with the caret at 7.
    const std::wstring& out = undo ? step->inserted : step->removed;
    const std::wstring& in = undo ? step->removed : step->inserted;
    const auto pos = static_cast<LONG>(step->pos);
    // The replay is a text change like any other, but it must not be recorded again.
    replaying_ = true;
    replace(pos, pos + static_cast<LONG>(out.size()), in);
    replaying_ = false;
    select(pos + static_cast<LONG>(in.size()), pos + static_cast<LONG>(in.size()));
}

std::vector<std::string> WinEditWindow::Impl::scriptText() const {
    // An empty text and one empty line look the same in text_; oneBlankLine_ tells them apart.
    if (text_.empty() && oneBlankLine_) return {std::string()};
    std::vector<std::string> lines = editor::SplitEditorText(kit::Utf8(text_));
    // Each line goes from UTF-8 to cp1251, the form the host's script uses.
    for (std::string& line : lines) line = cp1251::fromUtf8Lossless(line);
    return lines;
}

// Lines are joined with '\r', as the control holds paragraphs, and converted from cp1251 through
// UTF-8 to UTF-16. Without keepHistory the replacement is not recorded and the history is cleared;
// with it, as after loading a file, undo can take the replacement back.
void WinEditWindow::Impl::setScriptText(const std::vector<std::string>& lines, bool keepHistory) {
    sync();
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += L'\r';
        text += kit::Wide(cp1251::toUtf8Lossless(lines[i]));
    }
    replaying_ = !keepHistory;
    history_.breakTyping();
    replace(0, static_cast<LONG>(text_.size()), text);
    replaying_ = false;
    if (!keepHistory) history_.clear();
    select(0, 0);
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
    // A new text: the old findings go at once, the new ones come with the debounce.
    findings_.clear();
    InvalidateRect(gutter_.hwnd_, nullptr, TRUE);
    // Set after replace, because sync() clears it.
    oneBlankLine_ = lines.size() == 1 && lines.front().empty();
}

// Above the caret's line; the caret keeps its line and column.
void WinEditWindow::Impl::insertTemplate(const std::vector<std::string>& lines) {
    sync();
    const LONG at = caret();
    const size_t line = lineOf(at);
    const LONG column = at - lineStarts_[line];
    // PlanTemplateInsertion decides the text and the line it goes before; its '\n' line breaks
    // become '\r' for the control.
    const editor::TemplateInsertion plan = editor::PlanTemplateInsertion(static_cast<int>(line), text_.empty(), lines);
    std::wstring text = kit::Wide(plan.text);
    std::replace(text.begin(), text.end(), L'\n', L'\r');
    const size_t target = std::min(static_cast<size_t>(plan.line), lineStarts_.size() - 1);
    history_.breakTyping();
    replace(lineStarts_[target], lineStarts_[target], text);
    history_.breakTyping();
    const LONG lineEnd = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 1 : static_cast<LONG>(text_.size());
    // The caret returns to the same line number and column, but not past that line's end: column 5
    // on a new line of 3 characters puts it at 3.
    const LONG pos = std::min(lineStarts_[line] + column, lineEnd);
    select(pos, pos);
}

void WinEditWindow::Impl::cmdApplyMacrosClick() {
    // Taken in first, so the host gets the text as it stands; the check then runs at once instead
    // of after the debounce.
    sync();
    host_.applyScript(scriptText());
    InvalidateRect(edit_, nullptr, FALSE);
    checkText();
}

void WinEditWindow::Impl::SpeedButton3Click() {
    const std::string path = dialogs_->openFileName();
    if (path.empty()) return;
    std::vector<std::string> lines;
    if (!ReadScriptFile(path, lines)) return;  // unreadable: the text stays as it was
    // Kept in the history, so a load can be undone.
    setScriptText(lines, true);
}

void WinEditWindow::Impl::SpeedButton4Click() {
    const std::string path = dialogs_->saveFileName();
    if (path.empty()) return;
    std::string error;
    // The text is taken in before it is written; slashes become backslashes only in the error
    // message.
    sync();
    if (!WriteScriptFile(path, scriptText(), &error)) {
        std::string shown = path;
        std::replace(shown.begin(), shown.end(), '/', '\\');
        kit::ShowError(hwnd_, SaveFailedText(shown, error));
    }
}

// The window handle under the pointer is read from the screen point; in window mode the point
// shown is then converted to the target window's client coordinates. The screen is grabbed before
// the pixel is read.
void WinEditWindow::Impl::Timer1Timer() {
    Point p = host_.cursorPos();
    wchar_t text[96];
    swprintf(text, 96, L"hWND: %u", static_cast<unsigned>(host_.windowFromPoint(p)));
    SetWindowTextW(labels_[2], text);
    if (host_.windowMode()) {
        const int32_t target = host_.targetWindow();
        p = host_.screenToClient(target, p);
        swprintf(text, 96, L"Оконный режим (%u)", static_cast<unsigned>(target));
    } else {
        swprintf(text, 96, L"Режим эмуляции");
    }
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(text));
    host_.grabScreen();
    swprintf(text, 96, L"X,Y:  %d,%d", p.x, p.y);
    SetWindowTextW(labels_[0], text);
    const std::string colour = host_.pixelColorText(p.x, p.y);
    SetWindowTextW(labels_[1], (L"Цвет: #" + kit::Wide(colour)).c_str());
    // The colour text is read as hex: "FF8000" gives RGB(255, 128, 0); text that is not hex gives
    // 0, black.
    const unsigned long rgb = std::strtoul(colour.c_str(), nullptr, 16);
    shapeColour_ = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    InvalidateRect(shape_, nullptr, FALSE);
}

void WinEditWindow::Impl::FormShow() {
    // Each showing reloads the host's script and clears the history.
    setScriptText(host_.scriptSource(), false);
    PostMessageW(hwnd_, kFocusMessage, 0, 0);  // the first keys typed go into the text
    SetTimer(hwnd_, kReadoutTimer, 333, nullptr);
}

void WinEditWindow::Impl::FormClose() {
    // The main window comes back unless it is minimized to the tray; the readouts stop while
    // hidden.
    if (!host_.minimizedToTray()) host_.setMainWindowVisible(true);
    KillTimer(hwnd_, kReadoutTimer);
    ShowWindow(hwnd_, SW_HIDE);
}

// The text control (the gutter and the text) is the outer size less 145 wide and 87 high (at 96 dpi).
void WinEditWindow::Impl::FormResize() {
    // WM_SIZE also arrives during construction, before the text control and status bar exist.
    if (!edit_ || !status_) return;
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const int width = std::max<int>(outer.right - outer.left - S(145), 50);
    const int height = std::max<int>(outer.bottom - outer.top - S(87), 50);
    const int g = gutterWidth();
    RECT now{};
    GetWindowRect(gutter_.hwnd_, &now);
    // Moved only when its size changed, since the gutter's width follows the number of lines and
    // sync() calls this on every change.
    if (now.right - now.left != g || now.bottom - now.top != height) {
        MoveWindow(gutter_.hwnd_, S(kTextLeft), S(kTop), g, height, TRUE);
    }
    GetWindowRect(edit_, &now);
    POINT at{now.left, now.top};
    ScreenToClient(hwnd_, &at);
    // The text control starts right of the gutter: at 96 dpi, 9 lines give a 32-pixel gutter, so
    // in a 529-pixel window the text starts at 145 and is 352 pixels wide.
    if (now.right - now.left != width - g || now.bottom - now.top != height || at.x != S(kTextLeft) + g)
        MoveWindow(edit_, S(kTextLeft) + g, S(kTop), width - g, height, TRUE);
}

// ---- the findings --------------------------------------------------------

void WinEditWindow::Impl::startCheckTimer() {
    SetTimer(hwnd_, kCheckTimer, 500, nullptr);
    checkPending_ = true;
}

void WinEditWindow::Impl::checkText() {
    KillTimer(hwnd_, kCheckTimer);
    checkPending_ = false;
    // The request is kept in checkAgain_ and showFindings starts it.
    if (checking_) {  // one check at a time; the next starts when this one ends
        checkAgain_ = true;
        return;
    }
    checking_ = true;
    // checking_ is false only after showFindings, so the previous worker has already posted and
    // the join returns at once.
    if (checkThread_.joinable()) checkThread_.join();
    // The worker gets copies of the handle, the check, the lines and the version, and touches
    // nothing in Impl; the vector it allocates is owned by whoever receives the message.
    checkThread_ = std::thread([hwnd = hwnd_, check = host_.scriptCheck(), lines = scriptText(), version = textVersion_] {
        auto* found = new std::vector<Finding>;
        try {
            if (check) *found = check(lines);
        } catch (const std::exception&) {
            found->clear();  // out of memory: no markers rather than no editor
        }
        PostMessageW(hwnd, kFindingsMessage, static_cast<WPARAM>(version), reinterpret_cast<LPARAM>(found));
    });
}

void WinEditWindow::Impl::showFindings(std::vector<Finding> findings, uint64_t version) {
    checking_ = false;
    // The worker has posted this result, so it is at its end and the join returns.
    if (checkThread_.joinable()) checkThread_.join();
    if (checkAgain_ || version != textVersion_) {
        // The text changed while it was checked: check again now, or when the debounce ends.
        checkAgain_ = false;
        // With a debounce pending the timer will start the check, so none starts now.
        if (!checkPending_) checkText();
        return;
    }
    for (Finding& f : findings) f.line = std::max(f.line, 1);
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    findings_ = std::move(findings);
    tipLine_ = -1;
    InvalidateRect(gutter_.hwnd_, nullptr, TRUE);
}

std::string WinEditWindow::Impl::findingsTip(size_t line) const {
    std::string tip;
    for (const Finding& f : findings_) {
        // Findings count lines from 1 and the argument from 0; several findings of a line are
        // joined with CR LF.
        if (f.line != static_cast<int>(line) + 1) continue;
        if (!tip.empty()) tip += "\r\n";
        tip += (f.severity == Finding::Error ? "error: " : "warning: ") + cp1251::toUtf8Lossless(f.message);
    }
    return tip;
}

int WinEditWindow::Impl::gutterWidth() const {
    const size_t lines = std::max<size_t>(lineStarts_.size(), 1);
    // One more digit than the line count has, 7 pixels each, plus 18 for the marker: 120 lines
    // give 4 × 7 + 18 = 46 pixels at 96 dpi.
    const int digits = static_cast<int>(std::to_string(lines).size()) + 1;
    return S(digits * 7 + 18);  // Courier New 8 points: 7 pixels a digit; then the marker
}

// The line whose row holds client y of the gutter, or -1.
int WinEditWindow::Impl::gutterLineAt(int y) const {
    const LRESULT firstRow = SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LONG firstChar = static_cast<LONG>(SendMessageW(edit_, EM_LINEINDEX, static_cast<WPARAM>(firstRow), 0));
    int found = -1;
    // Walks down from the first shown line and keeps the last whose top is at or above y; below
    // the last line, that last line is returned.
    for (size_t line = lineOf(std::max<LONG>(firstChar, 0)); line < lineStarts_.size(); ++line) {
        POINTL at{};
        SendMessageW(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), lineStarts_[line]);
        if (at.y > y) break;
        found = static_cast<int>(line);
    }
    return found;
}

void WinEditWindow::Impl::paintGutter(HDC dc) {
    RECT client{};
    GetClientRect(gutter_.hwnd_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, gutterFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const LRESULT firstRow = SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LONG firstChar = static_cast<LONG>(SendMessageW(edit_, EM_LINEINDEX, static_cast<WPARAM>(firstRow), 0));
    // Numbers are right-aligned in a box ending 16 pixels (scaled) short of the right edge, and
    // the marker goes in that space. Line tops come from the text control, whose top edge the
    // gutter shares, so rows line up.
    const int numbers = client.right - S(16);
    for (size_t line = lineOf(std::max<LONG>(firstChar, 0)); line < lineStarts_.size(); ++line) {
        POINTL at{};
        SendMessageW(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), lineStarts_[line]);
        if (at.y > client.bottom) break;
        const std::wstring number = std::to_wstring(line + 1);
        RECT box{0, at.y, numbers, at.y + S(16)};
        DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &box, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        // The worst finding of the line: a red disc with a white cross, or an amber triangle with a "!".
        bool error = false;
        bool any = false;
        // One marker per line: an error among its findings wins over any warnings.
        for (const Finding& f : findings_)
            if (f.line == static_cast<int>(line) + 1) {
                any = true;
                error = error || f.severity == Finding::Error;
            }
        if (!any) continue;
        const int x = numbers;
        kit::DrawGlyph(dc, x, at.y, error ? kit::Glyph::Error : kit::Glyph::Warning);
    }
    SelectObject(dc, oldFont);
}

LRESULT WinEditWindow::Impl::gutterMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(gutter_.hwnd_, &ps);
        paintGutter(dc);
        EndPaint(gutter_.hwnd_, &ps);
        return 0;
    }
    // The background is not erased, since paintGutter fills it, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: {
        const int line = gutterLineAt(static_cast<short>(HIWORD(l)));
        // The tip changes only when the pointer crosses to another line, and it is active only
        // while that line has findings.
        if (line != tipLine_) {
            tipLine_ = line;
            const std::wstring tip = line < 0 ? std::wstring() : kit::Wide(findingsTip(static_cast<size_t>(line)));
            TOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = gutter_.hwnd_;
            tool.uId = 1;
            tool.lpszText = const_cast<wchar_t*>(tip.c_str());
            SendMessageW(gutterTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
            SendMessageW(gutterTips_, TTM_ACTIVATE, !tip.empty(), 0);
        }
        break;
    }
    default: break;
    }
    return DefWindowProcW(gutter_.hwnd_, msg, w, l);
}

// ---- completion and call tips --------------------------------------------

POINT WinEditWindow::Impl::caretOnScreen() const {
    POINTL at{};
    SendMessageW(edit_, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), caret());
    // 16 pixels (scaled) below the caret's top, in screen coordinates, for the completion list and
    // the call tip.
    POINT p{at.x, at.y + S(16)};
    ClientToScreen(edit_, &p);
    return p;
}

std::string WinEditWindow::Impl::lineBeforeCaret() const {
    // The caret is clamped to text_, so the substring stays inside it.
    const LONG at = std::min<LONG>(caret(), static_cast<LONG>(text_.size()));
    const LONG start = lineStarts_[lineOf(at)];
    return kit::Utf8(text_.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
}

void WinEditWindow::Impl::showCompletion(size_t typed, const std::string& entries) {
    // typed is how many characters of the word are already there: caret 20 with 3 typed puts the
    // word's start at 17.
    completionStart_ = caret() - static_cast<LONG>(typed);
    completionEntries_.clear();
    // Entries are separated by spaces; empty pieces from repeated spaces are skipped.
    for (size_t from = 0; from <= entries.size();) {
        size_t to = entries.find(' ', from);
        if (to == std::string::npos) to = entries.size();
        if (to > from) completionEntries_.push_back(entries.substr(from, to - from));
        from = to + 1;
    }
    const POINT p = caretOnScreen();
    SetWindowPos(list_, HWND_TOPMOST, p.x, p.y, S(180), S(120), SWP_NOACTIVATE);
    ShowWindow(list_, SW_SHOWNOACTIVATE);
    fillCompletion();
}

// The open list narrows to the entries that begin with the word typed so far.
void WinEditWindow::Impl::fillCompletion() {
    const LONG at = caret();
    if (at < completionStart_ || static_cast<size_t>(at) > text_.size()) {
        cancelCompletion();
        return;
    }
    std::string word;
    for (LONG i = completionStart_; i < at; ++i) {
        const wchar_t c = text_[static_cast<size_t>(i)];
        if (!IsWordChar(c)) {
            cancelCompletion();
            return;
        }
        // The typed word is upper-cased (ASCII), and entries match when they start with it.
        word += static_cast<char>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    }
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (const std::string& entry : completionEntries_)
        if (entry.rfind(word, 0) == 0) SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kit::Wide(entry).c_str()));
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    // With no entry left the list closes; otherwise the first entry is selected.
    if (SendMessageW(list_, LB_GETCOUNT, 0, 0) <= 0) {
        cancelCompletion();
        return;
    }
    SendMessageW(list_, LB_SETCURSEL, 0, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void WinEditWindow::Impl::moveCompletion(WPARAM key) {
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    LRESULT at = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    // Arrows move by 1 and page keys by 5, clamped to the list: PageDown at 6 of 8 entries lands
    // on 7.
    const LRESULT step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -5 : 5;
    at = std::clamp<LRESULT>(at + step, 0, count - 1);
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void WinEditWindow::Impl::takeCompletion() {
    const LRESULT at = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    // Nothing selected: nothing is taken.
    if (at < 0) return;
    std::wstring entry(static_cast<size_t>(SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0)) + 1, L'\0');
    SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(wcslen(entry.c_str()));
    cancelCompletion();
    history_.breakTyping();
    // The typed part, from the word's start to the caret, is replaced by the full entry.
    replace(completionStart_, caret(), entry);
    history_.breakTyping();
}

void WinEditWindow::Impl::showCallTip(const std::string& tip) {
    callTipText_ = kit::Wide(tip);
    // The text lives in callTipText_, so the pointer the tool holds stays valid while the tip
    // shows.
    callTipTool_.lpszText = callTipText_.data();
    SendMessageW(callTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&callTipTool_));
    const POINT p = caretOnScreen();
    SendMessageW(callTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(p.x, p.y));
    SendMessageW(callTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&callTipTool_));
}

// ---- the public face -----------------------------------------------------

WinEditWindow::WinEditWindow(editor::EditorHost& host, editor::EditorFileDialogs* dialogs, void* owner)
    : impl_(std::make_unique<Impl>(host, dialogs, static_cast<HWND>(owner))) {}

// Defined here, where Impl is complete, so the unique_ptr can destroy it.
WinEditWindow::~WinEditWindow() = default;

void* WinEditWindow::handle() const { return impl_->hwnd_; }

bool WinEditWindow::toggleFromMainWindow() { return impl_->logic_.toggleFromMainWindow(); }

// Hides without FormClose: the main window is not shown again and the readout timer keeps running.
void WinEditWindow::hideForRun() { ShowWindow(impl_->hwnd_, SW_HIDE); }

void WinEditWindow::setStayOnTop(bool on) {
    SetWindowPos(impl_->hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void WinEditWindow::setTranslucent(bool on) { kit::SetTranslucent(impl_->hwnd_, on); }

void WinEditWindow::InsertTemplate(const std::vector<std::string>& lines) { impl_->insertTemplate(lines); }

std::vector<std::string> WinEditWindow::scriptText() const { return impl_->scriptText(); }

void WinEditWindow::setScriptText(const std::vector<std::string>& lines, bool keepHistory) {
    impl_->setScriptText(lines, keepHistory);
}

// No dialogs are given, so the window uses its own Win32 file dialogs.
std::unique_ptr<WinEditWindow> CreateEditWindow(editor::EditorHost& host, void* owner) {
    return std::make_unique<WinEditWindow>(host, nullptr, owner);
}

}  // namespace mrv::winui
