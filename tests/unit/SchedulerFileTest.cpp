// Schedule files (.sch): splitting lines, Windows-1251, CR LF, saving over the
// file it came from, and OPEN events reading real script files.
#include <fstream>

#include "TestSupport.h"
#include "scheduler/ScheduleFile.h"

namespace mrv::test {
namespace {

TEST(ScheduleFile, TheFirstSpaceSplitsALine) {
    struct Case {
        std::string line, time, text;
    };
    const Case cases[] = {
        {"9:05:00 START", "9:05:00", "START"},
        {"9:05:00 OPEN /home/u/my scripts/a b.mvs", "9:05:00", "OPEN /home/u/my scripts/a b.mvs"},
        {"9:05:00 ", "9:05:00", ""},  // an OPEN whose file was never chosen
        {"NOSPACE", "", "NOSPACE"},
        {"", "", ""},
        {" START", "", "START"},
        {"9:05:00  STOP", "9:05:00", " STOP"},
        {"\xe2\xf0\xe5\xec\xff \xf1\xf2\xee\xef", "время", "стоп"},  // Windows-1251
        {"a\tb c", "a\tb", "c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseScheduleLine(c.line), (ScheduleEvent{c.time, c.text, false})) << c.line;
        if (c.line.find(' ') != std::string::npos) {
            EXPECT_EQ(ScheduleLine(ParseScheduleLine(c.line)), c.line) << c.line;
        }
    }
    EXPECT_EQ(ScheduleLine({"9:05:00", "", true}), "9:05:00 ");  // the mark is not stored
}

TEST(ScheduleFile, LoadThenSaveGivesTheSameBytes) {
    TempDir dir;
    std::string bytes = "9:05:00 START\r\n17:30:00 OPEN /tmp/\xcc\xee\xe8 \xf1\xf6\xe5\xed\xe0\xf0\xe8\xe8/a b.mvs\r\n"
                        "9:06:00 \r\n \r\n no-space-line\r\n";
    bytes += std::string("bin \x01\x7f\x80\x98\xff", 9) + std::string(1, '\0') + "\r\n";
    bytes += "9:07:00 " + std::string(100000, 'x') + "\r\n";
    const auto path = dir.file("day.sch");
    std::ofstream(path, std::ios::binary) << bytes;
    std::vector<ScheduleEvent> events;
    ASSERT_TRUE(ReadScheduleFile(path.string(), events));
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[1].text, "OPEN /tmp/Мои сценарии/a b.mvs");  // UTF-8 in memory, as file names are
    EXPECT_EQ(events[3], (ScheduleEvent{"", "", false}));
    // Saved over the file it came from: written beside, renamed, nothing left over.
    ASSERT_TRUE(WriteScheduleFile(path.string(), events));
    EXPECT_TRUE(ReadWholeFile(path) == bytes);  // (no dump of the long line)
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")), {}), 1);
    // Other line ends are read, and written back as CR LF. Every event is written
    // as time, space, text: a line that had no space gains one in front, which
    // reads back as the same event.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "1:00:00 START\n2:00:00 STOP\r\nlone\r3:00:00 X";
    ASSERT_TRUE(ReadScheduleFile(path.string(), events));
    ASSERT_TRUE(WriteScheduleFile(path.string(), events));
    EXPECT_EQ(ReadWholeFile(path), "1:00:00 START\r\n2:00:00 STOP\r\n lone\r\n3:00:00 X\r\n");
    std::vector<ScheduleEvent> again;
    ASSERT_TRUE(ReadScheduleFile(path.string(), again));
    EXPECT_EQ(again, events);
}

TEST(ScheduleFile, UnreadableOrUnwritableFilesChangeNothing) {
    TempDir dir;
    std::vector<ScheduleEvent> events{{"9:00:00", "START", false}};
    EXPECT_FALSE(ReadScheduleFile(dir.file("missing.sch").string(), events));
    EXPECT_FALSE(ReadScheduleFile(dir.path(), events));  // a folder
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(WriteScheduleFile(dir.file("no/such/folder.sch").string(), events));
    // An empty table writes an empty file.
    ASSERT_TRUE(WriteScheduleFile(dir.file("empty.sch").string(), {}));
    EXPECT_EQ(ReadWholeFile(dir.file("empty.sch")), "");
    ASSERT_TRUE(ReadScheduleFile(dir.file("empty.sch").string(), events));
    EXPECT_TRUE(events.empty());
}

TEST(ScheduleFile, OpenEventsReadScriptFilesNamedInTheSchedule) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("Мои сценарии"));
    const auto script = dir.file("Мои сценарии") / "a b.mvs";
    std::ofstream(script, std::ios::binary) << "  LCLICK (1, 2)\r\nWAIT(1)\r\n";
    // The schedule names it in Windows-1251.
    const std::string name = dir.path() + "\xcc\xee\xe8 \xf1\xf6\xe5\xed\xe0\xf0\xe8\xe8/a b.mvs";
    std::ofstream(dir.file("s.sch"), std::ios::binary) << "9:05:00 OPEN " << name << "\r\n9:05:00 OPEN "
                                                       << dir.path() << "gone.mvs\r\n9:05:00 STOP\r\n";
    std::vector<ScheduleEvent> events;
    ASSERT_TRUE(ReadScheduleFile(dir.file("s.sch").string(), events));

    struct Actions : SchedulerActions {
        std::vector<std::vector<std::string>> replaced;
        int stops = 0;
        void startClick() override {}
        void stopClick() override { ++stops; }
        void replaceScriptLines(std::vector<std::string> lines) override { replaced.push_back(std::move(lines)); }
    } actions;
    Scheduler scheduler(actions, [] { return TimeOfDay{9, 5, 0}; });  // the real reader
    scheduler.replaceEvents(events);
    scheduler.setOn(true);
    scheduler.tick();
    EXPECT_EQ(actions.replaced, (std::vector<std::vector<std::string>>{{"  LCLICK (1, 2)", "WAIT(1)"}}));
    EXPECT_EQ(actions.stops, 0);  // the vanished file gave up the tick
    scheduler.tick();
    EXPECT_EQ(actions.stops, 1);

    std::vector<std::string> lines{"kept"};
    EXPECT_FALSE(ReadOpenFile("", lines));
    EXPECT_FALSE(ReadOpenFile(script.string() + std::string(1, '\0') + "junk", lines));  // not cut at the NUL
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace mrv::test
