// The scheduler's table and tick on a clock the test owns: what fires, when,
// in which order, and what each event does.
#include <map>

#include "TestSupport.h"
#include "scheduler/Scheduler.h"

namespace mrv::test {
namespace {

// Records each action in order as a short string, so a test can compare the whole sequence of
// calls in one check.
class RecordingActions : public SchedulerActions {
public:
    std::vector<std::string> calls;  // "start", "stop", "lines:a|b"
    std::function<void()> duringStart;  // runs inside the start, as a message box's loop would
    void startClick() override {
        calls.push_back("start");
        if (duringStart) duringStart();
    }
    void stopClick() override { calls.push_back("stop"); }
    void replaceScriptLines(std::vector<std::string> lines) override {
        std::string joined = "lines:";
        // {"a", "b"} becomes "lines:a|b"; an empty list gives just "lines:".
        for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "|" : "") + lines[i];
        calls.push_back(joined);
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    // The scheduler reads the test's clock and a file reader backed by the files map. The reader
    // records every name it is asked for, even missing ones, and returns false for a name the map
    // lacks.
    SchedulerTest()
        : scheduler(actions, [this] { return now(); },
                    [this](const std::string& name, std::vector<std::string>& lines) {
                        opened.push_back(name);
                        auto it = files.find(name);
                        if (it == files.end()) return false;
                        lines = it->second;
                        return true;
                    }) {
        // Every caption the scheduler reports is kept, so a test can see when a caption was
        // rewritten and when it was not.
        scheduler.onCaptionChanged = [this](const std::string& c) { captions.push_back(c); };
    }

    // The clock counts milliseconds from midnight of day 0.
    TimeOfDay now() const {
        // Days wrap: at(9, 5, 0, 900) sets ms = 32700900, which gives s = 32700, that is 9:05:00.
        // A day later it shows the same time again.
        const int64_t s = (ms / 1000) % 86400;
        return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
    }
    // Sets the clock to an absolute time on day 0, dropping any days that have already passed.
    void at(int h, int m, int s, int64_t extraMs = 0) { ms = (h * 3600 + m * 60 + s) * 1000LL + extraMs; }
    // Ticks every 333 ms, as tmrProc does, for `seconds` of clock time.
    void run(int64_t seconds) {
        // Three 333 ms steps add up to 999 ms, so every second of clock time gets at least three
        // ticks. The loop can leave ms slightly past the end.
        for (const int64_t end = ms + seconds * 1000; ms < end; ms += 333) scheduler.tick();
    }
    void add(const std::string& time, const std::string& text) { scheduler.appendEvent(time, text); }
    std::vector<bool> marks() const {
        std::vector<bool> m;
        for (const ScheduleEvent& e : scheduler.events()) m.push_back(e.done);
        return m;
    }

    int64_t ms = 0;
    RecordingActions actions;
    std::map<std::string, std::vector<std::string>> files;
    std::vector<std::string> opened;
    std::vector<std::string> captions;
    // Declared last, so actions, files, opened and captions already exist when the constructor
    // hands them to the scheduler.
    Scheduler scheduler;
};

TEST(SchedulerTexts, TimeTextHasNoLeadingZeroOnTheHour) {
    EXPECT_EQ(FormatTimeText({0, 0, 0}), "0:00:00");
    EXPECT_EQ(FormatTimeText({9, 5, 0}), "9:05:00");
    EXPECT_EQ(FormatTimeText({17, 30, 7}), "17:30:07");
    EXPECT_EQ(FormatTimeText({23, 59, 59}), "23:59:59");
    EXPECT_EQ(EventCountCaption(3), "Событий: 3");
    // The done count comes first and the event count second; nothing here requires the first to be
    // the smaller.
    EXPECT_EQ(DoneCaption(4, 2), "Выполнено: 4 из 2");
}

TEST_F(SchedulerTest, EventsOfOneSecondFireInOneTickInTableOrder) {
    files["/s/a b.mvs"] = {"LCLICK (1, 2)", "  WAIT(1)"};
    add("9:05:00", "STOP");
    add("9:05:01", "START");
    add("9:05:00", "OPEN /s/a b.mvs");
    add("9:05:00", "START");
    scheduler.setOn(true);
    // A single tick, 900 ms into 9:05:00, fires all three events of that second in table order.
    // The 9:05:01 event does not fire.
    at(9, 5, 0, 900);  // the last tick of that second
    scheduler.tick();
    // OPEN hands the lines over as they are in the file: spaces stay.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"stop", "lines:LCLICK (1, 2)|  WAIT(1)", "start"}));
    EXPECT_EQ(opened, std::vector<std::string>{"/s/a b.mvs"});
    // The second row, for 9:05:01, stays unmarked; the other three rows are marked.
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(scheduler.doneCount(), 3);
    EXPECT_EQ(scheduler.caption(), "Выполнено: 3 из 4");
}

TEST_F(SchedulerTest, AWholeDayAndMidnightEachEventFiresOnce) {
    scheduler.replaceEvents(
        {{"0:00:00", "START", false}, {"23:59:59", "STOP", false}, {"12:00:00", "STOP", false}, {"12:00:00", "START", false}});
    scheduler.setOn(true);
    at(23, 59, 58);
    // Starting at 23:59:58, the run fires the STOP at 23:59:59, then the START at 0:00:00, then
    // the two 12:00:00 events in table order. When 23:59:59 and 0:00:00 come round again they are
    // marked, so they fire nothing.
    run(86400 + 10);  // to 0:00:08 two days on: every time of the table came round at least once
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"stop", "start", "stop", "start"}));
    EXPECT_EQ(scheduler.doneCount(), 4);
    EXPECT_EQ(scheduler.caption(), "Выполнено: 4 из 4");
}

