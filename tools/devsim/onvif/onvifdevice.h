#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class OnvifRtspServer;
class SimDevice;
class SoapMessage;

// The ONVIF side of a simulated device ("vendor": "onvif"): SOAP requests
// to /onvif/... on the device's HTTP port, each checked against the
// device's users (a UsernameToken digest, or HTTP digest when the
// configuration says "auth": "digest") and answered from the hand-written
// templates of onviftemplates.h. The network settings that the Set
// operations change are kept here, one set per device; the control port
// reads the requests received and scripts failures per operation.
class OnvifDevice
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        bool reboot = false; // the device restarts once the answer is out
    };

    explicit OnvifDevice(SimDevice *device);

    // True for the paths this side answers (the service addresses it names).
    static bool servesPath(const QByteArray &path);
    Answer handle(const QByteArray &method, const QByteArray &target, const QByteArray &authorization,
                  const QByteArray &body);

    // "onvif_requests" and "onvif-fail"; false for any other command.
    static bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command,
                               QJsonObject &reply);

private:
    struct Interface
    {
        bool enabled = true;
        int mtu = 1500;
        bool ipv4Enabled = true;
        bool dhcp = false;
        QList<QPair<QString, int>> manual; // address, prefix length
    };
    struct Protocol
    {
        QString name;
        bool enabled = true;
        QList<int> ports;
    };
    struct Network
    {
        Interface interface;
        QStringList gateways;
        bool dnsFromDhcp = false;
        QStringList searchDomains;
        QStringList dnsServers;
        QList<Protocol> protocols;
    };
    struct Failure
    {
        QString fault;    // a ter: subcode
        int httpStatus = 0;
        int delayMs = 0;
    };
    enum class Level
    {
        None,
        User,
        Operator,
        Admin
    };

    Network factoryNetwork() const;
    // The account that signed the request, or Level::None with the answer
    // that refuses it.
    Level checkUsernameToken(const SoapMessage &message, QString &user);
    Level checkHttpDigest(const QByteArray &method, const QByteArray &target, const QByteArray &authorization,
                          QString &user);
    Level levelOf(const QString &user) const;
    QByteArray digestChallenge();
    Answer dispatch(const SoapMessage &message, const QString &operation, const QString &ns, Level level);
    Answer deviceOperation(const SoapMessage &message, const QString &operation, Level level);
    Answer mediaOperation(const SoapMessage &message, const QString &operation);
    Answer setNetworkInterfaces(const SoapMessage &message);
    Answer setGateway(const SoapMessage &message);
    Answer setDns(const SoapMessage &message);
    Answer setProtocols(const SoapMessage &message);
    QString serviceBase() const;
    void record(const QString &path, const QString &operation, bool authenticated, const QString &user,
                const QByteArray &authorization, const QByteArray &body);

    SimDevice *m_device;
    OnvifRtspServer *m_rtsp; // the device's child: its streams over RTSP
    Network m_network;
    bool m_networkRead = false;
    QJsonArray m_requests;
    QHash<QString, Failure> m_failures; // by operation
    QList<QByteArray> m_usedNonces;      // UsernameToken nonces already taken, oldest first
    QSet<QByteArray> m_usedNonceSet;
    QHash<QByteArray, quint32> m_digestNonces; // challenge nonce -> highest nonce count seen
    QList<QByteArray> m_digestNonceOrder;
};
