/*
 * Builds the settings dialog from fixed-position Qt widgets and serves as the SettingsView that
 * ui::SettingsDialogLogic reads and fills, each SettingsBox and KeyBox value mapping to one
 * control. ReadSettingsDialog and WriteSettingsDialog each load config.ini afresh and hand it to
 * the logic, the write saving the whole file back. Showing the dialog rereads the file; Apply
 * writes it and, on success, emits applied and closes. Up to two notes below the controls, the
 * hotkey note and the console-switch warning, stretch the dialog's height while shown.
 */
#include "app/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <optional>
#include <string>

#include "program/Hotkeys.h"
#include "program/IniFile.h"
#include "core/SafeFile.h"
#include "platform/Cp1251.h"
#include "platform/HotkeyNames.h"

namespace mrv {
namespace {

QStringList toQt(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& t : texts) list << QString::fromStdString(t);
    return list;
}

// The Ctrl and Alt states go to ComposeHotkeyText as 0 or 1.
int ticked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// The fixed client size with no notes shown; placeNotes only ever grows the height.
constexpr int kDialogWidth = 363;
constexpr int kDialogHeight = 217;
constexpr int kWarningHeight = 30;  // the room the stop-key warning takes below the controls

}  // namespace

frmSet::frmSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("Morvane - Настройки"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kDialogWidth, kDialogHeight);
    // The controls are laid out for the fixed client area at the classic 8-point UI size.
    QFont small = font();
    // A pixel size rather than a point size keeps the text the same in pixels whatever the
    // screen's DPI, matching the hard-coded geometry.
    small.setPixelSize(11);
    setFont(small);

    auto* gbInterface = new QGroupBox(QStringLiteral("Настройки интерфейса"), this);
    gbInterface->setObjectName(QStringLiteral("GroupBox1"));
    gbInterface->setGeometry(6, 4, 200, 122);
    translucentBox = addCheckBox(gbInterface, "CheckBox3", QStringLiteral("Прозрачное окно"), 8, 18, 190);
    onTopBox = addCheckBox(gbInterface, "CheckBox4", QStringLiteral("Поверх всех окон"), 8, 38, 190);
    // The initial state before any read of config.ini.
    onTopBox->setChecked(true);
    balloonsBox = addCheckBox(gbInterface, "CheckBox5", QStringLiteral("Всплывающие сообщения"), 8, 58, 190);
    soundsBox = addCheckBox(gbInterface, "CheckBox6", QStringLiteral("Озвучивать события"), 8, 78, 190);
    updateCheckBox = addCheckBox(gbInterface, "CheckBox9", QStringLiteral("Проверять обновления"), 8, 98, 190);

    auto* gbCore = new QGroupBox(QStringLiteral("Настройки ядра"), this);
    gbCore->setObjectName(QStringLiteral("GroupBox3"));
    gbCore->setGeometry(6, 130, 200, 81);
    auto* lblPrior = new QLabel(QStringLiteral("Приоритет"), gbCore);
    lblPrior->setObjectName(QStringLiteral("Label6"));
    lblPrior->setGeometry(8, 20, 64, 18);
    priorityBox = new QComboBox(gbCore);
    priorityBox->setObjectName(QStringLiteral("ComboBox3"));
    priorityBox->setGeometry(74, 17, 118, 22);
    // The order of this list is what priorityIndex and setPriorityIndex exchange with the logic.
    priorityBox->addItems(toQt(ui::PriorityNames()));
    lblPrior->setBuddy(priorityBox);
    gentleBox = addCheckBox(gbCore, "CheckBox8", QStringLiteral("Щадящий режим"), 8, 42, 190);
    recordMovesBox = addCheckBox(gbCore, "CheckBox7", QStringLiteral("Записывать движения мыши"), 8, 60, 190);

    auto* gbHotkeys = new QGroupBox(QStringLiteral("Горячие клавиши"), this);
    gbHotkeys->setObjectName(QStringLiteral("GroupBox2"));
    gbHotkeys->setGeometry(212, 4, 145, 172);
    ctrlBox = addCheckBox(gbHotkeys, "CheckBox1", QStringLiteral("Ctrl"), 8, 18, 64);
    altBox = addCheckBox(gbHotkeys, "CheckBox2", QStringLiteral("Alt"), 76, 18, 64);
    startKeyBox = addKeyBox(gbHotkeys, "ComboBox1", QStringLiteral("Запуск"), 42);
    stopKeyBox = addKeyBox(gbHotkeys, "ComboBox4", QStringLiteral("Остановка"), 68);
    recordKeyBox = addKeyBox(gbHotkeys, "ComboBox7", QStringLiteral("Запись"), 94);
    insertKeyBox = addKeyBox(gbHotkeys, "ComboBox2", QStringLiteral("Вставка"), 120);
    windowModeKeyBox = addKeyBox(gbHotkeys, "ComboBox5", QStringLiteral("Окон. режим"), 146);

    cmdApply = new QPushButton(QStringLiteral("Применить"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setGeometry(212, 182, 145, 29);
    // Not auto-default, so gaining focus does not make it the button that Enter presses.
    cmdApply->setAutoDefault(false);
    connect(cmdApply, &QPushButton::clicked, this, &frmSet::cmdApplyClick);

    // Shown below everything, the dialog growing to hold it, while the stop key is Ctrl with an F-key.
    consoleKeyWarning = new QLabel(
        QStringLiteral("Ctrl+Alt+F1…F12 переключает консоли: если сценарий держит Alt, "
                       "эта клавиша остановки не сработает"),
        this);
    consoleKeyWarning->setObjectName(QStringLiteral("lblStopKeyWarning"));
    consoleKeyWarning->setWordWrap(true);
    consoleKeyWarning->setStyleSheet(QStringLiteral("color: #a00000"));
    consoleKeyWarning->hide();
    hotkeyNote = new QLabel(this);
    hotkeyNote->setObjectName(QStringLiteral("lblHotkeyNote"));
    hotkeyNote->setWordWrap(true);
    hotkeyNote->hide();
    // Any change to Ctrl, Alt or the stop key's text, including one made when the logic fills the
    // controls, re-evaluates the warning.
    connect(ctrlBox, &QCheckBox::toggled, this, &frmSet::updateConsoleKeyWarning);
    connect(altBox, &QCheckBox::toggled, this, &frmSet::updateConsoleKeyWarning);
    connect(stopKeyBox, &QComboBox::currentTextChanged, this, &frmSet::updateConsoleKeyWarning);
}

void frmSet::updateConsoleKeyWarning() {
    // Composes the stop key from the box text and the two flags, turns it into a key code and
    // tests that code against the console-switch keys.
    const std::string stop = ComposeHotkeyText(stopKeyBox->currentText().toStdString(), ticked(ctrlBox), ticked(altBox));
    const bool clash = ClashesWithConsoleSwitch(HotkeyTextToCode(stop));
    consoleKeyWarning->setVisible(clash);
    // Relaid each time, since the warning's visibility changes the dialog's height.
    placeNotes();
}

void frmSet::placeNotes() {
    // Notes stack from 2 pixels above the controls' bottom edge, each 30 high, the hotkey note
    // first; the height becomes the last bottom plus 2. With none shown it stays 217, with one
    // 247, with both 277, the note at 215 and the warning at 245.
    int bottom = kDialogHeight - 2;
    for (QLabel* note : {hotkeyNote, consoleKeyWarning}) {
        if (note->isHidden()) continue;
        note->setGeometry(8, bottom, kDialogWidth - 16, kWarningHeight);
        bottom += kWarningHeight;
    }
    setFixedSize(kDialogWidth, bottom + 2);
}

void frmSet::setHotkeyNote(const std::string& text) {
    hotkeyNote->setText(QString::fromStdString(text));
    // An empty text hides the note, and the dialog shrinks back.
    hotkeyNote->setHidden(text.empty());
    placeNotes();
}

QCheckBox* frmSet::addCheckBox(QWidget* parent, const char* name, const QString& caption, int x, int y, int w) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    // Every check box is 20 pixels high; only position and width vary.
    box->setGeometry(x, y, w, 20);
    return box;
}

