// A test host for the Win32 editor, scheduler and settings windows: opens the
// first two over a fake editor host and a scheduler whose actions are logged,
// so that a UI driver can act on them as a user would.
//   mrv_winedit_host.exe LOG SCHEDULE_FILE [CONFIG_INI]
// LOG receives one line per thing the windows asked of the program: "APPLY n"
// followed by the n lines applied, "MAIN 0|1", "START", "STOP", "OPEN n".
// SCHEDULE_FILE is what the scheduler's file dialog answers. With CONFIG_INI,
// a stand-in main window ("Morvane host") has a button "Настройки" that shows
// the settings dialog over that file; the dialog's reports are logged as
// "SOUND n" and "APPLIED", and the stand-in's corner is the main window's. Its
// button "Ограничения" tells the dialog that the desktop gives neither
// recording nor global hotkeys.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/Scheduler.h"
#include "ui/EditorHost.h"
#include "winui/WinEditWindow.h"
#include "winui/WinSchedulerWindow.h"
#include "winui/WinSettingsDialog.h"

namespace {

std::FILE* logFile = nullptr;

void Log(const std::string& line) {
    std::fprintf(logFile, "%s\n", line.c_str());
    std::fflush(logFile);
}

class LoggingHost : public mrv::editor::EditorHost {
public:
    std::vector<std::string> scriptSource() const override { return source_; }
    void applyScript(std::vector<std::string> source) override {
        Log("APPLY " + std::to_string(source.size()));
        for (const std::string& line : source) Log(line);
        source_ = std::move(source);
    }
    int32_t runState() const override { return 0; }
    // Marks each line that reads "OOPS" as an error, each "HMM" as a warning.
    mrv::editor::ScriptCheck scriptCheck() const override {
        return [](const std::vector<std::string>& lines) {
            std::vector<mrv::Finding> found;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i] == "OOPS") found.push_back({static_cast<int>(i + 1), mrv::Finding::Error, "unknown command OOPS"});
                if (lines[i] == "HMM") found.push_back({static_cast<int>(i + 1), mrv::Finding::Warning, "a doubtful line"});
            }
            return found;
        };
    }
    mrv::Point cursorPos() override {
        POINT p{};
        GetCursorPos(&p);
        return {p.x, p.y};
    }
    int32_t windowFromPoint(mrv::Point p) override {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(WindowFromPoint(POINT{p.x, p.y})));
    }
    bool windowMode() const override { return false; }
    int32_t targetWindow() const override { return 0; }
    mrv::Point screenToClient(int32_t, mrv::Point p) override { return p; }
    void grabScreen() override {}
    std::string pixelColorText(int32_t, int32_t) const override { return "3366CC"; }
    bool minimizedToTray() const override { return false; }
    void setMainWindowVisible(bool visible) override { Log(visible ? "MAIN 1" : "MAIN 0"); }

private:
    std::vector<std::string> source_{"WAIT(1)", "{ a comment", "  over two lines }", "LCLICK(10, 20) // \"click\"",
                                     "OOPS", "HMM"};
};

class LoggingActions : public mrv::SchedulerActions {
public:
    void startClick() override { Log("START"); }
    void stopClick() override { Log("STOP"); }
    void replaceScriptLines(std::vector<std::string> lines) override { Log("OPEN " + std::to_string(lines.size())); }
};

std::string Utf8(const std::wstring& s) {
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.pop_back();
    return out;
}

// A desktop without recording and global hotkeys, as a Wayland compositor may be.
class LimitedBackend : public mrv::DesktopBackend {
public:
    [[noreturn]] mrv::Desktop desktop() override { std::abort(); }  // only its limits are asked
    std::string lacks(mrv::Capability c) const override {
        return c == mrv::Capability::Recording || c == mrv::Capability::GlobalHotkeys ? "not here" : "";
    }
};

// The main window's stand-in: its buttons show the settings dialog and hand it the limits.
constexpr int kSettingsButton = 100;
constexpr int kLimitsButton = 101;
mrv::winui::WinSettingsDialog* settingsDialog = nullptr;

LRESULT CALLBACK StandInProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COMMAND && LOWORD(w) == kSettingsButton && settingsDialog) {
        settingsDialog->setVisible(true);
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(w) == kLimitsButton && settingsDialog) {
        settingsDialog->showLimits(mrv::ui::DesktopLimits(LimitedBackend{}));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

HWND MakeStandIn() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = StandInProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"MorvaneHostStandIn";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, wc.lpszClassName, L"Morvane host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 700, 560,
                                420, 330, nullptr, nullptr, wc.hInstance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"Настройки", WS_CHILD | WS_VISIBLE, 10, 10, 100, 26, main,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSettingsButton)), wc.hInstance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"Ограничения", WS_CHILD | WS_VISIBLE, 120, 10, 100, 26, main,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLimitsButton)), wc.hInstance, nullptr);
    return main;
}

mrv::TimeOfDay Now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    SetProcessDPIAware();  // as the program's manifest declares it: the windows scale themselves
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) return 2;
    logFile = _wfopen(argv[1], L"wb");
    if (!logFile) return 2;
    const std::wstring scheduleFile = argv[2];

    LoggingHost host;
    mrv::winui::WinEditWindow editor(host);
    LoggingActions actions;
    mrv::Scheduler scheduler(actions, Now);
    mrv::winui::WinSchedulerWindow schedulerWindow(scheduler);
    schedulerWindow.fileHook = [&] { return Utf8(scheduleFile); };
    schedulerWindow.setSchedulerOn(true);

    const HWND editorWindow = static_cast<HWND>(editor.handle());
    const HWND scheduler2 = static_cast<HWND>(schedulerWindow.handle());
    SetWindowPos(editorWindow, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(scheduler2, nullptr, 600, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    schedulerWindow.toggleVisible();
    editor.toggleFromMainWindow();

    std::unique_ptr<mrv::winui::WinSettingsDialog> settings;
    HWND settingsWindow = nullptr;
    if (argc > 3) {
        HWND standIn = MakeStandIn();
        settings = mrv::winui::CreateSettingsDialog(Utf8(argv[3]), standIn);
        settings->soundSettingRead = [](int sound) { Log("SOUND " + std::to_string(sound)); };
        settings->applied = [] { Log("APPLIED"); };
        settings->mainWindowCorner = [standIn]() -> std::optional<mrv::ui::WindowCorner> {
            RECT r{};
            GetWindowRect(standIn, &r);
            return mrv::ui::WindowCorner{r.left, r.top};
        };
        settingsDialog = settings.get();
        settingsWindow = static_cast<HWND>(settings->handle());
    }
    Log("READY");

    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(editorWindow, &m) || IsDialogMessageW(scheduler2, &m)) continue;
        if (settingsWindow && IsDialogMessageW(settingsWindow, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    std::fclose(logFile);
    return 0;
}
