#include "app/GuiMain.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/MainWindow.h"
#include "app/QtTranslation.h"
#include "app/QuitOnSignals.h"
#include "app/SoundPlayer.h"
#include "platform/OpenDesktop.h"
#include "program/AppDir.h"
#include "program/IniFile.h"
#include "ui/DesktopLimits.h"

namespace mrv {

int RunGui(int argc, char** argv) {
    const AppPaths paths = ProgramPaths();
    // The desktop is reached before Qt, which would abort without one. The same
    // choice as the command line's: [core] backend=, else Wayland where the
    // compositor offers the protocols, else X11.
    std::string why;
    std::function<void(const std::string&)> playSound;  // the sound player, once Qt runs
    DesktopOptions options;
    IniFile ini(paths.config + "config.ini");
    ini.load();
    options.backend = ini.readString("core", "backend", "");
    options.playSound = [&playSound](const std::string& path) {
        if (playSound) playSound(path);
    };
    std::unique_ptr<DesktopBackend> backend = OpenDesktop(std::move(options), why);
    if (!backend) {
        std::fprintf(stderr,
                     "morvane: %s; the windows need an X display or a Wayland compositor (morvane --help lists what "
                     "runs without one)\n",
                     why.c_str());
        return 2;
    }
    // The windows are a client of the desktop the scripts play on: a native
    // Wayland one beside the Wayland backend (an X one under XWayland where Qt
    // lacks its Wayland plugin), an X one beside X11 (under XWayland in a
    // Wayland session), unless QT_QPA_PLATFORM says otherwise.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) setenv("QT_QPA_PLATFORM", backend->name() == "wayland" ? "wayland;xcb" : "xcb", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Morvane");
    QApplication::setQuitOnLastWindowClosed(false);  // hidden into the tray is still running
    InstallQtTranslation(app);
    // SIGTERM, SIGINT and SIGHUP end the program as closing it does, so that
    // what the desktop holds for it (sway's key bindings) is given back.
    QuitOnSignals(app);

    SoundPlayer sounds;
    sounds.setDefaultSound(QString::fromStdString(paths.share + "sound/beep.wav"));
    playSound = [&sounds](const std::string& path) { sounds.play(QString::fromLocal8Bit(path.c_str())); };

    frmMain main(backend->desktop(), paths.data, paths.libs, paths.config, paths.installed ? paths.share : "",
                 ui::DesktopLimits(*backend));
    if (argc >= 2) main.LoadScript(QString::fromLocal8Bit(argv[1]));
    main.show();
    return app.exec();
}

}  // namespace mrv
