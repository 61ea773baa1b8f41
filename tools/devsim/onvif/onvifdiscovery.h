#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QHostAddress;
class QUdpSocket;
class SimDevice;

// WS-Discovery answers of the ONVIF devices that share one discovery port
// ("onvif": {"discovery_port"}). Probes come to 127.0.0.1:port (unicast) or
// to 239.255.255.250:port on the loopback interfaces (multicast, which only
// reaches us inside a network namespace that routes the group over lo).
// Each device whose answers are on and whose types and scopes the probe asks
// for answers with its own ProbeMatches (hand-written template), unicast to
// the sender, RelatesTo naming the probe's MessageID. Datagrams from other
// hosts are ignored. Probes are read namespace-aware with QXmlStreamReader,
// bounded in size, depth and elements; nothing else is answered.
class OnvifDiscovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxDatagram = 32 * 1024;

    OnvifDiscovery(int port, const QList<SimDevice *> &devices, QObject *parent = nullptr);

    // The responders of the ONVIF devices among devices, one per discovery
    // port (devices with port 0 share one on a free port); a port that cannot
    // be bound is reported with a warning and left out, as a camera without
    // discovery.
    static QList<OnvifDiscovery *> createFor(const QList<SimDevice *> &devices, QObject *parent);

    bool listen(QString &error);
    quint16 port() const;

    // The port that answers for device; 0 when none does.
    static int portOf(const QList<OnvifDiscovery *> &responders, SimDevice *device);
    // {"cmd": "discovery", "device", "on": bool}: switches the device's answers
    // ("on" absent: only reads). {"discovery": bool, "port", "unicast_probes",
    // "multicast_probes", "answered"}.
    static QJsonObject control(const QList<OnvifDiscovery *> &responders, SimDevice *device,
                               const QJsonObject &command);

    // What a probe asks; public for the parser's helpers.
    struct Probe
    {
        QString envelopeNamespace;
        QString messageId;
        QStringList types;    // "{namespace}local name", resolved
        bool typesGiven = false;
        QStringList scopes;
        QString matchBy;
    };

private:
    struct Responder
    {
        SimDevice *device = nullptr;
        QString endpoint;     // urn:uuid:..., stable per device id
        bool answers = true;
        int unicastProbes = 0;
        int multicastProbes = 0;
        int answered = 0;
    };

    void readDatagrams(QUdpSocket *socket, bool multicast);
    void handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort, bool multicast);
    static bool parseProbe(const QByteArray &datagram, Probe &probe);
    static bool asksFor(const Probe &probe, const QStringList &scopes);
    static QStringList scopesOf(const SimDevice *device);
    QByteArray probeMatches(const Responder &responder, const Probe &probe);
    Responder *responderOf(SimDevice *device);

    int m_configuredPort;
    QList<Responder> m_responders;
    QUdpSocket *m_unicast;
    QUdpSocket *m_group = nullptr;
    int m_groupInterfaces = 0;
    quint32 m_instanceId;
    quint32 m_messageNumber = 0;
};
