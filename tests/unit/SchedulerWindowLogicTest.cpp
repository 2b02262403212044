// The scheduler window's decisions on a view that keeps its grid and records
// what it is told: the rows each button leaves, the prompts and dialogs it
// asks, its messages, and the cells a tick redraws.
#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <functional>

#include "TestSupport.h"
#include "core/SafeFile.h"
#include "ui/SchedulerWindowLogic.h"

namespace mrv::test {
namespace {

using Lines = std::vector<std::string>;

// Stands in for the real window. It keeps the grid as rows of three cells (mark, time, event) and
// logs every call, so each test reads the public fields directly after driving the logic.
class FakeSchedulerWindow : public ui::SchedulerWindowView {
public:
    // Answers the test gives, taken in order; a prompt with none left is cancelled.
    std::deque<std::optional<std::string>> times;
    // Paths handed out by askFile in order. Once the queue is empty an empty path comes back,
    // which the cases treat as a cancelled dialog.
    std::deque<std::string> files;
    // Returned as the selected event type. Set to -1 for no selection, which the logic treats as
    // START.
    int typeIndex = 0;

    // What the window shows and was told.
    std::string title, count;
    Lines columns, types, prompts, errors;
    std::vector<std::array<std::string, 3>> grid;
    // -1 means no row is selected.
    int current = -1;
    int fileDialogs = 0;
    // Stays empty until the logic first starts or stops the timer, so a test can tell "never told"
    // from "told false".
    std::optional<bool> timer;
    std::vector<std::pair<int, int>> writes;  // every cell written, in order

    void setTitle(const std::string& t) override { title = t; }
    void setColumnTitles(const Lines& t) override { columns = t; }
    void setEventTypes(const Lines& t) override { types = t; }
    int eventTypeIndex() const override { return typeIndex; }
    void setCountText(const std::string& t) override { count = t; }
    // Shrinking the grid pulls a selection past the end back to the last row. For example, current
    // 2 with 2 rows becomes 1, while -1 stays -1 because min keeps the smaller value.
    void setRowCount(int rows) override {
        grid.resize(static_cast<size_t>(rows));
        current = std::min(current, rows - 1);
    }
    void setCell(int row, int column, const std::string& text) override {
        writes.emplace_back(row, column);
        // at() throws on a row or column outside the grid, so a stray write fails the test instead
        // of growing the grid.
        grid.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
    }
    int currentRow() const override { return current; }
    void setCurrentRow(int row) override { current = row; }
    // Every prompt records the time it showed, even when the queue is empty and the answer is a
    // cancel.
    std::optional<std::string> askTime(const std::string& shown) override {
        prompts.push_back(shown);
        if (times.empty()) return std::nullopt;
        auto answer = times.front();
        times.pop_front();
        return answer;
    }
    std::string askFile() override {
        ++fileDialogs;
        if (files.empty()) return {};
        std::string f = files.front();
        files.pop_front();
        return f;
    }
    void showError(const std::string& text) override { errors.push_back(text); }
    void setTimerRunning(bool running) override { timer = running; }

    // The grid as "mark|time|event" per row.
    Lines rows() const {
        Lines out;
        for (const auto& r : grid) out.push_back(r[0] + "|" + r[1] + "|" + r[2]);
        return out;
    }
};

class NoActions : public SchedulerActions {
public:
    void startClick() override {}
    void stopClick() override {}
    void replaceScriptLines(std::vector<std::string>) override {}
};

// The window's logic over a scheduler whose clock shows `now`, the window
// opened, and a folder for the files it loads and saves.
struct Rig {
    // Members are initialised in declaration order, so the clock, scheduler and view all exist
    // before this body opens the window through FormCreate.
    Rig() { logic.FormCreate(); }
    // Without a file argument nothing is queued, so an OPEN row meets a cancelled file dialog.
    void add(int type, std::optional<std::string> time, std::string file = "") {
        view.typeIndex = type;
        view.times.push_back(std::move(time));
        if (!file.empty()) view.files.push_back(std::move(file));
        logic.cmdAddEventClick();
    }

