// The plain HTTP poster of the LAN page's checks against scripted devices on
// 127.0.0.1: what goes on the wire, how replies of every framing are read and
// judged, garbled, oversized and endless replies, refused connections, the
// time-out on an injected clock, aborting, and its use from a worker thread.

#include "comm/plainhttpposter.h"

#include "support/scriptedhttpdevice.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

namespace plainhttpposter_test {

// A loopback port that nothing listens on.
quint16 closedPort()
{
    // Binding to port 0 lets the system pick a free port. The return value is read before the
    // destructor of the probe closes the listener, so the caller gets a number that had a listener
    // a moment ago and has none now.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The bytes go out as given, status line and headers included, so a test row controls the framing
// and can break it on purpose.
ScriptedAnswer rawAnswer(const QByteArray &raw)
{
    ScriptedAnswer answer;
    answer.raw = raw;
    return answer;
}

// Keeps the request open at the device until releaseHeld(), which gives a test a moment at which
// the request is certain to be pending. Once released, the answer counts as a success (res 0).
ScriptedAnswer heldAnswer()
{
    ScriptedAnswer answer;
    answer.hold = true;
    return answer;
}

} // namespace plainhttpposter_test

using plainhttpposter_test::closedPort;
using plainhttpposter_test::heldAnswer;
using plainhttpposter_test::rawAnswer;

// Qt Test runs the private slots in their order of declaration on one object, and a slot with the
// suffix _data fills the rows for the slot of the same name. Members therefore keep their values
// from row to row.
class tst_PlainHttpPoster : public QObject
{
    Q_OBJECT

private slots:
    void requestOnTheWire_data();
    void requestOnTheWire();
    void replies_data();
    void replies();
    void endlessBodyIsCutShort();
    void refusedConnection();
    void urlsItDoesNotTake_data();
    void urlsItDoesNotTake();
    void eachReplyFindsItsTicket();
    void timeout_data();
    void timeout();
    void abortedRequestsAreNeverAnswered();
    void worksFromAWorkerThread();

private:
    QDateTime clock() const { return m_clock; }
    // Time as timeout() sees it; it moves only when that test moves it. It isn't reset between
    // rows, so the second row starts at 12:00:15. That does no harm, as a new poster is made per
    // row and just the difference counts.
    QDateTime m_clock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
};

void tst_PlainHttpPoster::requestOnTheWire_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("wireBody");
    // An empty object must go out as zero bytes and not as "{}", so the expected Content-Length is
    // 0.
    QTest::newRow("the check: an empty object is an empty body")
        << "/API/Login/Range" << QJsonObject() << QByteArray("/API/Login/Range") << QByteArray();
    // The compact form has no spaces or line breaks: 17 bytes here, which is also the
    // Content-Length the test expects.
    QTest::newRow("a body, compact") << "/API/AccountRules/Get" << QJsonObject{{"version", "1.0"}}
                                     << QByteArray("/API/AccountRules/Get") << QByteArray(R"({"version":"1.0"})");
    QTest::newRow("a query stays") << "/API/x?a=1" << QJsonObject() << QByteArray("/API/x?a=1") << QByteArray();
}

void tst_PlainHttpPoster::requestOnTheWire()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, wireBody);
    ScriptedHttpDevice device(false);
    const quint16 port = device.start();
    PlainHttpPoster poster;
    // The spy has to exist before postJson(), because the poster can emit replied from inside that
    // call, as it does for a URL it doesn't take.
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    poster.postJson(7, QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path), body, 164);
    // No event loop has run since the call, so the request must still be counted as pending. Later
    // the count falls to 0 while sentCount() stays at 1.
    QCOMPARE(poster.pendingCount(), 1);
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(device.requests.size(), 1);
    const ScriptedRequest &request = device.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, target);
    // The device files header names in lower case, so the lookups use that form whatever the
    // poster writes. The port belongs to the expected host value because it isn't the default one.
    QCOMPARE(request.headers.value("host"), "127.0.0.1:" + QByteArray::number(port));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.headers.value("content-length"), QByteArray::number(wireBody.size()));
    QCOMPARE(request.body, wireBody);
    QCOMPARE(poster.pendingCount(), 0);
    QCOMPARE(poster.sentCount(), 1);
}

