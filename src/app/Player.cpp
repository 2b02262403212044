/*
 * Runs the command-line player: it parses the options, reads the script and the schedule, and
 * opens a desktop backend that is either the real display or a fake that prints each call. It then
 * drives one Engine on a StdLoop along one of three paths: recording, keeping a schedule, or a
 * single play. PlayerView turns the engine's reports into printed lines and quits the loop when a
 * plain run ends or fails, while a schedule keeps the loop until a stop request. SIGINT, SIGTERM
 * and the stop hotkey all post the same stop lambda to the loop. The engine lives in an inner
 * block, so it ends before the backend and the sounds declared ahead of it.
 */
#include "app/Player.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "app/AppDir.h"
#include "app/AppSettings.h"
#include "app/Hotkeys.h"
#include "app/IniFile.h"
#include "app/SchedulePlayer.h"
#include "app/PlayerSignals.h"
#include "app/ScreenImage.h"
#include "editor/ScriptFile.h"
#include "recorder/Recorder.h"
#include "engine/Engine.h"
#include "core/QuietView.h"
#include "core/QuoteText.h"
#include "core/StdLoop.h"
#include "platform/Cp1251.h"
#include "platform/HotkeyNames.h"
#include "platform/OpenDesktop.h"
#ifndef _WIN32
#include "platform/posix/HotkeyPump.h"
#include "platform/posix/PulseSound.h"
#endif
#include "scheduler/ScheduleFile.h"

namespace mrv {
namespace {

// The recording library, next to the executable.
#ifdef _WIN32
constexpr const char* kHookLibraryName = "mrv_hook.dll";
#else
constexpr const char* kHookLibraryName = "mrv_hook.so";
#endif

// The parsed command line. times and every are kept as decimal text, the form the view's limit and
// each fields are given.
struct Options {
    std::string file;
    std::string recordFile;  // --record: where the recorded lines go
    std::string scheduleFile;  // --schedule: the events that start, stop and load
    bool moves = false;
    long long seconds = 0;
    RepeatMode mode = RepeatMode::Limit;
    std::string times = "1";
    std::string every = "5";
    // Set by --every's unit letter: 0 seconds, 1 minutes, 2 hours.
    int unit = 1;
    bool gentle = false;
    // Set only by --window, with the handle folded into 32 bits.
    std::optional<int32_t> window;
    bool dryRun = false;
    std::string screen;
    std::optional<std::string> stopKey;  // --stop-key: the stop combination of this run
    bool release = false;                // --release: let go of held keys and buttons at the stop
};

// Prints what a window would show; everything goes through one mutex because
// the fake platform reports calls from the worker thread too.
class PlayerView : public QuietView {
public:
    // Copies the repeat mode, limit and interval into QuietView's fields, so the view reports what
    // this run uses; any schedule file makes the view scheduled.
    PlayerView(const Options& o, StdLoop& loop, std::ostream& out, std::ostream& err, std::mutex& ioMutex)
        : loop_(loop), out_(out), err_(err), io_(ioMutex) {
        scheduled = !o.scheduleFile.empty();
        mode = o.mode;
        limit = o.times;
        each = o.every;
        unit = o.unit;
    }

    void showBalloon(const std::string& text) override {
        std::lock_guard lock(io_);
        out_ << "Balloon title=Morvane " << text << '\n' << std::flush;
    }
    void showMessage(const std::string& text) override {
        std::lock_guard lock(io_);
        err_ << "morvane: " << text << '\n';
    }
    void runStateChanged(int state) override {
        if (state == 0 && !scheduled) loop_.quit();  // a schedule goes on after a run
    }
    // The lock is released before the loop is told to quit. failed stays set, so RunPlayer returns
    // status 1 even for a schedule, whose loop goes on.
    void stepFailed(int line, const std::string& reason) override {
        {
            std::lock_guard lock(io_);
            err_ << "line " << line << ": " << cp1251::toUtf8(reason) << '\n';
        }
        failed = true;
        if (!scheduled) loop_.quit();
    }

    bool failed = false;
    bool scheduled = false;

private:
    StdLoop& loop_;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex& io_;
};

// Accepts only when the whole string is a number: "12x" fails because end stops at 'x', and
// overflow fails through ERANGE in errno. Leading blanks and a sign pass, since strtoll takes
// them. The empty check is needed because strtoll would leave end at the terminator and report 0.
bool parseInt(const std::string& s, long long& v, int base = 10) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, base);
    return errno == 0 && end && *end == '\0';
}

