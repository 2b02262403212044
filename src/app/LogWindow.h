#pragma once
// frmLog: the log window, a tool window with one text area (txtOut).
#include <QWidget>

class QPlainTextEdit;

namespace mrv {

class frmLog : public QWidget {
    Q_OBJECT
public:
    explicit frmLog(QWidget* parent = nullptr);
    void appendLine(const QString& line);
    void clearLines();
    QPlainTextEdit* txtOut() const { return txtOut_; }

private:
    QPlainTextEdit* txtOut_ = nullptr;
};

}  // namespace mrv
