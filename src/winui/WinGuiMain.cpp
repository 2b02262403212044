// morvane-gui.exe: the windows on Windows. Users start it through morvane.exe,
// which runs it when no command-line mode is asked for, or from Explorer.
//   morvane-gui.exe [SCRIPT.mvs]
#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <string>

// <windows.h> names the desktop-object call OpenDesktop too, as a macro.
#undef OpenDesktop

#include "platform/OpenDesktop.h"
#include "platform/win/WinText.h"
#include "program/AppDir.h"
#include "ui/DesktopLimits.h"
#include "winui/WinMainWindow.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Script waits are timers: a 1 ms system tick keeps them close to their time.
    timeBeginPeriod(1);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const mrv::AppPaths paths = mrv::ProgramPaths();
    std::string why;
    std::unique_ptr<mrv::DesktopBackend> backend = mrv::OpenDesktop(mrv::DesktopOptions{}, why);
    if (!backend) {
        MessageBoxW(nullptr, mrv::win::Widen(why).c_str(), L"Morvane", MB_OK | MB_ICONERROR);
        return 2;
    }
    mrv::winui::WinMainWindow main(backend->desktop(),
                                   {paths.data, paths.libs, paths.config, paths.installed ? paths.share : ""},
                                   mrv::ui::DesktopLimits(*backend));
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc >= 2) main.LoadScript(mrv::win::Narrow(argv[1]));
    LocalFree(argv);
    main.show();

    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        // Tab, the arrows and Enter move between the controls of every window.
        HWND root = GetAncestor(m.hwnd, GA_ROOT);
        if (root && IsDialogMessageW(root, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    timeEndPeriod(1);
    return static_cast<int>(m.wParam);
}