void tst_PlainHttpPoster::replies_data()
{
    QTest::addColumn<QByteArray>("raw");
    // 0 for a reply judged a success, 1 for a failed one. The status column is what "htt_status"
    // must hold: the HTTP status, or 0 when no complete, readable header block arrived.
    QTest::addColumn<int>("res");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hasData"); // the reply's "data" object came through
    const QByteArray success = R"({"result":"success","data":{"password_enc":true}})";
    const QByteArray length = "Content-Length: " + QByteArray::number(success.size()) + "\r\n";
    QTest::newRow("success, with a length")
        << "HTTP/1.1 200 OK\r\n" + length + "\r\n" + success << 0 << 200 << true;
    // The 49 bytes of JSON are split in two. The first chunk has size 10 in hexadecimal, which is
    // 16 bytes; the second has the other 33, written as 21 and followed by the extension ";x=1",
    // which the reader must skip. A chunk of size 0 ends the body.
    QTest::newRow("success, chunked")
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + success.left(16) + "\r\n"
               + QByteArray::number(success.size() - 16, 16) + ";x=1\r\n" + success.mid(16) + "\r\n0\r\n\r\n"
        << 0 << 200 << true;
    // With neither a length nor chunks, the end of the connection is the end of the body, so here
    // a close is a normal end and not an error.
    QTest::newRow("success, ended by the device closing")
        << "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + success << 0 << 200 << true;
    // The 100 block has headers of its own and no body. The reader has to drop it and start again,
    // or it would report status 100.
    QTest::newRow("success after an interim answer")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n" + length + "\r\n" + success << 0 << 200 << true;
    QTest::newRow("bare line feeds") << "HTTP/1.1 200 OK\n" + length + "\n" + success << 0 << 200 << true;
    // The JSON takes 32 bytes and eight blanks fill it up to the declared 40. The blanks are legal
    // after a JSON value, so the object is still parsed and handed on although its result makes
    // res 1.
    QTest::newRow("failed, data still read")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"result\":\"fail\",\"data\":{\"a\":1}}        ")
        << 1 << 200 << true;
    QTest::newRow("HTTP 500, no body") << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n") << 1 << 500
                                       << false;
    // An error status alone doesn't make the reply a failure: the "result" in the body gives res
    // 0, and 401 is passed on beside it.
    QTest::newRow("HTTP 401: the body decides")
        << "HTTP/1.1 401 Unauthorized\r\n" + length + "\r\n" + success << 0 << 401 << true;
    QTest::newRow("not JSON") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 18\r\n\r\n<html>login</html>")
                              << 1 << 200 << false;
    QTest::newRow("a JSON array") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]") << 1 << 200
                                  << false;
    // Without a readable status line there is no status to report, hence 0. The next row shows the
    // same for a status that isn't a number.
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << 1 << 0 << false;
    QTest::newRow("garbled status") << QByteArray("HTTP/1.1 2x0 OK\r\n\r\n") << 1 << 0 << false;
    // The status line is whole here, but the header block never ends, so 200 isn't reported. In
    // the next row the headers are complete and 200 is kept, though the body breaks off.
    QTest::newRow("closed before the headers end") << QByteArray("HTTP/1.1 200 OK\r\nContent-") << 1 << 0 << false;
    QTest::newRow("body shorter than its length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"result\":") << 1 << 200 << false;
    QTest::newRow("length over the limit")
        << "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n" + success << 1 << 200 << false;
    // FFFFFFFF is 4294967295, more than a signed 32-bit integer holds; squeezed into one it would
    // become -1 and slip under a plain upper limit.
    QTest::newRow("chunk over the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n{}") << 1 << 200 << false;
    QTest::newRow("chunk size not a number")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n") << 1 << 200
        << false;
    // A number parser such as toInt() reads "-5" without complaint, so a sign has to be refused
    // separately.
    QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n{}") << 1 << 200
                                     << false;
}

