#include "editorwindow/EditWindow.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

#include "core/SafeFile.h"
#include "editor/EditorText.h"
#include "core/ScriptFile.h"
#include "editorwindow/ScriptLexer.h"
#include "editor/ScriptTemplates.h"
#include "platform/Cp1251.h"
#include "qtcommon/QtText.h"

namespace mrv::editor {

// An 8 × 8 square with a dark grey frame, filled with the colour read.
class ColourSquare : public QWidget {
public:
    explicit ColourSquare(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
    QColor fill = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), fill);
        p.setPen(QColor(0x24, 0x24, 0x24));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

namespace {

constexpr int kColumnWidth = 105;
constexpr int kTextLeft = kColumnWidth + 8;
constexpr int kTop = 4;
const char* const kFilter = "Morvane script (*.mvs);;Все (*)";

std::string fileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QToolButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& hint, QRect geometry) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    if (!text.isEmpty()) b->setText(text);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        if (text.isEmpty()) b->setAccessibleName(hint);
    }
    b->setGeometry(geometry);
    return b;
}

// The text control's text as script lines, as apply takes them.
std::vector<std::string> ScriptLinesOf(std::string_view editorText) {
    std::vector<std::string> lines = SplitEditorText(editorText);
    for (std::string& line : lines) line = cp1251::fromUtf8Lossless(line);
    return lines;
}

// The two marker symbols, drawn to fit a line of text: a red disc with a white
// cross for an error, an amber triangle with a black "!" for a warning.
QImage markerImage(bool error, int lineHeight) {
    const int side = std::clamp(lineHeight - 2, 9, 16);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, side - 1.0, side - 1.0);
    const double m = side / 2.0;
    if (error) {
        p.setPen(QPen(QColor(0x9A, 0x10, 0x10), 1.0));
        p.setBrush(QColor(0xE0, 0x24, 0x24));
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, std::max(1.5, side / 7.0), Qt::SolidLine, Qt::RoundCap));
        const double d = side * 0.22;
        p.drawLine(QPointF(m - d, m - d), QPointF(m + d, m + d));
        p.drawLine(QPointF(m - d, m + d), QPointF(m + d, m - d));
    } else {
        QPainterPath triangle;
        triangle.moveTo(m, box.top());
        triangle.lineTo(box.right(), box.bottom());
        triangle.lineTo(box.left(), box.bottom());
        triangle.closeSubpath();
        p.setPen(QPen(QColor(0x8A, 0x5A, 0x00), 1.0));
        p.setBrush(QColor(0xFF, 0xC0, 0x20));
        p.drawPath(triangle);
        p.setPen(QPen(Qt::black, std::max(1.5, side / 8.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m, side * 0.38), QPointF(m, side * 0.66));
        p.drawPoint(QPointF(m, side * 0.82));
    }
    return image;
}

// A tooltip's lines as Qt shows them: long ones broken at spaces, the rest as
// written (a tooltip wraps its words into a narrow box), the script's own text
// escaped (a '<b>' in a line would otherwise make it rich text).
QString tipHtml(const QString& tip) {
    constexpr qsizetype kWidth = 80;
    QStringList out;
    for (QString line : tip.split(QLatin1Char('\n'))) {
        while (line.size() > kWidth) {
            qsizetype cut = line.lastIndexOf(QLatin1Char(' '), kWidth);
            if (cut <= 2) cut = kWidth;  // no space after the indent: cut the word
            out << line.left(cut);
            line = QStringLiteral("  ") + line.mid(cut).trimmed();
        }
        out << line;
    }
    return QStringLiteral("<p style='white-space:pre'>") + out.join(QLatin1Char('\n')).toHtmlEscaped() +
           QStringLiteral("</p>");
}

