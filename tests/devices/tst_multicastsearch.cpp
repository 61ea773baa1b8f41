// The LAN discovery workers on real sockets, inside a private network
// namespace (tests/support/netns-run.sh): lo with 192.0.2.1 and a veth pair
// znA 192.0.2.11 / znB 192.0.2.12 give three usable interfaces; the lo-only
// set-up has 127.0.0.1 alone. Answers come from test sockets as unicast to the
// worker's port, as devices answer; the last case takes the namespace's
// addresses away and brings the veth pair up again, with devsim answering.

#include "devices/ktmulticastsearch.h"
#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"
#include "support/devsimprocess.h"
#include "support/netnsguard.h"

#include <curvebox/curvebox.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QtEndian>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QJsonArray>
#include <QNetworkInterface>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// The first usable IPv4 address of every interface, in the system's order:
// what the worker binds to.
QList<QPair<QNetworkInterface, QHostAddress>> usableInterfaces()
{
    QList<QPair<QNetworkInterface, QHostAddress>> result;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && entry.ip() != QHostAddress::LocalHost) {
                result.append(qMakePair(iface, entry.ip()));
                break;
            }
        }
    }
    return result;
}

QStringList usableAddresses()
{
    QStringList list;
    for (const auto &pair : usableInterfaces())
        list << pair.second.toString();
    return list;
}

// A socket that holds a port of address for itself (no sharing), the first
// free one from `from` on other than `except`; null when none.
std::unique_ptr<QUdpSocket> holdPort(const QString &address, quint16 from, quint16 except)
{
    for (quint32 port = from; port <= 49999; ++port) {
        if (port == except)
            continue;
        auto socket = std::make_unique<QUdpSocket>();
        if (socket->bind(QHostAddress(address), quint16(port), QAbstractSocket::DontShareAddress))
            return socket;
    }
    return nullptr;
}

// The bytes the kernel holds for the UDP socket bound to address:port, as
// /proc/net/udp shows them (rx_queue: the sum of the waiting datagrams' buffer
// sizes); -1 when the socket is not listed.
qint64 udpReceiveQueue(const QHostAddress &address, quint16 port)
{
    QFile file(QStringLiteral("/proc/net/udp"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The kernel prints the address as its network-order word in host order.
    const QByteArray local = QByteArray::number(qToBigEndian(address.toIPv4Address()), 16).toUpper().rightJustified(8, '0')
        + ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields.at(1) == local) {
            const QList<QByteArray> queues = fields.at(4).split(':');
            return queues.size() == 2 ? queues.at(1).toLongLong(nullptr, 16) : -1;
        }
    }
    return -1;
}

// Runs the ip tool inside the namespace; false with its complaint when it fails.
bool ipTool(const QStringList &arguments, QString *complaint)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ip"), arguments);
    const bool done = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!done)
        *complaint = QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                                      QString::fromLocal8Bit(process.readAll()).trimmed());
    return done;
}

// The interface is up with its carrier and the system lists it so.
bool runningWithAddress(const QString &name, const QString &address)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(name);
    if (!(iface.flags() & QNetworkInterface::IsRunning))
        return false;
    for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
        if (entry.ip() == QHostAddress(address))
            return true;
    }
    return false;
}

// A device's side: sends answers from its own address.
class Responder
{
public:
    explicit Responder(const QString &address)
    {
        QVERIFY2(m_socket.bind(QHostAddress(address), 0), qPrintable(m_socket.errorString()));
    }
    void answer(const QByteArray &data, const QString &to, quint16 port)
    {
        QCOMPARE(m_socket.writeDatagram(data, QHostAddress(to), port), qint64(data.size()));
    }

private:
    QUdpSocket m_socket;
};

// Everything resvData passed on, and, queued after it on the same thread,
// everything the worker handed over: once the second list holds a datagram,
// the owner has already decided about it.
struct Collector
{
    explicit Collector(ktMulticastSearch *search)
    {
        QObject::connect(search, &ktMulticastSearch::resvData, &context,
                         [this](const QByteArray &data) { passed << data; });
        QObject::connect(search->worker(), &SearchWork::recvDataSig, &context,
                         [this](const QByteArray &data) { handed << data; });
    }
    QObject context;
    QList<QByteArray> passed;
    QList<QByteArray> handed;
};

} // namespace

