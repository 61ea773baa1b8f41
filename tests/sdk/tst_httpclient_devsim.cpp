// The wrapper's HTTP client through the network library to the HTTP side of a
// simulated device: GET and POST reach it, the answer comes back once, a path
// the device never answers gives one empty answer at the time-out, and a
// stopped client reports nothing.

#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

namespace {

// An upper limit, not a delay: the QTRY macros go on as soon as the count is right.
const int kWaitMs = TestTimeScale::ms(60000);

// Gathers one client's answers. It is filled from the client's side while the test polls, so both
// go through the mutex. Each test keeps it on the stack, so the client must be stopped before it
// goes out of scope.
struct Answers
{
    QMutex mutex;
    QByteArrayList texts;

    int count()
    {
        QMutexLocker lock(&mutex);
        return texts.size();
    }
    // Gives an empty array both when nothing has arrived and when the answer was empty, so count()
    // has to be checked first.
    QByteArray first()
    {
        QMutexLocker lock(&mutex);
        return texts.value(0);
    }
};

// A null text becomes an empty array and still counts as an answer.
void collect(const char *text, void *user)
{
    auto *answers = static_cast<Answers *>(user);
    QMutexLocker lock(&answers->mutex);
    answers->texts << QByteArray(text);
}

// A body passed as a string stays text inside the JSON, so the device receives exactly those
// characters.
QByteArray request(const QString &method, const QString &url, const QJsonValue &body = QJsonValue())
{
    QJsonObject object{{"http_method", method}, {"url", url}};
    if (!body.isUndefined())
        object.insert("post_data", body);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_HttpClientDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void getAndPostReachTheDevice();
    void silentPathAnswersOnceAtTheTimeout();
    void nothingAfterStop();

private:
    QString url(const QString &path) const
    {
        // The path is filled in last, so percent signs in it are not taken for place markers.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_devsim.httpPort("cam")).arg(path);
    }

    DevsimProcess m_devsim;
};

void tst_HttpClientDevsim::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    const QJsonObject cam{{"id", "cam"}, {"name", "cam"}, {"class", "ipc"}, {"channels", 1},
                          {"users", QJsonArray{DevsimProcess::user("admin", "Demo2024!")}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam}}}), qPrintable(m_devsim.errorText()));
    QVERIFY(m_devsim.httpPort("cam") > 0);
}

void tst_HttpClientDevsim::cleanupTestCase()
{
    KTNetRelease();
    m_devsim.stop();
}

// Runs after every test, failed ones included. The time-out, the scripted path and the request log
// would otherwise carry over and upset the exact request counts.
void tst_HttpClientDevsim::cleanup()
{
    qunsetenv("ZELVO_KTNET_HTTP_TIMEOUT_MS");
    m_devsim.clearHttpScript("cam", "/API/Web/Login");
    m_devsim.httpRequests("cam", true);
}

