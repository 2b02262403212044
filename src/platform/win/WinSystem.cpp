#include "platform/win/WinSystem.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win/WinText.h"

namespace mrv::win {

void WinSystem::sleep(uint32_t ms) { Sleep(ms); }

uint32_t WinSystem::tickCount() { return GetTickCount(); }

LocalTime WinSystem::localTime() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void WinSystem::setCurrentThreadPriority(int priority) {
    static const int kPriority[5] = {THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                     THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST};
    if (priority < -2 || priority > 2) return;
    SetThreadPriority(GetCurrentThread(), kPriority[priority + 2]);
}

void WinSystem::playSound(const std::string& path) {
    if (path.empty()) {
        PlaySoundW(nullptr, nullptr, 0);
        return;
    }
    const std::wstring wide = Widen(path);
    PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

std::string ProgramDir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);  // truncated: try a bigger buffer
    }
    const auto slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash);
    return Narrow(path) + '\\';
}

void UsePhysicalPixels() { SetProcessDPIAware(); }

}  // namespace mrv::win
