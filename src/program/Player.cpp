#include "program/Player.h"

#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "program/AppDir.h"
#include "program/AppSettings.h"
#include "program/Hotkeys.h"
#include "program/IniFile.h"
#include "program/SchedulePlayer.h"
#include "program/PlayerSignals.h"
#include "program/ScreenImage.h"
#include "core/ScriptFile.h"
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

// Prints what a window would show; everything goes through one mutex because
// the fake platform reports calls from the worker thread too.
class PlayerView : public QuietView {
public:
    PlayerView(const PlayerOptions& o, StdLoop& loop, std::ostream& out, std::ostream& err, std::mutex& ioMutex)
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


// The script and the schedule; false after saying why one cannot be read.
bool readInputs(const PlayerOptions& o, LineStore& source, std::vector<ScheduleEvent>& events, std::ostream& err) {
    std::string why;
    if (o.recordFile.empty() && !o.file.empty() && !ReadScriptFile(o.file, source, &why)) {
        err << "morvane: cannot read " << QuoteText(o.file) << ": " << why << "\n";
        return false;
    }
    if (o.recordFile.empty() && !o.file.empty() && source.empty()) {
        err << "morvane: " << QuoteText(o.file) << " is empty: there is nothing to play\n";
        return false;
    }
    if (!o.scheduleFile.empty() && !ReadScheduleFile(o.scheduleFile, events, &why)) {
        err << "morvane: cannot read the schedule " << QuoteText(o.scheduleFile) << ": " << why << "\n";
        return false;
    }
    return true;
}

// A dry run prints every desktop call; once standard output takes no more,
// the run is stopped (onBroken), as nobody would see what it does.
bool dryRunDesktop(const PlayerOptions& o, DesktopOptions& options, Output& out, std::mutex& io,
                   std::function<void()> onBroken, std::ostream& err) {
    options.dryRun = true;
    options.trace = [&out, &io, onBroken = std::move(onBroken)](const PlatformCall& c) {
        std::lock_guard lock(io);
        const bool wasBroken = out.broken;
        out.stream << c.toString() << '\n';
        if (!out.flush() && !wasBroken) onBroken();
    };
    std::string why;
    if (!o.screen.empty() && !ReadScreenImage(o.screen, options.screen, &why)) {
        err << "morvane: cannot read the screen image " << QuoteText(o.screen) << ": " << why << "\n";
        return false;
    }
    return true;
}

// The settings of config.ini, with the options that override them.
void configureEngine(Engine& engine, const PlayerOptions& o, const IniFile& ini, LineStore source,
                     std::ostream& err) {
    Settings settings;
    ReadLiveSettings(ini, settings);
    if (o.gentle) settings.GentleMode = 1;
    if (o.moves) settings.RecordMoves = 1;
    if (o.release) settings.ReleaseOnStop = 1;
    engine.applySettings(settings);
    // The run goes on without the log: a note says why nothing is written there.
    if (std::string logError; !engine.log().WriteSessionHeader(&logError))
        err << "morvane: cannot write the log " << QuoteText(engine.log().logPath()) << ": " << logError << "\n";
    if (o.window) {
        engine.windowMode().WindowMode = true;
        engine.windowMode().TargetWindow = *o.window;
    }
    engine.loadScriptWithoutSource(std::move(source));  // only the executed lines are needed here
}

// The run's stop hotkey: registered with every set of held modifiers, its
// presses handed to onPress; nothing reaches onPress after the destructor.
class StopHotkey {
public:
    StopHotkey(HotkeyService* hotkeys, uint32_t code, std::function<void()> onPress)
        : hotkeys_(code != 0 ? hotkeys : nullptr) {
        if (!hotkeys_) return;
        hotkeys_->setPressedHandler([onPress = std::move(onPress)](uint32_t) { onPress(); });
        for (uint32_t variant : StopHotkeyVariants(code)) hotkeys_->registerHotkey(variant);
#ifndef _WIN32
        // The presses are read on a thread of their own (the Windows service has its own).
        if (hotkeys_->eventFd() >= 0) pump_ = std::make_unique<HotkeyPump>(*hotkeys_);
#endif
    }
    ~StopHotkey() {
#ifndef _WIN32
        pump_.reset();
#else
        if (hotkeys_) hotkeys_->setPressedHandler({});
#endif
    }
    StopHotkey(const StopHotkey&) = delete;
    StopHotkey& operator=(const StopHotkey&) = delete;

private:
    HotkeyService* hotkeys_;
#ifndef _WIN32
    std::unique_ptr<HotkeyPump> pump_;
#endif
};

int record(Engine& engine, Recorder& recorder, StdLoop& loop, const PlayerOptions& o, std::ostream& err) {
    recorder.cmdRecordClick();
    if (o.seconds) loop.startTimer(static_cast<uint32_t>(o.seconds * 1000), [&engine] { engine.cmdOffClick(); });
    loop.run();
    std::string why;
    if (WriteScriptFile(o.recordFile, engine.scriptSource(), &why)) return 0;
    err << "morvane: cannot write " << QuoteText(o.recordFile) << ": " << why << "\n";
    return 1;
}

int play(Engine& engine, StdLoop& loop, const PlayerView& view) {
    engine.cmdOnClick();
    if (engine.runState() == kPlaying) loop.run();
    if (view.failed) return 1;
    return engine.runState() != kPlaying && engine.scriptLines().empty() ? 2 : 0;
}

// What a run shares between its parts.
struct Run {
    Run(const PlayerOptions& options, Output& output, std::ostream& error)
        : o(options), out(output), err(error), paths(ProgramPaths()), ini(paths.config + "config.ini") {
        ini.load();
    }
    const PlayerOptions& o;
    Output& out;
    std::ostream& err;
    const AppPaths paths;
    IniFile ini;
    std::mutex io;
    StdLoop loop;
    std::function<void()> stopRequested;  // set once the engine exists