QToolButton* makeIconButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint,
                            int x, int y) {
    QToolButton* b = makeButton(parent, name, QString(), hint, QRect(x, y, 25, 25));
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

// Ctrl+Enter (either Enter key) applies.
bool isApplyKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// QScintilla's accessible interface of a text control, once made (and Qt
// makes it at the first event of the control, listened to or not), counts the
// characters from the start of the text up to the caret at every move of the
// caret and every repaint. While no assistive technology listens, the text
// control gets a plain widget's interface instead.
const char* const kPlainAccessible = "mrvPlainAccessible";

QAccessibleInterface* plainTextAccessible(const QString&, QObject* object) {
    if (QAccessible::isActive() || !object || !object->property(kPlainAccessible).toBool() || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

}  // namespace

QFont EditorFont(int pointSize) {
    const QString lucida = QStringLiteral("Lucida Console");
    QFont font = QFontDatabase::families().contains(lucida) ? QFont(lucida)
                                                            : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    return font;
}

EditWindow::EditWindow(EditorHost& host, EditorFileDialogs* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool), host_(host), dialogs_(dialogs) {
    if (!dialogs_) {
        ownDialogs_ = std::make_unique<QtEditorFileDialogs>(this);
        dialogs_ = ownDialogs_.get();
    }
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Morvane - Редактор сценария"));
    buildControls();
    configureText();
    buildMenus();
    setMinimumSize(487, 393);
    resize(529, 393);
    FormResize();
}

// A check still running reads nothing of the window, but posts its result to it.
EditWindow::~EditWindow() {
    QAccessible::removeActivationObserver(this);
    checkThread_->waitForDone();
}

void EditWindow::buildControls() {
    speedButton3_ = makeIconButton(this, "SpeedButton3", QStyle::SP_DialogOpenButton, "Загрузить сценарий", 4, kTop);
    speedButton4_ = makeIconButton(this, "SpeedButton4", QStyle::SP_DialogSaveButton, "Сохранить сценарий", 31, kTop);
    speedButton1_ = makeButton(this, "SpeedButton1", "мышь      ", QString(), QRect(4, 34, 97, 22));
    speedButton2_ = makeButton(this, "SpeedButton2", "клавиатура", QString(), QRect(4, 58, 97, 22));
    sbOther_ = makeButton(this, "sbOther", "прочее    ", QString(), QRect(4, 82, 97, 22));
    cmdUndo_ = makeIconButton(this, "cmdUndo", QStyle::SP_ArrowBack, "Отменить", 4, 110);
    cmdRedo_ = makeIconButton(this, "cmdRedo", QStyle::SP_ArrowForward, "Восстановить", 31, 110);
    cmdResetMacros_ = makeIconButton(this, "cmdResetMacros", QStyle::SP_BrowserReload, "К последнему состоянию", 58, 110);
    cmdApplyMacros_ = makeButton(this, "cmdApplyMacros", "ПРИМЕНИТЬ ", QString(), QRect(4, 140, 97, 25));
    // Ctrl+Enter applies wherever the focus is in the window (textKey for the text).
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* apply = new QShortcut(QKeySequence(Qt::CTRL | enter), this);
        connect(apply, &QShortcut::activated, cmdApplyMacros_, &QToolButton::click);
    }
    cmdApplyMacros_->setToolTip(QStringLiteral("Применить изменения (Ctrl+Enter)"));
    QFont bold = cmdApplyMacros_->font();
    bold.setBold(true);
    cmdApplyMacros_->setFont(bold);

    QFont labelFont = EditorFont(8);
    auto label = [&](const char* name, const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(labelFont);
        l->move(4, y);
        l->resize(kTextLeft - 8 - 12, 14);
        return l;
    };
    label1_ = label("Label1", QStringLiteral("X,Y:  0000,0000"), 172);
    label2_ = label("Label2", QStringLiteral("Цвет: #FFFFFF"), 188);
    label3_ = label("Label3", QStringLiteral("hWND: desktop"), 204);
    shape1_ = new ColourSquare(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->move(4 + QFontMetrics(labelFont).horizontalAdvance(label2_->text()) + 4, 191);

    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar1_->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(statusBar1_);
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    }
    panels_[0]->setFixedWidth(160);
    panels_[1]->setMinimumWidth(50);
    statusBar1_->addWidget(panels_[0]);
    statusBar1_->addWidget(panels_[1], 1);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(333);
    connect(timer1_, &QTimer::timeout, this, &EditWindow::Timer1Timer);

    connect(speedButton3_, &QToolButton::clicked, this, &EditWindow::SpeedButton3Click);
    connect(speedButton4_, &QToolButton::clicked, this, &EditWindow::SpeedButton4Click);
    connect(cmdUndo_, &QToolButton::clicked, this, &EditWindow::cmdUndoClick);
    connect(cmdRedo_, &QToolButton::clicked, this, &EditWindow::cmdRedoClick);
    connect(cmdResetMacros_, &QToolButton::clicked, this, &EditWindow::cmdResetMacrosClick);
    connect(cmdApplyMacros_, &QToolButton::clicked, this, &EditWindow::cmdApplyMacrosClick);
}

void EditWindow::configureText() {
    txtMacro_ = new QsciScintilla(this);
    txtMacro_->setObjectName(QStringLiteral("txtMacro"));
    txtMacro_->move(kTextLeft, kTop);
    txtMacro_->setUtf8(true);
    txtMacro_->setEolMode(QsciScintilla::EolUnix);
    const QFont font = EditorFont(10);
    txtMacro_->setFont(font);
    lexer_ = new ScriptLexer(txtMacro_);
    lexer_->setDefaultFont(font);
    lexer_->setFont(font, -1);
    txtMacro_->setLexer(lexer_);
    // Line numbers in a gutter of the button face colour.
    txtMacro_->setMarginType(0, QsciScintilla::NumberMargin);
    txtMacro_->setMarginLineNumbers(0, true);
    txtMacro_->setMarginsFont(EditorFont(8));
    txtMacro_->setMarginsBackgroundColor(palette().color(QPalette::Button));
    txtMacro_->setMarginWidth(1, 0);
    auto fitGutter = [this] {
        const int digits = static_cast<int>(QString::number(std::max(txtMacro_->lines(), 1)).size());
        txtMacro_->setMarginWidth(0, QString(digits + 1, QLatin1Char('0')));
    };
    fitGutter();
    // QScintilla answers every caret move by counting the columns from the
    // start of the caret's line, only to emit cursorPositionChanged, which
    // nothing here uses (nor does it match braces, the other thing that slot
    // does, when brace matching is off): on a line of a megabyte that was a
    // tenth of the time of every key typed at its end.
    QObject::disconnect(txtMacro_, SIGNAL(SCN_UPDATEUI(int)), txtMacro_, SLOT(handleUpdateUI(int)));
    connect(txtMacro_, &QsciScintilla::SCN_UPDATEUI, this, [fitGutter](int updated) {
        if (updated & QsciScintilla::SC_UPDATE_CONTENT) fitGutter();
    });
    // The caret's line in cream, shown also while another window has the focus.
    txtMacro_->setCaretLineVisible(true);
    txtMacro_->setCaretLineBackgroundColor(QColor(0xFF, 0xFB, 0xF0));
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETCARETLINEVISIBLEALWAYS, 1L);
    txtMacro_->setWrapMode(QsciScintilla::WrapWord);
    // Layouts are kept for the lines on screen only (QScintilla keeps one for
    // every line of the text when wrapping), and a repaint styles a slice of
    // the text that Scintilla times to about 20 ms, the rest up to what is
    // shown following when idle: a "{" that turns a long script into a comment
    // never makes one request walk all of it.
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETLAYOUTCACHE, static_cast<unsigned long>(QsciScintilla::SC_CACHE_PAGE));
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETIDLESTYLING, static_cast<unsigned long>(QsciScintilla::SC_IDLESTYLING_TOVISIBLE));
    // Text widths are measured by the run of text and kept: scripts repeat
    // their words, so that a larger store spares most measuring when a long
    // line is laid out again at each key.
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETPOSITIONCACHE, 16384UL);
    // Completion and call tips are the window's own (charAdded), not QScintilla's.
    txtMacro_->setAutoCompletionSource(QsciScintilla::AcsNone);
    txtMacro_->setCallTipsStyle(QsciScintilla::CallTipsNone);
    txtMacro_->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, 1L);
    connect(txtMacro_, &QsciScintilla::SCN_CHARADDED, this, [this](int ch) { logic_.charAdded(ch); });

    // The checker's findings: a symbol margin right of the numbers, and a check
    // half a second after the last change.
    const int lineHeight = static_cast<int>(txtMacro_->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
    const QImage errorMark = markerImage(true, lineHeight);
    txtMacro_->markerDefine(errorMark, kErrorMarker);
    txtMacro_->markerDefine(markerImage(false, lineHeight), kWarningMarker);
    txtMacro_->setMarginType(kFindingMargin, QsciScintilla::SymbolMargin);
    txtMacro_->setMarginMarkerMask(kFindingMargin, (1 << kErrorMarker) | (1 << kWarningMarker));
    txtMacro_->setMarginWidth(kFindingMargin, errorMark.width() + 4);
    txtMacro_->viewport()->installEventFilter(this);
    txtMacro_->installEventFilter(this);  // keys: textKey
    checkTimer_ = new QTimer(this);
    checkTimer_->setObjectName(QStringLiteral("CheckTimer"));
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(500);
    connect(checkTimer_, &QTimer::timeout, this, &EditWindow::checkText);
    checkThread_ = std::make_unique<QThreadPool>();
    checkThread_->setMaxThreadCount(1);
    connect(txtMacro_, &QsciScintilla::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE)) textChanged();
    });
    txtMacro_->setProperty(kPlainAccessible, true);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(plainTextAccessible);  // asked before QScintilla's own
        return true;
    }();
    (void)factoryInstalled;
    QAccessible::installActivationObserver(this);
    accessibilityActiveChanged(QAccessible::isActive());
}

