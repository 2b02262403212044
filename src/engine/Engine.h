#pragma once
// The shared state of the program and the operations that run scripts: start,
// stop, one step, one line. Everything here runs on the user-interface thread;
// the worker only paces the steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Input.h"
#include "commands/LogCommands.h"
#include "commands/Sounds.h"
#include "commands/Tray.h"
#include "commands/Screen.h"
#include "commands/WindowMode.h"
#include "core/LineStore.h"
#include "core/MainView.h"
#include "core/Settings.h"
#include "core/UiLoop.h"
#include "engine/LineSplit.h"
#include "engine/Values.h"
#include "engine/Worker.h"
#include "platform/Desktop.h"

namespace mrv {

enum RunStateValue : int32_t { kIdle = 0, kPlaying = 1, kRecording = 2 };

class Engine {
public:
    // appDir holds log.txt and screens/; a sound is looked up in appDir's sound/
    // first, then in shareDir's (an installed copy's own).
    Engine(const Desktop& desktop, UiLoop& loop, MainView& view, std::string appDir, std::string shareDir = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The script: as written (ScriptSource) and as executed (ScriptLines).
    const LineStore& scriptLines() const { return scriptLines_; }
    const std::vector<std::string>& scriptSource() const { return scriptSource_; }
    // The one way a script is loaded (file, player, tests): each line is
    // executed without its spaces outside quotes, and the line count is shown
    // ("Всего строк: N"). Given as a list, the source is kept for the editor
    // and the save. Given as a store (the player, which never shows or saves
    // the source), the lines are stripped in place and no source is kept: the
    // script is then held once, in its file's size and four bytes a line.
    void loadScript(std::vector<std::string> source);
    void loadScriptWithoutSource(LineStore source);
    // The executed lines alone, taken as they are (scheduler, recorder).
    void setScriptLines(LineStore lines) {
        scriptLines_ = std::move(lines);
        scriptLinesChanged();
    }
    // The source alone.
    void setScriptSource(std::vector<std::string> source) { scriptSource_ = std::move(source); }

    // The run state. Only the starts and the stop change it: cmdOnClick,
    // cmdOffClick and the recorder through beginRecording / endRecording.
    int32_t runState() const { return runState_; }
    int32_t currentLine() const { return currentLine_; }
    int32_t cycleCount() const { return cycleCount_; }

    // The live settings.
    const Settings& settings() const { return settings_; }
    void applySettings(const Settings& settings) { settings_ = settings; }

    // The commands the engine runs, for the windows, the recorder and tests.
    Values& values() { return values_; }
    WindowModeState& windowMode() { return windowMode_; }
    Screen& screen() { return screen_; }
    InputCommands& input() { return input_; }
    LogCommands& log() { return log_; }
    Sounds& sounds() { return sounds_; }
    Tray& tray() { return tray_; }

    const std::string& AppDir() const { return appDir_; }
    const Desktop& desktop() const { return desktop_; }
    MainView& view() { return view_; }

    // Start and stop, as the buttons, the tray menu, the hotkeys and HALT call them.
    void cmdOnClick();
    void cmdOffClick();

    // The recorder's side. stop is the recording half of cmdOffClick.
    void setRecordingStop(std::function<void()> stop) { stopRecording_ = std::move(stop); }
    // Idle to recording: the script is emptied for the recorded lines.
    void beginRecording();
    void appendScriptLine(std::string_view line) {
        scriptLines_.push_back(line);
        scriptLinesChanged();
    }
    void dropLastScriptLine() {
        if (!scriptLines_.empty()) scriptLines_.pop_back();
        scriptLinesChanged();
    }
    // Recording to idle: the recorded lines become the source as well.
    void endRecording();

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
    // Every change of scriptLines_ calls this: the blocks are worked out again.
    void scriptLinesChanged() { ifBlocksValid_ = false; }
    bool validateRepeatFields();

    LineStore scriptLines_;
    std::vector<std::string> scriptSource_;
    IfBlocks ifBlocks_;  // of scriptLines_ when ifBlocksValid_
    bool ifBlocksValid_ = false;
    int32_t runState_ = kIdle;
    int32_t currentLine_ = 0;
    int32_t cycleCount_ = 0;
    int32_t cycleLimit_ = 1;
    Settings settings_;

    Values values_;
    WindowModeState windowMode_;
    Screen screen_;
    InputCommands input_;
    LogCommands log_;
    Sounds sounds_;
    Tray tray_;
    std::function<void()> stopRecording_;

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
