#include "app/SchedulerWindow.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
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

#include "core/SafeFile.h"
#include "qtcommon/QtText.h"
#include "scheduler/ScheduleFile.h"

namespace mrv {
namespace {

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
    p.setPen(QPen(plus ? QColor(0x1f, 0x8f, 0x2f) : QColor(0xc0, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
    if (plus) {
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
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), scheduler_(scheduler) {
    setObjectName("frmScheduler");
    setWindowTitle("Morvane - Планировщик");
    setFixedSize(kClientWidth, kClientHeight);

    auto button = [this](QToolButton*& b, const char* name, const QIcon& icon, const QString& accessibleName,
                         void (frmScheduler::*handler)()) {
        b = new QToolButton(this);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(icon);
        b->setAccessibleName(accessibleName);
        connect(b, &QToolButton::clicked, this, handler);
    };
    button(cmdAddEvent, "cmdAddEvent", signIcon(true), "Добавить событие", &frmScheduler::cmdAddEventClick);
    button(cmdDelEvent, "cmdDelEvent", signIcon(false), "Удалить событие", &frmScheduler::cmdDelEventClick);
    button(cmdSave, "cmdSave", style()->standardIcon(QStyle::SP_DialogSaveButton), "Сохранить расписание",
           &frmScheduler::cmdSaveClick);
    button(cmdLoad, "cmdLoad", style()->standardIcon(QStyle::SP_DialogOpenButton), "Загрузить расписание",
           &frmScheduler::cmdLoadClick);
    cmdAddEvent->setGeometry(4, 4, 24, 24);

    cbEventType = new QComboBox(this);
    cbEventType->setObjectName("cbEventType");
    cbEventType->addItems({"START", "STOP", "OPEN"});
    cbEventType->setCurrentIndex(0);
    cbEventType->setGeometry(30, 5, 80, 22);
    cmdDelEvent->setGeometry(114, 4, 24, 24);
    cmdSave->setGeometry(146, 4, 24, 24);
    cmdLoad->setGeometry(172, 4, 24, 24);

    Label1 = new QLabel(EventCountCaption(0).c_str(), this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(200, 8, kClientWidth - 200 - 6, 16);

    sgEvents = new QTableWidget(0, 3, this);
    sgEvents->setObjectName("sgEvents");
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
    tmrProc->setInterval(333);
    tmrProc->setTimerType(Qt::PreciseTimer);
    connect(tmrProc, &QTimer::timeout, this, &frmScheduler::tmrProcTimer);

    FormCreate();
    scheduler_.onTableChanged = [this] { refresh(); };
    scheduler_.onMarked = [this](const std::vector<size_t>& marked) { showMarks(marked); };
    refresh();
    sgEvents->setCurrentCell(0, 0);
}

frmScheduler::~frmScheduler() {
    scheduler_.onTableChanged = nullptr;
    scheduler_.onMarked = nullptr;
}

void frmScheduler::FormCreate() {
    sgEvents->setHorizontalHeaderLabels({QString(), "Время", "Событие"});
    // The header row is a row of the grid: its font too (the style would draw the header's own).
    for (int c = 0; c < 3; ++c) sgEvents->horizontalHeaderItem(c)->setFont(gridFont());
}

QFont frmScheduler::gridFont() {
    QFont font = QFontDatabase::families().contains("Lucida Console") ? QFont("Lucida Console")
                                                                      : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    return font;
}

QFileDialog* frmScheduler::openDialog() {
    if (!OpenDialog) {
        OpenDialog = new QFileDialog(this);
        OpenDialog->setObjectName("OpenDialog");
        OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog->setFileMode(QFileDialog::AnyFile);  // saving goes through it too
        OpenDialog->setOption(QFileDialog::DontConfirmOverwrite);
        OpenDialog->setNameFilters({"Morvane schedule script (*.sch)", "Все (*.*)"});
        OpenDialog->setDefaultSuffix("sch");
    }
    return OpenDialog;
}

void frmScheduler::setCell(int row, int column, const QString& text) {
    QTableWidgetItem* item = sgEvents->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        sgEvents->setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
}

// Rebuilds the rows from the table: the events, then the one blank row. The
// selected row keeps its place, as far as the rows reach.
void frmScheduler::refresh() {
    const std::vector<ScheduleEvent>& events = scheduler_.events();
    const int rows = static_cast<int>(events.size()) + 1;
    const int selected = std::clamp(sgEvents->currentRow(), 0, rows - 1);
    sgEvents->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const bool isEvent = r < rows - 1;
        const ScheduleEvent* e = isEvent ? &events[static_cast<size_t>(r)] : nullptr;
        setCell(r, 0, e && e->done ? "x" : QString());
        setCell(r, 1, e ? fromUtf8(e->time) : QString());
        setCell(r, 2, e ? fromUtf8(e->text) : QString());
    }
    if (sgEvents->currentRow() != selected) sgEvents->setCurrentCell(selected, 0);
    Label1->setText(fromUtf8(scheduler_.eventCountCaption()));
}

// A tick's fired events: their marks alone are redrawn, however long the table.
void frmScheduler::showMarks(const std::vector<size_t>& marked) {
    const std::vector<ScheduleEvent>& events = scheduler_.events();
    for (size_t i : marked)
        if (i < events.size()) setCell(static_cast<int>(i), 0, events[i].done ? "x" : QString());
}

QString frmScheduler::runOpenDialog() {
    QFileDialog* dialog = openDialog();
    dialog->selectFile(QString());  // cleared before each use
    if (openDialogHook) return openDialogHook();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().first();
}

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

void frmScheduler::cmdAddEventClick() {
    const auto type = static_cast<EventType>(std::clamp(cbEventType->currentIndex(), 0, 2));
    scheduler_.addEvent(
        type, [this](const std::string& shown) { return askTime(shown); },
        [this]() -> std::optional<std::string> {
            const QString file = runOpenDialog();
            if (file.isEmpty()) return std::nullopt;
            return file.toStdString();
        });
}

void frmScheduler::cmdDelEventClick() {
    if (sgEvents->currentRow() >= 0) scheduler_.removeEvent(static_cast<size_t>(sgEvents->currentRow()));
}

void frmScheduler::cmdSaveClick() {
    const std::vector<ScheduleEvent> events = scheduler_.events();
    const QString file = runOpenDialog();
    std::string error;
    if (!file.isEmpty() && !WriteScheduleFile(file.toStdString(), events, &error))
        QMessageBox::critical(this, "Morvane",
                              fromUtf8(SaveFailedText(QDir::toNativeSeparators(file).toStdString(), error)));
}

void frmScheduler::cmdLoadClick() {
    const QString file = runOpenDialog();
    if (file.isEmpty()) return;
    std::vector<ScheduleEvent> events;
    if (ReadScheduleFile(file.toStdString(), events)) scheduler_.replaceEvents(std::move(events));
}

void frmScheduler::tmrProcTimer() { scheduler_.tick(); }

void frmScheduler::setSchedulerOn(bool on) {
    scheduler_.setOn(on);
    if (on)
        tmrProc->start();
    else
        tmrProc->stop();
}

}  // namespace mrv
