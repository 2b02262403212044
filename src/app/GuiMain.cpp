#include "app/GuiMain.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "app/AppDir.h"
#include "app/MainWindow.h"
#include "app/SoundPlayer.h"
#include "platform/x11/X11Platform.h"

namespace mrv {

int RunGui(int argc, char** argv) {
    // The X display is checked before Qt, which would abort without one.
    std::string why;
    std::unique_ptr<PosixSystem> platform = OpenX11Platform(why);
    if (!platform) {
        std::fprintf(stderr, "morvane: %s; the windows need an X display (morvane --help lists what runs without one)\n",
                     why.c_str());
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Morvane");
    QApplication::setQuitOnLastWindowClosed(false);  // hidden into the tray is still running

    const std::string appDir = ProgramAppDir();
    SoundPlayer sounds;
    sounds.setDefaultSound(QString::fromStdString(appDir + "sound/beep.wav"));
    platform->setSoundPlayer([&sounds](const std::string& path) { sounds.play(QString::fromLocal8Bit(path.c_str())); });

    frmMain main(*platform, appDir, ProgramDir());
    if (argc >= 2) main.LoadScript(QString::fromLocal8Bit(argv[1]));
    main.show();
    return app.exec();
}

}  // namespace mrv
