// The Windows backend's pieces that need no display: text and paths at the
// system boundary, the program's folder, and loading the hook library.
#include <gtest/gtest.h>

#include <process.h>

#include <filesystem>
#include <string>

#include "platform/win/WinHookLoader.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinText.h"
#include "platform/win/WinWindows.h"

namespace mrv::win {
namespace {

namespace fs = std::filesystem;

TEST(WinText, Utf8AndUtf16RoundTrip) {
    const std::string cyrillic = "C:\\Сценарии\\тест — 1.mvs";
    const std::wstring wide = Widen(cyrillic);
    EXPECT_EQ(wide, L"C:\\\u0421\u0446\u0435\u043d\u0430\u0440\u0438\u0438\\\u0442\u0435\u0441\u0442 \u2014 1.mvs");
    EXPECT_EQ(Narrow(wide), cyrillic);
    EXPECT_EQ(Widen(""), L"");
    EXPECT_EQ(Narrow(L""), "");
    EXPECT_EQ(Widen("a\xFF" "b"), L"a\uFFFDb");  // a stray byte is replaced, not dropped
}

TEST(WinText, WindowHandlesKeepTheirSign) {
    EXPECT_EQ(WindowFromHandle(HandleFromWindow(0x10020)), 0x10020);
    EXPECT_EQ(WindowFromHandle(HandleFromWindow(-2)), -2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(HandleFromWindow(-2)), -2);
}

TEST(WinHookLoader, OnlyFullPaths) {
    struct Case {
        const char* path;
        bool full;
    };
    const Case cases[] = {{"C:\\x\\mrv_hook.dll", true}, {"c:/x/mrv_hook.dll", true},
                          {"\\\\server\\share\\mrv_hook.dll", true}, {"mrv_hook.dll", false},
                          {".\\mrv_hook.dll", false},               {"C:mrv_hook.dll", false},
                          {"\\mrv_hook.dll", false},                {"", false}};
    for (const Case& c : cases) EXPECT_EQ(IsFullPath(c.path), c.full) << c.path;
    WinHookLoader loader;
    EXPECT_EQ(loader.loadHookLibrary("mrv_hook.dll"), nullptr);
    EXPECT_EQ(loader.loadHookLibrary(ProgramDir() + "no_such_library.dll"), nullptr);
}

TEST(WinSystem, ProgramDirIsTheExecutablesFolder) {
    const std::string dir = ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    WinWindows windows;
    const std::string exe = windows.processExePath(static_cast<uint32_t>(_getpid()));
    EXPECT_EQ(exe, dir + "morvane_win_tests.exe");
    EXPECT_EQ(windows.processExePath(0), "");
}

// The hook library found under a folder whose name is not ASCII: the path
// reaches the system as UTF-16.
TEST(WinHookLoader, LoadsFromAFolderWithCyrillicLetters) {
    const fs::path from = fs::path(Widen(ProgramDir())) / L"mrv_hook.dll";
    const fs::path dir = fs::temp_directory_path() / L"\u041c\u043e\u0440\u0432\u0430\u043d\u0430 \u0442\u0435\u0441\u0442";
    fs::create_directories(dir);
    fs::copy_file(from, dir / L"mrv_hook.dll", fs::copy_options::overwrite_existing);
    {
        WinHookLoader loader;
        auto lib = loader.loadHookLibrary(Narrow((dir / L"mrv_hook.dll").wstring()));
        ASSERT_NE(lib, nullptr);
        EXPECT_TRUE(lib->killhook());  // the export is there; no hook is set, so nothing happens
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace mrv::win
