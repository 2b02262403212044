// log.txt, the log window and the time-of-day test.
#include <fstream>

#include "TestSupport.h"

namespace mrv::test {
namespace {

// The local clock is fixed, so every timestamp and session header can be predicted. run executes
// every loaded index once, in order, whatever a line would do to the current position.
class LogTest : public EngineTest {
protected:
    void SetUp() override { platform.setLocalTime(LocalTime{2026, 3, 7, 14, 30, 5}); }
    void run(const std::vector<std::string>& lines) {
        load(lines);
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) engine->ExecuteLine(i);
    }
};

// The two headers bracket the script lines. Quoted text is kept as written. Unquoted text is
// upper-cased with its trailing space dropped, so "count " becomes COUNT, and $N becomes 5.
// Lower-case $n is not substituted and is only upper-cased to the literal $N. Quoted high bytes
// pass through unchanged, and every entry ends in CRLF.
TEST_F(LogTest, SessionHeadersAndScriptLinesAreAppendedWithCrLf) {
    ASSERT_TRUE(engine->log().WriteSessionHeader());
    engine->values().SetVar("$N", 5);
    run({"LOGWRITE(\"count \",$N)", "LOGWRITE(count ,$N)", "LOGWRITE($n)", "LOGWRITE(\"\xcf\xf0\xe8\")"});
    ASSERT_TRUE(engine->log().WriteSessionHeader());
    EXPECT_EQ(ReadWholeFile(dir.file("log.txt")),
              "----- Begin session 07.03.2026, 14:30:05 -----\r\n"
              "14:30:05 count 5\r\n"
              "14:30:05 COUNT5\r\n"
              "14:30:05 $N\r\n"
              "14:30:05 \xcf\xf0\xe8\r\n"
              "----- Begin session 07.03.2026, 14:30:05 -----\r\n");
    // The window receives only the four script entries and none of the session headers.
    EXPECT_EQ(view.logLines.size(), 4u);
}

// LOGCLEAR empties only the window list, and the file still holds both A and B. Once the file is
// deleted, later writes still reach the window but no new file is created.
TEST_F(LogTest, ClearEmptiesOnlyTheWindowAndAMissingFileIsNotRecreated) {
    engine->log().WriteSessionHeader();
    run({"LOGWRITE(a)", "LOGCLEAR", "LOGWRITE(b)"});
    EXPECT_EQ(view.logLines, (std::vector<std::string>{"14:30:05 B"}));
    EXPECT_NE(ReadWholeFile(dir.file("log.txt")).find("14:30:05 A\r\n14:30:05 B\r\n"), std::string::npos);
    std::filesystem::remove(dir.file("log.txt"));
    run({"LOGWRITE(c)"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
    EXPECT_EQ(view.logLines.back(), "14:30:05 C");
}

// Only the low byte is read: 256 has low byte 0 and hides the window, while 257 has low byte 1 and
// shows it.
TEST_F(LogTest, LogShowLooksAtTheLowestByteOnly) {
    run({"LOGSHOW(#TRUE)"});
    EXPECT_TRUE(view.logVisible);
    run({"LOGSHOW(256)"});
    EXPECT_FALSE(view.logVisible);
    run({"LOGSHOW(257)"});
    EXPECT_TRUE(view.logVisible);
}

TEST_F(LogTest, TimeTestsWithWildcards) {
    struct Case {
        LocalTime now;
        const char* line;
        bool runsBlock;
    };
    const LocalTime at143000{2026, 1, 1, 14, 30, 0}, at143001{2026, 1, 1, 14, 30, 1};
    const Case cases[] = {
        {at143000, "IF_TIME(14,30,0)", true},      {at143001, "IF_TIME(14,30,0)", false},
        {at143001, "IF_TIME(14,30,)", true},       {at143001, "IF_TIME(14,30,#NULL)", true},
        {at143000, "IF_TIME(14,,0)", false},       {at143001, "IF_TIME(14,,)", true},
        {at143000, "IF_TIME(,30,0)", false},       {at143000, "IF_TIME(15,,)", false},
        {at143000, "IF_NOT_TIME(14,30,0)", false}, {at143001, "IF_NOT_TIME(14,30,0)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        platform.setLocalTime(c.now);
        // A fresh engine for each case, so nothing left over from the previous case affects where
        // execution lands.
        engine = std::make_unique<Engine>(platform.desktop(), loop, view, dir.path());  // from line 1
        load({c.line, "SETVAR($A,1)", "END_IF"});
        engine->ExecuteLine(0);
        EXPECT_EQ(engine->currentLine(), c.runsBlock ? 0 : 2);
    }
}

// Sounds play only when SoundsOn is exactly 1. A quoted name is then resolved under AppDir's sound
// folder.
TEST_F(LogTest, SoundsPlayOnlyWhenSwitchedOn) {
    run({"SOUND", "SOUND(x.wav)"});
    EXPECT_TRUE(platform.callsNamed("PlaySound").empty());
    changeSettings([](Settings& s) { s.SoundsOn = 2; });  // only 1 means on
    run({"SOUND"});
    EXPECT_TRUE(platform.callsNamed("PlaySound").empty());
    changeSettings([](Settings& s) { s.SoundsOn = 1; });
    run({"SOUND(\"Ding.wav\")"});
    EXPECT_EQ(platform.callsNamed("PlaySound").at(0).text, engine->AppDir() + "sound/Ding.wav");
}

// Unquoted names are upper-cased, so mine.wav asks for MINE.WAV and finds it in the user's sound
// folder. THEIRS.WAV is not there, so the share path is used even though no such file exists. A
// bare SOUND plays the share folder's beep.wav, and PlaySoundFile resolves a relative path against
// the user folder.
TEST_F(LogTest, SoundsAreLookedUpInTheUsersFolderFirstThenInTheInstalledOne) {
    TempDir share;
    std::filesystem::create_directories(dir.file("sound"));
    std::ofstream(dir.file("sound/MINE.WAV")) << "RIFF";
    std::ofstream(dir.file("sound/stop.wav")) << "RIFF";
    engine = std::make_unique<Engine>(platform.desktop(), loop, view, dir.path(), share.path());
    changeSettings([](Settings& s) { s.SoundsOn = 1; });
    run({"SOUND(mine.wav)", "SOUND(theirs.wav)", "SOUND"});
    engine->sounds().PlaySoundFile("sound/stop.wav");
    std::vector<std::string> played;
    for (const PlatformCall& c : platform.callsNamed("PlaySound")) played.push_back(c.text);
    EXPECT_EQ(played, (std::vector<std::string>{dir.path() + "sound/MINE.WAV", share.path() + "sound/THEIRS.WAV",
                                                share.path() + "sound/beep.wav", dir.path() + "sound/stop.wav"}));
}

// TRAYSAY shows even with balloons switched off, 300 characters are cut to 255, and script bytes
// are converted before they are displayed.
TEST_F(LogTest, TraySayIgnoresTheBalloonSettingAndIsCutAt255Characters) {
    changeSettings([](Settings& s) { s.BalloonsOn = 0; });
    run({"TRAYSAY(\"" + std::string(300, 'x') + "\")"});
    ASSERT_EQ(view.balloons.size(), 1u);
    EXPECT_EQ(view.balloons[0].size(), 255u);
    run({"TRAYSAY(\"\xcf\xf0\xe8\xe2\xe5\xf2\")"});  // script text is Windows-1251
    EXPECT_EQ(view.balloons.back(), "Привет");
}

// With balloons on, starting a script that halts shows both the start notice and the stop notice.
// The program's own UTF-8 texts arrive unchanged and are not converted as script text is.
TEST_F(LogTest, TheProgramsOwnNoticesReachTheTrayIntact) {
    changeSettings([](Settings& s) { s.BalloonsOn = 1; });
    load({"HALT"});
    start();
    EXPECT_EQ(view.balloons, (std::vector<std::string>{"Выполнение сценария запущено", "Выполнение сценария остановлено"}));
}

}  // namespace
}  // namespace mrv::test