// QScintilla answers each insertion and deletion it is told of by counting the
// characters from the start of the text up to the change, for assistive
// technology, and each change of a style or a line's state costs a Qt signal:
// on a long script every key cost time in proportion to where it was typed.
// So Scintilla tells only what the window uses, the moment before a change
// (the check's debounce) and the rest, and the insertions and deletions
// themselves only while assistive technology listens for them.
void EditWindow::accessibilityActiveChanged(bool active) {
    unsigned long mask = QsciScintilla::SC_MODEVENTMASKALL & ~(QsciScintilla::SC_MOD_CHANGESTYLE | QsciScintilla::SC_MOD_CHANGELINESTATE);
    if (!active)
        mask &= ~(QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT | QsciScintilla::SC_PERFORMED_USER |
                  QsciScintilla::SC_PERFORMED_UNDO | QsciScintilla::SC_PERFORMED_REDO | QsciScintilla::SC_MULTISTEPUNDOREDO |
                  QsciScintilla::SC_LASTSTEPINUNDOREDO | QsciScintilla::SC_STARTACTION | QsciScintilla::SC_MULTILINEUNDOREDO);
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, mask);
    // The text control's interface is made anew, by plainTextAccessible or by
    // QScintilla, when it is next asked for.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(txtMacro_))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void EditWindow::textChanged() {
    oneBlankLine_ = false;
    ++textVersion_;
    checkTimer_->start();
}