void tst_PlainHttpPoster::replies()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, res);
    QFETCH(int, status);
    QFETCH(bool, hasData);
    ScriptedHttpDevice device(false);
    device.responder = [raw](const ScriptedRequest &) { return rawAnswer(raw); };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/Login/Range").arg(device.start());
    PlainHttpPoster poster;
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    poster.postJson(42, url, QJsonObject(), 164);
    QTRY_COMPARE(replies.size(), 1);
    // The signal's arguments in order: ticket, URL, res, the number given as the last argument of
    // postJson(), and the JSON object.
    const QList<QVariant> reply = replies.first();
    QCOMPARE(reply.at(0).value<quint64>(), quint64(42));
    QCOMPARE(reply.at(1).toString(), url);
    QCOMPARE(reply.at(2).toInt(), res);
    QCOMPARE(reply.at(3).toInt(), 164);
    const QJsonObject object = reply.at(4).toJsonObject();
    // The default of -1 tells a missing "htt_status" from one that is 0.
    QCOMPARE(object.value("htt_status").toInt(-1), status);
    QCOMPARE(object.value("data").isObject(), hasData);
    QCOMPARE(poster.pendingCount(), 0);
}

void tst_PlainHttpPoster::endlessBodyIsCutShort()
{
    // No length and no end: the poster stops reading at its limit.
    ScriptedHttpDevice device(false);
    int sent = 0;
    device.responder = [&sent](const ScriptedRequest &) {
        // The string value opened here is never closed, so the body can't become valid JSON
        // however much of it arrives.
        ScriptedAnswer answer = rawAnswer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"a\":\"");
        answer.more = [&sent] {
            // Counts what the device was asked for, 16384 bytes a call, as a lower bound for the
            // check at the end.
            sent += 16 * 1024;
            return QByteArray(16 * 1024, 'x');
        };
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/Login/Range").arg(device.start());
    PlainHttpPoster poster;
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    poster.postJson(1, url, QJsonObject(), 164);
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(2).toInt(), 1);
    QCOMPARE(replies.first().at(4).toJsonObject().value("htt_status").toInt(), 200);
    // Shows that the limit ended the reading and not some earlier error. There is no upper bound,
    // since the device may have handed over more than the poster has read.
    QVERIFY(sent >= PlainHttpPoster::MaxReplyBytes);
}

void tst_PlainHttpPoster::refusedConnection()
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/Login/Range").arg(closedPort());
    PlainHttpPoster poster;
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    poster.postJson(9, url, QJsonObject(), 164);
    // The refusal comes in through the event loop, so the test waits for it, unlike for a URL that
    // isn't taken.
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(0).value<quint64>(), quint64(9));
    QCOMPARE(replies.first().at(2).toInt(), 1);
    // The object holds nothing but a status of 0. A time-out differs: its object is empty.
    QCOMPARE(replies.first().at(4).toJsonObject(), (QJsonObject{{"htt_status", 0}}));
    QCOMPARE(poster.pendingCount(), 0);
    // The connection never came about, so the request doesn't count as sent.
    QCOMPARE(poster.sentCount(), 0);
}

void tst_PlainHttpPoster::urlsItDoesNotTake_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("taken");
    // The rows that are taken are checked with accepts() alone and nothing is posted, so no test
    // traffic leaves for this address.
    QTest::newRow("plain HTTP to an address") << "http://192.0.2.7:8080/API/Login/Range" << true;
    QTest::newRow("IPv6 address") << "http://[::1]:80/API/Login/Range" << true;
    QTest::newRow("HTTPS") << "https://192.0.2.7:443/API/Login/Range" << false;
    // Literal addresses are taken, names are not, so no name lookup is ever needed for a request.
    QTest::newRow("a host name") << "http://recorder.local/API/Login/Range" << false;
    QTest::newRow("empty") << "" << false;
    // The port is far above 65535, which makes the URL invalid as a whole.
    QTest::newRow("not a URL") << "http://192.0.2.7:99999999/" << false;
}

void tst_PlainHttpPoster::urlsItDoesNotTake()
{
    QFETCH(QString, url);
    QFETCH(bool, taken);
    QCOMPARE(PlainHttpPoster::accepts(url), taken);
    if (taken)
        return;
    // Answered at once, and nothing waits.
    PlainHttpPoster poster;
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    poster.postJson(3, url, QJsonObject(), 164);
    // A plain comparison without waiting: replied must be emitted before postJson() returns. A
    // caller has to be connected, and ready for the reply, before it posts.
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(2).toInt(), 1);
    QCOMPARE(poster.pendingCount(), 0);
}

