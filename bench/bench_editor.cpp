// The editor on a 100 000-line script: opening it, and one typed "{" that turns
// everything below into a comment. Runs on the offscreen platform unless a
// display is set.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editorwindow/EditWindow.h"

namespace {

class StillHost : public mrv::editor::EditorHost {
public:
    std::vector<std::string> source;
    std::vector<std::string> scriptSource() const override { return source; }
    void applyScript(std::vector<std::string> s) override { source = std::move(s); }
    int32_t runState() const override { return 0; }
    mrv::editor::ScreenPoint cursorPos() override { return {}; }
    int32_t windowFromPoint(mrv::editor::ScreenPoint) override { return 0; }
    bool windowMode() const override { return false; }
    int32_t targetWindow() const override { return 0; }
    mrv::editor::ScreenPoint screenToClient(int32_t, mrv::editor::ScreenPoint p) override { return p; }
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

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
