#include "program/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "program/CheckCommand.h"
#include "program/Hotkeys.h"
#include "program/Player.h"
#include "core/QuoteText.h"
#include "platform/HotkeyNames.h"
#include "platform/OpenDesktop.h"

#ifndef MORVANE_VERSION
#error "MORVANE_VERSION is set by the build"
#endif

namespace mrv {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif
// The text that holds on this platform: each build's help tells its own truth.
constexpr const char* onPlatform(const char* posix, const char* windows) { return kWindows ? windows : posix; }

// ---------------------------------------------------------------- values

bool parseInt(const std::string& s, long long& v, int base = 10) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, base);
    return errno == 0 && end && *end == '\0';
}

bool allHexDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string setTimes(const std::string& v, ParsedCommand& p) {
    long long n;
    if (!parseInt(v, n) || n < 1 || n > INT32_MAX) return "--times needs a whole number, 1 or more";
    p.player.mode = RepeatMode::Limit;
    p.player.times = v;
    return {};
}

std::string setEvery(const std::string& v, ParsedCommand& p) {
    if (v.size() < 2) return "--every needs a number and a unit, as 5s, 10m or 2h";
    const size_t unit = std::string("smh").find(v.back());
    long long n;
    if (unit == std::string::npos || !parseInt(v.substr(0, v.size() - 1), n) || n < 1 || n > 999)
        return "--every takes 1 to 999 followed by s, m or h";
    p.player.mode = RepeatMode::Timer;
    p.player.unit = static_cast<int>(unit);
    p.player.every = std::to_string(n);
    return {};
}

std::string setSeconds(const std::string& v, ParsedCommand& p) {
    if (!parseInt(v, p.player.seconds) || p.player.seconds < 1 || p.player.seconds > 86400 * 365)
        return "--seconds needs a whole number of seconds, 1 or more";
    return {};
}

// A window handle: decimal (a negative one is the same 32 bits) or 0x and hex digits alone.
std::string setWindow(const std::string& v, ParsedCommand& p) {
    long long h;
    const bool hex = v.rfind("0x", 0) == 0 || v.rfind("0X", 0) == 0;
    const bool ok = hex ? allHexDigits(v.substr(2)) && parseInt(v.substr(2), h, 16) : parseInt(v, h);
    if (!ok || h < INT32_MIN || h > 0xFFFFFFFFLL) return "--window needs a handle in decimal or 0x hex";
    p.player.window = static_cast<int32_t>(static_cast<uint32_t>(h));
    return {};
}

std::string setStopKey(const std::string& v, ParsedCommand& p) {
    const uint32_t code = HotkeyTextToCode(v);
    if (code == 0) return "--stop-key names no key: " + QuoteText(v);
    if (!kWindows && ClashesWithConsoleSwitch(code))
        p.warnings.push_back("warning: --stop-key " + QuoteText(v) +
                             " cannot stop a script that holds Alt (X takes Ctrl+Alt+F1...F12 to switch consoles)");
    p.player.stopKey = v;
    return {};
}

std::string setBackend(const std::string& v, ParsedCommand& p) {
    if (!IsBackendName(v)) return "--backend takes x11 or wayland, not " + QuoteText(v);
    p.player.backend = v;
    return {};
}

// ---------------------------------------------------------------- the tables

struct Option {
    const char* name;
    const char* value;  // what the value stands for in the usage; nullptr for a switch
    const char* needs;  // the rest of "NAME needs ..." when the value is missing
    const char* help;   // lines separated by '\n'
    std::string (*apply)(const std::string& value, ParsedCommand& p);
};

// The same combination stops a run and a recording.
constexpr Option kStopKey{"--stop-key", "KEY", "a key, as ctrl+alt+s or F12",
                          "a global hotkey that stops as Ctrl+C does, as ctrl+alt+s or F12\n"
                          "(otherwise the stop hotkey of config.ini, when one is set)",
                          setStopKey};

// The desktop every mode that touches one plays on.
constexpr Option kBackend{"--backend", "NAME", "x11 or wayland",
                          onPlatform("the desktop to use: x11 or wayland (otherwise [core] backend= of\n"
                                     "config.ini; else Wayland when the session's compositor offers\n"
                                     "virtual input and screen copies, as sway does, and X11 when not)",
                                     "x11 or wayland, for a Linux build; this one has the Windows\n"
                                     "desktop alone and plays there whatever NAME says"),
                          setBackend};