class tst_MulticastSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loopbackOnlyGetsNoSocket();
    void oneSocketPerInterfaceOnOnePort();
    void portTakenOnOneInterface_data();
    void portTakenOnOneInterface();
    void givesUpAfterTheBindAttempts();
    void sendLeavesByEveryInterface();
    void repeatsArePassedOnce();
    void stopDropsLateAnswersUntilTheNextSend();
    void emptySendWritesNothingAndKeepsTheList();
    void burstOfAnswersIsReadWhole();
    void oneSignalReadsEverythingWaiting();
    void floodOfOneSendIsBounded();
    void interfaceThatCannotSendIsSkipped();
    void searchGoesOutOnInterfacesOfItsStart();

private:
    bool inSetup(const char *setup);
    std::unique_ptr<ktMulticastSearch> m_search;
};

bool tst_MulticastSearch::inSetup(const char *setup)
{
    return qgetenv("ZELVO_NETNS") == setup;
}

void tst_MulticastSearch::initTestCase()
{
    const QString veth = NetnsGuard::skipReason("veth3");
    const QString loOnly = NetnsGuard::skipReason("lo-only");
    if (!veth.isEmpty() && !loOnly.isEmpty())
        QSKIP(qPrintable(veth));
}

void tst_MulticastSearch::init()
{
    // Each case but the first needs the three interfaces of veth3.
    const bool loCase = QByteArray(QTest::currentTestFunction()) == "loopbackOnlyGetsNoSocket";
    if (loCase != inSetup("lo-only"))
        QSKIP(loCase ? "runs in the lo-only set-up" : "runs in the veth3 set-up");
    if (loCase)
        return;
    QCOMPARE(usableAddresses().size(), 3);
    m_search = std::make_unique<ktMulticastSearch>();
    QTRY_VERIFY(m_search->isReady());
}

void tst_MulticastSearch::cleanup()
{
    m_search.reset();
}

void tst_MulticastSearch::loopbackOnlyGetsNoSocket()
{
    ktMulticastSearch search;
    QSignalSpy ready(&search, &ktMulticastSearch::ready);
    QVERIFY(ready.wait(10000));
    QCOMPARE(search.socketCount(), 0);
    QCOMPARE(search.localPort(), quint16(0));
    // A send goes nowhere and nothing breaks.
    search.send(QByteArray("\x11\xAA search", 9));
    QVERIFY(search.receiving());
}

void tst_MulticastSearch::oneSocketPerInterfaceOnOnePort()
{
    QCOMPARE(m_search->boundAddresses(), usableAddresses());
    QVERIFY(m_search->localPort() >= 10000);
    QVERIFY(m_search->localPort() <= 49999);
    // Every socket answers on the shared port.
    Responder device(QStringLiteral("192.0.2.1"));
    Collector seen(m_search.get());
    const QStringList addresses = m_search->boundAddresses();
    for (int i = 0; i < addresses.size(); ++i)
        device.answer("answer to " + addresses.at(i).toLatin1(), addresses.at(i), m_search->localPort());
    QTRY_COMPARE(seen.passed.size(), 3);
}

void tst_MulticastSearch::portTakenOnOneInterface_data()
{
    QTest::addColumn<int>("blocked");
    QTest::addColumn<QList<int>>("expectedInterfaces");
    QTest::addColumn<bool>("secondDraw");
    // On the first interface the next draw is tried; on a later one that
    // interface goes without a socket and the rest keep the port.
    QTest::newRow("first interface") << 0 << QList<int>{0, 1, 2} << true;
    QTest::newRow("second interface") << 1 << QList<int>{0, 2} << false;
    QTest::newRow("third interface") << 2 << QList<int>{0, 1} << false;
}

void tst_MulticastSearch::portTakenOnOneInterface()
{
    QFETCH(int, blocked);
    QFETCH(QList<int>, expectedInterfaces);
    QFETCH(bool, secondDraw);
    const QStringList addresses = usableAddresses();

    // Two free ports of the search's range; the first is then held, without
    // sharing, on one interface.
    auto probe = holdPort(QStringLiteral("0.0.0.0"), 40000, 0);
    QVERIFY(probe);
    const quint16 freePort = probe->localPort();
    probe.reset();
    const auto blocker = holdPort(addresses.at(blocked), 20000, freePort);
    QVERIFY(blocker);
    const quint16 takenPort = blocker->localPort();

    SearchWork work;
    QList<quint32> draws{quint32(takenPort - 10000), quint32(freePort - 10000)};
    int drawCount = 0;
    work.setPortDraw([&] { return draws.at(qMin(drawCount++, draws.size() - 1)); });
    QSignalSpy ready(&work, &SearchWork::ready);
    work.init_udp();
    QCOMPARE(ready.size(), 1);

    QStringList expected;
    for (int index : expectedInterfaces)
        expected << addresses.at(index);
    QCOMPARE(ready.first().at(0).toStringList(), expected);
    QCOMPARE(ready.first().at(1).value<quint16>(), secondDraw ? freePort : takenPort);
    QCOMPARE(drawCount, secondDraw ? 2 : 1);
    for (QUdpSocket *socket : work.sockets())
        QCOMPARE(socket->localPort(), secondDraw ? freePort : takenPort);
}

