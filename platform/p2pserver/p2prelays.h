#pragma once

#include <ktnet/ktnet_records.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// What the companion finds out about a device, all of it on this computer:
// the SDK port of a device at an address and web port (a look-up on the
// devices' discovery port, as the network library looks P2P ids up), and
// for a P2P id a relay on 127.0.0.1 whose connections reach the device (the
// network library's P2P tunnel). Results come back on the thread that owns
// this object, each exactly once; 0 means "not found".
// Where the devices' discovery port is: the network library's "KTNet.ini"
// ("search_port", "search_time_ms"), which ZELVO_KTNET_INI names, else the one
// beside the program; look-ups go to 127.0.0.1 only.
struct CompanionLanConfig
{
    int port = 27709;
    int searchMs = 3000;
    static CompanionLanConfig load();
};

class P2PRelays : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(int port)>;

    explicit P2PRelays(QObject *parent = nullptr);
    ~P2PRelays() override;

    void findSdkPort(const QString &address, int webPort, Done done);
    // A relay for the id: the running one, else a new one.
    void relayFor(const QString &id, Done done);
    // Ends the id's relay and the connections through it; 1 when there was one.
    int stop(const QString &id);
    // Ends the relays whose id is still being looked up (their waiters are
    // told 0); returns how many.
    int cancelPending();
    // Ends every relay and the connections through them.
    void stopAll();
    int relayCount() const { return int(m_relays.size()); }

private:
    // The user value of one tunnel: who asked, and under which serial.
    struct TunnelContext
    {
        P2PRelays *owner;
        quint64 serial;
    };
    struct Relay
    {
        KTNetHandle handle = 0;
        // Freed only with the relay, after the tunnel's synchronous stop.
        std::unique_ptr<TunnelContext> context;
        int port = 0;           // 0 while the id is being looked up
        QList<Done> waiting;
    };
    static void onTunnelState(const P2PTunnelStateRecord *state);
    void tunnelState(quint64 serial, int state, int port);
    // Stops the relays taken out of the registry, then tells their waiters.
    static void endRelays(std::map<QString, Relay> &relays);

    // Relays by id, and the serial their tunnel reports under.
    std::map<QString, Relay> m_relays;
    QHash<quint64, QString> m_relayIds;
    quint64 m_nextSerial = 1;
};
