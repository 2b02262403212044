#pragma once
// Readable failure messages for Qt's text types.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(l[i], os);
    }
    *os << '}';
}
#include <QSize>
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << " x " << s.height(); }

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers each message box as it comes up and keeps what it said, as
// "caption: text", in the order the boxes came.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            seen << box->windowTitle() + ": " + box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        timer_.start(10);
    }
    QStringList seen;

private:
    QTimer timer_;
};

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

// A file that no save may replace: its mode has no write permission, which
// keeps even root off it. Holds "old".
inline QString ReadOnlyFile(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("old");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return path;
}

// The box a window shows when saving over ReadOnlyFile(path) fails.
inline QString ReadOnlySaveBox(const QString& path) {
    return "Morvane: Не удалось сохранить файл " + QDir::toNativeSeparators(path) + ": " +
           QString::fromLocal8Bit(std::strerror(EACCES));
}