void tst_MulticastSearch::givesUpAfterTheBindAttempts()
{
    // Every draw names a port held on the first interface: the set-up stops
    // after its attempts instead of looping, and no later interface is tried.
    const auto blocker = holdPort(usableAddresses().first(), 30000, 0);
    QVERIFY(blocker);
    const quint16 takenPort = blocker->localPort();
    SearchWork work;
    int drawCount = 0;
    work.setPortDraw([&] {
        ++drawCount;
        return quint32(takenPort - 10000);
    });
    QSignalSpy ready(&work, &SearchWork::ready);
    work.init_udp();
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().at(0).toStringList(), QStringList());
    QCOMPARE(drawCount, SearchWork::MaxBindAttempts);
    QVERIFY(work.sockets().isEmpty());
}

void tst_MulticastSearch::sendLeavesByEveryInterface()
{
    // A listener of the group on every interface, as devices listen.
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress::AnyIPv4, SearchWork::GroupPort, QAbstractSocket::ShareAddress));
    const auto interfaces = usableInterfaces();
    for (const auto &pair : interfaces)
        QVERIFY(listener.joinMulticastGroup(QHostAddress(QString::fromLatin1(SearchWork::GroupAddress)), pair.first));

    const QByteArray datagram("\x11\xAA" "search body", 13);
    m_search->send(datagram);
    // sender address -> interfaces it arrived by
    QHash<QString, QSet<int>> arrivals;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (listener.hasPendingDatagrams()) {
                const QNetworkDatagram got = listener.receiveDatagram();
                if (got.data() == datagram)
                    arrivals[got.senderAddress().toString()].insert(int(got.interfaceIndex()));
            }
            return arrivals.size() == 3;
        }(),
        10000);
    const QStringList senders = usableAddresses();
    QCOMPARE(QSet<QString>(arrivals.keyBegin(), arrivals.keyEnd()), QSet<QString>(senders.cbegin(), senders.cend()));
    // The veth socket's datagram crossed the pair: it left by its own
    // interface, not by lo where the route table sends the group.
    int loIndex = 0;
    for (const auto &pair : interfaces) {
        if (pair.first.flags() & QNetworkInterface::IsLoopBack)
            loIndex = pair.first.index();
    }
    for (int i = 0; i < interfaces.size(); ++i) {
        if (interfaces.at(i).first.index() == loIndex)
            continue;
        const int peer = interfaces.at(i == 1 ? 2 : 1).first.index();
        const QSet<int> via = arrivals.value(interfaces.at(i).second.toString());
        QVERIFY2(via.contains(peer), qPrintable(interfaces.at(i).first.name()));
        QVERIFY2(!via.contains(loIndex), qPrintable(interfaces.at(i).first.name()));
    }
}

void tst_MulticastSearch::repeatsArePassedOnce()
{
    const QStringList to = m_search->boundAddresses();
    const quint16 port = m_search->localPort();
    Responder first(QStringLiteral("192.0.2.1"));
    Responder second(QStringLiteral("192.0.2.12"));
    Collector seen(m_search.get());
    m_search->send("search");

    // One answer reaching two interfaces; the same bytes from another sender.
    first.answer("device A", to.at(0), port);
    first.answer("device A", to.at(1), port);
    second.answer("device A", to.at(0), port);
    second.answer("device B", to.at(2), port);
    // Each socket reads in order: once every end mark is in, all came.
    for (int i = 0; i < to.size(); ++i)
        first.answer("end " + QByteArray::number(i), to.at(i), port);
    QTRY_COMPARE(seen.passed.size(), 5);
    QCOMPARE(seen.passed.count("device A"), 1);
    QCOMPARE(seen.passed.count("device B"), 1);

    // A new send forgets them: the same answer is passed on again.
    m_search->send("search");
    first.answer("device A", to.at(1), port);
    QTRY_COMPARE(seen.passed.size(), 6);
    QCOMPARE(seen.passed.last(), QByteArray("device A"));
}

