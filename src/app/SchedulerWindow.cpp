/*
 * Builds the scheduler's Qt tool window at fixed pixel geometry and forwards its buttons and a 333
 * ms timer to ui::SchedulerWindowLogic. The logic decides what happens and calls back through the
 * setters and prompts here, since it is given *this. logic_ is constructed before any widget
 * exists, and FormCreate runs last, once every widget does. The open-file and time prompts call
 * openDialogHook or promptHook instead of a modal dialog when those are set.
 */
#include "app/SchedulerWindow.h"

#include <algorithm>

#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "qtcommon/QtText.h"

namespace mrv {
namespace {

// The window is fixed at 439 by 215 pixels. The grid's rows and header are 18 pixels high, and its
// columns total 19 + 66 + 336 = 421 pixels.
constexpr int kClientWidth = 439;
constexpr int kClientHeight = 215;
constexpr int kRowHeight = 18;
constexpr int kColumnWidths[3] = {19, 66, 336};

// A plus (add) or a cross (delete), drawn so that no image files are needed.
QIcon signIcon(bool plus) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Green for the plus and red for the cross, with 3-pixel round-capped strokes.
    p.setPen(QPen(plus ? QColor(0x1f, 0x8f, 0x2f) : QColor(0xc0, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
    if (plus) {
        // The strokes run from 2.5 to 13.5 inside the 16-pixel square, so the round caps stay
        // within it.
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    } else {
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }
    return QIcon(pm);
}

}  // namespace

frmScheduler::frmScheduler(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      scheduler_(scheduler),
      logic_(scheduler, *this) {
    setObjectName("frmScheduler");
    setFixedSize(kClientWidth, kClientHeight);

    // b is a reference to the member pointer, so the new button is stored in that member. handler
    // is a pointer to a member of SchedulerWindowLogic and is called on logic_ at each click.
    auto button = [this](QToolButton*& b, const char* name, const QIcon& icon, const QString& accessibleName,
                         void (ui::SchedulerWindowLogic::*handler)()) {
        b = new QToolButton(this);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(icon);
        b->setAccessibleName(accessibleName);
        connect(b, &QToolButton::clicked, this, [this, handler] { (logic_.*handler)(); });
    };
    button(cmdAddEvent, "cmdAddEvent", signIcon(true), "Добавить событие", &ui::SchedulerWindowLogic::cmdAddEventClick);
    button(cmdDelEvent, "cmdDelEvent", signIcon(false), "Удалить событие", &ui::SchedulerWindowLogic::cmdDelEventClick);
    button(cmdSave, "cmdSave", style()->standardIcon(QStyle::SP_DialogSaveButton), "Сохранить расписание",
           &ui::SchedulerWindowLogic::cmdSaveClick);
    button(cmdLoad, "cmdLoad", style()->standardIcon(QStyle::SP_DialogOpenButton), "Загрузить расписание",
           &ui::SchedulerWindowLogic::cmdLoadClick);
    // The toolbar runs left to right: add at x 4, the type list at 30, delete at 114, save at 146
    // and load at 172.
    cmdAddEvent->setGeometry(4, 4, 24, 24);

    cbEventType = new QComboBox(this);
    cbEventType->setObjectName("cbEventType");
    cbEventType->setGeometry(30, 5, 80, 22);
    cmdDelEvent->setGeometry(114, 4, 24, 24);
    cmdSave->setGeometry(146, 4, 24, 24);
    cmdLoad->setGeometry(172, 4, 24, 24);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The count label runs from x 200 to 6 pixels short of the right edge, 233 pixels wide, and is
    // right-aligned.
    Label1->setGeometry(200, 8, kClientWidth - 200 - 6, 16);

    sgEvents = new QTableWidget(0, 3, this);
    sgEvents->setObjectName("sgEvents");
    // The grid fills the window below the 32-pixel toolbar, 183 pixels high.
    sgEvents->setGeometry(0, 32, kClientWidth, kClientHeight - 32);
    sgEvents->setFont(gridFont());
    sgEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    sgEvents->setShowGrid(true);
    sgEvents->setWordWrap(false);
    sgEvents->setTextElideMode(Qt::ElideNone);  // long names are cut at the cell edge
    sgEvents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgEvents->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgEvents->verticalHeader()->hide();  // no fixed column
    sgEvents->verticalHeader()->setMinimumSectionSize(1);
    sgEvents->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgEvents->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = sgEvents->horizontalHeader();  // the header row
    header->setFont(gridFont());
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFixedHeight(kRowHeight);
    for (int c = 0; c < 3; ++c) sgEvents->setColumnWidth(c, kColumnWidths[c]);

    tmrProc = new QTimer(this);
    tmrProc->setObjectName("tmrProc");
    // The timer ticks every 333 ms, about three times a second. It starts and stops only through
    // setTimerRunning.
    tmrProc->setInterval(333);
    tmrProc->setTimerType(Qt::PreciseTimer);
    connect(tmrProc, &QTimer::timeout, this, [this] { logic_.tmrProcTimer(); });

    logic_.FormCreate();
}

frmScheduler::~frmScheduler() = default;

// Uses Lucida Console when that family is installed, otherwise the system's fixed-width font, at 8
// points in both cases.
QFont frmScheduler::gridFont() {
    QFont font = QFontDatabase::families().contains("Lucida Console") ? QFont("Lucida Console")
                                                                      : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    return font;
}

// Created on first use and reused for both opening and saving; askFile clears its selection each
// time.
QFileDialog* frmScheduler::openDialog() {
    if (!OpenDialog) {
        OpenDialog = new QFileDialog(this);
        OpenDialog->setObjectName("OpenDialog");
        OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog->setFileMode(QFileDialog::AnyFile);  // saving goes through it too
        // No overwrite question is asked, since the same dialog also picks the file to save.
        OpenDialog->setOption(QFileDialog::DontConfirmOverwrite);
        OpenDialog->setNameFilters({"Morvane schedule script (*.sch)", "Все (*.*)"});
        OpenDialog->setDefaultSuffix("sch");
    }
    return OpenDialog;
}

void frmScheduler::setTitle(const std::string& title) { QWidget::setWindowTitle(fromUtf8(title)); }

void frmScheduler::setColumnTitles(const std::vector<std::string>& titles) {
    QStringList labels;
    for (const std::string& t : titles) labels << fromUtf8(t);
    sgEvents->setHorizontalHeaderLabels(labels);
    // The header row is a row of the grid: its font too (the style would draw the header's own).
    for (int c = 0; c < sgEvents->columnCount(); ++c) sgEvents->horizontalHeaderItem(c)->setFont(gridFont());
}

void frmScheduler::setEventTypes(const std::vector<std::string>& types) {
    cbEventType->clear();
    for (const std::string& t : types) cbEventType->addItem(fromUtf8(t));
    cbEventType->setCurrentIndex(0);
}

int frmScheduler::eventTypeIndex() const { return cbEventType->currentIndex(); }

void frmScheduler::setCountText(const std::string& text) { Label1->setText(fromUtf8(text)); }

void frmScheduler::setRowCount(int rows) { sgEvents->setRowCount(rows); }

// A missing item is created on first use as selectable but not editable. Its text is set only when
// it differs, so an unchanged cell is left alone.
void frmScheduler::setCell(int row, int column, const std::string& utf8) {
    const QString text = fromUtf8(utf8);
    QTableWidgetItem* item = sgEvents->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        sgEvents->setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
}

int frmScheduler::currentRow() const { return sgEvents->currentRow(); }

// Column 0 is enough: with SelectRows the whole row becomes current.
void frmScheduler::setCurrentRow(int row) { sgEvents->setCurrentCell(row, 0); }

std::string frmScheduler::askFile() {
    QFileDialog* dialog = openDialog();
    dialog->selectFile(QString());  // cleared before each use
    // When the hook is set, its answer is returned and the dialog is never shown. An empty string
    // means no file, as a cancelled dialog does.
    if (openDialogHook) return openDialogHook().toStdString();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().first().toStdString();
}

// nullopt means the prompt was cancelled; an accepted empty text comes back as an empty string.
std::optional<std::string> frmScheduler::askTime(const std::string& defaultText) {
    std::optional<QString> answer;
    if (promptHook) {
        answer = promptHook(fromUtf8(defaultText));
    } else {
        bool ok = false;
        QString text = QInputDialog::getText(this, "Добавление события", "Время срабатывания события", QLineEdit::Normal,
                                             fromUtf8(defaultText), &ok);
        if (ok) answer = text;
    }
    if (!answer) return std::nullopt;
    return answer->toStdString();
}

// The error box is modal, so the call returns once it is closed.
void frmScheduler::showError(const std::string& text) { QMessageBox::critical(this, "Morvane", fromUtf8(text)); }

void frmScheduler::setTimerRunning(bool running) {
    if (running)
        tmrProc->start();
    else
        tmrProc->stop();
}

}  // namespace mrv