QComboBox* frmSet::addKeyBox(QWidget* parent, const char* name, const QString& label, int y) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Offers the known key names, but the box stays editable, so any text can be entered.
    box->addItems(toQt(ui::OfferedKeyNames()));
    // Typed text is kept as typed: it never joins the list, and completion
    // never changes the case of what the user wrote ("f5" stays "f5").
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->setGeometry(84, y, 55, 22);
    // The caption sits 3 pixels below the box's top at the group's left edge; as buddy it passes
    // focus to the box.
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(8, y + 3, 76, 16);
    caption->setBuddy(box);
    return box;
}

QCheckBox* frmSet::checkBox(ui::SettingsBox box) const {
    // Each SettingsBox value maps to one control; Alt and any value outside the listed cases end
    // at altBox.
    switch (box) {
    case ui::SettingsBox::Translucent: return translucentBox;
    case ui::SettingsBox::OnTop: return onTopBox;
    case ui::SettingsBox::Balloons: return balloonsBox;
    case ui::SettingsBox::Sounds: return soundsBox;
    case ui::SettingsBox::UpdateCheck: return updateCheckBox;
    case ui::SettingsBox::RecordMoves: return recordMovesBox;
    case ui::SettingsBox::Gentle: return gentleBox;
    case ui::SettingsBox::Ctrl: return ctrlBox;
    case ui::SettingsBox::Alt: break;
    }
    return altBox;
}