void tst_MulticastSearch::stopDropsLateAnswersUntilTheNextSend()
{
    const QString to = m_search->boundAddresses().first();
    const quint16 port = m_search->localPort();
    Responder device(QStringLiteral("192.0.2.11"));
    Collector seen(m_search.get());
    m_search->send("search");
    device.answer("early", to, port);
    QTRY_COMPARE(seen.passed, QList<QByteArray>{"early"});

    m_search->stop();
    QVERIFY(!m_search->receiving());
    device.answer("late", to, port);
    QTRY_COMPARE(seen.handed.size(), 2);
    QCOMPARE(seen.passed, QList<QByteArray>{"early"});
    // The late answer is known to the worker: again it is a repeat.
    device.answer("late", to, port);
    device.answer("mark", to, port);
    QTRY_COMPARE(seen.handed.size(), 3);
    QCOMPARE(seen.handed.last(), QByteArray("mark"));
    QCOMPARE(seen.passed.size(), 1);

    m_search->send("search");
    QVERIFY(m_search->receiving());
    device.answer("late", to, port);
    QTRY_COMPARE(seen.passed, (QList<QByteArray>{"early", "late"}));
}

void tst_MulticastSearch::emptySendWritesNothingAndKeepsTheList()
{
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress::AnyIPv4, SearchWork::GroupPort, QAbstractSocket::ShareAddress));
    for (const auto &pair : usableInterfaces())
        QVERIFY(listener.joinMulticastGroup(QHostAddress(QString::fromLatin1(SearchWork::GroupAddress)), pair.first));
    const QString to = m_search->boundAddresses().first();
    const quint16 port = m_search->localPort();
    Responder device(QStringLiteral("192.0.2.12"));
    Collector seen(m_search.get());
    m_search->send("search");
    device.answer("device A", to, port);
    QTRY_COMPARE(seen.passed.size(), 1);

    m_search->stop();
    m_search->send(QByteArray());
    QVERIFY(m_search->receiving());
    device.answer("device A", to, port);
    device.answer("mark", to, port);
    QTRY_COMPARE(seen.passed.size(), 2);
    QCOMPARE(seen.passed, (QList<QByteArray>{"device A", "mark"}));

    // Nothing went out for the empty send: the next real one is all there is.
    m_search->send("probe");
    int probes = 0;
    QList<QByteArray> others;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (listener.hasPendingDatagrams()) {
                const QByteArray data = listener.receiveDatagram().data();
                if (data == "probe")
                    ++probes;
                else if (data != "search")
                    others << data;
            }
            return probes >= 3;
        }(),
        10000);
    QCOMPARE(others, QList<QByteArray>());
}

void tst_MulticastSearch::burstOfAnswersIsReadWhole()
{
    const QString to = m_search->boundAddresses().at(1);
    const quint16 port = m_search->localPort();
    Responder device(QStringLiteral("192.0.2.12"));
    Collector seen(m_search.get());
    m_search->send("search");
    constexpr int Answers = 200;
    for (int i = 0; i < Answers; ++i)
        device.answer("answer " + QByteArray::number(i) + QByteArray(180, 'x'), to, port);
    QTRY_COMPARE_WITH_TIMEOUT(seen.passed.size(), Answers, 20000);
    QCOMPARE(QSet<QByteArray>(seen.passed.cbegin(), seen.passed.cend()).size(), Answers);
}

