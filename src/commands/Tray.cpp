/*
 * Shows tray balloons and hides each one after five seconds through one UI-loop timer that every
 * new balloon restarts.
 */
#include "commands/Tray.h"

#include "core/MainView.h"
#include "platform/Cp1251.h"

namespace mrv {

Tray::~Tray() {
    if (killPopup_) loop_.stopTimer(killPopup_);
}

void Tray::ShowTrayBalloon(const std::string& text) {
    view_.hideBalloon();
    view_.showBalloon(text);
    startKillPopup();
}

void Tray::DoTraySay(const std::string& text) {
    ShowTrayBalloon(cp1251::toUtf8(text.size() > 255 ? text.substr(0, 255) : text));
}

void Tray::startKillPopup() {
    if (killPopup_) loop_.stopTimer(killPopup_);
    killPopup_ = loop_.startTimer(5000, [this] { tmrkillPopupTimer(); });
}

void Tray::tmrkillPopupTimer() {
    // Zeroed so that the destructor and the next startKillPopup skip stopping it.
    killPopup_ = 0;
    view_.hideBalloon();
}

}  // namespace mrv
