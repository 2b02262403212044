// The editor on a 100 000-line script: opening it, one typed "{" that turns
// everything below into a comment, and the checker's run over the text with
// its markers. Runs on the offscreen platform unless a display is set.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editorwindow/EditWindow.h"
#include "engine/Checker.h"

namespace {

class StillHost : public mrv::editor::EditorHost {
public:
    std::vector<std::string> source;
    std::vector<std::string> scriptSource() const override { return source; }
    void applyScript(std::vector<std::string> s) override { source = std::move(s); }
    int32_t runState() const override { return 0; }
    mrv::editor::ScriptCheck scriptCheck() const override { return mrv::CheckScript; }
    mrv::Point cursorPos() override { return {}; }
    int32_t windowFromPoint(mrv::Point) override { return 0; }
    bool windowMode() const override { return false; }
    int32_t targetWindow() const override { return 0; }
    mrv::Point screenToClient(int32_t, mrv::Point p) override { return p; }
    void grabScreen() override {}
    std::string pixelColorText(int32_t, int32_t) const override { return "FFFFFF"; }
    bool minimizedToTray() const override { return false; }
    void setMainWindowVisible(bool) override {}
};

std::vector<std::string> bigScript() {
    std::vector<std::string> lines;
    lines.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        lines.push_back(i % 3 == 0 ? "LCLICK (" + std::to_string(i) + ", 200)" : "WAIT (1) // pause " + std::to_string(i));
    return lines;
}

// Until the text is shown and coloured: show, then paint the visible part.
void openUntilShown(benchmark::State& state, std::vector<std::string> source) {
    StillHost host;
    host.source = std::move(source);
    for (auto _ : state) {
        mrv::editor::EditWindow w(host);
        if (std::getenv("NOWRAP")) w.textControl()->setWrapMode(QsciScintilla::WrapNone);
        w.show();
        benchmark::DoNotOptimize(w.textControl()->viewport()->grab());
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}

void BM_OpenEditor100kLines(benchmark::State& state) { openUntilShown(state, bigScript()); }
BENCHMARK(BM_OpenEditor100kLines)->Unit(benchmark::kMillisecond)->Iterations(3);

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double lastKeyCpuMs = 0;  // the CPU time of the user-interface thread for the last key

// What a user does and waits for: a key pressed in the text until the window
// has painted its answer.
double pressMs(QsciScintilla& t, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuMs();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&t, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&t, &release);
    benchmark::DoNotOptimize(t.viewport()->grab());
    lastKeyCpuMs = threadCpuMs() - cpu;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double typeMs(QsciScintilla& t, char c) {
    return pressMs(t, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QLatin1Char(c)));
}

// One round of the event loop, and how long it kept the window from answering.
double spellMs() {
    QElapsedTimer spell;
    spell.start();
    QApplication::processEvents();
    return static_cast<double>(spell.nsecsElapsed()) / 1e6;
}

// A user's pause between keys: the events and Scintilla's idle work of that
// time; returns the longest single spell of it.
double pauseMs(int ms) {
    QElapsedTimer pause;
    pause.start();
    double longest = 0;
    while (pause.elapsed() < ms) {
        longest = std::max(longest, spellMs());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return longest;
}

// After opening: until Scintilla's idle work (wrapping the lines not shown)
// is done, that is ten rounds of the event loop in a row each under 2 ms;
// returns the longest spell meanwhile.
double settle() {
    double longest = 0;
    for (int quiet = 0; quiet < 10;) {
        const double ms = spellMs();
        longest = std::max(longest, ms);
        quiet = ms < 2 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return longest;
}

struct Keys {
    double sum = 0, max = 0, idleMax = 0, cpuSum = 0;
    long count = 0;
    void add(double ms) {
        sum += ms;
        cpuSum += lastKeyCpuMs;
        max = std::max(max, ms);
        ++count;
    }
    // Ten letters typed with a user's pauses between them, each timed; the
    // timing is paused on entry and on return.
    void typeTen(benchmark::State& state, QsciScintilla& t) {
        for (char c = 'a'; c < 'a' + 10; ++c) {
            state.ResumeTiming();
            const double ms = typeMs(t, c);
            state.PauseTiming();
            add(ms);
            idleMax = std::max(idleMax, pauseMs(50));
        }
    }
    void report(benchmark::State& state, const char* prefix) const {
        state.counters[std::string(prefix) + "_mean_ms"] = sum / static_cast<double>(std::max(count, 1L));
        state.counters[std::string(prefix) + "_max_ms"] = max;
        state.counters[std::string(prefix) + "_cpu_ms"] = cpuSum / static_cast<double>(std::max(count, 1L));
    }
};

// The editor opened on a script and settled, its text focused.
struct OpenEditor {
    StillHost host;
    std::unique_ptr<mrv::editor::EditWindow> w;
    explicit OpenEditor(std::vector<std::string> source) {
        host.source = std::move(source);
        w = std::make_unique<mrv::editor::EditWindow>(host);
        if (std::getenv("NOWRAP")) w->textControl()->setWrapMode(QsciScintilla::WrapNone);
        w->show();
        w->textControl()->setFocus();
        w->textControl()->viewport()->grab();
        settle();
    }
    QsciScintilla& text() { return *w->textControl(); }
};

// "{" typed at the start of line 1 turns the whole script below into a
// comment; then Ctrl+End to its last line, then ten characters typed there,
// with a user's pauses between the keys. Each key is timed from the key to
// the painted window; the time reported is the slowest of the twelve keys.
void BM_TypeBraceOnLine1ThenEnd(benchmark::State& state) {
    double brace = 0, end = 0, idleMax = 0, slowest = 0;
    Keys keys;
    for (auto _ : state) {
        state.PauseTiming();
        OpenEditor editor(bigScript());
        QsciScintilla& t = editor.text();
        state.ResumeTiming();
        const double b = pressMs(t, Qt::Key_BraceLeft, Qt::NoModifier, QStringLiteral("{"));
        state.PauseTiming();
        idleMax = std::max(idleMax, pauseMs(300));
        state.ResumeTiming();
        const double e = pressMs(t, Qt::Key_End, Qt::ControlModifier);
        state.PauseTiming();
        idleMax = std::max(idleMax, pauseMs(300));
        keys.typeTen(state, t);
        brace = std::max(brace, b);
        end = std::max(end, e);
        slowest = std::max({slowest, b, e});
        state.ResumeTiming();
    }
    state.counters["brace_ms"] = brace;
    state.counters["ctrl_end_ms"] = end;
    keys.report(state, "key");
    state.counters["idle_max_ms"] = std::max(idleMax, keys.idleMax);
    state.counters["slowest_ms"] = std::max(slowest, keys.max);
}
BENCHMARK(BM_TypeBraceOnLine1ThenEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// A script whose second line is 1 MB of click lines run together (as a
// recording pasted without its line ends), between two short lines.
std::vector<std::string> megabyteLineScript() {
    std::string line;
    while (line.size() < (1u << 20)) line += "LCLICK (" + std::to_string(line.size() % 1000) + ", 200) ";
    return {"WAIT (1)", line, "HALT"};
}

void BM_OpenEditor1MBLine(benchmark::State& state) { openUntilShown(state, megabyteLineScript()); }
BENCHMARK(BM_OpenEditor1MBLine)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten characters typed at the start of the 1 MB line, then ten at its end
// (End from its start).
void BM_TypeOn1MBLine(benchmark::State& state) {
    Keys start, end;
    double idleMax = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenEditor editor(megabyteLineScript());
        QsciScintilla& t = editor.text();
        t.setCursorPosition(1, 0);
        t.viewport()->grab();
        start.typeTen(state, t);
        state.ResumeTiming();
        const double e = pressMs(t, Qt::Key_End);
        state.PauseTiming();
        end.add(e);
        idleMax = std::max(idleMax, pauseMs(300));
        end.typeTen(state, t);
        state.ResumeTiming();
    }
    start.report(state, "at_start");
    end.report(state, "at_end");
    state.counters["idle_max_ms"] = std::max({idleMax, start.idleMax, end.idleMax});
}
BENCHMARK(BM_TypeOn1MBLine)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same script with a finding in every tenth line: an unknown keyword, a
// missing argument, a text for a number or for a variable, an empty DELVAR.
std::vector<std::string> faultyScript() {
    std::vector<std::string> lines = bigScript();
    const char* faults[] = {"LCLIK (1, 2)", "MOVE (1)", "WAIT (x)", "SETVAR (x, 1)", "DELVAR ()"};
    for (size_t i = 0; i < lines.size(); i += 10) lines[i] = faults[(i / 10) % 5];
    return lines;
}


// The checker alone, on the lines as the editor hands them over.
void BM_CheckScript100kLines(benchmark::State& state) {
    const std::vector<std::string> lines = state.range(0) ? faultyScript() : bigScript();
    size_t found = 0;
    for (auto _ : state) found = mrv::CheckScript(lines).size();
    state.counters["findings"] = static_cast<double>(found);
}
BENCHMARK(BM_CheckScript100kLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A change to the text until its markers show: the text copied, converted and
// checked on the check thread, the markers set. gui_cpu_ms is what of it the
// user-interface thread spends (copying the text, setting the markers); the
// wait delivers only the check's result, not Scintilla's idle work.
void BM_CheckEditorText100kLines(benchmark::State& state) {
    StillHost host;
    host.source = state.range(0) ? faultyScript() : bigScript();
    mrv::editor::EditWindow w(host);
    if (std::getenv("NOWRAP")) w.textControl()->setWrapMode(QsciScintilla::WrapNone);
    w.show();
    QsciScintilla& t = *w.textControl();
    t.viewport()->grab();
    bool shown = false;
    QObject::connect(&w, &mrv::editor::EditWindow::findingsShown, [&shown] { shown = true; });
    const auto waitShown = [&] {
        double gui = 0;
        while (!shown) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const double before = threadCpuMs();
            QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
            gui += threadCpuMs() - before;
        }
        shown = false;
        return gui;
    };
    w.checkText();  // the first check, which the debounce would start after opening
    waitShown();
    double gui = 0;
    size_t marked = 0;
    for (auto _ : state) {
        t.SendScintilla(QsciScintilla::SCI_INSERTTEXT, 0UL, " ");
        const double before = threadCpuMs();
        w.checkText();
        gui += threadCpuMs() - before + waitShown();
        state.PauseTiming();
        marked = 0;
        for (int line = 0; line < t.lines(); ++line) marked += t.markersAtLine(line) != 0;
        t.undo();
        state.ResumeTiming();
    }
    state.counters["gui_cpu_ms"] = gui / static_cast<double>(state.iterations());
    state.counters["marked_lines"] = static_cast<double>(marked);
}
BENCHMARK(BM_CheckEditorText100kLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