    // The stop combination, when the run has one: --stop-key, else config.ini's.
    uint32_t stopCode() const { return o.dryRun ? 0 : PlayerStopCode(o.stopKey, ReadHotkeyKeyNames(ini)); }
};

// The backend asked for: --backend, else config.ini's [core] backend=.
std::string backendAskedFor(const PlayerOptions& o, const IniFile& ini) {
    return !o.backend.empty() ? o.backend : ini.readString("core", "backend", "");
}

// What the run asks of the desktop that it cannot give: a line saying so
// (the run is refused), or empty.
std::string refusal(const DesktopBackend& backend, const PlayerOptions& o) {
    auto missing = [&](Capability c, const char* what) {
        const std::string why = backend.lacks(c);
        return why.empty() ? why : std::string(what) + " is not available on " + backend.name() + ": " + why;
    };
    if (!o.recordFile.empty()) return missing(Capability::Recording, "recording (--record)");
    if (o.window) return missing(Capability::WindowMode, "window mode (--window)");
    return {};
}

// One line per capability: what this desktop can do, and why not where it cannot.
void describeDesktop(const DesktopBackend& backend, std::ostream& out) {
    out << "backend: " << (backend.name().empty() ? "native" : backend.name()) << '\n';
    const std::pair<Capability, const char*> lines[] = {
        {Capability::WindowMode, "window mode"},       {Capability::Recording, "recording"},
        {Capability::PointerPosition, "pointer position"}, {Capability::WindowQueries, "window under the pointer"},
        {Capability::GlobalHotkeys, "global hotkeys"},
    };
    out << "desktop input: yes\nscreen capture: yes\n";
    for (auto [c, what] : lines) {
        const std::string why = backend.lacks(c);
        out << what << ": " << (why.empty() ? "yes" : "no (" + why + ")") << '\n';
    }
}

// What is left once the desktop is open: the engine, the stop and the run.
int runOn(const Desktop& desktop, Run& run, LineStore source, std::vector<ScheduleEvent> events) {
    const PlayerOptions& o = run.o;
    StdLoop& loop = run.loop;
    PlayerView view(o, loop, run.out.stream, run.err, run.io);
    Engine engine(desktop, loop, view, run.paths.data, run.paths.share);
    configureEngine(engine, o, run.ini, std::move(source), run.err);
    Recorder recorder(engine, loop, run.paths.libs + kHookLibraryName);

    // What the Stop button does; it also ends a schedule. SIGINT, SIGTERM, the
    // stop hotkey and a dry run's lost output all come here.
    run.stopRequested = [&] {
        engine.cmdOffClick();
        if (view.scheduled) loop.quit();
    };
    StopSignalWatcher stopSignals([&] { loop.post(run.stopRequested); });
    StopHotkey stopHotkey(desktop.hotkeys, run.stopCode(), [&] { loop.post(run.stopRequested); });
    if (!o.recordFile.empty()) return record(engine, recorder, loop, o, run.err);
    if (!view.scheduled) return play(engine, loop, view);
    RunSchedule(engine, loop, std::move(events), run.out.stream, run.err, run.io);
    return view.failed ? 1 : 0;
}

}  // namespace

