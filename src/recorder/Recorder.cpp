/*
 * Turns the hook library's input records into script lines while a recording runs. cmdRecordClick
 * loads the library once, installs the hook and starts the engine's recording. Each record is
 * posted to the UI loop and handled there by RecordHookProc, which measures the time since the
 * last counted event, writes a wait line and appends mouse, button or key lines through the
 * engine. press and release share PendingPress, so a quick press and release become one click
 * line.
 */
#include "recorder/Recorder.h"

#include "engine/Engine.h"

namespace mrv {

namespace {
constexpr const char* kDllError = "Ошибка при загрузке DLL !";

// Key table: extended scan codes that get a fixed code; anything else goes
// through the layout's scan-code-to-key mapping.
int32_t fixedKeyCode(int32_t scan) {
    switch (scan) {
    case 0x804D: return 39;
    case 0x8048: return 38;
    case 0x804B: return 37;
    case 0x8050: return 40;
    case 0x8045: return 144;
    case 0x805B: return 91;
    case 0x8052: return 45;
    case 0x8053: return 46;
    case 0x8047: return 36;
    case 0x804F: return 35;
    case 0x8049: return 33;
    case 0x8051: return 34;
    case 0x8037: return 154;  // Print Screen, as #PRINTSCREEN
    default: return -1;
    }
}
}  // namespace

// Below a second the wait stays in milliseconds; above, whole seconds with an exact half going to
// the even count: 2500 gives WAIT(2), 3500 gives WAIT(4), 2501 gives WAIT(3), and 999 gives
// WAITMS(999).
std::string MakeWaitLine(int32_t delayMs) {
    if (delayMs < 1000) return "WAITMS(" + std::to_string(delayMs) + ")";
    int32_t s = delayMs / 1000, rest = delayMs % 1000;
    if (rest > 500 || (rest == 500 && (s & 1))) ++s;
    return "WAIT(" + std::to_string(s) + ")";
}

Recorder::Recorder(Engine& engine, UiLoop& loop, std::string libraryPath)
    : engine_(engine), loop_(loop), libraryPath_(std::move(libraryPath)) {
    // The engine's stop path calls back into this object; the destructor clears the callback
    // again.
    engine_.setRecordingStop([this] { StopRecording(); });
}

Recorder::~Recorder() {
    // A recording still running is ended first, so that no event arrives later.
    if (engine_.runState() == kRecording && library_) library_->killhook();
    engine_.setRecordingStop(nullptr);
    // Dropping the only owner makes every queued record's weak pointer fail to lock, so lambdas
    // still waiting in the loop do nothing.
    alive_.reset();
}

bool Recorder::loadLibrary() {
    // A failed load leaves library_ null, so the next call tries again.
    if (!library_) library_ = engine_.desktop().hooks.loadHookLibrary(libraryPath_);
    return library_ != nullptr;
}

void Recorder::cmdRecordClick() {
    if (engine_.runState() == kPlaying || engine_.runState() == kRecording) return;
    MainView& view = engine_.view();
    bool hooked = false;
    if (loadLibrary()) {
        // The library reports from a thread of its own; each record is handed
        // to this thread and handled there, in order.
        std::weak_ptr<int> alive = alive_;
        hooked = library_->sethook([this, alive](const HookRecord& record) {
            loop_.post([this, alive, record] {
                if (alive.lock() && engine_.runState() == kRecording) RecordHookProc(0, record);
            });
        });
    }
    // Recording starts even when the load or the hook failed; only the message tells the user.
    if (!hooked) view.showMessage(kDllError);
    view.hideEditor();
    engine_.beginRecording();
    PendingPress = PendingButton::None;
    // The first event's delay is counted from this moment.
    LastEventTick = engine_.desktop().system.tickCount();
    engine_.sounds().PlaySoundFile("sound/record.wav");
    view.setControlsEnabled(kCmdOn | kCmdRecord | kTrayRecord | kTrayPlay | kTrayEditor, false);
    if (engine_.settings().BalloonsOn == 1) engine_.tray().ShowTrayBalloon("Запись сценария запущено");
    view.setTrayIcon(2);
    engine_.tray().startKillPopup();
    view.runStateChanged(engine_.runState());
}

void Recorder::StopRecording() {
    MainView& view = engine_.view();
    if (loadLibrary())
        library_->killhook();
    else
        view.showMessage(kDllError);
    if (engine_.settings().BalloonsOn == 1) engine_.tray().ShowTrayBalloon("Запись сценария остановлена");
    view.setTrayIcon(0);
    engine_.tray().startKillPopup();
    engine_.endRecording();
}

void Recorder::append(std::string line) { engine_.appendScriptLine(std::move(line)); }

std::string Recorder::point(const char* command) const {
    return std::string(command) + "(" + std::to_string(LastMouseX) + "," + std::to_string(LastMouseY) + ")";
}

void Recorder::press(PendingButton button, const char* down, const char* up) {
    if (PendingPress == button) {
        // The release of the earlier press never came: close it first.
        append("WAITMS(50)");
        append(point(up));
    }
    append(WaitLine);
    append(point(down));
    PendingPress = button;
}

void Recorder::release(const char* up, const char* click) {
    // A release more than 450 ms after the last counted event keeps the down line and writes a
    // wait and an up. A quicker release replaces the down line just written with a click at the
    // current point, and the wait before it stays: WAITMS(120), LDOWN(10,20) becomes WAITMS(120),
    // LCLICK(10,20).
    if (EventDelay > 450) {
        append(WaitLine);
        append(point(up));
    } else {
        // A quick release makes a click of the press before it.
        engine_.dropLastScriptLine();
        append(point(click));
    }
    PendingPress = PendingButton::None;
}

int32_t Recorder::RecordHookProc(int32_t code, const HookRecord& record) {
    if (code < 0) return 0;  // nothing to pass on to: the library keeps no chain
    const Desktop& desktop = engine_.desktop();
    // The unsigned difference stays correct across a tick-count wrap, before the cast.
    EventDelay = static_cast<int32_t>(desktop.system.tickCount() - LastEventTick);
    WaitLine = MakeWaitLine(EventDelay);
    const bool recordMoves = engine_.settings().RecordMoves == 1;

    switch (record.message) {
    case Msg::MouseMove: {
        LastMouseX = record.paramL;
        LastMouseY = record.paramH;
        // In window mode, screen coordinates become coordinates inside the target window.
        if (engine_.windowMode().WindowMode) {
            Point p{LastMouseX, LastMouseY};
            desktop.windows.screenToClient(engine_.windowMode().TargetWindow, p);
            LastMouseX = p.x;
            LastMouseY = p.y;
        }
        if (recordMoves) {
            std::string move = point("MOVE");
            // A repeated position writes no line.
            if (move != LastMoveLine) {
                if (EventDelay > 0) append(WaitLine);
                append(move);
            }
            LastMoveLine = move;
        }
        break;
    }
    case Msg::LButtonDown: press(PendingButton::Left, "LDOWN", "LUP"); break;
    case Msg::LButtonUp: release("LUP", "LCLICK"); break;
    case Msg::RButtonDown: press(PendingButton::Right, "RDOWN", "RUP"); break;
    case Msg::RButtonUp: release("RUP", "RCLICK"); break;
    case Msg::KeyDown:
    case Msg::KeyUp: {
        // paramH is read as the scan code: the fixed table first, otherwise the layout's mapping.
        int32_t key = fixedKeyCode(record.paramH);
        if (key < 0)
            key = static_cast<int32_t>(
                desktop.input.mapVirtualKey(static_cast<uint32_t>(record.paramH), MapVk::VscToVk));
        if (EventDelay > 0) append(WaitLine);
        append((record.message == Msg::KeyDown ? "KEYDOWN(" : "KEYUP(") + std::to_string(key) + ")");
        break;
    }
    default: break;  // Alt-held keys, middle button, wheel: not recorded
    }

    // When moves are not recorded, a move does not restart the clock, so the next wait also covers
    // time spent only moving the pointer.
    if (recordMoves || record.message != Msg::MouseMove) LastEventTick = desktop.system.tickCount();
    return 0;
}

}  // namespace mrv
