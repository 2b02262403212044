// The editor on a 100 000-line script: opening it, one typed "{" that turns
// everything below into a comment, and the checker's run over the text with
// its markers. Runs on the offscreen platform unless a display is set.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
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
void BM_OpenEditor100kLines(benchmark::State& state) {
    StillHost host;
    host.source = bigScript();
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
BENCHMARK(BM_OpenEditor100kLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TypeBraceOnLine1(benchmark::State& state) {
    StillHost host;
    host.source = bigScript();
    mrv::editor::EditWindow w(host);
    if (std::getenv("NOWRAP")) w.textControl()->setWrapMode(QsciScintilla::WrapNone);
    w.show();
    QsciScintilla& t = *w.textControl();
    t.viewport()->grab();
    // Let Scintilla finish wrapping the rest in its idle time first.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 3000) QApplication::processEvents();
    long styled = 0;
    for (auto _ : state) {
        t.SendScintilla(QsciScintilla::SCI_INSERTTEXT, 0UL, "{");
        benchmark::DoNotOptimize(t.viewport()->grab());
        state.PauseTiming();
        styled = t.SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
        t.undo();
        t.viewport()->grab();
        state.ResumeTiming();
    }
    // How far styling went after the keystroke, against the whole text.
    state.counters["styled_bytes"] = static_cast<double>(styled);
    state.counters["text_bytes"] = static_cast<double>(t.SendScintilla(QsciScintilla::SCI_GETLENGTH));
}
BENCHMARK(BM_TypeBraceOnLine1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same script with a finding in every tenth line: an unknown keyword, a
// missing argument, a text for a number or for a variable, an empty DELVAR.
std::vector<std::string> faultyScript() {
    std::vector<std::string> lines = bigScript();
    const char* faults[] = {"LCLIK (1, 2)", "MOVE (1)", "WAIT (x)", "SETVAR (x, 1)", "DELVAR ()"};
    for (size_t i = 0; i < lines.size(); i += 10) lines[i] = faults[(i / 10) % 5];
    return lines;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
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