const Option kPlayOptions[] = {
    {"--play", "FILE", "a file", "the script (.mvs) to play",
     [](const std::string& v, ParsedCommand& p) { return p.player.file = v, std::string(); }},
    {"--times", "N", "a whole number, 1 or more", "play N passes (default 1)", setTimes},
    {"--repeat", nullptr, nullptr,
     onPlatform("play passes until stopped (Ctrl+C, SIGTERM or the stop key)",
                "play passes until stopped (Ctrl+C, closing the console or the stop key)"),
     [](const std::string&, ParsedCommand& p) { return p.player.mode = RepeatMode::Repeat, std::string(); }},
    {"--every", "N(s|m|h)", "a number and a unit, as 5s, 10m or 2h",
     "play a pass, then pause N seconds, minutes or hours, and again", setEvery},
    {"--gentle", nullptr, nullptr, "pause 11 ms after every line",
     [](const std::string&, ParsedCommand& p) { return p.player.gentle = true, std::string(); }},
    {"--window", "HANDLE", "a window handle",
     "start in window mode, sending input to that window (decimal or 0x hex)", setWindow},
    kStopKey,
    kBackend,
    {"--release", nullptr, nullptr,
     "at the stop, release the keys and mouse buttons the script left down\n"
     "(as [core] release=1 in config.ini)",
     [](const std::string&, ParsedCommand& p) { return p.player.release = true, std::string(); }},
    {"--dry-run", nullptr, nullptr, "touch nothing on the desktop: print each desktop call instead",
     [](const std::string&, ParsedCommand& p) { return p.player.dryRun = true, std::string(); }},
    {"--screen", "IMAGE", "an image file",
     onPlatform("in a dry run, the screen that GETSCREEN and SCREENSHOT see (BMP or PNG)",
                "in a dry run, the screen that GETSCREEN and SCREENSHOT see (BMP only)"),
     [](const std::string& v, ParsedCommand& p) { return p.player.screen = v, std::string(); }},
};

const Option kScheduleOptions[] = {
    {"--schedule", "FILE", "a schedule file",
     onPlatform("keep a schedule (.sch) until Ctrl+C or SIGTERM: at each event's time",
                "keep a schedule (.sch) until Ctrl+C or the console is closed: at each event's time"),
     [](const std::string& v, ParsedCommand& p) { return p.player.scheduleFile = v, std::string(); }},
};

const Option kRecordOptions[] = {
    {"--record", "FILE", "a file to write",
     onPlatform("record the desktop's mouse and keyboard input until Ctrl+C or SIGTERM,\n"
                "then write the lines to FILE",
                "record the desktop's mouse and keyboard input until Ctrl+C or the console\n"
                "is closed, then write the lines to FILE"),
     [](const std::string& v, ParsedCommand& p) { return p.player.recordFile = v, std::string(); }},
    {"--moves", nullptr, nullptr, "record mouse moves too (otherwise as [core] mmrec in config.ini says)",
     [](const std::string&, ParsedCommand& p) { return p.player.moves = true, std::string(); }},
    {"--seconds", "N", "a whole number of seconds, 1 or more", "stop recording by itself after N seconds",
     setSeconds},
    kStopKey,
    kBackend,
};

const Option kCheckOptions[] = {
    {"--check", "FILE...", nullptr,
     "check scripts without running them: prints FILE:LINE: error: (or\n"
     "warning:) and a message for every line that playback would reject or\n"
     "that cannot do what it seems to. Exit status: 0 no errors, 1 errors\n"
     "found, 2 a file could not be read",
     nullptr},
};

const Option kDesktopOptions[] = {
    {"--desktop", nullptr, nullptr,
     "say which desktop (backend) a run would use and what it can do there;\n"
     "with --backend, that one",
     [](const std::string&, ParsedCommand&) { return std::string(); }},
    kBackend,
};

struct Mode {
    CommandMode mode;
    const char* heading;
    std::span<const Option> options;
    const char* more;  // said after the options
};

const Mode kModes[] = {
    {CommandMode::Play, "Playing a script", kPlayOptions, ""},
    {CommandMode::Schedule, "Keeping a schedule (with the play options above)", kScheduleOptions,
     "                   START plays the script (--play FILE, or the last OPEN), STOP stops\n"
     "                   it, OPEN FILE loads another; prints \"Event TIME TEXT\" as each fires\n"},
    {CommandMode::Record, "Recording a script from the mouse and keyboard", kRecordOptions, ""},
    {CommandMode::Check, "Checking scripts", kCheckOptions, ""},
    {CommandMode::Desktop, "The desktop", kDesktopOptions, ""},
};

