// The scheduler window on the offscreen platform, over a scheduler on a clock
// the test owns: its controls, the grid's shape, adding, deleting, saving and
// loading rows, and the captions.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/SchedulerWindow.h"

namespace mrv {
namespace {

struct CountingActions : SchedulerActions {
    std::vector<std::string> calls;
    void startClick() override { calls.push_back("start"); }
    void stopClick() override { calls.push_back("stop"); }
    void replaceScriptLines(std::vector<std::string>) override { calls.push_back("lines"); }
};

class SchedulerWindowTest : public ::testing::Test {
protected:
    SchedulerWindowTest() {
        scheduler.onCaptionChanged = [this](const std::string& c) { caption = QString::fromStdString(c); };
        window.promptHook = [this](const QString& shown) -> std::optional<QString> {
            prompts << shown;
            return typed;
        };
        window.openDialogHook = [this] { return chosenFile; };
    }
    template <typename T>
    T* child(const char* name) {
        auto* w = window.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList row(int r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c) cells << (grid()->item(r, c) ? grid()->item(r, c)->text() : QString());
        return cells;
    }
    QTableWidget* grid() { return child<QTableWidget>("sgEvents"); }
    QString label() { return child<QLabel>("Label1")->text(); }
    // Adds with `time` typed into the prompt; nothing: the prompt cancelled.
    void add(int type, std::optional<QString> time) {
        child<QComboBox>("cbEventType")->setCurrentIndex(type);
        typed = time;
        child<QToolButton>("cmdAddEvent")->click();
    }

    TimeOfDay clock{9, 5, 0};
    CountingActions actions;
    Scheduler scheduler{actions, [this] { return clock; }};
    frmScheduler window{scheduler};
    std::optional<QString> typed;
    QString chosenFile;
    QStringList prompts;
    QString caption;
};

TEST_F(SchedulerWindowTest, ControlsAndGridHaveTheirShape) {
    EXPECT_EQ(window.windowTitle(), "Morvane - Планировщик");
    EXPECT_EQ(window.size(), QSize(439, 215));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    for (const char* name : {"cmdAddEvent", "cmdDelEvent", "cmdSave", "cmdLoad"}) {
        auto* b = child<QToolButton>(name);
        EXPECT_TRUE(b->autoRaise()) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << name;
    }
    auto* type = child<QComboBox>("cbEventType");
    EXPECT_EQ(type->count(), 3);
    EXPECT_EQ(QStringList({type->itemText(0), type->itemText(1), type->itemText(2)}),
              QStringList({"START", "STOP", "OPEN"}));
    EXPECT_EQ(type->currentText(), "START");
    EXPECT_EQ(label(), "Событий: 0");
    EXPECT_TRUE(child<QLabel>("Label1")->alignment().testFlag(Qt::AlignRight));

    QTableWidget* g = grid();
    EXPECT_EQ(g->columnCount(), 3);
    EXPECT_EQ(g->rowCount(), 1);  // an empty table: the header and one blank row
    EXPECT_EQ(row(0), QStringList({"", "", ""}));
    QStringList headers;
    for (int c = 0; c < 3; ++c) headers << g->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"", "Время", "Событие"}));
    EXPECT_EQ(QList<int>({g->columnWidth(0), g->columnWidth(1), g->columnWidth(2)}), QList<int>({19, 66, 336}));
    EXPECT_EQ(g->horizontalHeader()->height(), 18);
    EXPECT_EQ(g->rowHeight(0), 18);
    EXPECT_TRUE(g->verticalHeader()->isHidden());
    EXPECT_TRUE(g->showGrid());
    EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(g->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(g->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(g->font().family(), frmScheduler::gridFont().family());
    EXPECT_EQ(g->font().pointSize(), 8);
    const QString family = frmScheduler::gridFont().family();
    EXPECT_TRUE(family == "Lucida Console" || QFontInfo(frmScheduler::gridFont()).fixedPitch()) << family.toStdString();
    // The columns fit beside the scroll bar: nothing to scroll sideways.
    EXPECT_LE(19 + 66 + 336 + g->verticalScrollBar()->sizeHint().width() + 2 * g->frameWidth(), g->width());

    auto* timer = child<QTimer>("tmrProc");
    EXPECT_EQ(timer->interval(), 333);
    EXPECT_FALSE(timer->isActive());

    QFileDialog* dialog = window.openDialog();
    EXPECT_EQ(dialog->objectName(), "OpenDialog");
    EXPECT_EQ(dialog->nameFilters(), QStringList({"Morvane schedule script (*.sch)", "Все (*.*)"}));
    EXPECT_EQ(dialog->defaultSuffix(), "sch");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);  // also when saving: no overwrite question
}

