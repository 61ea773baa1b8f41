#include "benchlogins.h"

#include "benchevents.h"

#include <sdk/wrapper_api.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bench {

namespace {

constexpr int kLoginLimitMs = 15000;

} // namespace

NetLogin::NetLogin(int port, const QString &user, const QString &password, bool withMessages)
    : m_user(user.toStdString())
    , m_password(password.toStdString())
{
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = port;
    start.UserName = m_user.c_str();
    start.Password = m_password.c_str();
    start.User = this;
    if (withMessages) {
        start.AlarmEnable = 1;
        start.MessageEnable = 1;
    }
    start.StatusTextsCallback = &NetLogin::onStatus;
    m_handle = KTNetConnectionStartV1(&start);
    runEventsUntil([this] { return m_status >= 100; }, kLoginLimitMs);
}

NetLogin::~NetLogin()
{
    if (m_handle)
        KTNetConnectionStop(&m_handle);
}

void NetLogin::onStatus(int32_t status, const char *, const char *, void *user)
{
    if (status >= 100)
        static_cast<NetLogin *>(user)->m_status = status;
}

WrapperLogin::WrapperLogin(int port, const QString &user, const QString &password)
    : m_connection(wrapperCreateConnection())
{
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", port}, {"user", user},
                              {"password", password}, {"p2p type", "ip"}, {"oem type", "default"}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    LoginCallRecord call{m_connection, text.constData(), &WrapperLogin::onStatus, nullptr, nullptr, this};
    if (wrapperLogin(&call) == 0)
        runEventsUntil([this] { return m_loggedIn.load(); }, kLoginLimitMs);
}

WrapperLogin::~WrapperLogin()
{
    wrapperDestroyConnection(m_connection);
}

void WrapperLogin::onStatus(const char *json, void *user)
{
    if (QJsonDocument::fromJson(json).object().value("status").toString() == QLatin1String("success"))
        static_cast<WrapperLogin *>(user)->m_loggedIn = true;
}

void ignoreStatus(const char *, void *)
{
}

} // namespace bench
