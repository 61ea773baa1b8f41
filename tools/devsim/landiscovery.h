#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QHostAddress;
class QUdpSocket;
class SimDevice;

// The devices' LAN discovery on one UDP port: answers searches with one
// record per device whose discovery is on, takes network changes checked
// against the device's MAC address, user and password (later searches report
// the new settings), and tells where the device of a P2P id listens.
class LanDiscovery : public QObject
{
    Q_OBJECT
public:
    LanDiscovery(const QList<SimDevice *> &devices, QObject *parent = nullptr);

    bool listen(const QString &address, int port, QString &error);
    quint16 port() const;

    // The control commands "discovery" and "network" (null discovery: the
    // simulator runs without it).
    static QJsonObject control(LanDiscovery *discovery, SimDevice *device, const QString &name,
                               const QJsonObject &command);

private:
    // What a device reports on the LAN beside its address (SimDevice::lan(),
    // shared with the multicast answers); a network change replaces it.
    struct Network
    {
        bool discoverable = true;
        QString dns1 = QStringLiteral("127.0.0.1");
        QString dns2;
        int mediaPort = 0;
        int webPort = 0;
        int mode = 2;           // static
        QJsonArray changes;     // the changes asked, without their passwords
    };

    void readDatagrams();
    QJsonObject deviceRecord(SimDevice *device, const Network &network) const;
    // Whether a device answers a search that reached the destination: one
    // sent to where the devices listen (127.0.0.1), to the address the device
    // reports, or to a broadcast or unknown destination.
    static bool answersAt(SimDevice *device, const QHostAddress &destination);
    // -1 when the change is refused; the device is the one of the MAC address.
    int applyChange(const QJsonObject &change, SimDevice **device);
    Network &network(SimDevice *device);
    QJsonObject networkJson(SimDevice *device);

    QList<SimDevice *> m_devices;
    QMap<SimDevice *, Network> m_networks;
    QUdpSocket *m_socket;
};
