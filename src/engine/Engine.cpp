#include "engine/Engine.h"

#include "core/ScriptError.h"
#include "core/TextLines.h"

namespace mrv {

Engine::Engine(const Desktop& desktop, UiLoop& loop, MainView& view, std::string appDir, std::string shareDir)
    : values_(desktop.input),
      screen_(desktop.capture),
      input_(desktop.input, desktop.windows, desktop.system, windowMode_),
      log_(desktop.system, view, appDir),
      sounds_(desktop.system, settings_, appDir, shareDir),
      tray_(view, loop),
      desktop_(desktop),
      loop_(loop),
      view_(view),
      appDir_(std::move(appDir)) {}

Engine::~Engine() {
    stopTimers();
    if (worker_) retired_.push_back(std::move(worker_));
    for (auto& w : retired_) w->Abandon();
    for (auto& w : retired_) w->join();
}

void Engine::loadScript(std::vector<std::string> source) {
    LineStore lines(source);
    lines.stripSpaces();
    scriptSource_ = std::move(source);
    setScriptLines(std::move(lines));
    ShowLineCount();
}

void Engine::loadScriptWithoutSource(LineStore source) {
    source.stripSpaces();
    scriptSource_.clear();
    scriptSource_.shrink_to_fit();
    setScriptLines(std::move(source));
    ShowLineCount();
}

void Engine::beginRecording() {
    runState_ = kRecording;
    scriptLines_.clear();
    scriptLinesChanged();
    scriptSource_.clear();
}

void Engine::endRecording() {
    runState_ = kIdle;
    ShowLineCount();
    for (std::string_view line : scriptLines_) scriptSource_.emplace_back(line);
}

void Engine::ShowLineCount() { view_.setStatusText(1, "Всего строк: " + std::to_string(scriptLines_.size())); }

bool Engine::validateRepeatFields() {
    // A field that holds no integer refuses the start instead of leaving a run
    // without a worker; a value below 1 counts as 1.
    int32_t v;
    RepeatMode mode = view_.repeatMode();
    if (mode == RepeatMode::Limit && !StrToInt(view_.limitText(), v)) {
        view_.showMessage("Запуск невозможен! Укажите число повторов целым числом.");
        return false;
    }
    if (mode == RepeatMode::Timer) {
        if (!StrToInt(view_.eachValueText(), v)) {
            view_.showMessage("Запуск невозможен! Укажите интервал целым числом.");
            return false;
        }
    }
    return true;
}

void Engine::cmdOnClick() {
    if (scriptLines_.empty()) {
        view_.showMessage("Запуск невозможен! Загрузите или запишите сценарий.");
        return;
    }
    if (runState_ == kPlaying || runState_ == kRecording) return;
    if (!validateRepeatFields()) return;
    view_.hideEditor();
    runState_ = kPlaying;
    currentLine_ = 0;
    cycleCount_ = 0;

    int32_t limit;
    if (!StrToInt(view_.limitText(), limit) || limit < 1) {
        limit = 1;
        view_.setLimitText("1");
    }
    cycleLimit_ = limit;
    if (view_.repeatMode() == RepeatMode::Timer) {
        int32_t each = 1;
        StrToInt(view_.eachValueText(), each);
        if (each < 1) view_.setEachValueText("1");
    }

    // A worker of an earlier run still held by a timer ends now.
    stopTimers();
    reapWorkers();
    worker_ = std::make_shared<TmyTread>(
        loop_, desktop_.system, [this] { return runStep(); }, settings_.GentleMode, settings_.PriorityLevel,
        [this] { desktop_.input.flush(); });
    worker_->Start();

    sounds_.PlaySoundFile("sound/play.wav");
    RepeatMode mode = view_.repeatMode();
    if (mode == RepeatMode::Repeat) view_.setStatusText(0, "Циклов: " + std::to_string(cycleCount_));
    if (mode == RepeatMode::Limit)
        view_.setStatusText(0, "Циклов: " + std::to_string(cycleCount_) + " из " + std::to_string(cycleLimit_));
    view_.setControlsEnabled(kAllRunControls, false);
    if (settings_.BalloonsOn == 1) tray_.ShowTrayBalloon("Выполнение сценария запущено");
    view_.setTrayIcon(1);
    tray_.startKillPopup();
    view_.runStateChanged(runState_);
}

void Engine::cmdOffClick() {
    if (runState_ == kPlaying) {
        currentLine_ = 0;
        if (worker_) worker_->Terminate();
        stopTimers();  // nothing is left for them to release
        if (settings_.BalloonsOn == 1) tray_.ShowTrayBalloon("Выполнение сценария остановлено");
        view_.setTrayIcon(0);
        tray_.startKillPopup();
        runState_ = kIdle;
        ShowLineCount();
    }
    if (runState_ == kRecording) {
        if (stopRecording_)
            stopRecording_();
        else
            runState_ = kIdle;
    }
    if (settings_.ReleaseOnStop == 1) input_.ReleaseHeld();
    sounds_.PlaySoundFile("sound/stop.wav");
    view_.setControlsEnabled(kAllRunControls, true);
    values_.Clear();
    view_.runStateChanged(runState_);
}

bool Engine::runStep() {
    try {
        ExecuteStep();
        return true;
    } catch (const std::exception& e) {
        view_.stepFailed(currentLine_ + 1, e.what());
    } catch (...) {
        view_.stepFailed(currentLine_ + 1, "unknown error");
    }
    return false;
}

void Engine::ExecuteStep() {
    view_.setStatusText(1, "Выполняется команда: " + std::to_string(static_cast<int64_t>(currentLine_) + 1) + " из " +
                               std::to_string(scriptLines_.size()));
    ExecuteLine(currentLine_);
    const auto count = static_cast<int64_t>(scriptLines_.size());
    if (currentLine_ < count - 1) {
        ++currentLine_;
        return;
    }
    currentLine_ = 0;
    cycleCount_ = static_cast<int32_t>(static_cast<uint32_t>(cycleCount_) + 1u);
    // A stop inside this step (HALT) has ended the run: the pass is counted and
    // shown, but no second stop and no pause follow.
    const bool playing = runState_ == kPlaying;
    RepeatMode mode = view_.repeatMode();
    if (mode == RepeatMode::Repeat) view_.setStatusText(0, "Циклов: " + std::to_string(cycleCount_));
    if (mode == RepeatMode::Limit) {
        view_.setStatusText(0, "Циклов: " + std::to_string(cycleCount_) + " из " + std::to_string(cycleLimit_));
        if (playing && cycleCount_ >= cycleLimit_) cmdOffClick();
    }
    if (mode == RepeatMode::Timer) {
        view_.setStatusText(0, "Циклов: " + std::to_string(cycleCount_));
        int32_t each;
        if (!StrToInt(view_.eachValueText(), each)) throw ScriptError("the interval holds no integer");
        if (each < 1) each = 1;
        static const uint32_t kUnit[3] = {1000u, 60000u, 3600000u};
        int idx = view_.repeatTypeIndex();
        uint32_t ms = static_cast<uint32_t>(each) * kUnit[(idx >= 0 && idx <= 2) ? idx : 0];
        if (playing) holdWorker(repeater_, ms, &Engine::tmrRepeaterTimer);
    }
}

void Engine::holdWorker(UiLoop::TimerId& timer, uint32_t ms, void (Engine::*handler)()) {
    // Each timer holds the worker once and its handler lets go of that hold
    // only: a pass that ends on WAIT is held by Waiter and tmrRepeater alike and
    // goes on when both have fired. A timer armed again keeps the hold it has.
    if (timer)
        loop_.stopTimer(timer);
    else if (worker_)
        worker_->Suspend();
    timer = loop_.startTimer(ms, [this, handler] { (this->*handler)(); });
}

void Engine::Wait(int32_t seconds) {
    uint32_t ms = seconds > 0 ? static_cast<uint32_t>(seconds) * 1000u : 50u;
    holdWorker(waiter_, ms, &Engine::WaiterTimer);
}

void Engine::WaitMs(int32_t ms) { holdWorker(waiter_, ms > 1 ? static_cast<uint32_t>(ms) : 1u, &Engine::WaiterTimer); }

void Engine::WaiterTimer() {
    waiter_ = 0;
    if (worker_) worker_->ReleaseAndRunSteps();
}

void Engine::tmrRepeaterTimer() {
    repeater_ = 0;
    if (worker_) worker_->ReleaseAndRunSteps();
}

void Engine::stopTimers() {
    if (waiter_) loop_.stopTimer(waiter_);
    if (repeater_) loop_.stopTimer(repeater_);
    waiter_ = repeater_ = 0;
}

void Engine::reapWorkers() {
    if (worker_) {
        worker_->Terminate();
        retired_.push_back(std::move(worker_));
    }
    std::erase_if(retired_, [](const std::shared_ptr<TmyTread>& w) {
        if (!w->Finished()) return false;
        w->join();
        return true;
    });
}

}  // namespace mrv
