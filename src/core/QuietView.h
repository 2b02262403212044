#pragma once
// A main window with nothing to show: the repeat-mode fields as plain values and
// every other call ignored. Front ends without windows build on it.
#include "core/MainView.h"

namespace mrv {

class QuietView : public MainView {
public:
    RepeatMode mode = RepeatMode::Repeat;
    std::string limit = "1";
    std::string each = "5";
    int unit = 1;

    RepeatMode repeatMode() const override { return mode; }
    std::string limitText() const override { return limit; }
    void setLimitText(const std::string& text) override { limit = text; }
    std::string eachValueText() const override { return each; }
    void setEachValueText(const std::string& text) override { each = text; }
    int repeatTypeIndex() const override { return unit; }
    void setStatusText(int, const std::string&) override {}
    void setControlsEnabled(unsigned, bool) override {}
    void setTrayIcon(int) override {}
    void showBalloon(const std::string&) override {}
    void hideBalloon() override {}
    void showMessage(const std::string&) override {}
    void hideEditor() override {}
    void appendLogLine(const std::string&) override {}
    void clearLog() override {}
    void setLogVisible(bool) override {}
    void setWindowModeLabel(bool) override {}
    void setWindowUnderCursor(uint32_t, uint32_t, const std::string&) override {}
};

}  // namespace mrv