void EditWindow::checkText() {
    checkTimer_->stop();
    if (checking_) {  // one check at a time; the next starts when this one ends
        checkAgain_ = true;
        return;
    }
    checking_ = true;
    const long length = txtMacro_->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const auto* bytes = reinterpret_cast<const char*>(txtMacro_->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
    std::string text(bytes, static_cast<size_t>(length));
    const bool blankLine = length == 0 && oneBlankLine_;
    checkThread_->start([this, check = host_.scriptCheck(), text = std::move(text), blankLine, version = textVersion_] {
        std::vector<Finding> found;
        try {
            found = check(blankLine ? std::vector<std::string>{std::string()} : ScriptLinesOf(text));
        } catch (const std::exception&) {
            found.clear();  // out of memory: no markers rather than no editor
        }
        QMetaObject::invokeMethod(
            this, [this, found = std::move(found), version]() mutable { showFindings(std::move(found), version); },
            Qt::QueuedConnection);
    });
}

void EditWindow::showFindings(std::vector<Finding> findings, uint64_t version) {
    checking_ = false;
    if (checkAgain_ || version != textVersion_) {
        // The text changed while it was checked: these lines may no longer be
        // where the findings say. Check again now, or when the debounce ends.
        checkAgain_ = false;
        if (!checkTimer_->isActive()) checkText();
        return;
    }
    for (Finding& f : findings) f.line = std::max(f.line, 1);
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    findings_ = std::move(findings);
    txtMacro_->markerDeleteAll(kErrorMarker);
    txtMacro_->markerDeleteAll(kWarningMarker);
    const int lines = txtMacro_->lines();
    for (size_t i = 0; i < findings_.size();) {
        const int line = findings_[i].line;
        bool error = false;
        for (; i < findings_.size() && findings_[i].line == line; ++i) error = error || findings_[i].severity == Finding::Error;
        if (line <= lines) txtMacro_->markerAdd(line - 1, error ? kErrorMarker : kWarningMarker);
    }
    Q_EMIT findingsShown();
}

QString EditWindow::findingsTip(int line) const {
    const auto [first, last] = std::equal_range(findings_.begin(), findings_.end(), Finding{line + 1, {}, {}},
                                                [](const Finding& a, const Finding& b) { return a.line < b.line; });
    QStringList tip;
    for (auto f = first; f != last; ++f)
        tip << (f->severity == Finding::Error ? QStringLiteral("error: ") : QStringLiteral("warning: ")) +
                   fromUtf8(cp1251::toUtf8Lossless(f->message));
    return tip.join(QLatin1Char('\n'));
}

int EditWindow::marginLineAt(QPoint pos) const {
    QsciScintilla& t = *txtMacro_;
    long margins = 0;
    for (int m = 0; m <= kFindingMargin; ++m) margins += t.SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m));
    if (pos.x() < 0 || pos.x() >= margins || pos.y() < 0) return -1;
    const long height = std::max(1L, t.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
    const long visual = t.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE) + pos.y() / height;
    const long last = t.lines() - 1;
    const long shown = t.SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(last)) +
                       t.SendScintilla(QsciScintilla::SCI_WRAPCOUNT, static_cast<unsigned long>(last));
    if (visual >= shown) return -1;  // below the last line
    return static_cast<int>(t.SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(visual)));
}

