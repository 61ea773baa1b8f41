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

class OnvifDeferredAnswer;
class OnvifEvents;
class OnvifOsd;
class OnvifPtz;
class OnvifRtspServer;
class SimDevice;
struct SimChannelState;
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
    // The port its streams are served on (the configured one, or the one the
    // system gave when the configuration says 0).
    int rtspPort() const;
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        bool reboot = false; // the device restarts once the answer is out
        QByteArray contentType; // empty: SOAP, or plain text for a body that is none
        // Set when the answer comes later: the HTTP session takes it over
        // and sends what it is finished with.
        OnvifDeferredAnswer *deferred = nullptr;
    };

    explicit OnvifDevice(SimDevice *device);

    // True for the paths this side answers (the service addresses it names).
    static bool servesPath(const QByteArray &path);
    Answer handle(const QByteArray &method, const QByteArray &target, const QByteArray &authorization,
                  const QByteArray &body);

    // "onvif_requests" and "onvif-fail"; false for any other command.
    static bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command,
                               QJsonObject &reply);
    // The PTZ and focus moves the device accepted, for "ptz_log".
    QJsonArray ptzLog() const;
    void clearPtzLog();
    // A channel (from 0) changed: motion goes out to the event subscriptions.
    void channelChanged(int channel, const SimChannelState &before, const SimChannelState &after);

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
    Answer dispatch(const SoapMessage &message, const QString &operation, const QString &ns, Level level,
                    const QByteArray &path);
    // GET /onvif/snapshot?channel=<N>: a JPEG of the channel, HTTP digest or Basic.
    Answer snapshot(const QByteArray &method, const QByteArray &target, const QByteArray &authorization);
    // POST /onvif/upgrade: the firmware StartFirmwareUpgrade asked for, taken
    // with an administrator's HTTP digest only; listed by size and SHA-256.
    Answer firmwareUpload(const QByteArray &method, const QByteArray &target, const QByteArray &authorization,
                          const QByteArray &body);
    Level checkBasic(const QByteArray &authorization, QString &user) const;
    // A failure scripted for the operation, as its answer; false when none.
    bool scriptedFailure(const QString &operation, Answer &answer) const;
    Answer deviceOperation(const SoapMessage &message, const QString &operation, Level level);
    Answer mediaOperation(const SoapMessage &message, const QString &operation);
    Answer setNetworkInterfaces(const SoapMessage &message);
    Answer setGateway(const SoapMessage &message);
    Answer setDns(const SoapMessage &message);
    Answer setProtocols(const SoapMessage &message);
    QString serviceBase() const;
    // A service's capabilities element (GetServices, GetServiceCapabilities).
    QString serviceCapabilities(const char *ns) const;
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
    // The services beyond device and media, made on first use; children of
    // the device.
    OnvifPtz *ptz();
    OnvifOsd *osd();
    OnvifEvents *events();
    OnvifPtz *m_ptz = nullptr;
    OnvifOsd *m_osd = nullptr;
    OnvifEvents *m_events = nullptr;
};
