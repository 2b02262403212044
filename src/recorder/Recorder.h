#pragma once
// Recording: the user's own mouse and keyboard input, reported by the hook
// library, becomes script lines that play back at once.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/HookLoader.h"

namespace mrv {

class Engine;
class UiLoop;

enum class PendingButton { None, Left, Right };

class Recorder {
public:
    // libraryPath: the full path of the hook library, beside the program.
    Recorder(Engine& engine, UiLoop& loop, std::string libraryPath);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void cmdRecordClick();
    // The recording half of the stop (the engine's cmdOffClick calls it).
    void StopRecording();
    // One event record; returns 0 as a hook procedure does.
    int32_t RecordHookProc(int32_t code, const HookRecord& record);

    // State kept for the life of the program.
    uint32_t LastEventTick = 0;
    int32_t EventDelay = 0;
    std::string WaitLine;
    int32_t LastMouseX = 0;
    int32_t LastMouseY = 0;
    std::string LastMoveLine;
    PendingButton PendingPress = PendingButton::None;

private:
    void append(std::string line);
    std::string point(const char* command) const;
    void press(PendingButton button, const char* down, const char* up);
    void release(const char* up, const char* click);
    bool loadLibrary();

    Engine& engine_;
    UiLoop& loop_;
    std::string libraryPath_;
    std::unique_ptr<HookLibrary> library_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // lets queued records know we are gone
};

// "WAITMS(n)" below a second, otherwise "WAIT(s)" with s rounded half to even.
std::string MakeWaitLine(int32_t delayMs);

}  // namespace mrv
