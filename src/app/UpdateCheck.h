#pragma once
// The update check: asks the site for the current version text and reports a
// text that differs from this version's. Asynchronous, with a time-out.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "ui/UpdateCheckRules.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace mrv {

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kVersion = ui::kUpdateVersion;
    static constexpr const char* kPath = ui::kUpdatePath;
    static constexpr int kMaxBody = static_cast<int>(ui::kUpdateMaxBody);

    explicit UpdateChecker(QObject* parent = nullptr);
    // site: the site's address, e.g. "https://example.org"; the path is added.
    // The time-out runs on a single-shot child QTimer named "deadline".
    void start(const QUrl& site, int timeoutMs = ui::kUpdateTimeoutMs);
    bool busy() const { return reply_ != nullptr; }

    // The answer's bytes as text: UTF-8, or Windows-1251 when they are not valid UTF-8.
    static QString decodeBody(const QByteArray& body);

Q_SIGNALS:
    // The answer differs from kVersion (an empty answer counts as equal).
    void newVersion(const QString& text);
    // The check is over, whatever its outcome.
    void finished();

private:
    void readBody();
    void onRedirected(const QUrl& to);
    void onTimeout();
    void onReplyFinished();

    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QTimer* deadline_ = nullptr;
    QUrl requested_;
    QByteArray body_;
    bool full_ = false;      // kMaxBody bytes read; the rest was not fetched
    bool timedOut_ = false;
};

}  // namespace mrv