TEST_F(SchedulerWindowTest, AddingAndDeletingRows) {
    add(0, "09:05:00");
    EXPECT_EQ(prompts, QStringList({"9:05:00"}));  // the current time as default
    chosenFile = "/home/u/my scripts/a b.mvs";
    add(2, "10:00:00");
    chosenFile.clear();
    add(2, "11:00:00");  // the file dialog cancelled: still added
    clock = {17, 30, 0};
    add(1, std::nullopt);  // the prompt cancelled: the time it showed
    add(1, "");            // an empty time: nothing
    EXPECT_EQ(label(), "Событий: 4");
    ASSERT_EQ(grid()->rowCount(), 5);
    EXPECT_EQ(row(0), QStringList({"", "9:05:00", "START"}));
    EXPECT_EQ(row(1), QStringList({"", "10:00:00", "OPEN /home/u/my scripts/a b.mvs"}));
    EXPECT_EQ(row(2), QStringList({"", "11:00:00", ""}));
    EXPECT_EQ(row(3), QStringList({"", "17:30:00", "STOP"}));
    EXPECT_EQ(row(4), QStringList({"", "", ""}));

    // The first row was selected from the start; deleting it moves the rest up.
    EXPECT_EQ(grid()->currentRow(), 0);
    child<QToolButton>("cmdDelEvent")->click();
    EXPECT_EQ(row(0), QStringList({"", "10:00:00", "OPEN /home/u/my scripts/a b.mvs"}));
    EXPECT_EQ(label(), "Событий: 3");
    grid()->selectRow(3);  // the blank row: nothing happens
    child<QToolButton>("cmdDelEvent")->click();
    EXPECT_EQ(grid()->rowCount(), 4);
    grid()->selectRow(2);  // the last event: the selection then rests on the blank row
    child<QToolButton>("cmdDelEvent")->click();
    child<QToolButton>("cmdDelEvent")->click();
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(label(), "Событий: 2");
}

TEST_F(SchedulerWindowTest, ThePromptShowsItsTextsAndCancellingStillAdds) {
    window.promptHook = nullptr;
    clock = {8, 0, 1};
    QString title, text, value;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        text = dialog->labelText();
        value = dialog->textValue();
        dialog->reject();
    });
    child<QToolButton>("cmdAddEvent")->click();
    EXPECT_EQ(title, "Добавление события");
    EXPECT_EQ(text, "Время срабатывания события");
    EXPECT_EQ(value, "8:00:01");
    EXPECT_EQ(row(0), QStringList({"", "8:00:01", "START"}));
}

