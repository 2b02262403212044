/*
 * Fetches the version page with QNetworkAccessManager, keeping at most kMaxBody bytes, approving
 * each redirect through ui::UpdateRedirectAllowed and aborting when the single-shot deadline
 * fires. Every path ends in onReplyFinished, which clears reply_, decides from the timed-out and
 * full flags whether the body counts, emits newVersion when the text differs, and then emits
 * finished.
 */
#include "app/UpdateCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include "platform/Cp1251.h"

namespace mrv {

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent) {
    network_ = new QNetworkAccessManager(this);
    deadline_ = new QTimer(this);
    deadline_->setObjectName(QStringLiteral("deadline"));
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &UpdateChecker::onTimeout);
}

QString UpdateChecker::decodeBody(const QByteArray& body) {
    // Stateless, so hasError reflects this body alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    // The site's older pages are single-byte Russian text.
    return QString::fromStdString(cp1251::toUtf8(body.toStdString()));
}

void UpdateChecker::start(const QUrl& site, int timeoutMs) {
    if (busy()) return;
    QUrl url = site;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QLatin1String(kPath));
    requested_ = url;
    body_.clear();
    full_ = false;
    timedOut_ = false;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Morvane/%1").arg(QLatin1String(kVersion)));
    request.setRawHeader("Accept", "text/html, */*");
    // With this policy each redirect waits for onRedirected to approve or abort it, at most 5
    // times.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::readBody);
    connect(reply_, &QNetworkReply::redirected, this, &UpdateChecker::onRedirected);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::onReplyFinished);
    deadline_->start(timeoutMs);
}

void UpdateChecker::readBody() {
    if (!reply_ || full_) return;
    // Reads only what still fits under kMaxBody.
    body_ += reply_->read(kMaxBody - body_.size());
    if (body_.size() >= kMaxBody) {
        // Enough to tell that the answer is not this version's: stop the transfer.
        full_ = true;
        reply_->abort();
    }
}

void UpdateChecker::onRedirected(const QUrl& to) {
    if (!reply_) return;
    const bool sameHost = to.host().compare(requested_.host(), Qt::CaseInsensitive) == 0;
    const bool secure = to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool fromHttps = requested_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (ui::UpdateRedirectAllowed(fromHttps, secure, sameHost))
        Q_EMIT reply_->redirectAllowed();
    else
        reply_->abort();
}

void UpdateChecker::onTimeout() {
    if (!reply_) return;
    // Set before abort, so onReplyFinished, reached through the abort, reports no result.
    timedOut_ = true;
    reply_->abort();
}

void UpdateChecker::onReplyFinished() {
    QNetworkReply* reply = reply_;
    if (!reply) return;
    // Cleared first so busy() is false and the other slots ignore anything arriving late; the
    // reply itself is deleted by the event loop after this slot returns.
    reply_ = nullptr;
    reply->deleteLater();
    deadline_->stop();
    // A full body counts even though its abort left an error set; a time-out never does.
    const bool ok = !timedOut_ && (full_ || reply->error() == QNetworkReply::NoError);
    if (ok && !full_) body_ += reply->read(kMaxBody - body_.size());

    if (ok) {
        // An empty answer counts as this version; otherwise every character counts.
        const QString text = body_.isEmpty() ? QString::fromLatin1(kVersion) : decodeBody(body_);
        if (text != QLatin1String(kVersion)) Q_EMIT newVersion(text);
    }
    body_.clear();
    Q_EMIT finished();
}

}  // namespace mrv
