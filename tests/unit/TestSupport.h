#pragma once
// Shared fixtures: a main window that remembers what it was told, a temporary
// program folder, and an engine driven by a loop whose clock the test owns.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/FilePath.h"
#include "engine/Engine.h"
#include "ManualLoop.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {
void PrintTo(const PlatformCall& c, std::ostream* os);
}

namespace mrv::test {

// Base is MainView, or an interface that extends it (a window's own view).
template <class Base>
class RecordingViewOf : public Base {
public:
    RepeatMode mode = RepeatMode::Repeat;
    std::string limit = "1";
    std::string each = "5";
    int typeIndex = 1;

    std::array<std::string, 2> status{"Циклов: 0", "Всего строк: 0"};
    std::vector<std::string> stepTexts;  // every "Выполняется команда: ..." in order
    unsigned disabled = 0;
    int trayIcon = 0;
    std::vector<std::string> balloons;  // every balloon shown, in order
    bool balloonVisible = false;
    std::vector<std::string> messages;
    int editorHidden = 0;
    std::vector<std::string> logLines;
    bool logVisible = false;
    bool windowModeLabel = false;
    int windowUpdates = 0;
    uint32_t shownHandle = 0, shownPid = 0;
    std::string shownExe;
    std::vector<std::pair<int, std::string>> errors;

    RepeatMode repeatMode() const override { return mode; }
    std::string limitText() const override { return limit; }
    void setLimitText(const std::string& t) override { limit = t; }
    std::string eachValueText() const override { return each; }
    void setEachValueText(const std::string& t) override { each = t; }
    int repeatTypeIndex() const override { return typeIndex; }
    void setStatusText(int panel, const std::string& text) override {
        status.at(static_cast<size_t>(panel)) = text;
        if (panel == 1 && text.rfind("Выполняется", 0) == 0) stepTexts.push_back(text);
    }
    void setControlsEnabled(unsigned mask, bool enabled) override {
        if (enabled)
            disabled &= ~mask;
        else
            disabled |= mask;
    }
    void setTrayIcon(int index) override { trayIcon = index; }
    void showBalloon(const std::string& text) override {
        balloons.push_back(text);
        balloonVisible = true;
    }
    void hideBalloon() override { balloonVisible = false; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void hideEditor() override { ++editorHidden; }
    void appendLogLine(const std::string& line) override { logLines.push_back(line); }
    void clearLog() override { logLines.clear(); }
    void setLogVisible(bool v) override { logVisible = v; }
    void setWindowModeLabel(bool on) override { windowModeLabel = on; }
    void setWindowUnderCursor(uint32_t h, uint32_t pid, const std::string& exe) override {
        ++windowUpdates;
        shownHandle = h;
        shownPid = pid;
        shownExe = exe;
    }
    void stepFailed(int line, const std::string& reason) override { errors.emplace_back(line, reason); }
};
using RecordingView = RecordingViewOf<MainView>;

// The fake desktop saying that it lacks some capabilities, as Wayland does.
class LackingPlatform : public FakePlatform {
public:
    explicit LackingPlatform(std::set<Capability> lacking) : lacking_(std::move(lacking)) {}
    std::string lacks(Capability c) const override { return lacking_.count(c) ? "not here" : ""; }

private:
    std::set<Capability> lacking_;
};

// A fresh, empty folder that is removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    // With a trailing separator, as the program's folder is given.
    // Names are UTF-8, as the program keeps them (on Windows a plain
    // std::filesystem::path would read them in the ANSI code page).
    std::string path() const { return Utf8FromPath(path_) + "/"; }
    std::filesystem::path file(const std::string& name) const { return path_ / PathFromUtf8(name); }

private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Loads lines as the script, the way a file is loaded.
    void load(const std::vector<std::string>& lines);
    // Changes the live settings: change(settings) on a copy, then applied.
    template <class Change>
    void changeSettings(Change change) {
        Settings s = engine->settings();
        change(s);
        engine->applySettings(s);
    }
    // Runs queued steps until the worker is held, has ended or nothing is queued
    // (at most maxSteps of them).
    void settle(int maxSteps = 100000);
    // Runs exactly n queued steps (fails when fewer are asked for).
    void steps(int n);
    // Moves the clock on by ms, firing timers and running the steps they release.
    void advance(int64_t ms);
    // Starts the script and runs steps until the worker is held or has ended
    // (at most 1000 steps: a script that never waits keeps going).
    void start();
    // Runs a script once from start to its own stop (HALT or limit) within a
    // virtual time limit; returns the platform calls made after start.
    void runToEnd(int64_t maxMs = 3'600'000);
    // The calls of the fake desktop, without the priority call made by the worker.
    std::vector<PlatformCall> desktopCalls() const;

    TempDir dir;
    FakePlatform platform;
    ManualLoop loop;
    RecordingView view;
    std::unique_ptr<Engine> engine;
};

// The bytes of a file, empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& p);

// Builds an image of w x h pixels of one colour (0xRRGGBB).
Image SolidImage(int32_t w, int32_t h, uint32_t rgb);

}  // namespace mrv::test
