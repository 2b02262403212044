// StripSpaces and reading and writing .mvs files.
#include <fstream>

#include "TestSupport.h"
#include "core/LineStore.h"
#include "core/TextLines.h"
#include "core/ScriptFile.h"

namespace mrv::test {
namespace {

TEST(StripSpaces, DropsSpacesOutsideQuotesOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"IF_TIME(12, 00, 00)", "IF_TIME(12,00,00)"},
        {"  // body", "//body"},
        {"LOGWRITE(\"a  b\", $n)", "LOGWRITE(\"a  b\",$n)"},
        {"KEYSTRING(\"open  ,  x", "KEYSTRING(\"open  ,  x"},  // after a lone quote every space stays
        {"   ", ""},
        {"A\tB", "A\tB"},
        {"a \"b\" c \"d e\" f", "a\"b\"c\"d e\"f"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripSpaces(c.in), c.out) << c.in;
    // The same lines stripped in place, one after another in one store: each
    // line's quotes are its own (the lone quote does not reach the next line).
    std::vector<std::string> in, out;
    for (const Case& c : cases) {
        in.push_back(c.in);
        out.push_back(c.out);
    }
    LineStore store(in);
    store.stripSpaces();
    EXPECT_EQ(store, out);
}

TEST(LineStore, KeepsTheTextsBufferAndEditsAtTheEnd) {
    const std::string x(20, 'x');  // long enough to be no short string kept inside the object
    std::string text = "A B\r\n\r\nC\"  \"\n" + x;
    const char* buffer = text.data();
    LineStore store = LineStore::FromText(std::move(text));
    EXPECT_EQ(store.bytes().data(), buffer);  // the file's bytes are not copied
    EXPECT_EQ(store, (std::vector<std::string>{"A B", "", "C\"  \"", x}));
    store.stripSpaces();
    EXPECT_EQ(store.bytes(), "AB" "" "C\"  \"" + x);
    store.pop_back();
    store.push_back("D E");
    store.pop_back();
    store.pop_back();
    store.push_back("");
    EXPECT_EQ(store, (LineStore{"AB", "", ""}));
    EXPECT_EQ(store.back(), "");
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store, LineStore{});
}

TEST(ScriptFile, ReadsEveryKindOfLineEnd) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb\n\n", {"a", "", "b", ""}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.bytes;
}

TEST(ScriptFile, SavingAndLoadingKeepsEveryByte) {
    TempDir dir;
    const std::string path = dir.file("s.mvs").string();
    std::ofstream(path, std::ios::binary) << "TRAYSAY(\"\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\")\n  \nLCLICK (1, 2)\r// c\r";
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadScriptFile(path, lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "  ");
    const std::string copy = dir.file("copy.mvs").string();
    ASSERT_TRUE(WriteScriptFile(copy, lines));
    EXPECT_EQ(ReadWholeFile(copy), "TRAYSAY(\"\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\")\r\n  \r\nLCLICK (1, 2)\r\n// c\r\n");
    // A save replaces the file whole and leaves nothing else beside it.
    ASSERT_TRUE(WriteScriptFile(copy, {"X"}));
    EXPECT_EQ(ReadWholeFile(copy), "X\r\n");
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.file(""))) ++files;
    EXPECT_EQ(files, 2u);
}

TEST(ScriptFile, FailuresLeaveListsAndFilesAlone) {
    TempDir dir;
    std::vector<std::string> lines{"kept"};
    std::string error;
    EXPECT_FALSE(ReadScriptFile(dir.file("missing.mvs").string(), lines, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadScriptFile(dir.path(), lines));
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
    EXPECT_FALSE(WriteScriptFile(dir.file("no/such/dir/x.mvs").string(), lines));
    // A target that cannot be replaced (a folder) keeps its old content.
    std::filesystem::create_directory(dir.file("taken.mvs"));
    std::ofstream(dir.file("taken.mvs/inner")) << "x";
    EXPECT_FALSE(WriteScriptFile(dir.file("taken.mvs").string(), lines));
    EXPECT_TRUE(std::filesystem::exists(dir.file("taken.mvs/inner")));
}

}  // namespace
}  // namespace mrv::test