const char* const kSynopsis =
    "Usage: morvane --play FILE [--times N | --repeat | --every N(s|m|h)] [--gentle]\n"
    "                [--window HANDLE] [--stop-key KEY] [--release] [--dry-run [--screen IMAGE]]\n"
    "                [--backend NAME]\n"
    "       morvane --schedule FILE [--play FILE] [play options as above]\n"
    "       morvane --record FILE [--moves] [--seconds N] [--stop-key KEY] [--backend NAME]\n"
    "       morvane --check FILE...\n"
    "       morvane --desktop [--backend NAME]\n";

const char* const kWithoutOptions = onPlatform(
    "       morvane [FILE.mvs]       opens the windows (with the script loaded)\n"
    "       morvane --help | --version\n",
    "       morvane FILE.mvs         plays the script once, as opening a .mvs from Explorer does\n"
    "                                (this build has no windows)\n"
    "       morvane --help | --version\n");

const char* const kEveryMode =
    "\"--\" ends the options: what follows is a file even when its name begins with \"-\"\n"
    "(morvane --check -- -x.mvs; morvane --dry-run -- -x.mvs plays -x.mvs).\n";

const char* const kFolders = onPlatform(
    "Settings come from config.ini in the program's folder (or in $MORVANE_HOME);\n"
    "log.txt and screens/ are written there. An installed copy uses\n"
    "$XDG_CONFIG_HOME/morvane/config.ini and $XDG_DATA_HOME/morvane/ instead, and finds\n"
    "SOUND files in $XDG_DATA_HOME/morvane/sound/ first, then in its own share/morvane/sound/.\n"
    "Exit status: 0 the run ended (limit, HALT, signal or stop key) or the recording was written,\n"
    "1 a line failed, the recording or the output could not be written, 2 bad usage, a file\n"
    "that cannot be read, or no display.\n",
    "Settings come from config.ini in the program's folder (or in %MORVANE_HOME%);\n"
    "log.txt, screens\\ and sound\\ are there too.\n"
    "Exit status: 0 the run ended (limit, HALT, Ctrl+C or stop key) or the recording was written,\n"
    "1 a line failed, the recording or the output could not be written, 2 bad usage or a file\n"
    "that cannot be read.\n");

void printOption(std::ostream& out, const Option& o) {
    std::string head = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    head.resize(std::max<size_t>(head.size(), 16), ' ');
    out << "  " << head;
    const char* text = o.help;
    for (bool first = true; *text; first = false) {
        const char* end = std::strchr(text, '\n');
        const size_t n = end ? static_cast<size_t>(end - text) : std::strlen(text);
        out << (first ? " " : "                   ") << std::string(text, n) << '\n';
        text += n + (end ? 1 : 0);
    }
}

// ---------------------------------------------------------------- the parser

const Option* findOption(const std::string& name) {
    for (const Mode& m : kModes)
        for (const Option& o : m.options)
            if (name == o.name) return &o;
    return nullptr;
}

bool inTable(std::span<const Option> table, const std::string& name) {
    return std::any_of(table.begin(), table.end(), [&](const Option& o) { return name == o.name; });
}

// The arguments as given: options in their order, with their values applied.
struct Given {
    std::vector<std::string> options;
    std::vector<std::string> bare;      // before "--", not an option nor an option's value
    std::vector<std::string> operands;  // after "--"
    bool has(const char* name) const { return std::find(options.begin(), options.end(), name) != options.end(); }
};

std::string readArguments(const std::vector<std::string>& args, Given& g, ParsedCommand& p) {
    bool ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (ended || a.size() < 2 || a[0] != '-') {
            (ended ? g.operands : g.bare).push_back(a);
            continue;
        }
        if (a == "--") {
            ended = true;
            continue;
        }
        const Option* o = findOption(a);
        if (!o) return "unknown option " + QuoteText(a);
        if (g.has(o->name)) return std::string(o->name) + " is given twice";
        g.options.push_back(o->name);
        if (!o->apply) continue;  // --check: its files are the bare arguments
        std::string value;
        if (o->value) {
            if (i + 1 >= args.size()) return std::string(o->name) + " needs " + o->needs;
            value = args[++i];
        }
        if (std::string e = o->apply(value, p); !e.empty()) return e;
    }
    return {};
}

CommandMode modeOf(const Given& g) {
    if (g.has("--check")) return CommandMode::Check;
    if (g.has("--desktop")) return CommandMode::Desktop;
    if (g.has("--record")) return CommandMode::Record;
    if (g.has("--schedule")) return CommandMode::Schedule;
    return CommandMode::Play;
}

