#include "ui/MainWindowLogic.h"

#include <filesystem>
#include <system_error>

#include "core/FilePath.h"
#include "core/ScriptFile.h"
#include "engine/Engine.h"
#include "recorder/Recorder.h"

namespace mrv::ui {
MainWindowLogic::MainWindowLogic(const Desktop& desktop, UiLoop& loop, MainWindowView& view, ProgramDirs dirs)
    : desktop_(desktop), view_(view), dirs_(std::move(dirs)) {
    engine_ = std::make_unique<Engine>(desktop_, loop, view_, dirs_.appDir, dirs_.shareDir);
    recorder_ = std::make_unique<Recorder>(*engine_, loop, dirs_.libraryDir + kHookLibraryName);
    SchedulerActions& actions = *this;
    scheduler_ = std::make_unique<Scheduler>(actions, [this] {
        const LocalTime t = desktop_.system.localTime();
        return TimeOfDay{t.hour, t.minute, t.second};
    });
    scheduler_->onCaptionChanged = [this](const std::string& caption) { view_.setSchedulerCaption(caption); };
}

MainWindowLogic::~MainWindowLogic() { scheduler_->onCaptionChanged = nullptr; }

void MainWindowLogic::setDesktopLimits(DesktopLimits limits) {
    limits_ = std::move(limits);
    for (Feature f : {Feature::Recording, Feature::WindowMode, Feature::PointerReadout, Feature::GlobalHotkeys})
        if (!limits_.offers(f)) view_.setUnavailable(f, limits_.hint(f));
}

void MainWindowLogic::cmdOnClick() { engine_->cmdOnClick(); }
void MainWindowLogic::cmdRecordClick() {
    // Not even the hook library's message: the desktop shows no program others' input.
    if (limits_.offers(Feature::Recording)) recorder_->cmdRecordClick();
}
void MainWindowLogic::cmdOffClick() { engine_->cmdOffClick(); }

void MainWindowLogic::trayMenuClick(TrayItem item) {
    switch (item) {
    case TrayItem::Play: cmdOnClick(); break;
    case TrayItem::Record: cmdRecordClick(); break;
    case TrayItem::Stop: cmdOffClick(); break;
    case TrayItem::Editor: sbtnEditorClick(); break;
    case TrayItem::Exit: view_.closeMainWindow(); break;
    }
}

void MainWindowLogic::CoolTrayIcon1DblClick() {
    view_.restoreFromTray();
    MinimizedToTray = false;
}

void MainWindowLogic::minimized() {
    // Without a tray the window stays minimised on the taskbar, where the user can find it.
    if (!view_.trayAvailable()) return;
    view_.hideToTray();
    MinimizedToTray = true;
}

bool MainWindowLogic::LoadScript(const std::string& path) {
    // Read first: a file that cannot be read (or a folder) leaves the script in
    // memory and the line count as they were.
    std::vector<std::string> lines;
    if (!ReadScriptFile(path, lines)) return false;
    engine_->loadScript(std::move(lines));
    return true;
}

void MainWindowLogic::sbtnLoadMacroClick() {
    const std::string file = view_.askScriptFile();
    if (!file.empty()) LoadScript(file);
}

void MainWindowLogic::sbtnEditorClick() {
    const int32_t state = engine_->runState();
    if (state == kPlaying || state == kRecording) return;
    view_.toggleEditor();
}

void MainWindowLogic::toggleCompanion(Companion window) {
    view_.setCompanionVisible(window, !view_.isCompanionVisible(window));
}

void MainWindowLogic::sbtnHelpClick() {
    const std::filesystem::path dir = PathFromUtf8(dirs_.shareDir.empty() ? dirs_.libraryDir : dirs_.shareDir);
    for (const char* name : {"help.chm", "help.html"}) {
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::absolute(dir / name, ec).lexically_normal();
        if (!std::filesystem::exists(file, ec)) continue;
        // Where the desktop has nothing to open it with, the user is told which file it was.
        const std::string shown = Utf8FromPath(file);
        if (!view_.openFile(shown)) view_.showError("Не удалось открыть файл справки: " + shown);
        return;
    }
    view_.showError("Файл справки куда-то подевался и не может быть открыт.");
}

void MainWindowLogic::Image1Click() {
    if (!view_.openUrl(site_)) view_.showError("Не удалось открыть адрес: " + site_);
}

void MainWindowLogic::newVersionFound(const std::string& text) {
    if (view_.askYesNo("Доступна новая версия: " + text + "\rОткрыть сайт программы?")) Image1Click();
}

void MainWindowLogic::settingsLoaded(const Settings& live, const std::string& site) {
    engine_->applySettings(live);
    site_ = site;
    view_.setStayOnTop(live.OnTop == 1);
    view_.setTranslucent(live.Translucent == 1);
}

void MainWindowLogic::soundSettingRead(int32_t sound) {
    Settings s = engine_->settings();
    s.SoundsOn = sound;
    engine_->applySettings(s);
}

bool MainWindowLogic::updateCheckOn() const { return engine_->settings().UpdateCheckOn != 0; }

void MainWindowLogic::Timer1Timer() {
    // Where the pointer is not told, the window "under" it would be the one under the last point a script moved to.
    if (!limits_.offers(Feature::PointerReadout)) return;
    engine_->windowMode().Timer1Timer(desktop_.input, desktop_.windows, view_);
}

void MainWindowLogic::programEnding() {
    if (engine_->runState() == kPlaying && engine_->currentWorker()) engine_->currentWorker()->Terminate();
    // A recording's hook is ended when the recorder goes, with this object.
}

void MainWindowLogic::replaceScriptLines(std::vector<std::string> lines) {
    engine_->setScriptLines(std::move(lines));
}

}  // namespace mrv::ui
