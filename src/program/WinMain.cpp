// The program on Windows: the command-line player (the windows need Qt for
// Windows, which this build does not have). The arguments are read as UTF-16
// and handed on in UTF-8, and the console shows UTF-8, so that file names in
// any script work.
#include <windows.h>
#include <shellapi.h>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "program/CommandLine.h"
#include "platform/win/WinText.h"

int main() {
    int argc = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(mrv::win::Narrow(wide[i]));
    LocalFree(wide);
    // A script opened from Explorer (morvane.exe FILE.mvs), or "--" and one file:
    // with no windows in this build, the script is played once.
    if (args.size() == 2 && !args[1].empty() && args[1][0] != '-')
        args.insert(args.begin() + 1, "--play");
    else if (args.size() == 3 && args[1] == "--")
        args[1] = "--play";
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    SetConsoleOutputCP(CP_UTF8);
    if (args.size() < 2) {
        mrv::PrintFullUsage(std::cerr);
        return 2;
    }
    try {
        return mrv::RunCommandLine(static_cast<int>(args.size()), argv.data(), std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "morvane: out of memory" << std::endl;
        return 1;
    }
}
