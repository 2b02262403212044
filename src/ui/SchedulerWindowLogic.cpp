#include "ui/SchedulerWindowLogic.h"

#include <algorithm>

#include "core/SafeFile.h"
#include "scheduler/ScheduleFile.h"

namespace mrv::ui {
namespace {

const char* Mark(bool done) { return done ? "x" : ""; }

// A file name as the system writes it, for messages.
std::string NativeSeparators(std::string path) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

}  // namespace

SchedulerWindowLogic::SchedulerWindowLogic(Scheduler& scheduler, SchedulerWindowView& view)
    : scheduler_(scheduler), view_(view) {
    scheduler_.onTableChanged = [this] { refresh(); };
    scheduler_.onMarked = [this](const std::vector<size_t>& marked) { showMarks(marked); };
}

SchedulerWindowLogic::~SchedulerWindowLogic() {
    scheduler_.onTableChanged = nullptr;
    scheduler_.onMarked = nullptr;
}

void SchedulerWindowLogic::FormCreate() {
    view_.setTitle("Morvane - Планировщик");
    view_.setColumnTitles({"", "Время", "Событие"});
    view_.setEventTypes({"START", "STOP", "OPEN"});
    refresh();
    view_.setCurrentRow(0);
}

// Rewrites the rows from the table: the events, then the one blank row. The
// selected row keeps its place, as far as the rows reach.
void SchedulerWindowLogic::refresh() {
    const std::vector<ScheduleEvent>& events = scheduler_.events();
    const int rows = static_cast<int>(events.size()) + 1;
    const int selected = std::clamp(view_.currentRow(), 0, rows - 1);
    view_.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const ScheduleEvent* e = r < rows - 1 ? &events[static_cast<size_t>(r)] : nullptr;
        view_.setCell(r, 0, e ? Mark(e->done) : "");
        view_.setCell(r, 1, e ? e->time : "");
        view_.setCell(r, 2, e ? e->text : "");
    }
    if (view_.currentRow() != selected) view_.setCurrentRow(selected);
    view_.setCountText(scheduler_.eventCountCaption());
}

// A tick's fired events: their marks alone are redrawn, however long the table.
void SchedulerWindowLogic::showMarks(const std::vector<size_t>& marked) {
    const std::vector<ScheduleEvent>& events = scheduler_.events();
    for (size_t i : marked)
        if (i < events.size()) view_.setCell(static_cast<int>(i), 0, Mark(events[i].done));
}

void SchedulerWindowLogic::cmdAddEventClick() {
    const auto type = static_cast<EventType>(std::clamp(view_.eventTypeIndex(), 0, static_cast<int>(EventType::Open)));
    scheduler_.addEvent(
        type, [this](const std::string& shown) { return view_.askTime(shown); },
        [this]() -> std::optional<std::string> {
            std::string file = view_.askFile();
            if (file.empty()) return std::nullopt;
            return file;
        });
}

void SchedulerWindowLogic::cmdDelEventClick() {
    if (view_.currentRow() >= 0) scheduler_.removeEvent(static_cast<size_t>(view_.currentRow()));
}

void SchedulerWindowLogic::cmdSaveClick() {
    const std::vector<ScheduleEvent> events = scheduler_.events();  // as they were when the button was pressed
    const std::string file = view_.askFile();
    std::string error;
    if (!file.empty() && !WriteScheduleFile(file, events, &error))
        view_.showError(SaveFailedText(NativeSeparators(file), error));
}

// A file that cannot be read leaves the table as it was, without a message.
void SchedulerWindowLogic::cmdLoadClick() {
    const std::string file = view_.askFile();
    if (file.empty()) return;
    std::vector<ScheduleEvent> events;
    if (ReadScheduleFile(file, events)) scheduler_.replaceEvents(std::move(events));
}

void SchedulerWindowLogic::tmrProcTimer() { scheduler_.tick(); }

void SchedulerWindowLogic::setSchedulerOn(bool on) {
    scheduler_.setOn(on);
    view_.setTimerRunning(on);
}

}  // namespace mrv::ui