void tst_MulticastSearch::oneSignalReadsEverythingWaiting()
{
    // The worker on this thread, with no event loop running: a burst waits in
    // the socket, then one readyRead must hand over all of it.
    SearchWork work;
    work.init_udp();
    QCOMPARE(work.sockets().size(), 3);
    QUdpSocket *socket = work.sockets().at(2);
    QSignalSpy handed(&work, &SearchWork::recvDataSig);
    Responder device(QStringLiteral("192.0.2.1"));
    constexpr int Answers = 50;
    const QString to = socket->localAddress().toString();
    // All answers of one size: each takes the same room in the socket's queue,
    // so the queue tells when all of them wait there.
    auto answer = [](int i) { return "answer " + QByteArray::number(i).rightJustified(3, '0'); };
    QDeadlineTimer deadline(20000);
    device.answer(answer(0), to, socket->localPort());
    qint64 one = 0;
    while ((one = udpReceiveQueue(socket->localAddress(), socket->localPort())) <= 0 && !deadline.hasExpired())
        QThread::msleep(5);
    QVERIFY(one > 0);
    for (int i = 1; i < Answers; ++i)
        device.answer(answer(i), to, socket->localPort());
    while (udpReceiveQueue(socket->localAddress(), socket->localPort()) < Answers * one && !deadline.hasExpired())
        QThread::msleep(5);
    QCOMPARE(udpReceiveQueue(socket->localAddress(), socket->localPort()), Answers * one);
    QCOMPARE(handed.size(), 0);
    emit socket->readyRead();
    QCOMPARE(handed.size(), Answers);
}

void tst_MulticastSearch::floodOfOneSendIsBounded()
{
    const QString to = m_search->boundAddresses().at(1);
    const quint16 port = m_search->localPort();
    Responder device(QStringLiteral("192.0.2.12"));
    Collector seen(m_search.get());
    m_search->send("search");
    // No device answers with more than a few hundred bytes.
    device.answer(QByteArray(SearchWork::MaxAnswerBytes + 1, 'o'), to, port);
    device.answer(QByteArray(SearchWork::MaxAnswerBytes, 'k'), to, port);
    QTRY_COMPARE(seen.handed.size(), 1);
    QCOMPARE(seen.handed.first().size(), SearchWork::MaxAnswerBytes);
    // Distinct answers, paced by what the worker has read: all beyond the
    // limit are dropped until the next send.
    const auto answer = [](int i) { return "answer " + QByteArray::number(i); };
    for (int sent = 1; sent < SearchWork::MaxAnswersPerSend + 100;) {
        for (int i = 0; i < 100; ++i, ++sent)
            device.answer(answer(sent), to, port);
        if (sent <= SearchWork::MaxAnswersPerSend)
            QTRY_COMPARE(seen.handed.size(), sent);
    }
    // The worker has read the rest: what it took from the socket it handles
    // before anything sent to it later.
    QTRY_COMPARE(udpReceiveQueue(QHostAddress(to), port), qint64(0));
    // A new send takes answers again; the mark is asked for until the worker
    // has had the send (repeats of it are passed on once).
    m_search->send("search");
    QTRY_VERIFY((device.answer("mark", to, port), seen.handed.contains("mark")));
    // Everything of the first send was handed over before the mark.
    QCOMPARE(seen.handed.size(), SearchWork::MaxAnswersPerSend + 1);
    QCOMPARE(seen.handed.last(), QByteArray("mark"));
}

namespace {
QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}
} // namespace

void tst_MulticastSearch::interfaceThatCannotSendIsSkipped()
{
    // The port of the search is held on the last interface by another
    // program: it cannot send, at the start or at the send; the other two
    // still do.
    const QStringList addresses = usableAddresses();
    const QString blockedName = usableInterfaces().at(2).first.name();
    const auto blocker = holdPort(addresses.at(2), 30000, 0);
    QVERIFY(blocker);
    const quint16 takenPort = blocker->localPort();
    SearchWork work;
    work.setPortDraw([&] { return quint32(takenPort - 10000); });
    work.init_udp();
    QCOMPARE(work.sockets().size(), 2);
    QSignalSpy sent(&work, &SearchWork::sent);
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    work.sendWorkRes("search");
    qInstallMessageHandler(previous);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(2).toStringList(), addresses.mid(0, 2));
    // One line names the interface left out.
    QCOMPARE(g_warnings.size(), 1);
    QVERIFY2(g_warnings.first().contains(QStringLiteral("not sent on interface %1 ").arg(blockedName)),
             qPrintable(g_warnings.first()));
}