TEST_F(SchedulerWindowTest, SavingAndLoadingGoThroughOneDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    add(0, "9:05:00");
    add(2, "9:06:00");  // no file chosen
    chosenFile = dir.filePath("day.sch");
    child<QToolButton>("cmdSave")->click();
    std::ifstream in(chosenFile.toStdString(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "9:05:00 START\r\n9:06:00 \r\n");

    std::ofstream(dir.filePath("other.sch").toStdString(), std::ios::binary) << "9:05:00 STOP\r\nlone\r\n";
    scheduler.setOn(true);
    scheduler.tick();  // the START fires: its mark shows
    EXPECT_EQ(row(0)[0], "x");
    chosenFile = dir.filePath("other.sch");
    child<QToolButton>("cmdLoad")->click();
    EXPECT_EQ(row(0), QStringList({"", "9:05:00", "STOP"}));
    EXPECT_EQ(row(1), QStringList({"", "", "lone"}));
    EXPECT_EQ(label(), "Событий: 2");
    // A cancelled or unreadable load leaves the table alone.
    chosenFile.clear();
    child<QToolButton>("cmdLoad")->click();
    chosenFile = dir.filePath("missing.sch");
    child<QToolButton>("cmdLoad")->click();
    EXPECT_EQ(grid()->rowCount(), 3);
}

TEST_F(SchedulerWindowTest, AFailedSaveSaysSoInABox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    add(0, "9:05:00");
    chosenFile = ReadOnlyFile(dir.filePath("ro.sch"));
    MessageBoxAnswerer boxes;
    child<QToolButton>("cmdSave")->click();
    EXPECT_EQ(boxes.seen, QStringList{ReadOnlySaveBox(chosenFile)});
    std::ifstream in(chosenFile.toStdString(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST_F(SchedulerWindowTest, TheSwitchRunsTheTimerAndTheCaptions) {
    add(0, "9:05:00");
    add(1, "9:05:00");
    window.setSchedulerOn(true);
    EXPECT_TRUE(child<QTimer>("tmrProc")->isActive());
    EXPECT_EQ(scheduler.caption(), "Планировщик неактивен");  // until the first tick
    window.tmrProcTimer();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(row(0)[0], "x");
    EXPECT_EQ(row(1)[0], "x");
    EXPECT_EQ(caption, "Выполнено: 2 из 2");
    window.setSchedulerOn(false);
    EXPECT_FALSE(child<QTimer>("tmrProc")->isActive());
    EXPECT_EQ(caption, "Планировщик неактивен");
    // Closing only hides: the table stays.
    window.show();
    window.close();
    EXPECT_EQ(grid()->rowCount(), 3);
}

// An OPEN whose file cannot be read gives up the rest of the tick: the marks set
// so far show all the same, the rows after it wait.
TEST_F(SchedulerWindowTest, AnUnreadableOpenShowsTheMarksSetBeforeItGaveUp) {
    scheduler.appendEvent("9:05:00", "START");
    scheduler.appendEvent("9:05:00", "OPEN /no/such/file.mvs");
    scheduler.appendEvent("9:05:00", "STOP");
    window.setSchedulerOn(true);
    window.tmrProcTimer();
    EXPECT_EQ(QStringList({row(0)[0], row(1)[0], row(2)[0]}), QStringList({"x", "x", ""}));
    window.tmrProcTimer();
    EXPECT_EQ(row(2)[0], "x");
}

// A grid cell that counts how often its text is read.
class CountingItem : public QTableWidgetItem {
public:
    CountingItem(const QTableWidgetItem& from, long& reads) : QTableWidgetItem(from), reads_(reads) {}
    QVariant data(int role) const override {
        ++reads_;
        return QTableWidgetItem::data(role);
    }

private:
    long& reads_;
};

// Many events in one second all fire, each once, in the tick that finds them
// due: the tick redraws the marks of the rows that fired, not the whole table
// after each event (which, for 3 000 events, outlasted the second).
TEST_F(SchedulerWindowTest, ThreeThousandEventsInOneSecondAllFireOnce) {
    std::vector<ScheduleEvent> events(3000, ScheduleEvent{"9:05:00", "NOTHING"});
    events.push_back({"9:05:01", "NOTHING"});
    scheduler.replaceEvents(events);
    long reads = 0;
    for (int r = 0; r < grid()->rowCount(); ++r)
        for (int c = 0; c < 3; ++c) grid()->setItem(r, c, new CountingItem(*grid()->item(r, c), reads));
    reads = 0;
    window.setSchedulerOn(true);
    window.tmrProcTimer();
    EXPECT_EQ(scheduler.doneCount(), 3000);
    EXPECT_EQ(caption, "Выполнено: 3000 из 3001");
    int marks = 0;
    for (int r = 0; r < grid()->rowCount(); ++r) marks += grid()->item(r, 0)->text() == "x";
    EXPECT_EQ(marks, 3000);
    EXPECT_EQ(row(3000)[0], "");
    EXPECT_LT(reads, 2 * 3000 + 3 * 3002) << "cells read by one tick";
    window.tmrProcTimer();  // the same second again: nothing fires twice
    EXPECT_EQ(scheduler.doneCount(), 3000);
}

}  // namespace
}  // namespace mrv
