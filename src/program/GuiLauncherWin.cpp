#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win/WinText.h"
#include "program/AppDir.h"
#include "program/GuiLauncher.h"

namespace mrv {

int StartWindows(int argc, char** argv) {
    // morvane-gui.exe beside this program, with the script file when one was
    // given; this program does not wait for the windows to close.
    const std::wstring program = win::Widen(ProgramDir() + "morvane-gui.exe");
    std::wstring commandLine = L"\"" + program + L"\"";
    if (argc >= 2) commandLine += L" \"" + win::Widen(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD why = GetLastError();
        std::fprintf(stderr,
                     "morvane: cannot start the windows (%s: error %lu); morvane --help lists what runs without them\n",
                     win::Narrow(program).c_str(), static_cast<unsigned long>(why));
        return 2;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

}  // namespace mrv