bool EditWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtMacro_->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int line = marginLineAt(help->pos());
        const QString tip = line < 0 ? QString() : findingsTip(line);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tipHtml(tip), txtMacro_->viewport());
        return true;
    }
    if (watched == txtMacro_ && event->type() == QEvent::KeyPress && textKey(static_cast<QKeyEvent*>(event))) return true;
    if (watched == txtMacro_ && event->type() == QEvent::ShortcutOverride && isApplyKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();  // comes as a key press to textKey, not as the window's shortcut
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool EditWindow::textKey(QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Tab stays a tab; Ctrl+Tab and Ctrl+Shift+Tab leave the text, as in Qt's own text widgets.
    if (mods.testFlag(Qt::ControlModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        focusNextPrevChild(key->key() == Qt::Key_Tab && !mods.testFlag(Qt::ShiftModifier));
        return true;
    }
    ui::EditorKey which = ui::EditorKey::Other;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: which = ui::EditorKey::ListMove; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: which = isApplyKey(*key) ? ui::EditorKey::Apply : ui::EditorKey::Enter; break;
    default: break;
    }
    return logic_.keyPressed(which, mods == Qt::NoModifier);
}

void EditWindow::buildMenus() {
    QToolButton* buttons[3] = {speedButton1_, speedButton2_, sbOther_};
    const auto& menus = TemplateMenus();
    for (size_t m = 0; m < menus.size() && m < 3; ++m) {
        auto* menu = new QMenu(this);
        menu->setObjectName(fromUtf8(menus[m].name));
        for (const TemplateGroup& group : menus[m].groups) {
            QMenu* target = group.caption.empty() ? menu : menu->addMenu(fromUtf8(group.caption));
            for (const TemplateItem& item : group.items) {
                QAction* action = target->addAction(fromUtf8(item.caption));
                action->setObjectName(fromUtf8(item.name));
                const std::vector<std::string> lines = item.lines;
                connect(action, &QAction::triggered, this, [this, lines] { InsertTemplate(lines); });
            }
        }
        menus_[m] = menu;
        // The menu opens where the pointer is, not at the button.
        connect(buttons[m], &QToolButton::clicked, this, [menu] { menu->popup(QCursor::pos()); });
    }
}

QMenu* EditWindow::templateMenu(int index) const { return index >= 0 && index < 3 ? menus_[index] : nullptr; }

void EditWindow::FormResize() {
    const QRect outer = frameGeometry();
    txtMacro_->resize(std::max(outer.width() - 145, 50), std::max(outer.height() - 87, 50));
    const int barHeight = statusBar1_->sizeHint().height();
    statusBar1_->setGeometry(0, height() - barHeight, width(), barHeight);
}

void EditWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void EditWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || reshowing_) return;  // a restore or a change of flags is no new opening
    setScriptText(host_.scriptSource());
    txtMacro_->setFocus(Qt::OtherFocusReason);  // the first keys typed go into the text
    timer1_->start();
}