QComboBox* frmSet::keyBox(ui::KeyBox box) const {
    // As in checkBox, WindowMode and any unlisted value give windowModeKeyBox.
    switch (box) {
    case ui::KeyBox::Start: return startKeyBox;
    case ui::KeyBox::Stop: return stopKeyBox;
    case ui::KeyBox::Record: return recordKeyBox;
    case ui::KeyBox::Insert: return insertKeyBox;
    case ui::KeyBox::WindowMode: break;
    }
    return windowModeKeyBox;
}

bool frmSet::isTicked(ui::SettingsBox box) const { return checkBox(box)->isChecked(); }
void frmSet::setTicked(ui::SettingsBox box, bool ticked) { checkBox(box)->setChecked(ticked); }
std::string frmSet::keyText(ui::KeyBox box) const { return keyBox(box)->currentText().toStdString(); }
void frmSet::setKeyText(ui::KeyBox box, const std::string& text) {
    keyBox(box)->setCurrentText(QString::fromStdString(text));
}
// The control stays visible but disabled, its tooltip carrying the reason.
void frmSet::setUnavailable(ui::SettingsBox box, const std::string& hint) {
    checkBox(box)->setEnabled(false);
    checkBox(box)->setToolTip(QString::fromStdString(hint));
}
void frmSet::setUnavailable(ui::KeyBox box, const std::string& hint) {
    keyBox(box)->setEnabled(false);
    keyBox(box)->setToolTip(QString::fromStdString(hint));
}
int frmSet::priorityIndex() const { return priorityBox->currentIndex(); }
void frmSet::setPriorityIndex(int index) { priorityBox->setCurrentIndex(index); }

int frmSet::ReadSettingsDialog() {
    // The file is loaded anew on each call, so edits made outside since the last showing are seen.
    IniFile ini(iniPath_.toStdString());
    ini.load();
    return logic_.ReadSettingsDialog(ini);
}

bool frmSet::WriteSettingsDialog(std::string* error) {
    IniFile ini(iniPath_.toStdString());
    ini.load();  // a missing file starts empty; other keys and comments are kept
    // Without a position provider the stored place is written back unchanged.
    std::optional<ui::WindowCorner> corner;
    if (position_) {
        const QPoint p = position_();
        // The main window's current x and y become the corner the logic writes.
        corner = ui::WindowCorner{p.x(), p.y()};
    }
    logic_.WriteSettingsDialog(ini, corner);
    // Only the save can fail here; IniFile::save fills the error text.
    return ini.save(error);
}

void frmSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only real showings: a window that is merely restored keeps what the user set.
    if (event->spontaneous()) return;
    Q_EMIT soundSettingRead(ReadSettingsDialog());
}

void frmSet::cmdApplyClick() {
    // Nothing follows a failed write but the box that says so; the dialog stays.
    if (std::string error; !WriteSettingsDialog(&error)) {
        // The file name in the message uses the platform's separators, e.g. backslashes on
        // Windows.
        const QString file = QDir::toNativeSeparators(iniPath_);
        QMessageBox::critical(this, "Morvane", QString::fromStdString(SaveFailedText(file.toStdString(), error)));
        return;
    }
    // Emitted before close, while the dialog is still shown.
    Q_EMIT applied();
    close();
}

}  // namespace mrv
