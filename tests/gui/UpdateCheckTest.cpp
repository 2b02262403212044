// The update check against a small HTTP server on 127.0.0.1, run by the test.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "app/UpdateCheck.h"

namespace mrv {
namespace {

// Builds a complete HTTP/1.1 response. Content-Length comes from the body's size, and each line in
// extraHeaders must end in "\r\n" because the blank line follows it directly. For example,
// httpAnswer(404, "") gives "HTTP/1.1 404 Status", the headers with Content-Length: 0, then an
// empty line.
QByteArray httpAnswer(int status, const QByteArray& body, const QByteArray& extraHeaders = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Status") +
           "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

// Answers each request with what `answer` returns for its path; an empty
// answer leaves the connection open and silent.
class HttpServer {
public:
    // Called once for each request whose header has arrived in full. It must be set before a
    // request comes in, because calling an empty std::function throws.
    std::function<QByteArray(const QByteArray& path)> answer;
    // Holds every request path in arrival order, including requests that were given an empty
    // answer.
    QList<QByteArray> paths;

    // Listens on loopback on a free port. Each accepted socket is a child of the QTcpServer, so it
    // goes away with the server, and each chunk the socket reads is passed to onRead.
    HttpServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { onRead(s); });
            }
        });
    }
    // The URL has no path, so the path the tests expect is the one the checker adds itself.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    // Collects bytes per socket until the header ends with "\r\n\r\n", and ignores any body. The
    // path is the second space-separated word: "GET /version/morvane.php HTTP/1.1" gives
    // "/version/morvane.php". With an empty reply the socket stays open and says nothing, which
    // lets a test reach the time-out.
    void onRead(QTcpSocket* s) {
        QByteArray& request = requests_[s];
        request += s->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray path = request.split(' ').value(1);
        request.clear();
        paths << path;
        const QByteArray reply = answer(path);
        if (reply.isEmpty()) return;
        s->write(reply);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    // Entries are keyed by socket pointer and are never removed.
    QHash<QTcpSocket*, QByteArray> requests_;
};

struct Outcome {
    QStringList newVersions;
    int finished = 0;
};

// Runs one check to its end, waiting up to 10 s for finished. The extra 20 ms lets a late second
// finished or newVersion reach the spies, so the counts would show it.
Outcome check(const QString& site, int timeoutMs = 5000) {
    UpdateChecker checker;
    QSignalSpy newVersion(&checker, &UpdateChecker::newVersion);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.start(QUrl(site), timeoutMs);
    EXPECT_TRUE(finished.wait(10000));
    QTest::qWait(20);  // nothing more may follow
    Outcome o;
    for (const auto& args : newVersion) o.newVersions << args.at(0).toString();
    o.finished = static_cast<int>(finished.count());
    EXPECT_FALSE(checker.busy());
    return o;
}

TEST(UpdateCheck, AnswersComparedExactlyWithThisVersion) {
    const struct {
        int status;
        QByteArray body;
        bool differs;
        QString text;
    } cases[] = {
        {200, "3.1 final", false, {}},
        {200, "", false, {}},  // an empty answer counts as this version
        {200, "3.1 final\r\n", true, "3.1 final\r\n"},
        {200, "3.1 Final", true, "3.1 Final"},
        {200, " 3.1 final", true, " 3.1 final"},
        {200, "3.2 beta", true, "3.2 beta"},
        {200, "3.2 \xD1\x84\xD0\xB8\xD0\xBD\xD0\xB0\xD0\xBB", true, "3.2 финал"},  // UTF-8
        {200, "3.2 \xF4\xE8\xED\xE0\xEB", true, "3.2 финал"},                      // Windows-1251
        {500, "3.2 beta", false, {}},
        {404, "", false, {}},
    };
    // One server serves every case; the answer lambda captures c by reference, so it is valid only
    // during its own iteration.
    HttpServer server;
    for (const auto& c : cases) {
        server.answer = [&](const QByteArray&) { return httpAnswer(c.status, c.body); };
        const Outcome o = check(server.url());
        EXPECT_EQ(o.finished, 1) << c.body.constData();
        EXPECT_EQ(o.newVersions, c.differs ? QStringList{c.text} : QStringList{}) << c.status << c.body.constData();
    }
    // Requests from all cases ask for the same path, which the checker adds to the bare host URL.
    ASSERT_FALSE(server.paths.isEmpty());
    for (const QByteArray& p : server.paths) EXPECT_EQ(p, "/version/morvane.php");
}

