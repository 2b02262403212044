// What the player takes in and prints: files it refuses to read, quoted text in
// messages, and a dry-run desktop that streams its calls instead of keeping them.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>

#include "TestSupport.h"
#include "core/QuoteText.h"
#include "core/TextLines.h"
#include "platform/OpenDesktop.h"

namespace mrv::test {
namespace {

TEST(QuoteText, EscapesControlBytesAndCutsLongText) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", "''"},
        {"MOVE(1,2)", "'MOVE(1,2)'"},
        {std::string("a\0b\r\n\t\x7f", 7), "'a\\x00b\\x0D\\x0A\\x09\\x7F'"},
        {std::string(80, 'x'), "'" + std::string(80, 'x') + "'"},
        {std::string(10'000'000, 'x'), "'" + std::string(80, 'x') + "'..."},
        // a two-byte UTF-8 letter across the cut is left out whole
        {std::string(79, 'x') + "\xd0\xaf" + "y", "'" + std::string(79, 'x') + "'..."},
        // Windows-1251 letters are single bytes and kept as they are
        {"\xcf\xf0\xe8\xe2\xe5\xf2", "'\xcf\xf0\xe8\xe2\xe5\xf2'"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteText(c.in), c.out) << c.in.substr(0, 100);
}

TEST(ReadLines, RefusesWhatIsNoRegularFileOrTooLarge) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.mvs"));
    const std::string big = dir.file("big.mvs").string();
    std::ofstream(big, std::ios::binary) << std::string(1000, 'a') << "\r\n";
    const std::string small = dir.file("small.mvs").string();
    std::ofstream(small, std::ios::binary) << std::string(1000, 'a');

    struct Case {
        std::string path;
        size_t limit;
        std::string error;
    };
    std::vector<Case> refused = {
        {dir.file("folder.mvs").string(), kMaxTextFileBytes, "is a directory"},
        {big, 1001, "is larger than 1001 bytes"},
        {big, 1 << 20, ""},
        {small, 1000, ""},  // exactly at the limit
    };
#ifndef _WIN32
    const std::string fifo = dir.file("fifo.mvs").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    refused.push_back({fifo, kMaxTextFileBytes, "is not a regular file"});  // would wait for a writer
    refused.push_back({"/dev/zero", kMaxTextFileBytes, "is not a regular file"});  // would never end
    refused.push_back({"/dev/urandom", kMaxTextFileBytes, "is not a regular file"});
#endif
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> lines{"kept"};
        std::string error;
        const bool read = ReadLines(c.path, lines, &error, c.limit);
        EXPECT_EQ(read, c.error.empty());
        EXPECT_EQ(error, c.error);
        const std::vector<std::string> want{read ? std::string(1000, 'a') : "kept"};
        EXPECT_EQ(lines, want);
    }
    EXPECT_EQ(kMaxTextFileBytes, 64u << 20);
}

TEST(DryRunDesktop, StreamsEveryCallAndKeepsNone) {
    size_t traced = 0;
    DesktopOptions options;
    options.dryRun = true;
    options.trace = [&](const PlatformCall&) { ++traced; };
    std::string why;
    std::unique_ptr<DesktopBackend> backend = OpenDesktop(std::move(options), why);
    ASSERT_TRUE(backend);
    auto* fake = dynamic_cast<FakePlatform*>(backend.get());
    ASSERT_NE(fake, nullptr);
    Desktop desktop = backend->desktop();
    for (int i = 0; i < 1000; ++i) desktop.input.setCursorPos(i, i);
    EXPECT_EQ(traced, 1000u);
    EXPECT_TRUE(fake->calls().empty());  // a long dry run stays the same size
}

}  // namespace
}  // namespace mrv::test