bool Output::flush() {
    if (broken) return false;
    // A write that overflowed the buffer before this flush may have failed
    // already (the usage is longer than the buffer): its errno is the reason.
    if (!stream.fail()) errno = 0;
    stream.flush();
    if (!stream.fail()) return true;
    broken = true;
    error = errno;
    return false;
}

int RunPlayer(const PlayerOptions& o, Output& out, std::ostream& err) {
    BlockStopSignals();  // main did it already; here for callers other than main
    LineStore source;
    std::vector<ScheduleEvent> events;
    if (!readInputs(o, source, events, err)) return 2;
    Run run(o, out, err);

    // The real desktop's sounds (on Windows the backend's own, PlaySoundW). Declared
    // before the backend, which calls it; at the exit it lets the last sound (the
    // stop sound) play out for a moment.
#ifndef _WIN32
    PulseSound sounds(run.paths.share + "sound/beep.wav");
#endif
    DesktopOptions options;
    options.globalHotkeys = run.stopCode() != 0;  // no hotkey connection without a stop combination
    options.backend = backendAskedFor(o, run.ini);
#ifndef _WIN32
    if (!o.dryRun) options.playSound = [&sounds](const std::string& path) { sounds.play(path); };
#endif
    auto stopNow = [&run] { run.loop.post([&run] { run.stopRequested(); }); };
    if (o.dryRun && !dryRunDesktop(o, options, out, run.io, stopNow, err)) return 2;
    std::string why;
    std::unique_ptr<DesktopBackend> backend = OpenDesktop(std::move(options), why);
    if (!backend) {
        err << "morvane: " << why
            << (o.recordFile.empty() ? "; nothing was played (--dry-run shows what the script would do)\n"
                                     : "; nothing was recorded\n");
        return 2;
    }
    if (const std::string no = refusal(*backend, o); !no.empty()) {
        err << "morvane: " << no << "\n";
        return 2;
    }
    if (o.stopKey && !backend->lacks(Capability::GlobalHotkeys).empty())
        err << "morvane: warning: --stop-key does nothing on " << backend->name() << ": "
            << backend->lacks(Capability::GlobalHotkeys) << "; Ctrl+C and SIGTERM still stop\n";
    // The signals stay blocked after the run: the backend's destructor (the X
    // keymap given back) must not be cut short by a late one.
    return runOn(backend->desktop(), run, std::move(source), std::move(events));
}

int RunDesktopReport(const PlayerOptions& o, std::ostream& out, std::ostream& err) {
    const AppPaths paths = ProgramPaths();
    IniFile ini(paths.config + "config.ini");
    ini.load();
    DesktopOptions options;  // with the hotkeys, to tell whether they can be had
    options.backend = backendAskedFor(o, ini);
    std::string why;
    std::unique_ptr<DesktopBackend> backend = OpenDesktop(std::move(options), why);
    if (!backend) {
        err << "morvane: " << why << "\n";
        return 2;
    }
    describeDesktop(*backend, out);
    return 0;
}

}  // namespace mrv
