// The wrapper's one-shot HTTP client: the answer of a device's HTTP side on
// 127.0.0.1 reaches the callback once, on the client's own thread, and never
// after the client was stopped.
#include "sdk/wrapper_api.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

namespace WrapperHttpClientTest {

// The answers the callback received, with the thread they came on.
struct Answers
{
    QMutex mutex;
    QList<QJsonObject> answers;
    QList<QThread *> threads;

    int count()
    {
        QMutexLocker lock(&mutex);
        return answers.size();
    }
};

void collect(const char *json, void *user)
{
    auto *answers = static_cast<Answers *>(user);
    QMutexLocker lock(&answers->mutex);
    answers->answers << QJsonDocument::fromJson(QByteArray(json)).object();
    answers->threads << QThread::currentThread();
}

// Answers each request with the scripted reply (or not at all) and keeps the
// request lines.
class Device : public QTcpServer
{
public:
    QByteArray reply;
    QList<QByteArray> requestLines;

    Device()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_buffer += socket->readAll();
                    if (!m_buffer.contains("\r\n\r\n"))
                        return;
                    requestLines << m_buffer.left(m_buffer.indexOf("\r\n"));
                    m_buffer.clear();
                    if (reply.isEmpty())
                        return;
                    socket->write(reply);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    QByteArray m_buffer;
};

QByteArray request(const QString &method, const QString &url)
{
    return QJsonDocument(QJsonObject{{"http_method", method}, {"url", url}}).toJson(QJsonDocument::Compact);
}

} // namespace WrapperHttpClientTest

using WrapperHttpClientTest::Answers;

class tst_WrapperHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void refusedRequests_data();
    void refusedRequests();
    void postCarriesItsBody();
    void unreachableDevice();
    void noAnswerAfterStop();
};

void tst_WrapperHttpClient::answers_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("body");
    QTest::newRow("success") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n{\"result\":1}\n")
                             << "success" << 200 << "{\"result\":1}\n";
    QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n") << "fail" << 404
                               << "";
    QTest::newRow("no HTTP at all") << QByteArray("garbage without headers") << "fail" << -1 << "";
}

void tst_WrapperHttpClient::answers()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(QString, body);
    WrapperHttpClientTest::Device device;
    device.reply = reply;
    Answers answers;
    void *client = wrapperCreateHttpClient(
        WrapperHttpClientTest::request("get", device.url("/API/ChannelConfig/AbilitySetting/Get")).constData(),
        &WrapperHttpClientTest::collect, &answers);
    QVERIFY(client != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 10000);
    QCOMPARE(wrapperStopInstance(client), 0);
    QCOMPARE(answers.count(), 1);
    const QJsonObject answer = answers.answers.first();
    QCOMPARE(answer.value("status").toString(), status);
    if (code >= 0) {
        QCOMPARE(answer.value("http_code").toInt(), code);
        QCOMPARE(answer.value("http_body").toString(), body);
    } else {
        QVERIFY(!answer.contains("http_code"));
    }
    QVERIFY(answers.threads.first() != QThread::currentThread());
    QCOMPARE(device.requestLines, (QList<QByteArray>{"GET /API/ChannelConfig/AbilitySetting/Get HTTP/1.1"}));
}

void tst_WrapperHttpClient::refusedRequests_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{http_method");
    QTest::newRow("HTTPS") << WrapperHttpClientTest::request("get", "https://127.0.0.1:9/x");
    QTest::newRow("no host") << WrapperHttpClientTest::request("get", "http:///x");
    QTest::newRow("a URL of the wrong type") << QByteArray(R"({"http_method":"get","url":5})");
}

void tst_WrapperHttpClient::refusedRequests()
{
    QFETCH(QByteArray, json);
    Answers answers;
    QVERIFY(wrapperCreateHttpClient(json.constData(), &WrapperHttpClientTest::collect, &answers) == nullptr);
    QCOMPARE(wrapperStopInstance(nullptr), -5);
}

void tst_WrapperHttpClient::postCarriesItsBody()
{
    WrapperHttpClientTest::Device device;
    device.reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    Answers answers;
    const QByteArray json = QJsonDocument(QJsonObject{{"http_method", "post"},
                                                      {"url", device.url("/API/Set")},
                                                      {"post_data", "{\"a\":1}"}})
                                .toJson(QJsonDocument::Compact);
    void *client = wrapperCreateHttpClient(json.constData(), &WrapperHttpClientTest::collect, &answers);
    QVERIFY(client != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 10000);
    QCOMPARE(wrapperStopInstance(client), 0);
    QCOMPARE(answers.answers.first().value("http_body").toString(), QStringLiteral("ok"));
    QCOMPARE(device.requestLines, (QList<QByteArray>{"POST /API/Set HTTP/1.1"}));
}

void tst_WrapperHttpClient::unreachableDevice()
{
    quint16 port = 0;
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        port = closed.serverPort();
    }
    Answers answers;
    void *client = wrapperCreateHttpClient(
        WrapperHttpClientTest::request("get", QStringLiteral("http://127.0.0.1:%1/x").arg(port)).constData(),
        &WrapperHttpClientTest::collect, &answers);
    QVERIFY(client != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 10000);
    QCOMPARE(answers.answers.first().value("status").toString(), QStringLiteral("fail"));
    wrapperStopInstance(client);
}

void tst_WrapperHttpClient::noAnswerAfterStop()
{
    WrapperHttpClientTest::Device device;
    Answers answers;
    void *client = wrapperCreateHttpClient(WrapperHttpClientTest::request("get", device.url("/slow")).constData(),
                                           &WrapperHttpClientTest::collect, &answers);
    QVERIFY(client != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(device.requestLines.size(), 1, 10000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(wrapperStopInstance(client), 0);
    // The stop waits for the thread, which gives up at once.
    QVERIFY(clock.elapsed() < 2000);
    QTest::qWait(200);
    QCOMPARE(answers.count(), 0);
}

QTEST_MAIN(tst_WrapperHttpClient)
#include "tst_wrapperhttpclient.moc"
