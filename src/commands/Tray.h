#pragma once
// Tray balloons: shown on request and hidden again after five seconds.
#include <string>

#include "core/UiLoop.h"

namespace mrv {

class MainView;

class Tray {
public:
    Tray(MainView& view, UiLoop& loop) : view_(view), loop_(loop) {}
    ~Tray();

    // Replaces any balloon (UTF-8 text); the balloon is hidden 5 seconds later (tmrkillPopup).
    void ShowTrayBalloon(const std::string& text);
    // A script's balloon: Windows-1251 text, of which the tray shows 255 characters.
    void DoTraySay(const std::string& text);
    // Restarts tmrkillPopup with 5000 ms.
    void startKillPopup();
    void tmrkillPopupTimer();

private:
    MainView& view_;
    UiLoop& loop_;
    UiLoop::TimerId killPopup_ = 0;
};

}  // namespace mrv