void tst_PlainHttpPoster::eachReplyFindsItsTicket()
{
    // The first device answers last.
    ScriptedHttpDevice slow(false);
    slow.responder = [](const ScriptedRequest &) { return heldAnswer(); };
    ScriptedHttpDevice quick(false);
    // The bare 500 gives res 1 while the held answer gives 0, so a mix-up of the two replies would
    // show in the result as well as in the ticket.
    quick.responder = [](const ScriptedRequest &) { return rawAnswer("HTTP/1.1 500 No\r\nContent-Length: 0\r\n\r\n"); };
    PlainHttpPoster poster;
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    poster.postJson(100, QStringLiteral("http://127.0.0.1:%1/a").arg(slow.start()), QJsonObject(), 164);
    poster.postJson(200, QStringLiteral("http://127.0.0.1:%1/b").arg(quick.start()), QJsonObject(), 167);
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(replies.at(0).at(0).value<quint64>(), quint64(200));
    QCOMPARE(replies.at(0).at(3).toInt(), 167);
    QCOMPARE(replies.at(0).at(2).toInt(), 1);
    // The quick reply says nothing about how far the other request has come. It must have reached
    // the slow device before releaseHeld(), or there would be nothing to release.
    QTRY_COMPARE(slow.requests.size(), 1);
    slow.releaseHeld();
    QTRY_COMPARE(replies.size(), 2);
    QCOMPARE(replies.at(1).at(0).value<quint64>(), quint64(100));
    QCOMPARE(replies.at(1).at(3).toInt(), 164);
    QCOMPARE(replies.at(1).at(2).toInt(), 0);
}

void tst_PlainHttpPoster::timeout_data()
{
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("limitSeconds"); // 0: the default of 15 s, as Httparam's
    QTest::newRow("15 s is still waiting") << 15000 << false << 0;
    // These rows fit an age in whole seconds that has to exceed the limit: 15999 ms counts as 15,
    // which isn't more than 15, while 16000 ms counts as 16. With a limit of 2, an age of 3 s is
    // over in the same way.
    QTest::newRow("just under 16 s is still waiting") << 15999 << false << 0;
    QTest::newRow("16 s has timed out") << 16000 << true << 0;
    QTest::newRow("limit 2 s: 3 s has timed out") << 3000 << true << 2;
}

void tst_PlainHttpPoster::timeout()
{
    QFETCH(int, ageMs);
    QFETCH(bool, timedOut);
    QFETCH(int, limitSeconds);
    ScriptedHttpDevice device(false);
    device.responder = [](const ScriptedRequest &) { return heldAnswer(); };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/Login/Range").arg(device.start());
    PlainHttpPoster poster;
    // Set before the request is posted, so that its start is taken from the same clock as the
    // later check. The lambda reads m_clock at every call and so sees it move.
    poster.setClock([this] { return clock(); });
    if (limitSeconds)
        poster.setTimeoutSeconds(limitSeconds);
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    poster.postJson(5, url, QJsonObject(), 164);
    // Real time spent waiting here doesn't age the request, because the injected clock stands
    // still until the next line.
    QTRY_COMPARE(device.requests.size(), 1);
    m_clock = m_clock.addMSecs(ageMs);
    // Called directly, so the test doesn't depend on a real timer; the reply must have been
    // emitted when the call returns.
    poster.onTimeOut();
    QCOMPARE(replies.size(), timedOut ? 1 : 0);
    QCOMPARE(poster.pendingCount(), timedOut ? 0 : 1);
    if (!timedOut)
        return;
    QCOMPARE(replies.first().at(0).value<quint64>(), quint64(5));
    // 2 is the result of a time-out, apart from 0 for success and 1 for failure.
    QCOMPARE(replies.first().at(2).toInt(), 2);
    QCOMPARE(replies.first().at(4).toJsonObject(), QJsonObject());
    // Answered once: a late reply of the device adds nothing.
    device.releaseHeld();
    m_clock = m_clock.addSecs(10);
    poster.onTimeOut();
    // Real time, so that a late answer from the device has a chance to arrive and be ignored.
    QTest::qWait(100);
    QCOMPARE(replies.size(), 1);
}

