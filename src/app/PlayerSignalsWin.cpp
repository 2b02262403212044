// Ctrl+C, Ctrl+Break and closing the console window stop the run on Windows.
// The console calls its handler on a thread it makes for each event.
#include <windows.h>

#include <mutex>

#include "app/PlayerSignals.h"

namespace mrv {
namespace {

std::mutex handlerMutex;
std::function<void()> handler;

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: {
            std::lock_guard lock(handlerMutex);
            if (handler) handler();
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

void BlockStopSignals() {}  // the console's events wait for a handler; nothing can kill the player before

StopSignalWatcher::StopSignalWatcher(std::function<void()> onStop) {
    {
        std::lock_guard lock(handlerMutex);
        handler = std::move(onStop);
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignalWatcher::~StopSignalWatcher() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    std::lock_guard lock(handlerMutex);
    handler = nullptr;
}

}  // namespace mrv
