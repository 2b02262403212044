// The settings dialog: what it shows for what config.ini holds, and what it writes back.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GuiTestSupport.h"

#include "app/SettingsDialog.h"

namespace mrv {
namespace {

class SettingsDialogTest : public ::testing::Test {
protected:
    // The ASSERT ends the test before the body runs if the temporary directory could not be made;
    // pointing the dialog at the file here, before any show, means every read and write in the
    // body goes to that directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        dlg.setIniPath(iniPath());
        dlg.setMainWindowPosition([this] { return mainPos; });
    }

    QString iniPath() const { return dir.filePath(QStringLiteral("config.ini")); }
    // WriteOnly truncates, so each call replaces the whole file rather than adding to it. The
    // ASSERT only returns from this helper, not from the calling test.
    void writeIni(const QByteArray& text) {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readIni() const {
        QFile f(iniPath());
        // A missing file, or a directory standing in the file's place, reads as an empty array, so
        // comparisons fail with a message instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // EXPECT rather than ASSERT: a missing control is reported by its object name and the helper
    // returns null.
    QCheckBox* box(const char* name) {
        auto* b = dlg.findChild<QCheckBox*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    QComboBox* combo(const char* name) {
        auto* c = dlg.findChild<QComboBox*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Pressing cmdApply is the path that writes config.ini, emits applied and hides the dialog
    // when the write succeeds.
    void apply() { dlg.findChild<QPushButton*>(QStringLiteral("cmdApply"))->click(); }

    QTemporaryDir dir;
    frmSet dlg;
    // Written back as top=y and left=x: the point (123, 45) becomes top=45 and left=123.
    QPoint mainPos{200, 200};
};

TEST_F(SettingsDialogTest, WindowAndControlsAsDesigned) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Morvane - Настройки"));
    EXPECT_EQ(dlg.size(), QSize(363, 217));
    const Qt::WindowFlags f = dlg.windowFlags();
    // The window type is masked out of the flags, so only the Tool type is compared and the hint
    // bits are checked on their own below.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    QComboBox* prior = combo("ComboBox3");
    EXPECT_FALSE(prior->isEditable());
    QStringList entries;
    for (int i = 0; i < prior->count(); ++i) entries << prior->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Ниже плинтуса", "Низкий", "Средний", "Высокий", "Высоченный"}));

    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox4", "ComboBox5", "ComboBox7"}) {
        QComboBox* keys = combo(name);
        EXPECT_TRUE(keys->isEditable()) << name;
        // 48 entries: F1 to F12 at 0 to 11, A to Z at 12 to 37, then the digits 1 to 9 and 0 at 38
        // to 47.
        ASSERT_EQ(keys->count(), 48) << name;
        EXPECT_EQ(keys->itemText(0), "F1");
        EXPECT_EQ(keys->itemText(11), "F12");
        EXPECT_EQ(keys->itemText(12), "A");
        EXPECT_EQ(keys->itemText(37), "Z");
        EXPECT_EQ(keys->itemText(38), "1");
        EXPECT_EQ(keys->itemText(47), "0");
    }
}

// Ctrl+Alt+F1...F12 switch consoles on X: a stop key of Ctrl with an F-key
// cannot stop a script that holds Alt, and the dialog says so below its controls.
TEST_F(SettingsDialogTest, AStopKeyOfCtrlWithAnFKeyIsWarnedAbout) {
    // One ini text, an optional text typed into the stop key box after showing, and whether the
    // warning label is expected. Lower-case f5 is warned about as well, F13 is not.
    struct Case {
        const char* ini;
        const char* typed;  // typed into the stop key box afterwards; nullptr: as read
        bool warned;
    };
    const Case cases[] = {
        {"[hotkey]\r\nctrl=1\r\nstop=F2\r\n", nullptr, true},
        {"[hotkey]\r\nctrl=1\r\nalt=1\r\nstop=F12\r\n", nullptr, true},
        {"[hotkey]\r\nctrl=1\r\nstop=f5\r\n", nullptr, true},
        {"[hotkey]\r\nctrl=0\r\nstop=F2\r\n", nullptr, false},
        {"[hotkey]\r\nctrl=1\r\nstop=S\r\n", nullptr, false},
        {"[hotkey]\r\nctrl=1\r\nstop=F13\r\n", nullptr, false},
        {"[hotkey]\r\nctrl=1\r\nstop=F2\r\n", "Q", false},
        {"[hotkey]\r\nctrl=1\r\nstop=Q\r\n", "F9", true},
        {"[hotkey]\r\nctrl=1\r\nstart=F1\r\nstop=Q\r\n", nullptr, false},  // only the stop key matters
    };
    for (const Case& c : cases) {
        // Labels any failure with the ini text and the typed key, since all cases share one loop.
        SCOPED_TRACE(std::string(c.ini) + (c.typed ? c.typed : ""));
        writeIni(c.ini);
        // Each showing reads the file again, so the case's ini takes effect here.
        dlg.show();
        if (c.typed) combo("ComboBox4")->setCurrentText(QString::fromLatin1(c.typed));
        auto* warning = dlg.findChild<QLabel*>(QStringLiteral("lblStopKeyWarning"));
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->isVisible(), c.warned);
        // The warning adds 30 pixels of height, 217 to 247, and the label must lie inside the
        // dialog.
        EXPECT_EQ(dlg.height(), c.warned ? 247 : 217);
        if (c.warned) {
            EXPECT_TRUE(dlg.rect().contains(warning->geometry()));
        }
        // Hidden so that the next case's show reads its own file.
        dlg.hide();
    }
    // Unticking Ctrl takes the warning away at once.
    writeIni("[hotkey]\r\nctrl=1\r\nstop=F2\r\n");
    dlg.show();
    box("CheckBox1")->setChecked(false);
    EXPECT_FALSE(dlg.findChild<QLabel*>(QStringLiteral("lblStopKeyWarning"))->isVisible());
    // Only when MORVANE_SHOT names a path: Ctrl is ticked again, the dialog gets 200 ms to lay
    // out, and a picture of it is saved there.
    if (const char* shot = std::getenv("MORVANE_SHOT")) {
        box("CheckBox1")->setChecked(true);
        QTest::qWait(200);
        dlg.grab().save(QString::fromLocal8Bit(shot));
    }
}

TEST_F(SettingsDialogTest, FileWithOnlySoundShowsTheDialogDefaults) {
    writeIni("[window]\r\nsound=1\r\n");
    // The spy counts soundSettingRead, which each showing emits once with the stored sound value.
    QSignalSpy sound(&dlg, &frmSet::soundSettingRead);
    dlg.show();
    ASSERT_EQ(sound.count(), 1);
    EXPECT_EQ(sound.at(0).at(0).toInt(), 1);

    EXPECT_TRUE(box("CheckBox6")->isChecked());   // sound
    // Keys absent from the file take the dialog's own defaults; ontop is read with the default
    // 666, which leaves its box ticked.
    EXPECT_TRUE(box("CheckBox4")->isChecked());   // ontop, read with 666: shown as designed
    EXPECT_FALSE(box("CheckBox3")->isChecked());  // trans
    EXPECT_FALSE(box("CheckBox5")->isChecked());  // hints
    EXPECT_TRUE(box("CheckBox9")->isChecked());   // aupd, dialog default 1
    EXPECT_TRUE(box("CheckBox7")->isChecked());   // mmrec, dialog default 1
    EXPECT_FALSE(box("CheckBox8")->isChecked());  // sleep
    EXPECT_FALSE(box("CheckBox1")->isChecked());
    EXPECT_FALSE(box("CheckBox2")->isChecked());
    EXPECT_EQ(combo("ComboBox3")->currentIndex(), 0);
    EXPECT_EQ(combo("ComboBox1")->currentText(), "F1");
    EXPECT_EQ(combo("ComboBox4")->currentText(), "F2");
    EXPECT_EQ(combo("ComboBox7")->currentText(), "F3");
    EXPECT_EQ(combo("ComboBox2")->currentText(), "F4");
    EXPECT_EQ(combo("ComboBox5")->currentText(), "F5");
}

TEST_F(SettingsDialogTest, SoundIsReportedWithTheDefaultOne) {
    QSignalSpy sound(&dlg, &frmSet::soundSettingRead);
    dlg.show();  // no config.ini at all
    ASSERT_EQ(sound.count(), 1);
    EXPECT_EQ(sound.at(0).at(0).toInt(), 1);
    dlg.hide();

    writeIni("[window]\r\nsound=0\r\n");
    // ReadSettingsDialog returns the sound value as stored, so 7 comes back as 7 while its box
    // stays unticked.
    EXPECT_EQ(dlg.ReadSettingsDialog(), 0);
    writeIni("[window]\r\nsound=7\r\n");
    EXPECT_EQ(dlg.ReadSettingsDialog(), 7);  // reported as stored; only 1 means on
    EXPECT_FALSE(box("CheckBox6")->isChecked());
}

TEST_F(SettingsDialogTest, CheckBoxValues) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* control;
        bool ticked;
    };
    // Values are read as decimal, 0x hex or $ hex; text that cannot be read falls back to the
    // control's default, and ontop stays ticked for anything but 0.
    const Case cases[] = {
        {"window", "trans", "1", "CheckBox3", true},
        {"window", "trans", "0x1", "CheckBox3", true},
        {"window", "trans", "$1", "CheckBox3", true},
        {"window", "trans", "0", "CheckBox3", false},
        {"window", "trans", "yes", "CheckBox3", false},   // unreadable: dialog default 0
        {"window", "sound", "yes", "CheckBox6", true},    // unreadable: dialog default 1
        {"window", "sound", "$0", "CheckBox6", false},
        {"window", "sound", "2", "CheckBox6", false},     // neither 0 nor 1: as designed
        {"window", "ontop", "0", "CheckBox4", false},
        {"window", "ontop", "1", "CheckBox4", true},
        {"window", "ontop", "2", "CheckBox4", true},      // ticked in the design
        {"window", "ontop", "-", "CheckBox4", true},
        {"window", "aupd", "0", "CheckBox9", false},
        {"core", "mmrec", "0", "CheckBox7", false},
        {"core", "sleep", "1", "CheckBox8", true},
        {"hotkey", "ctrl", "0X1", "CheckBox1", true},
        {"hotkey", "alt", "1", "CheckBox2", true},
        {"HOTKEY", "Alt", "1", "CheckBox2", true},        // names match without regard to case
    };
    for (const Case& c : cases) {
        // Each file holds just this one key, so only the named control's state is checked.
        writeIni(QByteArray("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        dlg.ReadSettingsDialog();
        EXPECT_EQ(box(c.control)->isChecked(), c.ticked) << c.section << " " << c.key << "=" << c.value;
    }
}

TEST_F(SettingsDialogTest, PriorityOutsideTheListSelectsNothingAndIsWrittenAsMinusOne) {
    const struct {
        const char* value;
        int index;
    } cases[] = {{"0", 0}, {"4", 4}, {"$2", 2}, {"7", -1}, {"5", -1}, {"-1", -1}, {"high", 0}};
    for (const auto& c : cases) {
        writeIni(QByteArray("[core]\r\nprior=") + c.value + "\r\n");
        dlg.ReadSettingsDialog();
        EXPECT_EQ(combo("ComboBox3")->currentIndex(), c.index) << c.value;
    }

    writeIni("[core]\r\nprior=7\r\n");
    dlg.show();
    // With no entry selected the current index -1 is what gets written.
    apply();
    EXPECT_TRUE(readIni().contains("prior=-1\r\n")) << readIni().constData();
}

// Without a file every key is written, in a fixed order within the window, core and hotkey
// sections; the position comes from mainPos at the moment of Apply.
TEST_F(SettingsDialogTest, ANewFileGetsEveryKeyInOrder) {
    mainPos = QPoint(123, 45);
    QSignalSpy applied(&dlg, &frmSet::applied);
    dlg.show();
    apply();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(readIni(),
              "[window]\r\nontop=1\r\ntrans=0\r\nhints=0\r\nsound=1\r\naupd=1\r\ntop=45\r\nleft=123\r\n"
              "[core]\r\nmmrec=1\r\nprior=0\r\nsleep=0\r\n"
              "[hotkey]\r\nctrl=0\r\nalt=0\r\nstart=F1\r\nstop=F2\r\nrecord=F3\r\nins1=F4\r\ncwnd=F5\r\n");
}

// Comments, other sections and unknown keys stay where they were. A key already present keeps its
// line and value, with its name written in lower case (Start=F9 becomes start=F9). Missing keys
// follow at the end of their section, and the missing core section is added after the final
// comment.
TEST_F(SettingsDialogTest, WritingKeepsTheRestOfAnExistingFile) {
    writeIni(
        "; kept\r\n[other]\r\nx=1\r\n[WINDOW]\r\nsound=0\r\ncolour=blue\r\n"
        "[hotkey]\r\nStart=F9\r\n; also kept\r\n");
    mainPos = QPoint(10, 20);
    dlg.show();
    box("CheckBox5")->setChecked(true);
    apply();
    EXPECT_EQ(readIni(),
              "; kept\r\n[other]\r\nx=1\r\n"
              "[WINDOW]\r\nsound=0\r\ncolour=blue\r\nontop=1\r\ntrans=0\r\nhints=1\r\naupd=1\r\ntop=20\r\nleft=10\r\n"
              "[hotkey]\r\nstart=F9\r\nctrl=0\r\nalt=0\r\nstop=F2\r\nrecord=F3\r\nins1=F4\r\ncwnd=F5\r\n"
              "; also kept\r\n"
              "[core]\r\nmmrec=1\r\nprior=0\r\nsleep=0\r\n");
}

// Typed text is committed with Return and stored exactly as typed, case included; index 40 is "3"
// (38 "1", 39 "2").
TEST_F(SettingsDialogTest, KeyNamesAreStoredAsTyped) {
    dlg.show();
    QLineEdit* start = combo("ComboBox1")->lineEdit();
    start->selectAll();
    QTest::keyClicks(start, "f6");
    QTest::keyClick(start, Qt::Key_Return);
    QLineEdit* cwnd = combo("ComboBox5")->lineEdit();
    cwnd->selectAll();
    QTest::keyClicks(cwnd, "Pause");
    QTest::keyClick(cwnd, Qt::Key_Return);
    combo("ComboBox7")->setCurrentIndex(40);  // "3" picked from the list
    apply();
    const QByteArray ini = readIni();
    EXPECT_TRUE(ini.contains("start=f6\r\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("cwnd=Pause\r\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("record=3\r\n")) << ini.constData();
    // Typed names are written to the file but never become list entries; the next showing reads
    // "f6" back as the current text.
    EXPECT_EQ(combo("ComboBox5")->count(), 48);  // typed text never joins the list

    dlg.show();
    EXPECT_EQ(combo("ComboBox1")->currentText(), "f6");
}

// Closing discards the edits without writing; the next showing reads the file again, restoring
// trans=1 and priority index 0.
TEST_F(SettingsDialogTest, EveryShowingReadsTheFileAgainAndClosingWritesNothing) {
    writeIni("[window]\r\ntrans=1\r\n");
    dlg.show();
    box("CheckBox3")->setChecked(false);
    combo("ComboBox3")->setCurrentIndex(3);
    dlg.close();
    EXPECT_EQ(readIni(), "[window]\r\ntrans=1\r\n");

    dlg.show();
    EXPECT_TRUE(box("CheckBox3")->isChecked());
    EXPECT_EQ(combo("ComboBox3")->currentIndex(), 0);
}

// Nothing follows a failed write but a box that names the file and the reason.
TEST_F(SettingsDialogTest, AnUnwritableFileStopsTheApply) {
    // A directory in the file's place makes the write fail even for root, where a missing write
    // permission would not.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("config.ini")));  // tests may run as root
    QSignalSpy applied(&dlg, &frmSet::applied);
    dlg.show();
    // WriteSettingsDialog reports the failure with false before Apply is tried.
    EXPECT_FALSE(dlg.WriteSettingsDialog());
    {
        MessageBoxAnswerer boxes;
        apply();
        // The box names the file with native separators and gives the reason; applied is not
        // emitted and the dialog stays open.
        EXPECT_EQ(boxes.seen,
                  QStringList{"Morvane: Не удалось сохранить файл " + QDir::toNativeSeparators(iniPath()) + ": is a directory"});
    }
    EXPECT_EQ(applied.count(), 0);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());

    QDir(dir.path()).rmdir(QStringLiteral("config.ini"));
    // A read-only file is the second failing case: its content stays "old" and applied is still
    // not emitted.
    ReadOnlyFile(iniPath());
    MessageBoxAnswerer boxes;
    apply();
    EXPECT_EQ(boxes.seen, QStringList{ReadOnlySaveBox(iniPath())});
    EXPECT_EQ(readIni(), "old");
    EXPECT_EQ(applied.count(), 0);
}

}  // namespace
}  // namespace mrv