    // Read through the lambda on every query, so a test can move the clock after the events are
    // added.
    TimeOfDay now{9, 5, 0};
    NoActions actions;
    // The lambda captures this, so a Rig must stay where it was built and is never copied.
    Scheduler scheduler{actions, [this] { return now; }};
    FakeSchedulerWindow view;
    ui::SchedulerWindowLogic logic{scheduler, view};
    TempDir dir;
};

TEST(SchedulerWindowLogic, OpensWithItsCaptionsAndOneBlankRowSelected) {
    Rig rig;
    EXPECT_EQ(rig.view.title, "Morvane - Планировщик");
    EXPECT_EQ(rig.view.columns, (Lines{"", "Время", "Событие"}));
    EXPECT_EQ(rig.view.types, (Lines{"START", "STOP", "OPEN"}));
    EXPECT_EQ(rig.view.rows(), (Lines{"||"}));
    EXPECT_EQ(rig.view.current, 0);
    EXPECT_EQ(rig.view.count, "Событий: 0");
}

TEST(SchedulerWindowLogic, EachButtonLeavesTheRowsItShould) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> act;
        Lines rows;
        int current;
        Lines prompts;
        int fileDialogs;
    };
    // Each case runs in a fresh Rig and is checked on rows, selection, prompts, file dialogs,
    // count caption and no errors.
    const Case cases[] = {
        {"an entered time; the prompt shows the clock", [](Rig& r) { r.add(0, "12:00:00"); },
         {"|12:00:00|START", "||"}, 0, {"9:05:00"}, 0},
        {"a cancelled prompt takes the time shown", [](Rig& r) { r.add(1, std::nullopt); },
         {"|9:05:00|STOP", "||"}, 0, {"9:05:00"}, 0},
        {"an eight-character time loses its leading zero", [](Rig& r) { r.add(0, "09:30:00"); },
         {"|9:30:00|START", "||"}, 0, {"9:05:00"}, 0},
        {"an empty time adds nothing and asks no file", [](Rig& r) { r.add(2, ""); }, {"||"}, 0, {"9:05:00"}, 0},
        {"OPEN asks the file after the time", [](Rig& r) { r.add(2, "10:00:00", "/tmp/a b.mvs"); },
         {"|10:00:00|OPEN /tmp/a b.mvs", "||"}, 0, {"9:05:00"}, 1},
        {"OPEN with a cancelled dialog keeps a row with no event", [](Rig& r) { r.add(2, "10:00:00"); },
         {"|10:00:00|", "||"}, 0, {"9:05:00"}, 1},
        {"no type selected counts as START", [](Rig& r) { r.add(-1, "1:00:00"); },
         {"|1:00:00|START", "||"}, 0, {"9:05:00"}, 0},
        {"delete takes the selected row; the selection keeps its place",
         [](Rig& r) {
             for (const char* t : {"1:00:00", "2:00:00", "3:00:00"}) r.add(0, t);
             // Selects the middle event, 2:00:00. After the delete index 1 holds 3:00:00, so the
             // selection keeps its index.
             r.view.current = 1;
             r.logic.cmdDelEventClick();
         },
         {"|1:00:00|START", "|3:00:00|START", "||"}, 1, {"9:05:00", "9:05:00", "9:05:00"}, 0},
        {"the last event deleted: the selection moves to the blank row",
         [](Rig& r) {
             r.add(0, "1:00:00");
             r.add(1, "2:00:00");
             r.view.current = 1;
             r.logic.cmdDelEventClick();
         },
         {"|1:00:00|START", "||"}, 1, {"9:05:00", "9:05:00"}, 0},
        {"delete on the blank row or with nothing selected does nothing",
         [](Rig& r) {
             r.add(0, "1:00:00");
             // Index 1 is the trailing blank row here, which holds no event to delete.
             r.view.current = 1;
             r.logic.cmdDelEventClick();
             r.view.current = -1;
             r.logic.cmdDelEventClick();
         },
         {"|1:00:00|START", "||"}, -1, {"9:05:00"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        c.act(rig);
        EXPECT_EQ(rig.view.rows(), c.rows);
        EXPECT_EQ(rig.view.current, c.current);
        EXPECT_EQ(rig.view.prompts, c.prompts);
        EXPECT_EQ(rig.view.fileDialogs, c.fileDialogs);
        // The grid always ends in one blank row, so the caption counts one less than the rows.
        // Three rows give two events.
        EXPECT_EQ(rig.view.count, EventCountCaption(c.rows.size() - 1));
        EXPECT_TRUE(rig.view.errors.empty());
    }
}

TEST(SchedulerWindowLogic, SavesAndLoadsThroughTheDialogWithAMessageOnlyForAFailedSave) {
    Rig rig;
    const std::string file = rig.dir.path() + "plan.sch";
    rig.add(0, "1:00:00");
    rig.add(2, "2:00:00", "/tmp/x.mvs");

    // The file queue is still empty, so the dialog answers an empty path.
    rig.logic.cmdSaveClick();  // cancelled: nothing written, no message
    EXPECT_FALSE(std::ifstream(rig.dir.file("plan.sch")).good());
    rig.view.files = {file};
    rig.logic.cmdSaveClick();
    EXPECT_TRUE(std::ifstream(rig.dir.file("plan.sch")).good());

    // The parent folder does not exist, so the write fails and exactly one message is expected.
    const std::string blocked = rig.dir.path() + "missing/plan.sch";
    rig.view.files = {blocked};
    rig.logic.cmdSaveClick();
    ASSERT_EQ(rig.view.errors.size(), 1u);
    // The file is named as the system writes paths (backslashes on Windows).
    auto slashes = [](std::string text) {
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    };
    // rfind at position 0 tests for a prefix. The message must begin as SaveFailedText does with
    // an empty reason, and whatever follows is left unchecked.
    EXPECT_EQ(slashes(rig.view.errors[0]).rfind(slashes(SaveFailedText(blocked, "")), 0), 0u) << rig.view.errors[0];

    // Loading into a window with other rows: the file's events, marks blank.
    Rig other;
    other.add(1, "5:00:00");
    other.view.files = {rig.dir.path() + "absent.sch"};
    // The first load pops the absent path and the second finds the queue empty. Neither may touch
    // the existing STOP row.
    other.logic.cmdLoadClick();  // unreadable: the table stays, no message
    other.logic.cmdLoadClick();  // cancelled
    EXPECT_EQ(other.view.rows(), (Lines{"|5:00:00|STOP", "||"}));
    other.view.files = {file};
    other.logic.cmdLoadClick();
    // The earlier STOP row is gone and the loaded rows come back with blank marks.
    EXPECT_EQ(other.view.rows(), (Lines{"|1:00:00|START", "|2:00:00|OPEN /tmp/x.mvs", "||"}));
    EXPECT_EQ(other.view.count, "Событий: 2");
    EXPECT_TRUE(other.view.errors.empty());
    // One dialog each for the absent file, the cancel and the real file.
    EXPECT_EQ(other.view.fileDialogs, 3);
}

TEST(SchedulerWindowLogic, ATickRedrawsTheMarksOfTheFiredRowsAloneAndOnlyWhileOn) {
    Rig rig;
    // Rows 1 and 3 fall due at the 9:10:00 the clock moves to. Rows 0 and 2 stay in the future,
    // and row 4 is the blank row.
    for (const char* t : {"1:00:00", "9:10:00", "2:00:00", "9:10:00"}) rig.add(0, t);
    rig.now = {9, 10, 0};

    // Drops the writes made while adding, so only the tick's own redraws are compared.
    rig.view.writes.clear();
    rig.logic.tmrProcTimer();  // off: nothing fires
    EXPECT_TRUE(rig.view.writes.empty());

    rig.logic.setSchedulerOn(true);
    EXPECT_EQ(rig.view.timer, true);
    rig.logic.tmrProcTimer();
    // Only column 0, the mark, of the two fired rows is rewritten, in row order.
    EXPECT_EQ(rig.view.writes, (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));
    EXPECT_EQ(rig.view.rows(),
              (Lines{"|1:00:00|START", "x|9:10:00|START", "|2:00:00|START", "x|9:10:00|START", "||"}));

    rig.logic.setSchedulerOn(false);
    EXPECT_EQ(rig.view.timer, false);
}

}  // namespace
}  // namespace mrv::test
