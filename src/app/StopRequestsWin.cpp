/*
 * Hands Ctrl+C, Ctrl+Break and console-close events to onStop through a process-wide console
 * handler that calls a mutex-guarded global function.
 */
#include "app/StopRequests.h"

#include <windows.h>

#include <mutex>

namespace mrv {
namespace {

// The console calls its handlers on a thread it makes for each event.
std::mutex handlerMutex;
std::function<void()> handler;

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: {
            std::lock_guard lock(handlerMutex);
            if (handler) handler();
            // TRUE marks the event handled, so later handlers in the chain are not called.
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

struct StopRequests::Impl {};

StopRequests::StopRequests() : impl_(std::make_unique<Impl>()) {}

StopRequests::~StopRequests() { close(); }

void StopRequests::close() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    // Taking the lock waits out a call in progress, so onStop does not run after close returns.
    std::lock_guard lock(handlerMutex);
    handler = nullptr;
}

void StopRequests::listen(std::function<void()> onStop) {
    {
        std::lock_guard lock(handlerMutex);
        handler = std::move(onStop);
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace mrv