std::string checkCheck(const std::vector<std::string>& args, const Given& g, ParsedCommand& p) {
    for (const std::string& o : g.options) {
        if (o == "--play" || o == "--record" || o == "--schedule") return "--check and " + o + " do not go together";
        if (o != "--check") return "unknown option for --check: " + o;
    }
    if (args.front() != "--check") return "--check comes first: morvane --check FILE...";
    p.files = g.bare;
    p.files.insert(p.files.end(), g.operands.begin(), g.operands.end());
    if (p.files.empty()) return "--check needs one or more script files";
    return {};
}

std::string checkDesktop(const Given& g) {
    for (const std::string& o : g.options)
        if (!inTable(kDesktopOptions, o)) return "--desktop takes only --backend";
    if (!g.bare.empty() || !g.operands.empty()) return "--desktop takes no file";
    return {};
}

std::string checkRecord(const Given& g) {
    if (g.has("--play")) return "--play and --record do not go together";
    if (g.has("--schedule")) return "--schedule and --record do not go together";
    for (const std::string& o : g.options)
        if (!inTable(kRecordOptions, o)) return "--record takes only --moves, --seconds and --stop-key";
    if (!g.bare.empty() || !g.operands.empty())
        return "--record takes one file: " + QuoteText(g.bare.empty() ? g.operands.front() : g.bare.front()) +
               " is one too many";
    return {};
}

std::string checkPlay(const Given& g, PlayerOptions& o) {
    if (g.has("--moves") || g.has("--seconds")) return "--moves and --seconds go with --record";
    if (g.has("--times") + g.has("--repeat") + g.has("--every") > 1) return "choose one of --times, --repeat and --every";
    if (g.options.empty() && g.operands.empty() && g.bare.size() > 1)  // morvane a.mvs b.mvs
        return "one script at a time: " + QuoteText(g.bare[1]) + " is one too many";
    if (!g.bare.empty())
        return QuoteText(g.bare.front()) + " is not an option: a script to play goes after --play (or after --)";
    for (const std::string& f : g.operands) {
        if (!o.file.empty()) return "one script at a time: " + QuoteText(f) + " is one too many";
        o.file = f;
    }
    if (o.file.empty() && o.scheduleFile.empty()) return "nothing to play: give --play FILE or --schedule FILE";
    if (!o.screen.empty() && !o.dryRun) return "--screen is for a dry run only";
    return {};
}

bool alone(const std::string& a) { return a == "--help" || a == "-h" || a == "--version"; }

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommand p;
    const auto end = std::find(args.begin(), args.end(), "--");
    if (const auto it = std::find_if(args.begin(), end, alone); it != end) {
        if (args.size() != 1) p.error = *it + " goes alone";
        p.mode = *it == "--version" ? CommandMode::Version : CommandMode::Help;
        return p;
    }
    Given g;
    p.error = readArguments(args, g, p);
    if (!p.error.empty()) return p;
    p.mode = modeOf(g);
    switch (p.mode) {
        case CommandMode::Check: p.error = checkCheck(args, g, p); break;
        case CommandMode::Record: p.error = checkRecord(g); break;
        case CommandMode::Desktop: p.error = checkDesktop(g); break;
        default: p.error = checkPlay(g, p.player); break;
    }
    return p;
}

void PrintFullUsage(std::ostream& out) {
    out << kSynopsis << kWithoutOptions;
    for (const Mode& m : kModes) {
        out << '\n' << m.heading << ":\n";
        for (const Option& o : m.options) printOption(out, o);
        out << m.more;
    }
    out << '\n' << kEveryMode << '\n' << kFolders;
}

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const ParsedCommand p = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!p.error.empty()) {
        err << "morvane: " << p.error << "\n";
        PrintFullUsage(err);
        return 2;
    }
    for (const std::string& w : p.warnings) err << "morvane: " << w << "\n";
    Output output{out};
    int status = 0;
    switch (p.mode) {
        case CommandMode::Help: PrintFullUsage(out); break;
        case CommandMode::Version: out << "morvane " MORVANE_VERSION "\n"; break;
        case CommandMode::Check: status = RunCheck(p.files, out, err); break;
        case CommandMode::Desktop: status = RunDesktopReport(p.player, out, err); break;
        default: status = RunPlayer(p.player, output, err); break;
    }
    if (output.flush()) return status;
    err << "morvane: cannot write the output" << (output.error ? std::string(": ") + std::strerror(output.error) : "")
        << "\n";
    return std::max(status, 1);
}

}  // namespace mrv