// Returns an error text, empty when the options are good.
std::string parseOptions(int argc, char** argv, Options& o) {
    bool modeGiven = false;
    // At most one repeat option may be given. A second one fails, even the same option twice.
    auto setMode = [&](RepeatMode m) {
        if (modeGiven) return false;
        modeGiven = true;
        o.mode = m;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the next argument into into; false when the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--play") {
            if (!value(o.file)) return "--play needs a file";
        } else if (a == "--schedule") {
            if (!value(o.scheduleFile)) return "--schedule needs a schedule file";
        } else if (a == "--record") {
            if (!value(o.recordFile)) return "--record needs a file to write";
        } else if (a == "--moves") {
            o.moves = true;
        } else if (a == "--seconds") {
            // The upper bound 86400 * 365 is one year of seconds, 31536000.
            if (!value(v) || !parseInt(v, o.seconds) || o.seconds < 1 || o.seconds > 86400 * 365)
                return "--seconds needs a whole number of seconds, 1 or more";
        } else if (a == "--times") {
            long long n;
            if (!value(v) || !parseInt(v, n) || n < 1 || n > INT32_MAX) return "--times needs a whole number, 1 or more";
            if (!setMode(RepeatMode::Limit)) return "choose one of --times, --repeat and --every";
            // The text is stored as typed once it checks out, so "05" reaches the view as 05.
            o.times = v;
        } else if (a == "--repeat") {
            if (!setMode(RepeatMode::Repeat)) return "choose one of --times, --repeat and --every";
        } else if (a == "--every") {
            // At least two characters: one digit and the unit letter.
            if (!value(v) || v.size() < 2) return "--every needs a number and a unit, as 5s, 10m or 2h";
            char unit = v.back();
            long long n;
            // For "10m": "10" parses to 10, 'm' sets unit 1, and every becomes "10" through
            // to_string.
            if (!parseInt(v.substr(0, v.size() - 1), n) || n < 1 || n > 999)
                return "--every takes 1 to 999 followed by s, m or h";
            if (unit == 's')
                o.unit = 0;
            else if (unit == 'm')
                o.unit = 1;
            else if (unit == 'h')
                o.unit = 2;
            else
                return "--every takes 1 to 999 followed by s, m or h";
            if (!setMode(RepeatMode::Timer)) return "choose one of --times, --repeat and --every";
            o.every = std::to_string(n);
        } else if (a == "--gentle") {
            o.gentle = true;
        } else if (a == "--window") {
            long long h;
            if (!value(v)) return "--window needs a window handle";
            // "0x1A" parses "1A" in base 16 to 26; anything else is parsed as decimal.
            bool ok = (v.rfind("0x", 0) == 0 || v.rfind("0X", 0) == 0) ? parseInt(v.substr(2), h, 16) : parseInt(v, h);
            // The range admits both spellings of a 32-bit handle: negative down to INT32_MIN and
            // unsigned up to 0xFFFFFFFF.
            if (!ok || h < INT32_MIN || h > 0xFFFFFFFFLL) return "--window needs a handle in decimal or 0x hex";
            // 0xFFFFFFFF becomes uint32 4294967295 and then int32 -1.
            o.window = static_cast<int32_t>(static_cast<uint32_t>(h));
        } else if (a == "--stop-key") {
            if (!value(v)) return "--stop-key needs a key, as ctrl+alt+s or F12";
            // A text for which HotkeyTextToCode returns 0 is rejected here, before anything opens.
            if (HotkeyTextToCode(v) == 0) return "--stop-key names no key: " + QuoteText(v);
            o.stopKey = v;
        } else if (a == "--release") {
            o.release = true;
        } else if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "--screen") {
            if (!value(o.screen)) return "--screen needs an image file";
        } else {
            return "unknown option " + QuoteText(a);
        }
    }
    // Recording is checked on its own and returns early, so the play checks below never see it.
    if (!o.recordFile.empty()) {
        if (!o.file.empty()) return "--play and --record do not go together";
        if (!o.scheduleFile.empty()) return "--schedule and --record do not go together";
        if (o.dryRun || !o.screen.empty() || o.window || modeGiven || o.gentle || o.release)
            return "--record takes only --moves, --seconds and --stop-key";
        return {};
    }
    // seconds stays 0 unless --seconds was given, since the parse requires 1 or more.
    if (o.moves || o.seconds) return "--moves and --seconds go with --record";
    if (o.file.empty() && o.scheduleFile.empty()) return "nothing to play: give --play FILE or --schedule FILE";
    if (!o.screen.empty() && !o.dryRun) return "--screen is for a dry run only";
    return {};
}

}  // namespace