// A 100000-byte body must come back as its first 4096 bytes. The trailing "/" in the site must not
// produce a doubled slash in the path.
TEST(UpdateCheck, ALongAnswerIsCutAt4096Bytes) {
    HttpServer server;
    server.answer = [](const QByteArray&) { return httpAnswer(200, QByteArray(100000, 'x')); };
    const Outcome o = check(server.url() + "/");
    ASSERT_EQ(o.newVersions.size(), 1);
    EXPECT_EQ(o.newVersions[0], QString(4096, QLatin1Char('x')));
    EXPECT_EQ(server.paths, QList<QByteArray>{"/version/morvane.php"});
}

// The port of a destroyed server is closed, so the connection is refused. An empty URL and an
// unsupported scheme must also end with exactly one finished and no version.
TEST(UpdateCheck, NoConnectionIsSilent) {
    QString url;
    {
        HttpServer closed;
        url = closed.url();
    }
    for (const QString& site : {url, QString(), QStringLiteral("gopher://127.0.0.1")}) {
        const Outcome o = check(site);
        EXPECT_EQ(o.finished, 1) << site.toStdString();
        EXPECT_TRUE(o.newVersions.isEmpty()) << site.toStdString();
    }
}

TEST(UpdateCheck, ASilentServerEndsInTheTimeOutWhileTheLoopRuns) {
    HttpServer server;
    server.answer = [](const QByteArray&) { return QByteArray(); };
    UpdateChecker checker;
    QSignalSpy newVersion(&checker, &UpdateChecker::newVersion);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    // An hour-long time-out, so that only the forced expiry below can end the check.
    checker.start(QUrl(server.url()), 3'600'000);
    // The request reaches a server served by this thread's loop: start() did not
    // block, and the check is still waiting for its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.paths.isEmpty(); }, 10000));
    EXPECT_TRUE(checker.busy());
    EXPECT_EQ(finished.count(), 0);
    // The timer is looked up by its object name among direct children only.
    auto* deadline = checker.findChild<QTimer*>(QStringLiteral("deadline"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(deadline, nullptr);
    EXPECT_TRUE(deadline->isActive());
    EXPECT_TRUE(deadline->isSingleShot());
    EXPECT_EQ(deadline->interval(), 3'600'000);

    // Restarting with an interval of 0 fires on the next loop pass, which stands for expiry
    // without waiting an hour.
    deadline->start(0);  // the time is up
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(checker.busy());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(newVersion.isEmpty());
    // Still one request: the time-out ends the check without a retry.
    EXPECT_EQ(server.paths.size(), 1);
}

TEST(UpdateCheck, OneCheckAtATime) {
    HttpServer server;
    server.answer = [](const QByteArray&) { return httpAnswer(200, "3.2"); };
    UpdateChecker checker;
    QSignalSpy newVersion(&checker, &UpdateChecker::newVersion);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.start(QUrl(server.url()));
    EXPECT_TRUE(checker.busy());
    // Ignored while the first check is busy, so only one request reaches the server.
    checker.start(QUrl(server.url()));
    ASSERT_TRUE(finished.wait(10000));
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(newVersion.count(), 1);
    EXPECT_EQ(server.paths.size(), 1);

    // Once over, the next check runs; a slot on finished may start it.
    QObject::connect(&checker, &UpdateChecker::finished, &checker, [&] {
        // Starting from inside the second finished must work and give a third check.
        if (finished.count() == 2) checker.start(QUrl(server.url()));
    });
    checker.start(QUrl(server.url()));
    // Three in all: the first check, the one started on the line above, and the one the slot
    // starts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 3; }, 10000));
    EXPECT_EQ(server.paths.size(), 3);
}

TEST(UpdateCheck, RedirectsOnlyToTheSameHost) {
    HttpServer target;
    target.answer = [](const QByteArray&) { return httpAnswer(200, "3.2"); };
    HttpServer site;
    QByteArray location;
    site.answer = [&](const QByteArray&) { return httpAnswer(302, "", "Location: " + location + "\r\n"); };

    // Same address, different port: the redirect is followed.
    location = target.url().toLatin1() + "/v";  // 127.0.0.1 on another port: the same host
    EXPECT_EQ(check(site.url()).newVersions, QStringList{"3.2"});
    EXPECT_EQ(target.paths, QList<QByteArray>{"/v"});

    location = "http://localhost:" + target.url().section(':', -1).toLatin1() + "/w";  // another host, plain http
    const Outcome refused = check(site.url());
    EXPECT_EQ(refused.finished, 1);
    EXPECT_TRUE(refused.newVersions.isEmpty());
    EXPECT_EQ(target.paths.size(), 1);
}

}  // namespace
}  // namespace mrv
