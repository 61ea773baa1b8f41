#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

class QWebSocket;

// Reads and drives the pages of another process's browser through its
// remote debugging port (QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:<port>):
// lists the pages over HTTP and evaluates scripts in one of them over the
// page's debugging web socket. Loopback only. Every call waits for its
// answer up to a safety-net time-out and gives an empty result without one.
class DevToolsClient
{
public:
    explicit DevToolsClient(int port);
    ~DevToolsClient();
    DevToolsClient(const DevToolsClient &) = delete;
    DevToolsClient &operator=(const DevToolsClient &) = delete;

    // A free loopback port for the browser to listen on.
    static int freePort();

    // The browser's page targets: {"id", "type", "title", "url",
    // "webSocketDebuggerUrl"}; empty while the browser does not listen.
    QJsonArray pages() const;
    // The address of the page whose address starts with prefix, empty when none does.
    QString pageUrl(const QString &prefix) const;
    // Opens the debugging socket of the first page whose address starts with
    // prefix; false when there is no such page or the socket did not open.
    // A page that was attached before is let go.
    bool attach(const QString &prefix);
    bool attached() const;
    // The value of a script in the attached page (returned by value); an
    // undefined value when the script threw, the socket closed or no answer came.
    QJsonValue evaluate(const QString &expression);

private:
    QJsonObject call(const QString &method, const QJsonObject &params);

    int m_port = 0;
    int m_nextId = 1;
    std::unique_ptr<QWebSocket> m_socket;
    QList<QJsonObject> m_answers;
};
