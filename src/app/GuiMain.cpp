#include "app/GuiMain.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "program/AppDir.h"
#include "app/MainWindow.h"
#include "app/QtTranslation.h"
#include "app/SoundPlayer.h"
#include "platform/OpenDesktop.h"

namespace mrv {

int RunGui(int argc, char** argv) {
    // The X display is checked before Qt, which would abort without one.
    std::string why;
    std::function<void(const std::string&)> playSound;  // the sound player, once Qt runs
    DesktopOptions options;
    // The windows do not yet grey out what Wayland lacks (recording, window
    // mode): they stay on X11, under XWayland in a Wayland session.
    options.backend = "x11";
    options.playSound = [&playSound](const std::string& path) {
        if (playSound) playSound(path);
    };
    std::unique_ptr<DesktopBackend> backend = OpenDesktop(std::move(options), why);
    if (!backend) {
        std::fprintf(stderr, "morvane: %s; the windows need an X display (morvane --help lists what runs without one)\n",
                     why.c_str());
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Morvane");
    QApplication::setQuitOnLastWindowClosed(false);  // hidden into the tray is still running
    InstallQtTranslation(app);

    const AppPaths paths = ProgramPaths();
    SoundPlayer sounds;
    sounds.setDefaultSound(QString::fromStdString(paths.share + "sound/beep.wav"));
    playSound = [&sounds](const std::string& path) { sounds.play(QString::fromLocal8Bit(path.c_str())); };

    frmMain main(backend->desktop(), paths.data, paths.libs, paths.config, paths.installed ? paths.share : "");
    if (argc >= 2) main.LoadScript(QString::fromLocal8Bit(argv[1]));
    main.show();
    return app.exec();
}

}  // namespace mrv