void EditWindow::closeEvent(QCloseEvent* event) {
    if (!host_.minimizedToTray()) host_.setMainWindowVisible(true);
    timer1_->stop();
    event->accept();
}

bool EditWindow::toggleFromMainWindow() { return logic_.toggleFromMainWindow(); }

void EditWindow::hideForRun() { hide(); }

void EditWindow::setStayOnTop(bool on) {
    if (testAttribute(Qt::WA_WState_Created) && windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);  // hides the window on the way
    if (wasVisible) {
        reshowing_ = true;
        show();
        reshowing_ = false;
    }
}

void EditWindow::setTranslucent(bool on) { setWindowOpacity(on ? 200.0 / 255.0 : 1.0); }

bool EditWindow::timerActive() const { return timer1_->isActive(); }

std::vector<std::string> EditWindow::scriptText() const {
    const long length = txtMacro_->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    if (length == 0 && oneBlankLine_) return {std::string()};
    const auto* bytes = reinterpret_cast<const char*>(txtMacro_->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
    return ScriptLinesOf(std::string_view(bytes, static_cast<size_t>(length)));
}

void EditWindow::setScriptText(const std::vector<std::string>& lines, bool keepHistory) {
    std::string text;
    {
        std::vector<std::string> shown;
        shown.reserve(lines.size());
        for (const std::string& line : lines) shown.push_back(cp1251::toUtf8Lossless(line));
        text = JoinEditorLines(shown);
    }
    // Wrapping is switched off while the text goes in, so that Scintilla wraps
    // only what it shows and the rest when idle, not every line on the spot.
    const long wrap = txtMacro_->SendScintilla(QsciScintilla::SCI_GETWRAPMODE);
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETWRAPMODE, 0L);
    if (keepHistory) txtMacro_->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
    txtMacro_->SendScintilla(QsciScintilla::SCI_CLEARALL);
    // With its length, so that NUL bytes go in too.
    txtMacro_->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    txtMacro_->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0L);
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETWRAPMODE, static_cast<unsigned long>(wrap));
    if (keepHistory)
        txtMacro_->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
    else
        clearHistory();
    // A new text: the old findings go at once, the new ones come with the
    // debounce (textChanged started it), so that opening a long script is
    // not slowed by its check.
    findings_.clear();
    txtMacro_->markerDeleteAll(kErrorMarker);
    txtMacro_->markerDeleteAll(kWarningMarker);
    oneBlankLine_ = lines.size() == 1 && lines.front().empty();
}

void EditWindow::clearHistory() {
    txtMacro_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    txtMacro_->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    txtMacro_->markerDeleteAll();
}

void EditWindow::cmdApplyMacrosClick() {
    host_.applyScript(scriptText());
    txtMacro_->viewport()->update();
    checkText();
}

void EditWindow::cmdResetMacrosClick() { setScriptText(host_.scriptSource()); }

void EditWindow::cmdUndoClick() { txtMacro_->undo(); }

void EditWindow::cmdRedoClick() { txtMacro_->redo(); }

void EditWindow::SpeedButton3Click() {
    const std::string path = dialogs_->openFileName();
    if (path.empty()) return;
    std::vector<std::string> lines;
    if (!ReadScriptFile(path, lines)) return;  // unreadable: the text stays as it was
    setScriptText(lines, true);
}

void EditWindow::SpeedButton4Click() {
    const std::string path = dialogs_->saveFileName();
    if (path.empty()) return;
    std::string error;
    if (!WriteScriptFile(path, scriptText(), &error)) {
        const QString file = QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
        QMessageBox::critical(this, QStringLiteral("Morvane"), fromUtf8(SaveFailedText(file.toStdString(), error)));
    }
}

void EditWindow::setPointerReadoutUnavailable(const QString& hint) {
    pointerUnknown_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{label1_, label2_, label3_, shape1_}) {
        w->setEnabled(false);
        w->setToolTip(hint);
    }
}

