/*
 * Performs a single HTTP GET on a std::thread and hands the outcome to a callback as JSON text.
 * wrapperCreateHttpClient checks the request and calls start, which launches run; run waits on the
 * socket in 100 ms steps and passes its reply to answer. The two threads share m_stopping: stop
 * sets it before joining, and run looks at it between steps. The destructor also goes through
 * stop, so the thread has ended before the members it uses are destroyed.
 */
#include "sdk/wrapper_http_client.h"

#include "sdk/wrapper_json.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTcpSocket>
#include <QUrl>

namespace wrapperhttpclient {

QUrl requestUrl(const std::string &text)
{
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return QUrl();
    return url;
}

// Status code and body of a whole HTTP/1.x answer; -1 when it is none.
int splitAnswer(const QByteArray &answer, QByteArray *body)
{
    const int headerEnd = answer.indexOf("\r\n\r\n");
    if (headerEnd < 0 || !answer.startsWith("HTTP/1."))
        return -1;
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    bool ok = false;
    // "HTTP/1.1 404 Not Found" splits at the spaces, so item 1 is "404"; text that is not a number
    // leaves ok false and gives -1.
    const int code = statusLine.size() >= 2 ? statusLine.at(1).toInt(&ok) : -1;
    *body = answer.mid(headerEnd + 4);
    return ok ? code : -1;
}

} // namespace wrapperhttpclient

wrapper_http_client::wrapper_http_client(const std::string &url, WrapperStatusCallback callback, void *user)
    : base_instance(nullptr, InstanceHttpClient, instanceKindName(InstanceHttpClient))
    , m_url(url)
    , m_callback(callback)
    , m_user(user)
{
}

wrapper_http_client::~wrapper_http_client()
{
    stop();
}

bool wrapper_http_client::start()
{
    if (wrapperhttpclient::requestUrl(m_url).isEmpty())
        return false;
    // Set before the thread exists, so that even an immediate answer finds the state in place when
    // it enters reportWhileRunning.
    setRunning();
    m_thread = std::thread([this] { run(); });
    return true;
}

int32_t wrapper_http_client::stop()
{
    m_stopping.store(true);
    clearRunningFlag();
    // Not joinable when start refused the URL or an earlier stop has already joined, so repeated
    // calls do no harm.
    if (m_thread.joinable())
        m_thread.join();
    return 0;
}

void wrapper_http_client::answer(const std::string &json)
{
    reportWhileRunning([&] {
        if (!m_stopping.load() && m_callback != nullptr)
            m_callback(json.c_str(), m_user);
    });
}

void wrapper_http_client::run()
{
    const QUrl url = wrapperhttpclient::requestUrl(m_url);
    QElapsedTimer clock;
    clock.start();
    // One clock covers connecting and reading: a connection that took 3000 ms leaves 7000 ms for
    // the answer.
    const auto timeLeft = [&clock] { return TimeoutMs - static_cast<int>(clock.elapsed()); };
    Json::Value reply(Json::objectValue);
    // Stays "fail" unless the code is exactly 200. A 404 therefore reports "fail" along with its
    // http_code and http_body, a failed connection "fail" alone.
    reply["status"] = "fail";

    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    while (!m_stopping.load() && socket.state() != QAbstractSocket::ConnectedState && timeLeft() > 0) {
        if (!socket.waitForConnected(100) && socket.state() == QAbstractSocket::UnconnectedState)
            break;
    }
    if (socket.state() == QAbstractSocket::ConnectedState) {
        const QByteArray path = url.path(QUrl::FullyEncoded).isEmpty() ? QByteArray("/")
                                                                         : url.path(QUrl::FullyEncoded).toUtf8();
        const QByteArray query = url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray();
        // "Connection: close" has the server end the connection after its answer, which is what
        // ends the loop below; no length is taken from the headers.
        socket.write("GET " + path + query + " HTTP/1.1\r\nHost: " + url.host().toUtf8() + ":"
                     + QByteArray::number(url.port(80)) + "\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // Answers are small; a device that keeps sending is cut off at 1 MiB.
        while (!m_stopping.load() && timeLeft() > 0 && answer.size() < (1 << 20)) {
            if (socket.waitForReadyRead(100))
                answer += socket.readAll();
            else if (socket.state() == QAbstractSocket::UnconnectedState)
                break;
        }
        // The loop leaves on a closed connection without reading, so bytes still buffered then are
        // fetched here.
        answer += socket.readAll();
        QByteArray body;
        const int code = wrapperhttpclient::splitAnswer(answer, &body);
        if (code >= 0) {
            reply["http_code"] = code;
            reply["http_body"] = body.toStdString();
            if (code == 200)
                reply["status"] = "success";
        }
    }
    answer(wrapperjson::write(reply));
}

// On a null return the callback is never called, as no thread was started. Otherwise the caller
// owns the client.
extern "C" void *wrapperCreateHttpClient(const char *json, WrapperStatusCallback callback, void *user)
{
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return nullptr;
    const std::string method = wrapperjson::stringMember(request, "http_method");
    if (method != "get" && method != "GET")
        return nullptr;
    auto *client = new wrapper_http_client(wrapperjson::stringMember(request, "url"), callback, user);
    if (!client->start()) {
        delete client;
        return nullptr;
    }
    return client;
}
