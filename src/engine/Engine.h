#pragma once
// The shared state of the program and the operations that run scripts: start,
// stop, one step, one line. Everything here runs on the user-interface thread;
// the worker only paces the steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/Input.h"
#include "commands/Log.h"
#include "commands/Snapshot.h"
#include "commands/WindowMode.h"
#include "engine/MainView.h"
#include "engine/Settings.h"
#include "engine/UiLoop.h"
#include "engine/Values.h"
#include "engine/Worker.h"
#include "platform/Desktop.h"

namespace mrv {

enum RunStateValue : int32_t { kIdle = 0, kPlaying = 1, kRecording = 2 };

class Engine {
public:
    Engine(const Desktop& desktop, UiLoop& loop, MainView& view, std::string appDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Shared state
    std::vector<std::string> ScriptLines;
    std::vector<std::string> ScriptSource;
    int32_t RunState = kIdle;
    int32_t CurrentLine = 0;
    int32_t CycleCount = 0;
    int32_t CycleLimit = 1;
    Settings settings;

    Values values;
    WindowModeState windowMode;
    Screen screen;
    InputCommands input;
    LogCommands log;
    Sounds sounds;
    Tray tray;

    const std::string& AppDir() const { return appDir_; }
    const Desktop& desktop() const { return desktop_; }
    MainView& view() { return view_; }

    // Start and stop, as the buttons, the tray menu, the hotkeys and HALT call them.
    void cmdOnClick();
    void cmdOffClick();
    // The recording half of the stop; set by the recorder.
    std::function<void()> stopRecording;

    // One step of the current run, and one line of the script.
    void ExecuteStep();
    void ExecuteLine(int32_t index);

    // WAIT and WAITMS: hold the worker until Waiter fires.
    void Wait(int32_t seconds);
    void WaitMs(int32_t ms);
    void WaiterTimer();
    void tmrRepeaterTimer();

    // "Всего строк: N" in status panel 1.
    void ShowLineCount();

    std::shared_ptr<TmyTread> currentWorker() const { return worker_; }

private:
    bool runStep();  // the worker's step: false when it raised an error
    void holdWorker(UiLoop::TimerId& timer, uint32_t ms, void (Engine::*handler)());
    void stopTimers();
    void reapWorkers();
    void SkipToEndIf(int32_t c);
    bool validateRepeatFields();

    Desktop desktop_;
    UiLoop& loop_;
    MainView& view_;
    std::string appDir_;

    std::shared_ptr<TmyTread> worker_;
    std::vector<std::shared_ptr<TmyTread>> retired_;
    UiLoop::TimerId waiter_ = 0;
    UiLoop::TimerId repeater_ = 0;
};

}  // namespace mrv