TEST_F(SchedulerTest, ASecondWithoutATickWaitsForTheNextDay) {
    add("9:05:00", "START");
    scheduler.setOn(true);
    at(9, 4, 59, 900);
    scheduler.tick();
    // The clock jumps from 9:04:59.900 to 9:05:01.200, so no tick falls inside 9:05:00.
    ms += 1300;  // the machine was busy: the next tick falls into 9:05:01
    scheduler.tick();
    // A whole hour of ticks fires nothing: an event fires only in a tick that falls in its exact
    // second, not once that second has passed.
    run(3600);
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(marks(), std::vector<bool>{false});
    at(9, 4, 59);
    // at() has set day 0 again, and adding a day brings the clock to 9:04:59 on the next day.
    // run(2) then crosses 9:05:00 there.
    ms += 86400 * 1000LL;  // the next day
    run(2);
    EXPECT_EQ(actions.calls, std::vector<std::string>{"start"});
}

TEST_F(SchedulerTest, AddAppliesTheLeadingZeroRuleToEightCharactersOnly) {
    struct Case {
        std::string typed, stored;
    };
    // Only eight-character texts lose a leading zero: "09:05:00" and "00:00:05" are trimmed, and
    // so is "0ч:мм:сс", which is no time. "0:05:00" (seven characters), "09:05" and "009:05:00"
    // are kept as typed.
    const Case cases[] = {
        {"09:05:00", "9:05:00"}, {"00:00:05", "0:00:05"},   {"09:05", "09:05"},       {"009:05:00", "009:05:00"},
        {"10:00:00", "10:00:00"}, {"0:05:00", "0:05:00"},   {"0ч:мм:сс", "ч:мм:сс"}, {"25:99:99", "25:99:99"},
    };
    for (const Case& c : cases)
        scheduler.addEvent(EventType::Start, [&](const std::string&) { return std::optional<std::string>(c.typed); }, {});
    ASSERT_EQ(scheduler.eventCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(scheduler.events()[i].time, cases[i].stored) << i;
    // Only the texts of the clock's form fire; the rest wait for ever.
    scheduler.setOn(true);
    run(86400);
    // Only the texts in the clock's own form fire. "9:05:00", "0:00:05", "10:00:00" and "0:05:00"
    // do; "09:05", "009:05:00", "ч:мм:сс" and "25:99:99" never match a second.
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, false, true, true, false, false}));
}

TEST_F(SchedulerTest, CancelledPromptAddsTheTimeItShowed) {
    at(9, 5, 0, 500);
    std::string shown;
    bool fileAsked = false;
    scheduler.addEvent(
        EventType::Stop,
        [&](const std::string& defaultText) {
            shown = defaultText;
            // Four seconds pass inside the prompt, so 9:05:00 is over by the time the event is
            // added.
            ms += 4000;  // the user thinks it over, then cancels
            return std::optional<std::string>();
        },
        [&] {
            fileAsked = true;
            return std::optional<std::string>();
        });
    EXPECT_EQ(shown, "9:05:00");
    EXPECT_FALSE(fileAsked);
    ASSERT_EQ(scheduler.eventCount(), 1u);
    EXPECT_EQ(scheduler.events()[0], (ScheduleEvent{"9:05:00", "STOP", false}));
    scheduler.setOn(true);
    // The run starts at 9:05:04.5 and ends at 9:04:54.5 the next day, just short of the event's
    // second. The following 20 seconds cross it.
    run(86400 - 10);  // the second has passed: it comes the next day
    EXPECT_TRUE(actions.calls.empty());
    run(20);
    EXPECT_EQ(actions.calls, std::vector<std::string>{"stop"});
}