void EditWindow::Timer1Timer() {
    Point p = host_.cursorPos();
    if (!pointerUnknown_) label3_->setText(QStringLiteral("hWND: %1").arg(static_cast<uint32_t>(host_.windowFromPoint(p))));
    if (host_.windowMode()) {
        const int32_t target = host_.targetWindow();
        p = host_.screenToClient(target, p);
        panels_[1]->setText(QStringLiteral("Оконный режим (%1)").arg(static_cast<uint32_t>(target)));
    } else {
        panels_[1]->setText(QStringLiteral("Режим эмуляции"));
    }
    host_.grabScreen();
    if (pointerUnknown_) return;
    label1_->setText(QStringLiteral("X,Y:  %1,%2").arg(p.x).arg(p.y));
    const QString colour = fromUtf8(host_.pixelColorText(p.x, p.y));
    label2_->setText(QStringLiteral("Цвет: #") + colour);
    shape1_->fill = QColor(QStringLiteral("#") + colour);
    shape1_->update();
}

QColor EditWindow::shapeColor() const { return shape1_->fill; }

QString EditWindow::statusText(int panel) const { return panel >= 0 && panel < 2 ? panels_[panel]->text() : QString(); }

void EditWindow::InsertTemplate(const std::vector<std::string>& lines) {
    QsciScintilla& t = *txtMacro_;
    const long caret = t.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long line = t.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long column = t.SendScintilla(QsciScintilla::SCI_GETCOLUMN, static_cast<unsigned long>(caret));
    const bool empty = t.SendScintilla(QsciScintilla::SCI_GETLENGTH) == 0;
    const TemplateInsertion plan = PlanTemplateInsertion(static_cast<int>(line), empty, lines);
    const long at = t.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(plan.line));
    t.SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
    t.SendScintilla(QsciScintilla::SCI_INSERTTEXT, static_cast<unsigned long>(at), plan.text.c_str());
    t.SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
    const long pos = t.SendScintilla(QsciScintilla::SCI_FINDCOLUMN, static_cast<unsigned long>(line), column);
    t.SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(pos));
}

std::string EditWindow::lineBeforeCaret() const {
    QsciScintilla& t = *txtMacro_;
    const long pos = t.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long line = t.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = t.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    if (pos <= start) return {};
    // One copy of the line's bytes, not a call per character: on a line of a
    // megabyte that was a million calls for every key typed at its end.
    const auto* bytes = reinterpret_cast<const char*>(
        t.SendScintilla(QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), pos - start));
    return std::string(bytes, static_cast<size_t>(pos - start));
}

bool EditWindow::completionActive() const { return txtMacro_->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) != 0; }

void EditWindow::showCompletion(size_t typed, const std::string& entries) {
    txtMacro_->SendScintilla(QsciScintilla::SCI_AUTOCSHOW, static_cast<unsigned long>(typed), entries.c_str());
}

void EditWindow::cancelCompletion() { txtMacro_->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL); }

void EditWindow::showCallTip(const std::string& tip) {
    const long pos = txtMacro_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    txtMacro_->SendScintilla(QsciScintilla::SCI_CALLTIPSHOW, static_cast<unsigned long>(pos), tip.c_str());
}

void EditWindow::cancelCallTip() { txtMacro_->SendScintilla(QsciScintilla::SCI_CALLTIPCANCEL); }

void EditWindow::applyClick() { cmdApplyMacros_->click(); }

int32_t EditWindow::runState() const { return host_.runState(); }

bool EditWindow::isEditorVisible() const { return isVisible(); }

void EditWindow::setEditorVisible(bool visible) { setVisible(visible); }

void EditWindow::setMainWindowVisible(bool visible) { host_.setMainWindowVisible(visible); }

std::string QtEditorFileDialogs::openFileName() {
    QFileDialog dialog(parent_, QString(), QString(), QString::fromUtf8(kFilter));
    dialog.setObjectName(QStringLiteral("LoadDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("mvs"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return fileName(dialog.selectedFiles().first());
}

std::string QtEditorFileDialogs::saveFileName() {
    QFileDialog dialog(parent_, QString(), QString(), QString::fromUtf8(kFilter));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before overwriting
    dialog.setDefaultSuffix(QStringLiteral("mvs"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return fileName(dialog.selectedFiles().first());
}

}  // namespace mrv::editor
