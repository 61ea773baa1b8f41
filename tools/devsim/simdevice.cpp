#include "simdevice.h"

#include "httpsession.h"
#include "sdksession.h"

#include <keyedlogin.h>
#include <messages.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Enough for a burst of logins, small enough that a client asking for
// challenges in a loop cannot grow the list.
constexpr int kMaxPendingWebChallenges = 64;
// Web logins that are never logged out must not grow the table without end.
constexpr int kMaxWebSessions = 256;

} // namespace

SimDevice::SimDevice(const SimDeviceConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_sdkServer(new QTcpServer(this))
{
    for (const SimUser &user : m_config.users) {
        if (user.locked)
            m_lockedUsers.insert(user.name);
    }
    connect(m_sdkServer, &QTcpServer::newConnection, this, &SimDevice::acceptSdkConnections);
    if (m_config.httpPort >= 0) {
        m_httpServer = new QTcpServer(this);
        connect(m_httpServer, &QTcpServer::newConnection, this, &SimDevice::acceptHttpConnections);
    }
}

SimDevice::~SimDevice() = default;

bool SimDevice::listen(QString &error)
{
    if (!m_sdkServer->listen(QHostAddress::LocalHost, quint16(m_config.port))) {
        error = QStringLiteral("device \"%1\": SDK port %2: %3")
                    .arg(m_config.id).arg(m_config.port).arg(m_sdkServer->errorString());
        return false;
    }
    if (m_httpServer && !m_httpServer->listen(QHostAddress::LocalHost, quint16(m_config.httpPort))) {
        error = QStringLiteral("device \"%1\": HTTP port %2: %3")
                    .arg(m_config.id).arg(m_config.httpPort).arg(m_httpServer->errorString());
        return false;
    }
    return true;
}

quint16 SimDevice::sdkPort() const
{
    return m_sdkServer->serverPort();
}

quint16 SimDevice::httpPort() const
{
    return m_httpServer ? m_httpServer->serverPort() : 0;
}

bool SimDevice::setUserLocked(const QString &user, bool locked)
{
    bool known = false;
    for (const SimUser &candidate : m_config.users)
        known = known || candidate.name == user;
    if (!known)
        return false;
    if (locked)
        m_lockedUsers.insert(user);
    else
        m_lockedUsers.remove(user);
    return true;
}

void SimDevice::acceptSdkConnections()
{
    while (QTcpSocket *socket = m_sdkServer->nextPendingConnection()) {
        if (m_refusing) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_sdkSessions.removeAll(nullptr);
        m_sdkSessions.append(new SdkSession(this, socket, this));
    }
}

void SimDevice::acceptHttpConnections()
{
    while (QTcpSocket *socket = m_httpServer->nextPendingConnection()) {
        m_httpSessions.removeAll(nullptr);
        m_httpSessions.append(new HttpSession(this, socket, this));
    }
}

void SimDevice::dropConnections()
{
    const QList<QPointer<SdkSession>> sessions = m_sdkSessions;
    for (const QPointer<SdkSession> &session : sessions) {
        if (session)
            session->drop(QStringLiteral("dropped by the control port"));
    }
    m_sdkSessions.removeAll(nullptr);
}

int SimDevice::sendMalformedFrame()
{
    int sent = 0;
    for (const QPointer<SdkSession> &session : qAsConst(m_sdkSessions)) {
        if (session && session->sendMalformedFrame())
            ++sent;
    }
    return sent;
}

int SimDevice::connectionCount() const
{
    int count = 0;
    for (const QPointer<SdkSession> &session : m_sdkSessions)
        count += session && session->isOpen() ? 1 : 0;
    return count;
}

int SimDevice::loginCount() const
{
    int count = 0;
    for (const QPointer<SdkSession> &session : m_sdkSessions)
        count += session && session->isLoggedIn() && !session->isMedia() ? 1 : 0;
    return count;
}

int SimDevice::checkLogin(const QString &user, const QByteArray &challenge, const QByteArray &response) const
{
    for (const SimUser &candidate : m_config.users) {
        if (candidate.name != user)
            continue;
        const bool matches = devsim::loginResponseMatches(candidate.password.toStdString(),
                                                          challenge.toStdString(), response.toStdString());
        if (!matches)
            return devsim::LoginBadUserOrPassword;
        if (m_lockedUsers.contains(user))
            return devsim::LoginUserLocked;
        return devsim::LoginOk;
    }
    return devsim::LoginBadUserOrPassword;
}

bool SimDevice::userIsAdmin(const QString &user) const
{
    for (const SimUser &candidate : m_config.users) {
        if (candidate.name == user)
            return candidate.admin;
    }
    return false;
}

QString SimDevice::openWebSession(const QString &user, QString &cookie)
{
    const QString token = QString::fromStdString(devsim::toHex(devsim::randomBytes(16)));
    cookie = QString::fromStdString(devsim::toHex(devsim::randomBytes(16)));
    m_webSessions.insert(token, WebSession{user, cookie});
    m_webSessionOrder.append(token);
    while (m_webSessionOrder.size() > kMaxWebSessions)
        m_webSessions.remove(m_webSessionOrder.takeFirst());
    return token;
}

bool SimDevice::webSessionValid(const QString &token, const QString &cookieHeader) const
{
    if (token.isEmpty())
        return false;
    const auto found = m_webSessions.constFind(token);
    if (found == m_webSessions.constEnd())
        return false;
    const QStringList cookies = cookieHeader.split(QLatin1Char(';'));
    for (const QString &cookie : cookies) {
        const QString trimmed = cookie.trimmed();
        if (trimmed == QLatin1String("session=") + found->cookie)
            return true;
    }
    return false;
}

void SimDevice::closeWebSession(const QString &token)
{
    m_webSessions.remove(token);
    m_webSessionOrder.removeAll(token);
}

QByteArray SimDevice::newWebChallenge()
{
    const QByteArray challenge = QByteArray::fromStdString(devsim::randomBytes(devsim::kChallengeBytes));
    m_webChallenges.append(challenge);
    while (m_webChallenges.size() > kMaxPendingWebChallenges)
        m_webChallenges.removeFirst();
    return challenge;
}

bool SimDevice::takeWebChallenge(const QByteArray &challenge)
{
    if (challenge.isEmpty())
        return false;
    return m_webChallenges.removeAll(challenge) > 0;
}
