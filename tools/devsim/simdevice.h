#pragma once

#include "simconfig.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QTcpServer;
class SdkSession;
class HttpSession;

// One simulated recorder or camera: its SDK port, its HTTP port and the state
// that the control port changes.
class SimDevice : public QObject
{
    Q_OBJECT
public:
    struct WebSession
    {
        QString user;
        QString cookie; // the cookie's value
    };

    explicit SimDevice(const SimDeviceConfig &config, QObject *parent = nullptr);
    ~SimDevice() override;

    bool listen(QString &error);

    const SimDeviceConfig &config() const { return m_config; }
    quint16 sdkPort() const;
    quint16 httpPort() const;

    // Control state.
    bool refusing() const { return m_refusing; }
    void setRefusing(bool on) { m_refusing = on; }
    bool busy() const { return m_busy; }
    void setBusy(bool on) { m_busy = on; }
    int replyDelayMs() const { return m_replyDelayMs; }
    void setReplyDelayMs(int ms) { m_replyDelayMs = ms; }
    bool setUserLocked(const QString &user, bool locked);

    void dropConnections();
    int sendMalformedFrame();
    int connectionCount() const;
    int loginCount() const;

    // Login check shared by the SDK and HTTP sides: a LoginStatus value.
    int checkLogin(const QString &user, const QByteArray &challenge, const QByteArray &response) const;
    bool userIsAdmin(const QString &user) const;

    // HTTP sessions: the SDK login hands one out too.
    QString openWebSession(const QString &user, QString &cookie);
    bool webSessionValid(const QString &token, const QString &cookieHeader) const;
    void closeWebSession(const QString &token);

    // Single-use challenges of the HTTP login.
    QByteArray newWebChallenge();
    bool takeWebChallenge(const QByteArray &challenge);

private:
    void acceptSdkConnections();
    void acceptHttpConnections();

    SimDeviceConfig m_config;
    QTcpServer *m_sdkServer;
    QTcpServer *m_httpServer = nullptr;
    QList<QPointer<SdkSession>> m_sdkSessions;
    QList<QPointer<HttpSession>> m_httpSessions;
    QHash<QString, WebSession> m_webSessions;
    QList<QString> m_webSessionOrder; // oldest first, for the cap
    QList<QByteArray> m_webChallenges;
    QSet<QString> m_lockedUsers;
    bool m_refusing = false;
    bool m_busy = false;
    int m_replyDelayMs = 0;
};
