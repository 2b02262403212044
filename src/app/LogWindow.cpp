#include "app/LogWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace mrv {

frmLog::frmLog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Morvane - Log"));
    // A sizeable tool window whose only button is the close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(335, 244);

    txtOut_ = new QPlainTextEdit(this);
    txtOut_->setObjectName(QStringLiteral("txtOut"));
    // Lucida Console is a Windows font; the system's fixed-width font stands in for it.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    txtOut_->setFont(font);
    QPalette pal = txtOut_->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtOut_->setPalette(pal);
    txtOut_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtOut_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtOut_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtOut_);
}

void frmLog::appendLine(const QString& line) { txtOut_->appendPlainText(line); }
void frmLog::clearLines() { txtOut_->clear(); }

}  // namespace mrv