void tst_MulticastSearch::searchGoesOutOnInterfacesOfItsStart()
{
    // The client starts on a machine whose network is not up yet: no address
    // but 127.0.0.1, the veth pair down and without addresses.
    m_search.reset();
    QString complaint;
    // Whatever happens below, the later cases find the namespace as it was.
    struct Restore
    {
        ~Restore()
        {
            QString ignored;
            ipTool({"addr", "replace", "192.0.2.1/32", "dev", "lo"}, &ignored);
            ipTool({"addr", "replace", "192.0.2.11/24", "dev", "znA"}, &ignored);
            ipTool({"addr", "replace", "192.0.2.12/24", "dev", "znB"}, &ignored);
            ipTool({"link", "set", "znA", "up"}, &ignored);
            ipTool({"link", "set", "znB", "up"}, &ignored);
        }
    } restore;
    QVERIFY2(ipTool({"addr", "del", "192.0.2.1/32", "dev", "lo"}, &complaint), qPrintable(complaint));
    for (const char *name : {"znA", "znB"}) {
        QVERIFY2(ipTool({"link", "set", name, "down"}, &complaint), qPrintable(complaint));
        QVERIFY2(ipTool({"addr", "flush", "dev", name}, &complaint), qPrintable(complaint));
    }
    ktMulticastSearch search;
    QTRY_VERIFY(search.isReady());
    QCOMPARE(search.socketCount(), 0);
    Collector seen(&search);

    // Then the network comes up, and the simulator with a device on it; it
    // joins the group on both ends of the pair.
    QVERIFY2(ipTool({"addr", "add", "192.0.2.11/24", "dev", "znA"}, &complaint), qPrintable(complaint));
    QVERIFY2(ipTool({"addr", "add", "192.0.2.12/24", "dev", "znB"}, &complaint), qPrintable(complaint));
    QVERIFY2(ipTool({"link", "set", "znA", "up"}, &complaint), qPrintable(complaint));
    QVERIFY2(ipTool({"link", "set", "znB", "up"}, &complaint), qPrintable(complaint));
    QTRY_VERIFY_WITH_TIMEOUT(runningWithAddress("znA", "192.0.2.11") && runningWithAddress("znB", "192.0.2.12"),
                             20000);
    DevsimProcess devsim;
    const QJsonObject camera{{"id", "cam"},
                             {"name", "Gate Camera"},
                             {"class", "ipc"},
                             {"mac", "02:00:5e:00:53:21"},
                             {"multicast", true},
                             {"sdk_discovery", false},
                             {"users", QJsonArray{DevsimProcess::user("admin", "")}}};
    QVERIFY2(devsim.start(QJsonObject{{"discovery_port", 0}, {"devices", QJsonArray{camera}}}),
             qPrintable(devsim.errorText()));

    // The operator's search, started now, goes out on the pair.
    multicast::Multicast request;
    request.add_vias(MulticastDatagram::newVia().toStdString());
    void *keys = createCurvebox();
    request.set_key(getPublicKey(keys, true));
    destroyCurvebox(keys);
    request.mutable_search_device_request()->add_manufactures("quillon");
    const QByteArray datagram = MulticastDatagram::frame(request);
    QVERIFY(!datagram.isEmpty());
    QSignalSpy sent(&search, &ktMulticastSearch::searchSent);
    search.send(datagram);
    QTRY_COMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toInt(), 2);
    QStringList sentFrom = search.lastSentFrom();
    sentFrom.sort();
    QCOMPARE(sentFrom, (QStringList{"192.0.2.11", "192.0.2.12"}));
    QCOMPARE(search.boundAddresses(), search.lastSentFrom());
    QVERIFY(search.localPort() >= 10000);

    // The device took the search from the client's address on the pair and
    // its sealed answer came back.
    const QString from = QStringLiteral("192.0.2.11:%1").arg(search.localPort());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QJsonArray requests =
                devsim.control(QJsonObject{{"cmd", "lan_requests"}, {"device", "cam"}}).value("requests").toArray();
            for (const QJsonValue &entry : requests) {
                if (entry.toObject().value("kind") == "search" && entry.toObject().value("from") == from)
                    return true;
            }
            return false;
        }(),
        20000);
    QTRY_VERIFY_WITH_TIMEOUT(!seen.passed.isEmpty(), 20000);
    multicast::Multicast answer;
    QVERIFY(MulticastDatagram::unframe(seen.passed.first(), answer));
    QCOMPARE(int(answer.body_case()), int(multicast::Multicast::kReply));

    // One end of the pair goes away again: its socket is closed, the search
    // goes out on the other.
    QVERIFY2(ipTool({"addr", "flush", "dev", "znB"}, &complaint), qPrintable(complaint));
    sent.clear();
    search.send(datagram);
    QTRY_COMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toInt(), 1);
    QCOMPARE(search.boundAddresses(), QStringList{"192.0.2.11"});
}

QTEST_GUILESS_MAIN(tst_MulticastSearch)
#include "tst_multicastsearch.moc"