void PrintUsage(std::ostream& out) {
    out << "Usage: morvane --play FILE [--times N | --repeat | --every N(s|m|h)] [--gentle]\n"
           "                [--window HANDLE] [--stop-key KEY] [--release] [--dry-run [--screen IMAGE]]\n"
           "       morvane --schedule FILE [--play FILE] [play options as above]\n"
           "       morvane --record FILE [--moves] [--seconds N] [--stop-key KEY]\n"
           "\n"
           "Plays a Morvane script (.mvs), or records one from the mouse and keyboard.\n"
           "  --times N        play N passes (default 1)\n"
           "  --repeat         play passes until stopped (Ctrl+C, SIGTERM or the stop key)\n"
           "  --every N(s|m|h) play a pass, then pause N seconds, minutes or hours, and again\n"
           "  --gentle         pause 11 ms after every line\n"
           "  --window HANDLE  start in window mode, sending input to that window (decimal or 0x hex)\n"
           "  --stop-key KEY   a global hotkey that stops the run as Ctrl+C does, as ctrl+alt+s or F12\n"
           "                   (otherwise the stop hotkey of config.ini, when one is set)\n"
           "  --release        at the stop, release the keys and mouse buttons the script left down\n"
           "                   (as [core] release=1 in config.ini)\n"
           "  --dry-run        touch nothing on the desktop: print each desktop call instead\n"
           "  --screen IMAGE   in a dry run, the screen that GETSCREEN and SCREENSHOT see (BMP or PNG)\n"
           "  --record FILE    record the desktop's mouse and keyboard input until Ctrl+C or SIGTERM,\n"
           "                   then write the lines to FILE\n"
           "  --moves          record mouse moves too (otherwise as [core] mmrec in config.ini says)\n"
           "  --seconds N      stop recording by itself after N seconds\n"
           "  --schedule FILE  keep a schedule (.sch) until Ctrl+C or SIGTERM: at each event's time\n"
           "                   START plays the script (--play FILE, or the last OPEN), STOP stops\n"
           "                   it, OPEN FILE loads another; prints \"Event TIME TEXT\" as each fires\n"
           "\n"
           "Settings come from config.ini in the program's folder (or in $MORVANE_HOME);\n"
           "log.txt and screens/ are written there. An installed copy uses\n"
           "$XDG_CONFIG_HOME/morvane/config.ini and $XDG_DATA_HOME/morvane/ instead.\n"
           "Exit status: 0 the run ended (limit, HALT, signal or stop key) or the recording was written,\n"
           "1 a line failed or the recording could not be written, 2 bad usage, a file that\n"
           "cannot be read, or no display.\n";
}

// Every early return here gives 2, before the desktop is touched. Once the backend is open, the
// status comes from the chosen path.
int RunPlayer(int argc, char** argv, std::ostream& out, std::ostream& err) {
    BlockStopSignals();  // main did it already; here for callers other than main
    Options o;
    // Only the first argument is looked at for help; --help elsewhere is an unknown option.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(out);
        return 0;
    }
    if (std::string e = parseOptions(argc, argv, o); !e.empty()) {
        err << "morvane: " << e << "\n";
        PrintUsage(err);
        return 2;
    }
    const bool recording = !o.recordFile.empty();
    LineStore source;
    std::string readError;
    // A schedule may be given without --play. source then stays empty and the schedule's OPEN
    // events load scripts.
    if (!recording && !o.file.empty() && !ReadScriptFile(o.file, source, &readError)) {
        err << "morvane: cannot read " << QuoteText(o.file) << ": " << readError << "\n";
        return 2;
    }
    if (!recording && !o.file.empty() && source.empty()) {
        err << "morvane: " << QuoteText(o.file) << " is empty: there is nothing to play\n";
        return 2;
    }
    std::vector<ScheduleEvent> events;
    if (!o.scheduleFile.empty() && !ReadScheduleFile(o.scheduleFile, events)) {
        err << "morvane: cannot read the schedule " << QuoteText(o.scheduleFile) << "\n";
        return 2;
    }

    const AppPaths paths = ProgramPaths();
    // The real desktop's sounds (on Windows the backend's own, PlaySoundW). Declared
    // before the backend, which calls it; at the exit it lets the last sound (the
    // stop sound) play out for a moment.
#ifndef _WIN32
    PulseSound sounds(paths.share + "sound/beep.wav");
#endif

    // A dry run fakes the desktop and prints every call; otherwise the X display is driven.
    std::mutex io;
    DesktopOptions options;
    options.dryRun = o.dryRun;
#ifndef _WIN32
    if (!o.dryRun) options.playSound = [&sounds](const std::string& path) { sounds.play(path); };
