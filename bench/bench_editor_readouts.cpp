// The editor's readouts on a real display: three whole-screen captures a second
// while the editor is open. Prints the process's CPU time over the run as a
// share of one core. Run under Xvfb at 1920 × 1080:
//   xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" morvane_bench_editor_readouts [seconds]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editorwindow/EditWindow.h"
#include "ui/EngineEditorHost.h"
#include "engine/Engine.h"
#include "ManualLoop.h"
#include "core/QuietView.h"
#include "platform/x11/X11Desktop.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::puts("no DISPLAY: skipped");
        return 0;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    QApplication app(argc, argv);
    std::string why;
    auto platform = mrv::OpenX11Desktop(why);
    if (!platform) {
        std::printf("no X11 platform: %s\n", why.c_str());
        return 1;
    }
    mrv::ManualLoop loop;
    mrv::QuietView view;
    mrv::Engine engine(platform->desktop(), loop, view, "/tmp/");
    mrv::EngineEditorHost host(engine);
    mrv::editor::EditWindow w(host);
    w.show();
    int ticks = 0;
    QObject::connect(w.findChild<QTimer*>("Timer1"), &QTimer::timeout, [&] { ++ticks; });
    // Settle first: the window's first paint and the first capture are not the steady cost.
    // A loop of its own: QApplication::quit would close the editor, and so stop its timer.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const double cpu0 = cpuSeconds();
    ticks = 0;
    QElapsedTimer clock;
    clock.start();
    QEventLoop run;
    QTimer::singleShot(seconds * 1000, &run, &QEventLoop::quit);
    run.exec();
    const double cpu = cpuSeconds() - cpu0;
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    std::printf("screen %dx%d, %d readouts in %.1f s, CPU %.3f s = %.2f %% of a core\n",
                engine.screen().ScreenSnapshot.width, engine.screen().ScreenSnapshot.height, ticks, wall, cpu,
                100.0 * cpu / wall);
    return 0;
}
