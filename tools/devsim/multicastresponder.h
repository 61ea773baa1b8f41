#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <string>

class QUdpSocket;
class SimDevice;

namespace multicast {
class DecReply;
class DecRequest;
class Multicast;
} // namespace multicast

// The devices' multicast discovery: one UDP socket on port 9555 joined to
// 239.255.255.250 on every interface with an IPv4 address other than
// 127.0.0.1. Each device whose multicast discovery is on has its own key pair
// and id; it answers a search with its information and password rules sealed
// for the searcher's key, takes a first password, and changes its reported
// wired address through the two-step update checked against its password.
// Answers go unicast to the sender's address and port; datagrams from other
// hosts are ignored.
class MulticastResponder : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 9555;

    MulticastResponder(const QList<SimDevice *> &devices, QObject *parent = nullptr);
    ~MulticastResponder() override;

    // Binds the port and joins the group; false with the reason when the
    // port cannot be bound (no interface to join is no failure).
    bool listen(QString &error);
    // Interfaces the group was joined on.
    int joinedInterfaces() const { return m_joined; }

    // The control commands "lan" and "lan_requests" (null responder: the
    // simulator runs without multicast discovery).
    static QJsonObject control(MulticastResponder *responder, SimDevice *device, const QString &name,
                               const QJsonObject &command);

private:
    // Faults the "lan" command scripts, per device.
    struct Faults
    {
        bool answers = true;
        int delayMs = 0;
        int setPasswordResult = -1; // -1: the device's own result
        int updateResult = -1;
        bool garbled = false;       // the sealed answer is spoiled
        bool foreignKey = false;    // the answer is sealed for another key
    };

    struct Responder
    {
        SimDevice *device = nullptr;
        void *context = nullptr;    // the device's key pair
        std::string publicKey;      // its text
        QByteArray nonce;           // of the last first update request
        std::string nonceKey;       // the key of the searcher that got it
        Faults faults;
        QJsonArray requests;        // decoded, secrets masked
    };

    void readDatagrams();
    void handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort);
    void answerSearch(Responder &responder, const std::string &peerKey, const QHostAddress &sender, quint16 port);
    void answerRequest(Responder &responder, const std::string &peerKey, const multicast::DecRequest &request,
                       const QHostAddress &sender, quint16 port);
    void send(Responder &responder, const multicast::DecReply &reply, const std::string &peerKey,
              const QHostAddress &sender, quint16 port);
    void record(Responder &responder, QJsonObject entry, const QHostAddress &sender, quint16 port);
    Responder *responderOf(SimDevice *device);

    QList<Responder> m_responders;
    QUdpSocket *m_socket;
    int m_joined = 0;
};
