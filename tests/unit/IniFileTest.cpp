// config.ini: integer rules, reading with defaults, and writing that keeps the rest.
#include <fstream>

#include "TestSupport.h"
#include "program/AppSettings.h"
#include "program/IniFile.h"

namespace mrv::test {
namespace {

TEST(IniFile, IntegersAreDecimalOrHexAfter0xOrDollar) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"1", true, 1},      {" 42 ", true, 42},  {"-3", true, -3},     {"0x1F", true, 31}, {"$1f", true, 31},
        {"0XFFFFFFFF", true, -1}, {"", false, 0}, {"abc", false, 0},    {"1.0", false, 0},  {"x1F", false, 0},
        {"2147483648", false, 0}, {"0x", false, 0}, {"$", false, 0},    {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(ParseIniInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(IniFile, MissingKeysAndBadValuesTakeTheDefaults) {
    TempDir dir;
    std::ofstream(dir.file("config.ini")) << "[window]\nsound=1\nhints=yes\n[CORE]\nPrior = 3\n";
    IniFile ini(dir.file("config.ini").string());
    ASSERT_TRUE(ini.load());
    Settings s;
    s.GentleMode = 9;
    ReadLiveSettings(ini, s);
    EXPECT_EQ(s.SoundsOn, 1);
    EXPECT_EQ(s.BalloonsOn, 0);
    EXPECT_EQ(s.UpdateCheckOn, 0);
    EXPECT_EQ(s.GentleMode, 0);
    EXPECT_EQ(s.PriorityLevel, 3);  // names match without regard to case

    IniFile none(dir.file("missing.ini").string());
    EXPECT_FALSE(none.load());
    EXPECT_EQ(none.readString("hotkey", "start", ""), "");
    EXPECT_EQ(none.readInteger("window", "top", 200), 200);
}

TEST(IniFile, WritingKeepsOtherKeysSectionsAndComments) {
    TempDir dir;
    const auto path = dir.file("config.ini");
    std::ofstream(path) << "; my settings\n[window]\nsound=0\nmine=keep\n\n[other]\nx=1\n";
    IniFile ini(path.string());
    ini.load();
    ini.writeInteger("window", "sound", 1);
    ini.writeInteger("window", "top", 120);
    ini.writeString("hotkey", "start", "f1");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(ReadWholeFile(path),
              "; my settings\r\n[window]\r\nsound=1\r\nmine=keep\r\ntop=120\r\n\r\n[other]\r\nx=1\r\n"
              "[hotkey]\r\nstart=f1\r\n");

    // A new file gets its sections and keys in the order written.
    IniFile fresh(dir.file("new.ini").string());
    fresh.writeInteger("window", "ontop", 0);
    fresh.writeInteger("core", "mmrec", 1);
    fresh.writeInteger("window", "trans", 0);
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(ReadWholeFile(dir.file("new.ini")), "[window]\r\nontop=0\r\ntrans=0\r\n[core]\r\nmmrec=1\r\n");
}

// Files written by other editors: a UTF-8 byte-order mark before the first
// section, and values in quotes as the Windows INI routines read them.
TEST(IniFile, AByteOrderMarkAndQuotesAroundValuesAreSkipped) {
    TempDir dir;
    const auto path = dir.file("config.ini");
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[window]\r\nleft=\"600\"\r\ntop='70'\r\nsound=\"1\r\n"
                           "hints=\"\"\r\n[hotkey]\r\nstart= \"F1\" \r\nstop=\"F2'\r\n";
    IniFile ini(path.string());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readInteger("window", "left", 200), 600);
    EXPECT_EQ(ini.readInteger("window", "top", 200), 70);
    EXPECT_EQ(ini.readInteger("window", "sound", 5), 5);  // an unmatched quote stays: no number
    EXPECT_EQ(ini.readString("window", "hints", "x"), "");
    EXPECT_EQ(ini.readString("hotkey", "start", ""), "F1");
    EXPECT_EQ(ini.readString("hotkey", "stop", ""), "\"F2'");

    // Writing the position at exit replaces the keys of the first section and
    // adds no second [window]; the mark stays at the start.
    ini.writeInteger("window", "top", 90);
    ini.writeInteger("window", "left", 610);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(ReadWholeFile(path), "\xEF\xBB\xBF[window]\r\nleft=610\r\ntop=90\r\nsound=\"1\r\nhints=\"\"\r\n"
                                   "[hotkey]\r\nstart= \"F1\" \r\nstop=\"F2'\r\n");
    IniFile again(path.string());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.readInteger("window", "top", 200), 90);
}

// No config.ini is 64 KB long: a larger file is read as missing, said so once
// on standard error, and never written over; one of exactly 64 KB is read.
TEST(IniFile, AFileLargerThanAnyConfigIniIsNeitherReadNorWritten) {
    TempDir dir;
    const auto path = dir.file("config.ini");
    auto fill = [&](size_t bytes) {
        std::string text = "[window]\r\nsound=1\r\n;";
        text.resize(bytes, 'x');
        std::ofstream(path, std::ios::binary) << text;
        return text;
    };
    fill(kMaxIniBytes);
    IniFile fits(path.string());
    ASSERT_TRUE(fits.load());
    EXPECT_EQ(fits.readInteger("window", "sound", 0), 1);

    const std::string big = fill(kMaxIniBytes + 1);
    std::string warnings;
    for (int i = 0; i < 2; ++i) {
        testing::internal::CaptureStderr();
        IniFile ini(path.string());
        EXPECT_FALSE(ini.load());
        EXPECT_EQ(ini.readInteger("window", "sound", 0), 0);
        ini.writeInteger("window", "top", 5);
        std::string why;
        EXPECT_FALSE(ini.save(&why));
        EXPECT_NE(why.find("64 KB"), std::string::npos) << why;
        warnings += testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(warnings, "morvane: '" + path.string() +
                            "' is larger than 64 KB, which no config.ini is: its settings are not read and the file "
                            "is left as it is\n");
    EXPECT_EQ(ReadWholeFile(path), big);
}

}  // namespace
}  // namespace mrv::test
