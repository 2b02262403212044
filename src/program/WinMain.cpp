// The program on Windows: the command line, or with no option (nothing, one
// script file, or "--" and one file) the windows, morvane-gui.exe. The
// arguments are read as UTF-16 and handed on in UTF-8, and the console shows
// UTF-8, so that file names in any script work.
#include <windows.h>
#include <shellapi.h>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "program/CommandLine.h"
#include "program/GuiLauncher.h"
#include "platform/win/WinText.h"

int main() {
    int argc = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(mrv::win::Narrow(wide[i]));
    LocalFree(wide);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    SetConsoleOutputCP(CP_UTF8);
    if (args.size() == 3 && args[1] == "--") {
        char* windowArgs[] = {argv[0], argv[2], nullptr};
        return mrv::StartWindows(2, windowArgs);
    }
    if (args.size() <= 2 && (args.size() == 1 || args[1].empty() || args[1][0] != '-'))
        return mrv::StartWindows(static_cast<int>(args.size()), argv.data());
    // Options make the command line; so does anything else, which it then explains.
    try {
        return mrv::RunCommandLine(static_cast<int>(args.size()), argv.data(), std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "morvane: out of memory" << std::endl;
        return 1;
    }
}