void tst_PlainHttpPoster::abortedRequestsAreNeverAnswered()
{
    ScriptedHttpDevice device(false);
    device.responder = [](const ScriptedRequest &) { return heldAnswer(); };
    const quint16 port = device.start();
    PlainHttpPoster poster;
    QSignalSpy replies(&poster, &PlainHttpPoster::replied);
    // Both requests are posted without running the event loop in between, so abortAll() meets them
    // at an early stage.
    poster.postJson(1, QStringLiteral("http://127.0.0.1:%1/a").arg(port), QJsonObject(), 164);
    poster.postJson(2, QStringLiteral("http://127.0.0.1:%1/b").arg(port), QJsonObject(), 164);
    // One still connecting or writing, one already at the device: both go.
    poster.abortAll();
    QCOMPARE(poster.pendingCount(), 0);
    device.releaseHeld();
    // An aborted request must not come back as a time-out either.
    poster.onTimeOut();
    QTest::qWait(100);
    QCOMPARE(replies.size(), 0);
    // The poster goes on with new requests.
    device.responder = [](const ScriptedRequest &) { return ScriptedAnswer(); };
    // The same poster and the same device are used again, and the default answer is judged a
    // success.
    poster.postJson(3, QStringLiteral("http://127.0.0.1:%1/c").arg(port), QJsonObject(), 164);
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(0).value<quint64>(), quint64(3));
    QCOMPARE(replies.first().at(2).toInt(), 0);
}

void tst_PlainHttpPoster::worksFromAWorkerThread()
{
    // As the LAN page uses it: requests by queued calls, replies queued back,
    // freed on its own thread when the thread ends.
    ScriptedHttpDevice device(false);
    const quint16 port = device.start();
    QThread worker;
    // Made without a parent, since moveToThread() refuses an object that has one, and on the heap,
    // since deleteLater() frees it.
    auto *poster = new PlainHttpPoster;
    poster->moveToThread(&worker);
    // Deferred deletions are still carried out after the worker's event loop has ended, so the
    // poster is destroyed on the thread it lives on.
    connect(&worker, &QThread::finished, poster, &QObject::deleteLater);
    QPointer<PlainHttpPoster> alive(poster);
    QList<quint64> tickets;
    QThread *replyThread = nullptr;
    // With this object as the context, the lambda runs on the test's thread through a queued call.
    // That's why it may change the local variables without a lock.
    connect(poster, &PlainHttpPoster::replied, this, [&](quint64 ticket, QString, int res, int, QJsonObject) {
        replyThread = QThread::currentThread();
        // Failed replies are left out, so one of them makes the wait for eight tickets run out
        // instead of passing unnoticed.
        if (res == 0)
            tickets << ticket;
    });
    worker.start();
    for (quint64 ticket = 1; ticket <= 8; ++ticket) {
        const QString url = QStringLiteral("http://127.0.0.1:%1/API/Login/Range").arg(port);
        // The poster lives on the worker, and a direct call would run it on the wrong thread.
        // Ticket and URL are captured by value because the loop moves on before the lambda runs.
        QMetaObject::invokeMethod(
            poster, [poster, ticket, url] { poster->postJson(ticket, url, QJsonObject(), 164); },
            Qt::QueuedConnection);
    }
    QTRY_COMPARE(tickets.size(), 8);
    QCOMPARE(replyThread, QThread::currentThread());
    // Eight requests run side by side and may be answered in any order.
    std::sort(tickets.begin(), tickets.end());
    QCOMPARE(tickets, (QList<quint64>{1, 2, 3, 4, 5, 6, 7, 8}));
    // quit() ends the event loop, and wait() returns after the deferred deletion has run, so the
    // pointer must be null by then.
    worker.quit();
    QVERIFY(worker.wait(10000));
    QVERIFY(alive.isNull());
}

QTEST_MAIN(tst_PlainHttpPoster)
#include "tst_plainhttpposter.moc"
