/*
 * Talks to a browser's debugging port on loopback. A one-shot HTTP request yields the page list,
 * which supplies both the page addresses and the web socket address that attach() opens. A handler
 * on that socket queues replies in m_answers, and call() takes out the one with its own id while
 * the event loop keeps running. attach() has to succeed before evaluate() can give a value.
 */
#include "support/devtoolsclient.h"

#include "support/testtimescale.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace {

// Safety nets for a loaded machine: a browser that works answers in moments.
constexpr int kListMs = 10000;
constexpr int kCallMs = 30000;

} // namespace

DevToolsClient::DevToolsClient(int port)
    : m_port(port)
{
}

DevToolsClient::~DevToolsClient() = default;

int DevToolsClient::freePort()
{
    // Port 0 lets the system choose. The listener closes on return, which frees the port for the
    // browser but reserves nothing, so the number should be used soon.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

QJsonArray DevToolsClient::pages() const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(m_port)));
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(TestTimeScale::ms(kListMs), &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    QJsonArray list;
    // A time-out leaves the reply unfinished, so it ends like a network error: with an empty list.
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
        for (const QJsonValue &target : QJsonDocument::fromJson(reply->readAll()).array()) {
            if (target.toObject().value(QLatin1String("type")).toString() == QLatin1String("page"))
                list.append(target);
        }
    }
    reply->abort();
    delete reply;
    return list;
}

QString DevToolsClient::pageUrl(const QString &prefix) const
{
    for (const QJsonValue &page : pages()) {
        const QString url = page.toObject().value(QLatin1String("url")).toString();
        if (url.startsWith(prefix))
            return url;
    }
    return QString();
}

bool DevToolsClient::attach(const QString &prefix)
{
    // The old socket goes before the queue is cleared, so no late message from the former page can
    // land in it. m_nextId runs on, which keeps ids distinct across attachments.
    m_socket.reset();
    m_answers.clear();
    QString target;
    for (const QJsonValue &page : pages()) {
        const QJsonObject object = page.toObject();
        if (object.value(QLatin1String("url")).toString().startsWith(prefix)) {
            target = object.value(QLatin1String("webSocketDebuggerUrl")).toString();
            break;
        }
    }
    const QUrl url(target);
    // Covers no matching page and also a page listed without a socket address. The host is
    // compared as text, so "localhost" is refused too.
    if (target.isEmpty() || url.host() != QLatin1String("127.0.0.1"))
        return false;
    m_socket.reset(new QWebSocket);
    QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived, [this](const QString &text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        // Protocol events carry no id and are dropped here; nothing would ever take them from the
        // queue.
        if (message.contains(QLatin1String("id")))
            m_answers.append(message);
    });
    m_socket->open(url);
    QWebSocket *socket = m_socket.get();
    if (!QTest::qWaitFor([socket] { return socket->state() == QAbstractSocket::ConnectedState; },
                         TestTimeScale::ms(kCallMs))) {
        m_socket.reset();
        return false;
    }
    return true;
}

bool DevToolsClient::attached() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

QJsonObject DevToolsClient::call(const QString &method, const QJsonObject &params)
{
    if (!attached())
        return QJsonObject();
    const int id = m_nextId++;
    const QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params}};
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    QJsonObject answer;
    // Searches the queue before looking at the socket, so a reply that came just before a
    // disconnect still counts. A closed socket also ends the wait, with answer left empty. Replies
    // to calls that timed out stay queued until the next attach().
    auto take = [this, id, &answer] {
        for (int i = 0; i < m_answers.size(); ++i) {
            if (m_answers.at(i).value(QLatin1String("id")).toInt() == id) {
                answer = m_answers.takeAt(i);
                return true;
            }
        }
        return !attached();
    };
    (void)QTest::qWaitFor(take, TestTimeScale::ms(kCallMs));
    return answer;
}

QJsonValue DevToolsClient::evaluate(const QString &expression)
{
    const QJsonObject answer = call(QStringLiteral("Runtime.evaluate"),
                                    {{QStringLiteral("expression"), expression},
                                     {QStringLiteral("returnByValue"), true}});
    const QJsonObject result = answer.value(QLatin1String("result")).toObject();
    if (result.contains(QLatin1String("exceptionDetails")))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonObject value = result.value(QLatin1String("result")).toObject();
    // A script that yields undefined has no "value", while null has one and comes back as null. An
    // empty answer from call() also ends here.
    if (!value.contains(QLatin1String("value")))
        return QJsonValue(QJsonValue::Undefined);
    return value.value(QLatin1String("value"));
}
