// Ctrl+C, Ctrl+Break and closing the console window stop the run on Windows.
// The console calls its handler on a thread it makes for each event; after a
// close, the process ends when the handler returns, so that handler waits
// until the run has stopped.
#include <windows.h>

#include <mutex>

#include "program/PlayerSignals.h"

namespace mrv {
namespace {

std::mutex handlerMutex;
std::function<void()> handler;
// Set when the watcher ends, which is after the run has stopped (held keys
// released with --release) and a recording has been written.
StopCompletion runStopped;
// Windows ends the process about 5 s after a close event arrives, or as soon
// as its handler returns.
constexpr std::chrono::milliseconds kCloseWait{4000};

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: {
            {
                std::lock_guard lock(handlerMutex);
                if (handler) handler();
            }
            // Returning from a close ends the process at once: the stop just asked
            // for must finish first, or the recording is lost.
            if (event == CTRL_CLOSE_EVENT) runStopped.waitFor(kCloseWait);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

void BlockStopSignals() {}  // the console's events wait for a handler; nothing can kill the player before

StopSignalWatcher::StopSignalWatcher(std::function<void()> onStop) {
    runStopped.reset();
    {
        std::lock_guard lock(handlerMutex);
        handler = std::move(onStop);
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignalWatcher::~StopSignalWatcher() {
    {
        std::lock_guard lock(handlerMutex);
        handler = nullptr;
    }
    runStopped.finished();  // a close handler waiting may now return, and the process end
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

}  // namespace mrv