void tst_HttpClientDevsim::getAndPostReachTheDevice()
{
    Answers got;
    void *get = wrapperCreateHttpClient(request("get", url("/API/Some/Get?x=1")).constData(), &collect, &got);
    QVERIFY(get != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(got.count(), 1, kWaitMs);
    QCOMPARE(wrapperStopInstance(get), 0);
    const QJsonObject getAnswer = QJsonDocument::fromJson(got.first()).object();
    QCOMPARE(getAnswer.value("status").toString(), QStringLiteral("fail"));
    // A refusal by the device is still a full answer: the status is "fail", but code and body are
    // passed on.
    QCOMPARE(getAnswer.value("http_code").toInt(), 405);
    QVERIFY(getAnswer.value("http_body").toString().contains("only POST"));

    const QJsonObject body{{"answer", "scripted"}, {"n", 7}};
    QVERIFY(m_devsim.scriptHttp("cam", "/API/Web/Login", 200, body));
    Answers posted;
    const QString sent = R"({"data":{"question":1}})";
    void *post = wrapperCreateHttpClient(request("post", url("/API/Web/Login"), sent).constData(), &collect, &posted);
    QVERIFY(post != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(posted.count(), 1, kWaitMs);
    QCOMPARE(wrapperStopInstance(post), 0);
    // Counted again after the stop, when a second answer would have shown.
    QCOMPARE(posted.count(), 1);
    const QJsonObject postAnswer = QJsonDocument::fromJson(posted.first()).object();
    QCOMPARE(postAnswer.value("status").toString(), QStringLiteral("success"));
    QCOMPARE(postAnswer.value("http_code").toInt(), 200);
    // Compared as objects, so key order and spacing in the returned text do not matter.
    QCOMPARE(QJsonDocument::fromJson(postAnswer.value("http_body").toString().toUtf8()).object(), body);

    const QJsonArray requests = m_devsim.httpRequests("cam");
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).toObject().value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(requests.at(0).toObject().value("path").toString(), QStringLiteral("/API/Some/Get"));
    QCOMPARE(requests.at(0).toObject().value("query").toString(), QStringLiteral("x=1"));
    QCOMPARE(requests.at(1).toObject().value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(requests.at(1).toObject().value("path").toString(), QStringLiteral("/API/Web/Login"));
    QCOMPARE(requests.at(1).toObject().value("body").toString(), sent);
    QCOMPARE(got.count(), 1);
}

void tst_HttpClientDevsim::silentPathAnswersOnceAtTheTimeout()
{
    QVERIFY(m_devsim.scriptHttpNoAnswer("cam", "/API/Web/Login"));
    // Read by the library at the client's start.
    qputenv("ZELVO_KTNET_HTTP_TIMEOUT_MS", "300");
    Answers got;
    void *client = wrapperCreateHttpClient(request("post", url("/API/Web/Login"), "{}").constData(), &collect, &got);
    QVERIFY(client != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(got.count(), 1, kWaitMs);
    // The time-out is told apart from an HTTP error by its empty text; an error such as the 405
    // above arrives as JSON.
    QCOMPARE(got.first(), QByteArray());
    // The stop waits for the client's thread: nothing is left to come.
    QCOMPARE(wrapperStopInstance(client), 0);
    QCOMPARE(got.count(), 1);
    // One request in the log means the client did not try again after the time-out.
    QCOMPARE(m_devsim.httpRequests("cam").size(), 1);
}

void tst_HttpClientDevsim::nothingAfterStop()
{
    QVERIFY(m_devsim.scriptHttpNoAnswer("cam", "/API/Web/Login"));
    // Ten minutes, so that the stop and not the time-out ends this request.
    qputenv("ZELVO_KTNET_HTTP_TIMEOUT_MS", "600000");
    Answers got;
    void *client = wrapperCreateHttpClient(request("post", url("/API/Web/Login"), "{}").constData(), &collect, &got);
    QVERIFY(client != nullptr);
    // Waits until the device has the request, so the client is stopped while it is waiting for an
    // answer and not before it has sent anything.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.httpRequests("cam").size(), 1, kWaitMs);
    QCOMPARE(wrapperStopInstance(client), 0);
    QCOMPARE(got.count(), 0);
    // A client started after it still answers: the library is not stuck.
    QVERIFY(m_devsim.clearHttpScript("cam", "/API/Web/Login"));
    // Has to happen before the next client is created, since the value is read when a client
    // starts.
    qunsetenv("ZELVO_KTNET_HTTP_TIMEOUT_MS");
    Answers next;
    void *again = wrapperCreateHttpClient(request("get", url("/API/x")).constData(), &collect, &next);
    QVERIFY(again != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(next.count(), 1, kWaitMs);
    QCOMPARE(wrapperStopInstance(again), 0);
    // The stopped client stays silent even while another one completes its request.
    QCOMPARE(got.count(), 0);
}

// No widgets are used here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_HttpClientDevsim)
#include "tst_httpclient_devsim.moc"
