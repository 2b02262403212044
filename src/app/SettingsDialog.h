#pragma once
// frmSet: the settings dialog. It shows what config.ini holds and writes it
// back; which control goes with which key is ui::SettingsDialogLogic's.
#include <QDialog>
#include <QPoint>
#include <functional>
#include <string>

#include "ui/SettingsDialogLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace mrv {

class frmSet : public QDialog, private ui::SettingsView {
    Q_OBJECT
public:
    explicit frmSet(QWidget* parent = nullptr);

    void setIniPath(const QString& path) { iniPath_ = path; }
    // Where the main window stands now (written as [window] top and left).
    void setMainWindowPosition(std::function<QPoint()> position) { position_ = std::move(position); }
    // Greys out what the desktop cannot give, saying why.
    void showLimits(const ui::DesktopLimits& limits) { logic_.ShowLimits(limits); }

    // Fills the controls from config.ini with the dialog's own defaults; returns
    // [window] sound read with the default 1, which the caller makes the live value.
    int ReadSettingsDialog();
    // Writes every control to config.ini; false, and why in error, when the
    // file cannot be written.
    bool WriteSettingsDialog(std::string* error = nullptr);

Q_SIGNALS:
    // Emitted by "Применить" after a successful write; the main window then loads
    // the settings, and the dialog closes.
    void applied();
    // Emitted when showing the dialog read [window] sound.
    void soundSettingRead(int sound);

protected:
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void cmdApplyClick();
    // Ctrl with F1...F12 as the stop key: Ctrl+Alt+Fn switch consoles, so it
    // cannot stop a script that holds Alt. Shows or hides the warning saying so.
    void updateConsoleKeyWarning();

private:
    QCheckBox* addCheckBox(QWidget* parent, const char* name, const QString& caption, int x, int y, int w);
    QComboBox* addKeyBox(QWidget* parent, const char* name, const QString& label, int y);

    // SettingsView
    QCheckBox* checkBox(ui::SettingsBox box) const;
    QComboBox* keyBox(ui::KeyBox box) const;
    bool isTicked(ui::SettingsBox box) const override;
    void setTicked(ui::SettingsBox box, bool ticked) override;
    std::string keyText(ui::KeyBox box) const override;
    void setKeyText(ui::KeyBox box, const std::string& text) override;
    int priorityIndex() const override;
    void setPriorityIndex(int index) override;
    void setUnavailable(ui::SettingsBox box, const std::string& hint) override;
    void setUnavailable(ui::KeyBox box, const std::string& hint) override;
    void setHotkeyNote(const std::string& text) override;
    // The notes below the controls, the dialog growing to hold those shown.
    void placeNotes();

    ui::SettingsDialogLogic logic_{*this};

    QString iniPath_;
    std::function<QPoint()> position_;

    QCheckBox* ctrlBox = nullptr;  // [hotkey] ctrl
    QCheckBox* altBox = nullptr;  // [hotkey] alt
    QCheckBox* translucentBox = nullptr;  // [window] trans
    QCheckBox* onTopBox = nullptr;  // [window] ontop
    QCheckBox* balloonsBox = nullptr;  // [window] hints
    QCheckBox* soundsBox = nullptr;  // [window] sound
    QCheckBox* recordMovesBox = nullptr;  // [core] mmrec
    QCheckBox* gentleBox = nullptr;  // [core] sleep
    QCheckBox* updateCheckBox = nullptr;  // [window] aupd
    QComboBox* startKeyBox = nullptr;  // [hotkey] start
    QComboBox* insertKeyBox = nullptr;  // [hotkey] ins1
    QComboBox* priorityBox = nullptr;  // [core] prior
    QComboBox* stopKeyBox = nullptr;  // [hotkey] stop
    QComboBox* windowModeKeyBox = nullptr;  // [hotkey] cwnd
    QComboBox* recordKeyBox = nullptr;  // [hotkey] record
    QPushButton* cmdApply = nullptr;
    QLabel* consoleKeyWarning = nullptr;
    QLabel* hotkeyNote = nullptr;  // why no hotkey works, where none can
};

}  // namespace mrv
