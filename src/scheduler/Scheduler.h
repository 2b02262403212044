#pragma once
// The scheduler's logic: the event table, the tick that fires due events, and
// the texts the windows show. Plain C++: the clock, the file reader and the
// start, stop and script actions are handed in, so that the same object runs
// behind the scheduler window, behind the windowless player, and in tests on a
// clock the test owns.
//
// Texts are UTF-8 in memory (file names as the file system takes them); the
// schedule file's Windows-1251 is dealt with in ScheduleFile.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mrv {

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
};

// "H:mm:ss" on the 24-hour clock, no leading zero on the hour: 9:05:00, 17:30:00.
std::string FormatTimeText(const TimeOfDay& t);

struct ScheduleEvent {
    std::string time;  // compared as text, never validated
    std::string text;  // "START", "STOP", "OPEN <full name>", or anything loaded
    bool done = false; // the grid's "x"
    bool operator==(const ScheduleEvent&) const = default;
};

enum class EventType { Start = 0, Stop = 1, Open = 2 };  // the order of cbEventType

// What fired events do. START and STOP are the main window's button handlers
// (cmdOnClick, cmdOffClick), called exactly as clicks; OPEN hands over the
// lines of a script file for ScriptLines alone.
class SchedulerActions {
public:
    virtual ~SchedulerActions() = default;
    virtual void startClick() = 0;
    virtual void stopClick() = 0;
    virtual void replaceScriptLines(std::vector<std::string> lines) = 0;
};

// Captions
std::string EventCountCaption(size_t events);                 // "Событий: N"
std::string DoneCaption(long long done, size_t events);       // "Выполнено: N из M"
extern const char* const kSchedulerOffCaption;                // "Планировщик неактивен"

class Scheduler {
public:
    using Clock = std::function<TimeOfDay()>;
    // Reads a script file named as in an OPEN event; false when it cannot be read.
    using FileReader = std::function<bool(const std::string& name, std::vector<std::string>& lines)>;
    // The add prompt: shows defaultText and returns what the user entered,
    // or nothing when the prompt was cancelled.
    using TimePrompt = std::function<std::optional<std::string>(const std::string& defaultText)>;
    // The OPEN event's file dialog: a full file name, or nothing when cancelled.
    using FileChooser = std::function<std::optional<std::string>()>;

    // reader defaults to ReadOpenFile (ScheduleFile.h).
    Scheduler(SchedulerActions& actions, Clock clock, FileReader reader = {});

    // Observers, all optional; called on the thread that calls the operations.
    std::function<void()> onTableChanged;                        // rows added, removed or replaced
    // The events whose done mark a tick set (indexes into events()), once at
    // the end of the tick: a window redraws those rows alone.
    std::function<void(const std::vector<size_t>& marked)> onMarked;
    std::function<void(const std::string&)> onCaptionChanged;    // the main window's cbSchedOn caption
    std::function<void(const ScheduleEvent&, const std::string& now)> onFired;  // before the action runs

    const std::vector<ScheduleEvent>& events() const { return events_; }
    size_t eventCount() const { return events_.size(); }
    long long doneCount() const { return doneCount_; }
    std::string nowText() const { return FormatTimeText(clock_()); }
    std::string eventCountCaption() const { return EventCountCaption(events_.size()); }
    // What cbSchedOn shows now.
    const std::string& caption() const { return caption_; }

    // The add button: asks the time (the current time as default; a cancelled
    // prompt counts as accepting it), drops the leading "0" of an 8-character
    // text, and for OPEN asks the file. Returns false when nothing was added
    // (an empty time).
    bool addEvent(EventType type, const TimePrompt& askTime, const FileChooser& askFile);
    // Appends one row with a blank mark, as loading does.
    void appendEvent(std::string time, std::string text);
    // The delete button: removes event row `index` (0 = first event); the
    // trailing blank row or anything beyond is ignored. Returns whether a row went.
    bool removeEvent(size_t index);
    // Loading: the table becomes these events, marks blank; DoneCount stays.
    void replaceEvents(std::vector<ScheduleEvent> events);

    // The switch (cbSchedOn). Off: the caption turns "Планировщик неактивен" at
    // once. On: the count caption appears from the first tick.
    void setOn(bool on);
    // One tick of tmrProc; does nothing while off. Fires every pending event whose
    // time text equals the clock's, in table order, then rewrites the caption.
    // An OPEN whose file cannot be read gives up the rest of the tick.
    void tick();

private:
    void changed();
    void setCaption(std::string text);

    SchedulerActions& actions_;
    Clock clock_;
    FileReader reader_;
    std::vector<ScheduleEvent> events_;
    long long doneCount_ = 0;  // since start-up; loading, deleting and switching keep it
    bool on_ = false;
    std::string caption_;
};

}  // namespace mrv