TEST_F(SchedulerTest, AnEmptyTimeAddsNothingAndAsksNoFile) {
    bool fileAsked = false;
    // An empty time adds no event and never calls the file chooser.
    const bool added = scheduler.addEvent(
        EventType::Open, [](const std::string&) { return std::optional<std::string>(""); },
        [&] {
            fileAsked = true;
            return std::optional<std::string>("/x.mvs");
        });
    EXPECT_FALSE(added);
    EXPECT_FALSE(fileAsked);
    EXPECT_EQ(scheduler.eventCount(), 0u);
}

TEST_F(SchedulerTest, OpenWithoutAFileFiresAndDoesNothing) {
    auto typed = [](const std::string&) { return std::optional<std::string>("9:05:00"); };
    scheduler.addEvent(EventType::Open, typed, [] { return std::optional<std::string>(); });
    scheduler.addEvent(EventType::Open, typed, [] { return std::optional<std::string>("/s/b.mvs"); });
    // A cancelled file chooser stores an empty text. The event still fires, calls no action and is
    // marked.
    EXPECT_EQ(scheduler.events()[0].text, "");
    EXPECT_EQ(scheduler.events()[1].text, "OPEN /s/b.mvs");
    files["/s/b.mvs"] = {};
    scheduler.setOn(true);
    at(9, 5, 0);
    scheduler.tick();
    // The file exists but is empty, so replaceScriptLines receives an empty list.
    EXPECT_EQ(actions.calls, std::vector<std::string>{"lines:"});  // an empty file empties the lines
    EXPECT_EQ(marks(), (std::vector<bool>{true, true}));
    EXPECT_EQ(scheduler.doneCount(), 2);
}

TEST_F(SchedulerTest, UnreadableOpenGivesUpTheRestOfTheTick) {
    add("9:05:00", "START");
    add("9:05:00", "OPEN /gone.mvs");
    add("9:05:00", "STOP");
    add("9:05:00", "OPEN");  // loaded without a name
    scheduler.setOn(true);
    at(9, 5, 0);
    scheduler.tick();
    EXPECT_EQ(actions.calls, std::vector<std::string>{"start"});
    // The failed OPEN is marked and the rest of the tick is abandoned, so the STOP after it and
    // the nameless OPEN wait for the next tick.
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(scheduler.doneCount(), 1);  // the OPEN keeps its mark but is not counted
    EXPECT_TRUE(captions.empty());        // and the caption is not rewritten
    ms += 333;
    // Because of the marks, the tick skips START and the failed OPEN, fires STOP, and asks the
    // reader for an empty name, which fails.
    scheduler.tick();  // the next tick of the second takes the STOP, then gives up at the nameless OPEN
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"/gone.mvs", ""}));
    EXPECT_TRUE(captions.empty());
    ms += 333;
    scheduler.tick();
    // The third tick finds every row marked, and only now is the caption rewritten: START and STOP
    // are counted, both OPENs are not.
    EXPECT_EQ(captions, std::vector<std::string>{"Выполнено: 2 из 4"});
    EXPECT_EQ(opened.size(), 2u);  // neither OPEN is tried again
}

TEST_F(SchedulerTest, OnlyTheFirstFourCharactersChooseTheActionCaseSensitively) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"START", "start"}, {"STAR", "start"}, {"STARTLE", "start"}, {"STOP", "stop"}, {"STOPPED", "stop"},
        {"stop", ""},       {"Start", ""},     {"", ""},             {"STO", ""},      {" START", ""},
    };
    for (const auto& [text, action] : cases) {
        actions.calls.clear();
        scheduler.replaceEvents({{"9:05:00", text, false}});
        scheduler.setOn(true);
        at(9, 5, 0);
        scheduler.tick();
        EXPECT_EQ(actions.calls, action.empty() ? std::vector<std::string>{} : std::vector<std::string>{action}) << text;
        // An event marks itself even when its text names no action.
        EXPECT_EQ(marks(), std::vector<bool>{true}) << text;
    }
    // replaceEvents clears the marks but not the count, so all ten cases are counted, unknown
    // texts included.
    EXPECT_EQ(scheduler.doneCount(), static_cast<long long>(cases.size()));
}

