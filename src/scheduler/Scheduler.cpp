/*
 * Keeps the schedule's event table and fires the events that are due. The editing operations
 * change events_ and report through the optional observers. tick compares the time text of each
 * pending event with the clock's formatted time, then calls the actions or the reader it was
 * given. The done count lasts as long as the scheduler does. The caption shows that count only
 * while the scheduler is on.
 */
#include "scheduler/Scheduler.h"

#include <cstdio>
#include <utility>

#include "scheduler/ScheduleFile.h"

namespace mrv {

const char* const kSchedulerOffCaption = "Планировщик неактивен";

namespace {

// Counts each byte that is not a UTF-8 continuation byte, so "09:05:00" counts 8 and each Cyrillic
// letter counts once.
size_t codePoints(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string FormatTimeText(const TimeOfDay& t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string EventCountCaption(size_t events) { return "Событий: " + std::to_string(events); }

std::string DoneCaption(long long done, size_t events) {
    return "Выполнено: " + std::to_string(done) + " из " + std::to_string(events);
}

// An empty reader falls back to ReadOpenFile, and the caption starts as the off text.
Scheduler::Scheduler(SchedulerActions& actions, Clock clock, FileReader reader)
    : actions_(actions), clock_(std::move(clock)), reader_(reader ? std::move(reader) : FileReader(ReadOpenFile)),
      caption_(kSchedulerOffCaption) {}

void Scheduler::changed() {
    if (onTableChanged) onTableChanged();
}

void Scheduler::setCaption(std::string text) {
    caption_ = std::move(text);
    if (onCaptionChanged) onCaptionChanged(caption_);
}

bool Scheduler::addEvent(EventType type, const TimePrompt& askTime, const FileChooser& askFile) {
    const std::string shown = nowText();
    std::optional<std::string> answer;
    if (askTime) answer = askTime(shown);
    std::string time = answer ? std::move(*answer) : shown;  // cancelling accepts the time shown
    if (time.empty()) return false;
    // "09:05:00" becomes "9:05:00", the form FormatTimeText gives, because tick matches the texts
    // exactly.
    if (codePoints(time) == 8 && time[0] == '0') time.erase(0, 1);
    std::string text;
    switch (type) {
    case EventType::Start:
        text = "START";
        break;
    case EventType::Stop:
        text = "STOP";
        break;
    case EventType::Open:
        if (askFile)
            if (std::optional<std::string> file = askFile(); file && !file->empty()) text = "OPEN " + *file;
        break;
    }
    appendEvent(std::move(time), std::move(text));
    return true;
}

void Scheduler::appendEvent(std::string time, std::string text) {
    events_.push_back({std::move(time), std::move(text), false});
    changed();
}

bool Scheduler::removeEvent(size_t index) {
    if (index >= events_.size()) return false;
    events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
    return true;
}

void Scheduler::replaceEvents(std::vector<ScheduleEvent> events) {
    for (ScheduleEvent& e : events) e.done = false;
    events_ = std::move(events);
    changed();
}

void Scheduler::setOn(bool on) {
    on_ = on;
    if (!on) setCaption(kSchedulerOffCaption);
}

void Scheduler::tick() {
    if (!on_) return;
    std::vector<size_t> marked;
    auto reportMarked = [&] {
        if (onMarked && !marked.empty()) onMarked(marked);
    };
    // Indexes, not iterators: an action can run a nested event loop (a message
    // box) in which further ticks run and the user edits or reloads the table.
    for (size_t i = 0; i < events_.size(); ++i) {
        // The time is read again for each event, since an earlier action can take long enough for
        // the second to pass.
        const std::string now = nowText();
        if (events_[i].done || events_[i].time != now) continue;
        events_[i].done = true;  // before the action, so that a nested tick cannot fire it again
        marked.push_back(i);
        const std::string text = events_[i].text;
        if (onFired) onFired(events_[i], now);
        // Only the first four characters decide, so any text that starts with STAR starts
        // playback. A text that matches none of the three is still counted as done.
        const std::string head = text.substr(0, 4);
        if (head == "STAR") {
            actions_.startClick();
        } else if (head == "STOP") {
            actions_.stopClick();
        } else if (head == "OPEN") {
            std::vector<std::string> lines;
            // The name follows "OPEN "; a bare "OPEN" gives an empty name, which the default
            // reader refuses.
            if (!reader_(text.size() > 5 ? text.substr(5) : std::string(), lines)) {
                reportMarked();
                // The failed event stays marked but is not counted, and the caption is not
                // rewritten. Later events fire on a following tick only if their time still
                // matches.
                return;  // the rest waits
            }
            actions_.replaceScriptLines(std::move(lines));
        }
        ++doneCount_;
    }
    reportMarked();
    // Switched off while an action waited: the off caption stays.
    if (on_) setCaption(DoneCaption(doneCount_, events_.size()));
}

}  // namespace mrv
