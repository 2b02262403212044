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

#include "app/CommandLine.h"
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
    if (argc < 2 || argv[1][0] != '-') {
        mrv::PrintFullUsage(std::cerr);
        std::cerr << "\nThe windows are not part of this Windows build: use --play, --record or --check.\n";
        return 2;
    }
    try {
        return mrv::RunCommandLine(argc, argv.data(), std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "morvane: out of memory" << std::endl;
        return 1;
    }
}