TEST_F(SchedulerTest, LoadingKeepsDoneCountAndClearsMarks) {
    add("9:05:00", "START");
    add("9:05:00", "STOP");
    scheduler.setOn(true);
    at(9, 5, 0);
    scheduler.tick();
    // The loaded event's done mark is dropped, and the count of 2 carries over.
    scheduler.replaceEvents({{"9:06:00", "START", true}});
    EXPECT_EQ(marks(), std::vector<bool>{false});
    EXPECT_EQ(scheduler.doneCount(), 2);
    // The tick only refreshes the caption, since 9:06:00 has not come.
    scheduler.tick();
    EXPECT_EQ(scheduler.caption(), "Выполнено: 2 из 1");
    // Deleting and switching off keep it too.
    scheduler.removeEvent(0);
    scheduler.setOn(false);
    scheduler.setOn(true);
    scheduler.tick();
    EXPECT_EQ(scheduler.caption(), "Выполнено: 2 из 0");
}

TEST_F(SchedulerTest, SwitchingShowsTheCaptionsAndOffStopsFiring) {
    // The caption stays inactive right after switching on; it changes only at the first tick.
    EXPECT_EQ(scheduler.caption(), "Планировщик неактивен");
    add("9:05:00", "START");
    at(9, 5, 0);
    scheduler.tick();  // off: nothing
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(marks(), std::vector<bool>{false});
    scheduler.setOn(true);
    EXPECT_EQ(scheduler.caption(), "Планировщик неактивен");  // until the first tick
    at(9, 0, 0);
    scheduler.tick();
    EXPECT_EQ(scheduler.caption(), "Выполнено: 0 из 1");
    scheduler.setOn(false);
    // Switching on pushed no caption. Only the tick and the switch off did.
    EXPECT_EQ(captions, (std::vector<std::string>{"Выполнено: 0 из 1", "Планировщик неактивен"}));
    scheduler.removeEvent(0);
    scheduler.setOn(true);
    scheduler.tick();
    EXPECT_EQ(scheduler.caption(), "Выполнено: 0 из 0");
}

TEST_F(SchedulerTest, DeleteTakesEventRowsOnlyAndMarksMoveWithTheirRows) {
    add("9:05:00", "START");
    add("9:06:00", "STOP");
    add("9:07:00", "START");
    scheduler.setOn(true);
    at(9, 6, 0);
    scheduler.tick();
    EXPECT_FALSE(scheduler.removeEvent(3));  // the blank row
    EXPECT_TRUE(scheduler.removeEvent(0));
    // The deleted row takes its own mark with it, and the STOP row keeps its mark as it moves up
    // to index 0.
    EXPECT_EQ(scheduler.events(),
              (std::vector<ScheduleEvent>{{"9:06:00", "STOP", true}, {"9:07:00", "START", false}}));
    EXPECT_EQ(scheduler.eventCountCaption(), "Событий: 2");
}

TEST_F(SchedulerTest, TicksDuringAnActionNeverFireAnEventTwice) {
    add("9:05:00", "START");
    add("9:05:00", "STOP");
    scheduler.setOn(true);
    at(9, 5, 0);
    int nested = 0;
    actions.duringStart = [&] {
        // The refusal's message box waits; the timer goes on ticking.
        if (nested++ == 0) {
            scheduler.tick();
            scheduler.tick();
        }
    };
    scheduler.tick();
    // The nested ticks run in the same second as the outer one, yet STOP is called once and both
    // events are counted once.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(scheduler.doneCount(), 2);
    EXPECT_EQ(scheduler.caption(), "Выполнено: 2 из 2");
}

TEST_F(SchedulerTest, TheTableChangedByAnActionIsWalkedSafely) {
    scheduler.replaceEvents({{"9:05:00", "START", false}, {"9:05:00", "STOP", false}, {"9:05:00", "STOP", false}});
    scheduler.setOn(true);
    at(9, 5, 0);
    actions.duringStart = [&] {
        scheduler.replaceEvents({{"9:05:00", "STOP", false}});  // loaded while a message box waited
        scheduler.setOn(false);                                 // and switched off
    };
    scheduler.tick();
    // Once the table was replaced and the scheduler switched off inside START, the outer tick
    // fires nothing more: not the new STOP and not the old rows.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"start"}));
    EXPECT_EQ(scheduler.caption(), "Планировщик неактивен");
}

}  // namespace
}  // namespace mrv::test