#endif
    if (o.dryRun) {
        // The trace takes the same io mutex as the view, so calls printed from the worker thread
        // do not interleave with the view's lines.
        options.trace = [&](const PlatformCall& c) {
            std::lock_guard lock(io);
            out << c.toString() << '\n' << std::flush;
        };
        if (!o.screen.empty() && !ReadScreenImage(o.screen, options.screen)) {
            err << "morvane: cannot read the screen image " << QuoteText(o.screen) << "\n";
            return 2;
        }
    }
    std::string why;
    // options is moved into the backend; on failure why holds the reason that is printed.
    std::unique_ptr<DesktopBackend> backend = OpenDesktop(std::move(options), why);
    if (!backend) {
        err << "morvane: " << why << (recording ? "; nothing was recorded\n" : "; nothing was played (--dry-run shows what the script would do)\n");
        return 2;
    }
    const Desktop desktop = backend->desktop();

    StdLoop loop;
    PlayerView view(o, loop, out, err, io);
    int status = 0;
    {
        // Everything from here to the block's end is destroyed before backend and sounds, which
        // are declared earlier.
        Engine engine(desktop, loop, view, paths.data, paths.share);
        IniFile ini(paths.config + "config.ini");
        ini.load();
        Settings settings;
        // config.ini is read first; the command-line flags then override its values before the
        // engine takes them.
        ReadLiveSettings(ini, settings);
        if (o.gentle) settings.GentleMode = 1;
        if (o.moves) settings.RecordMoves = 1;
        if (o.release) settings.ReleaseOnStop = 1;
        engine.applySettings(settings);
        engine.log().WriteSessionHeader();
        if (o.window) {
            engine.windowMode().WindowMode = true;
            engine.windowMode().TargetWindow = *o.window;
        }
        engine.loadScriptWithoutSource(std::move(source));  // only the executed lines are needed here
        Recorder recorder(engine, loop, paths.libs + kHookLibraryName);

        // What the Stop button does; it also ends a schedule. SIGINT, SIGTERM and
        // the stop hotkey, when the player has one, all come here.
        auto stopRequested = [&] {
            // cmdOffClick stops a run or a recording. Only a schedule needs the explicit quit,
            // because the view's runStateChanged does not quit there.
            engine.cmdOffClick();
            if (view.scheduled) loop.quit();
        };
        // The watcher's callback only posts, so the stop always runs on the loop's thread. On
        // Windows the console handler runs on a thread of its own.
        StopSignalWatcher stopSignals([&] { loop.post(stopRequested); });

        // The stop hotkey stops as SIGINT does; a thread of its own reads the presses.
#ifndef _WIN32
        std::unique_ptr<HotkeyPump> hotkeyPump;
#endif
        if (HotkeyService* hotkeys = desktop.hotkeys; hotkeys && !o.dryRun) {
            // A 0 code means this run has no stop hotkey, from neither --stop-key nor config.ini,
            // so none is registered.
            const uint32_t stopCode = PlayerStopCode(o.stopKey, ReadHotkeyKeyNames(ini));
            if (stopCode != 0) {
                // The handler ignores which code fired: every registered variant stops the run.
                hotkeys->setPressedHandler([&loop, &stopRequested](uint32_t) { loop.post(stopRequested); });
                for (uint32_t code : StopHotkeyVariants(stopCode)) hotkeys->registerHotkey(code);
#ifndef _WIN32
                // The Windows service reads its presses on a thread of its own.
                if (hotkeys->eventFd() >= 0) hotkeyPump = std::make_unique<HotkeyPump>(*hotkeys);
#endif
            }
        }

        // The recording runs until a stop request ends the loop. What the engine then holds as
        // script source is written to the file.
        if (recording) {
            recorder.cmdRecordClick();
            if (o.seconds)
                loop.startTimer(static_cast<uint32_t>(o.seconds * 1000), [&engine] { engine.cmdOffClick(); });
            loop.run();
            std::string writeError;
            if (!WriteScriptFile(o.recordFile, engine.scriptSource(), &writeError)) {
                err << "morvane: cannot write " << QuoteText(o.recordFile) << ": " << writeError << "\n";
                status = 1;
            }
        } else if (view.scheduled) {
            // RunSchedule keeps the loop itself; a failed line anywhere in the schedule makes the
            // status 1.
            RunSchedule(engine, loop, std::move(events), out, err, io);
            status = view.failed ? 1 : 0;
        } else {
            engine.cmdOnClick();
            // The loop runs only while the script is still playing. A run that is already over by
            // now would otherwise leave the loop waiting for a quit that has passed.
            if (engine.runState() == kPlaying) loop.run();
            // After a failure, status 2 is used only when playing has stopped and the engine holds
            // no script lines.
            if (view.failed)
                status = 1;
            else if (engine.runState() != kPlaying && engine.scriptLines().empty())
                status = 2;
        }
#ifndef _WIN32
        hotkeyPump.reset();
#else
        if (desktop.hotkeys) desktop.hotkeys->setPressedHandler({});  // no press may reach what ends here
#endif
    }
    // The signals stay blocked: the backend's destructor (the X keymap given
    // back) must not be cut short by a late one.
    return status;
}

}  // namespace mrv
