// The network library's LAN calls against answers a test scripts on its own
// UDP port: what a search makes of long, broken, foreign and repeated
// answers, the bounds of a range, the network change's wait, and devsim's
// discovery port under datagrams that are not its protocol.
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <frame.h>
#include <messages.h>

#include <ktnet/ktnet.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

const int kWaitMs = TestTimeScale::ms(60000);

// What one search reported, on the library's thread.
struct SearchLog
{
    std::mutex mutex;
    // Guarded by mutex, since the callback appends here while the test reads. The two counters are
    // atomics and need no lock.
    QList<QByteArray> records; // each record's bytes
    std::atomic<int> ends{0};
    std::atomic<int> afterEnd{0};

    // A device pointer means one found device, and null means the end of the search. The record is
    // copied with the size the library passes, so the test can check that size as well.
    static int32_t onResult(const LanSearchDeviceRecord *device, void *user, int32_t size, int32_t)
    {
        auto *log = static_cast<SearchLog *>(user);
        // Looked at before ends is raised, so the first end call is not counted against itself. A
        // second end finds ends at 1 and makes afterEnd 1, as would a device reported too late.
        if (log->ends > 0)
            ++log->afterEnd;
        if (!device) {
            ++log->ends;
            return 1;
        }
        const std::lock_guard<std::mutex> lock(log->mutex);
        log->records.append(QByteArray(reinterpret_cast<const char *>(device), size));
        return 1;
    }
    QList<QByteArray> all()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return records;
    }
};

// A record that is too short yields fewer bytes than width, so the comparison fails instead of
// reading past the end.
QByteArray field(const QByteArray &record, int offset, int width)
{
    return record.mid(offset, width);
}

// Builds one whole datagram with devsim's own encoder. Passing 0 for flags gives a frame with a
// JSON text that is not marked as JSON.
QByteArray frameBytes(quint16 type, quint32 id, const QByteArray &payload, quint16 flags = devsim::FrameJson)
{
    return QByteArray::fromStdString(devsim::encodeFrame(type, flags, id, payload.toStdString()));
}

} // namespace

class tst_KtNetLan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // QtTest calls this before each test function and each data row, so settings and recorded
    // datagrams don't carry over from one to the next.
    void init();
    void answersAreBoundedAndReportedOnce();
    void rangeAsksEachAddressWithinItsBound_data();
    void rangeAsksEachAddressWithinItsBound();
    void unusableSearchesStartNothing();
    void releaseEndsRunningSearchesOnce();
    void networkChangeWaitsForItsOwnAnswer_data();
    void networkChangeWaitsForItsOwnAnswer();
    void devsimShrugsOffForeignDatagrams();

private:
    void writeIni(int port, int searchMs);
    // Answers every search datagram that reaches m_responder with answer(id).
    void answerSearches(const std::function<QList<QByteArray>(quint32)> &answer);

    QTemporaryDir m_dir;
    QUdpSocket m_responder;
    QList<QByteArray> m_asked; // the datagrams received, as they came
    QList<QHostAddress> m_askedAt;
    // The running answer handler, kept so that init can disconnect it; there must be only one at a
    // time reading m_responder.
    QMetaObject::Connection m_answering;
};

void tst_KtNetLan::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    // Port 0 lets the system pick a free port, which writeIni then passes on to the library. The
    // socket stays bound for all tests.
    QVERIFY(m_responder.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
}

void tst_KtNetLan::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
}

void tst_KtNetLan::init()
{
    // The previous handler may refer to local variables of a test function that has returned, so
    // it goes before any further event is processed.
    disconnect(m_answering);
    m_asked.clear();
    m_askedAt.clear();
    // QUdpSocket does not emit readyRead again while an earlier datagram is unread. Leftovers
    // would also be counted for the next test.
    while (m_responder.hasPendingDatagrams())
        m_responder.receiveDatagram();
    // Each test starts with a short search again, even after releaseEndsRunningSearchesOnce wrote
    // a long one. The cap holds on slow machines, where the time scale could go beyond 60000.
    writeIni(m_responder.localPort(), qMin(TestTimeScale::ms(1500), 60000));
}

void tst_KtNetLan::writeIni(int port, int searchMs)
{
    QFile ini(m_dir.filePath("KTNet.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The text mixes a comment, spaces around the equals sign and a second search_port that is no
    // number. Searches still have to reach the port given first, so the unusable line must not
    // replace it.
    ini.write(QStringLiteral("# a comment line\nsearch_addr = 127.0.0.1\nsearch_port=%1\nsearch_time_ms=%2\n"
                             "search_port=not a port\n")
                  .arg(port)
                  .arg(searchMs)
                  .toUtf8());
    // Closed before the path is published, so the whole text is on disk when the library opens it.
    // KTNetInit has already run when init first gets here, so the tests count on the file being
    // read after that.
    ini.close();
    qputenv("ZELVO_KTNET_INI", QFile::encodeName(ini.fileName()));
}

void tst_KtNetLan::answerSearches(const std::function<QList<QByteArray>(quint32)> &answer)
{
    // The handler keeps its own copy of answer, but whatever answer captured by reference must
    // live as long as the connection. It runs on the test's thread, while a QTRY macro processes
    // events.
    m_answering = connect(&m_responder, &QUdpSocket::readyRead, this, [this, answer] {
        while (m_responder.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_responder.receiveDatagram();
            // Recorded before decoding, so m_asked also counts datagrams that are not valid frames
            // and get no answer.
            m_asked.append(datagram.data());
            m_askedAt.append(datagram.destinationAddress());
            // A fresh decoder for each datagram, so bytes left from a broken one can't spoil the
            // next.
            devsim::FrameDecoder decoder;
            decoder.feed(datagram.data().constData(), std::size_t(datagram.data().size()));
            devsim::Frame frame;
            if (decoder.next(frame) != devsim::FrameDecoder::FrameReady)
                continue;
            for (const QByteArray &reply : answer(frame.requestId))
                m_responder.writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
        }
    });
}

void tst_KtNetLan::answersAreBoundedAndReportedOnce()
{
    // Longer than both text fields it goes into, which are 36 and 72 bytes wide.
    const QByteArray longText(200, 'L');
    answerSearches([&](quint32 id) {
        const QJsonObject device{{"ip", "127.0.0.1"},
                                 {"device name", QString::fromLatin1(longText)},
                                 {"mac addr", "00:1C:27:00:00:01"},
                                 {"p2p id", QString::fromLatin1(longText)},
                                 {"media port", 9000},
                                 {"channel number", "sixteen"},
                                 {"device type ull", "18446744073709551615"}};
        const QByteArray json = QJsonDocument(device).toJson(QJsonDocument::Compact);
        // Differs in the MAC address, which makes it another device, and in a type number one
        // above the largest 64-bit value.
        QJsonObject second = device;
        second.insert("mac addr", "00:1C:27:00:00:02");
        second.insert("device type ull", "18446744073709551616");
        return QList<QByteArray>{
            frameBytes(devsim::MsgLanFound, id, json),
            frameBytes(devsim::MsgLanFound, id, json),            // the same device again
            frameBytes(devsim::MsgLanFound, id + 1, json),        // another search's answer
            frameBytes(devsim::MsgLanFound, id, "not json"),
            frameBytes(devsim::MsgLanFound, id, R"({"mac addr": "no address"})"),
            frameBytes(devsim::MsgLanFound, id, json, 0),         // not marked JSON
            frameBytes(devsim::MsgLanLocated, id, json),          // another kind of answer
            frameBytes(devsim::MsgLanFound, id, json).left(20),   // cut short
            QByteArray("garbage that is no frame at all"),
            frameBytes(devsim::MsgLanFound, id, QJsonDocument(second).toJson(QJsonDocument::Compact))};
    });
    SearchLog log;
    LanSearchRecord request{};
    request.Callback = &SearchLog::onResult;
    request.User = &log;
    QCOMPARE(KTNetSearchDev(&request), 1);
    QTRY_COMPARE_WITH_TIMEOUT(log.ends.load(), 1, kWaitMs);
    const QList<QByteArray> records = log.all();
    // Each request gets ten datagrams back, and only the first and the last of them are devices to
    // report. The repeats, also those for the second request, must add nothing.
    QCOMPARE(records.size(), 2);
    const QByteArray first = records.first();
    QCOMPARE(first.size(), 0x163);
    QCOMPARE(field(first, 0x00, 10), QByteArray("127.0.0.1\0", 10));
    // Texts keep their terminator inside their width.
    QCOMPARE(field(first, 0xCC, 36), QByteArray(35, 'L') + '\0');
    QCOMPARE(field(first, 0x11A, 72), QByteArray(71, 'L') + '\0');
    // The channel number came as the text "sixteen", which counts as 0 and does not cost the
    // device its record.
    QCOMPARE(field(first, 0x114, 4), QByteArray(4, '\0'));
    // 18446744073709551615 is 2^64 - 1, so all eight bytes are FF.
    QCOMPARE(field(first, 0x9C, 8), QByteArray(8, '\xFF'));
    // 18446744073709551616 is 2^64 and no longer fits. The field becomes 0 instead of wrapping or
    // stopping at the maximum.
    QCOMPARE(field(records.at(1), 0x9C, 8), QByteArray(8, '\0'));
    // 9000 is 0x2328, stored with the low byte first: 28 23 00 00.
    QCOMPARE(field(first, 0x74, 4), QByteArray("\x28\x23\0\0", 4));
    // The search asked twice (once more a third of the way in) and reported
    // the device once.
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(log.afterEnd.load(), 0);
}

void tst_KtNetLan::rangeAsksEachAddressWithinItsBound_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("stop");
    QTest::addColumn<int>("addresses");
    QTest::newRow("one") << QByteArray("127.0.0.1") << QByteArray("127.0.0.1") << 1;
    // Both ends belong to the range: 4 - 1 + 1 = 4 addresses.
    QTest::newRow("four") << QByteArray("127.0.0.1") << QByteArray("127.0.0.4") << 4;
    QTest::newRow("backwards") << QByteArray("127.0.0.9") << QByteArray("127.0.0.1") << 0;
    QTest::newRow("not an address") << QByteArray("127.0.0") << QByteArray("127.0.0.9") << 0;
    QTest::newRow("a whole /8 is cut to 4096") << QByteArray("127.0.0.0") << QByteArray("127.255.255.255") << 4096;
    QTest::newRow("64 characters without NUL") << QByteArray(64, '1') << QByteArray(64, '2') << 0;
}

void tst_KtNetLan::rangeAsksEachAddressWithinItsBound()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, stop);
    QFETCH(int, addresses);
    QSet<QString> asked;
    // Sends nothing back, but the handler still notes each request in m_asked.
    answerSearches([](quint32) { return QList<QByteArray>(); });
    SearchLog log;
    // The zeroed record supplies the terminators, as only the characters of each address are
    // copied in.
    LanSearchRangeRecord request{};
    request.Callback = &SearchLog::onResult;
    request.User = &log;
    std::memcpy(request.StartIp, start.constData(), size_t(start.size()));
    std::memcpy(request.StopIp, stop.constData(), size_t(stop.size()));
    // Also 1 for a backwards or unreadable range: the search starts, asks nobody and still reports
    // its end.
    QCOMPARE(KTNetSearchDevPoint2Point(&request), 1);
    QTRY_COMPARE_WITH_TIMEOUT(log.ends.load(), 1, kWaitMs);
    // Each address twice; the ones beyond 127.0.0.1 never reach this socket,
    // which listens on 127.0.0.1 only, so only 127.0.0.1's are counted.
    QCoreApplication::processEvents();
    // The addresses column only decides between 2 and 0 here, because a single address of the
    // range can be heard on this socket.
    const int expected = addresses > 0 ? 2 : 0;
    QTRY_COMPARE_WITH_TIMEOUT(m_asked.size(), expected, kWaitMs);
    QCOMPARE(log.all().size(), 0);
}

void tst_KtNetLan::unusableSearchesStartNothing()
{
    QCOMPARE(KTNetSearchDev(nullptr), 0);
    QCOMPARE(KTNetSearchDevPoint2Point(nullptr), 0);
    LanSearchRecord noCallback{};
    QCOMPARE(KTNetSearchDev(&noCallback), 0);
    QCOMPARE(KTNetSetNewDevInfoEx(nullptr), 0);
    P2PTunnelRecord tunnel{};
    QCOMPARE(KTNetStartP2PTunnel(&tunnel), 0);
    tunnel.Address = "127.0.0.1";
    // With address and callback both set, the port is what the record still lacks.
    tunnel.StateCallback = [](const P2PTunnelStateRecord *) {};
    QCOMPARE(KTNetStartP2PTunnel(&tunnel), 0); // an address without a port
    KTNetHandle unknown = 77;
    QCOMPARE(KTNetStopP2PTunnel(&unknown), -1);
    QCOMPARE(unknown, KTNetHandle(0));
    QCOMPARE(KTNetStopP2PTunnel(nullptr), -1);
}

void tst_KtNetLan::releaseEndsRunningSearchesOnce()
{
    // Long enough that the searches are still running at the release, so their ends come from the
    // release and not from their time running out.
    writeIni(m_responder.localPort(), 60000);
    SearchLog logs[3];
    for (SearchLog &log : logs) {
        LanSearchRecord request{};
        request.Callback = &SearchLog::onResult;
        request.User = &log;
        QCOMPARE(KTNetSearchDev(&request), 1);
    }
    // The release returns once every search has reported its end.
    QCOMPARE(KTNetRelease(), 0);
    for (SearchLog &log : logs) {
        // Compared at once, without polling: the ends must already be there when KTNetRelease
        // returns.
        QCOMPARE(log.ends.load(), 1);
        QCOMPARE(log.afterEnd.load(), 0);
    }
    // The later tests and the release in cleanupTestCase need an initialised library again.
    QCOMPARE(KTNetInit(), 0);
}

void tst_KtNetLan::networkChangeWaitsForItsOwnAnswer_data()
{
    QTest::addColumn<QList<int>>("results"); // answers sent, in order; -2: another request's id
    QTest::addColumn<int>("outcome");
    QTest::newRow("taken") << QList<int>{0} << 1;
    QTest::newRow("refused") << QList<int>{-1} << 0;
    QTest::newRow("another request's answer first") << QList<int>{-2, 0} << 1;
    // Nothing is sent back, so the call has to give up by itself and return 0, the same outcome as
    // a refusal.
    QTest::newRow("no answer") << QList<int>{} << 0;
}

void tst_KtNetLan::networkChangeWaitsForItsOwnAnswer()
{
    QFETCH(QList<int>, results);
    QFETCH(int, outcome);
    QByteArray received;
    // Captures this function's variables by reference. It is stored in m_answering so that init
    // removes it before the next row.
    m_answering = connect(&m_responder, &QUdpSocket::readyRead, this, [&] {
        while (m_responder.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_responder.receiveDatagram();
            devsim::FrameDecoder decoder;
            decoder.feed(datagram.data().constData(), std::size_t(datagram.data().size()));
            devsim::Frame frame;
            if (decoder.next(frame) != devsim::FrameDecoder::FrameReady || frame.type != devsim::MsgLanModify)
                continue;
            received = QByteArray::fromStdString(frame.payload);
            for (int result : results) {
                // The marker -2 becomes a reply with result 0 under the id one above the
                // request's. Other values go out as the result under the request's own id.
                const quint32 id = result == -2 ? frame.requestId + 1 : frame.requestId;
                m_responder.writeDatagram(frameBytes(devsim::MsgLanModifyReply, id,
                                                     QJsonDocument(QJsonObject{{"result", result == -2 ? 0 : result}})
                                                         .toJson(QJsonDocument::Compact)),
                                          datagram.senderAddress(), quint16(datagram.senderPort()));
            }
        }
    });
    NewDevInfoRecord change{};
    std::memcpy(change.Header, "12", 2);
    std::memcpy(change.UserName, "admin", 5);
    // The field has no terminator, so its width must bound the read. The password check below
    // expects exactly 64 characters, with nothing from the fields behind it.
    std::memset(change.Password, 'p', sizeof change.Password); // the whole width, no NUL
    std::memcpy(change.MacAddr, "00:1C:27:00:00:01", 17);
    const uint8_t address[4] = {192, 0, 2, 20};
    std::memcpy(change.NewIp, address, 4);
    // This is 2^54 + 1. A double would round it to 18014398509481984, so the exact text checked
    // below shows that the number did not pass through one.
    change.DeviceType = 18014398509481985ULL;
    change.Flag225 = 1;
    // The library waits on this thread: the answers come from a thread of
    // their own here.
    std::atomic<int> result{-1};
    // Starts with result at -1, a value neither outcome has, so the wait below can tell that the
    // call has returned.
    std::thread caller([&] { result = KTNetSetNewDevInfoEx(&change); });
    QTRY_VERIFY_WITH_TIMEOUT(result.load() != -1, kWaitMs);
    caller.join();
    QCOMPARE(result.load(), outcome);
    // The handler wrote received on this same thread, inside the wait above, so no lock is needed.
    // It is filled in the row without answers too.
    const QJsonObject sent = QJsonDocument::fromJson(received).object();
    QCOMPARE(sent.value("password").toString(), QString(64, 'p'));
    QCOMPARE(sent.value("change ip").toString(), QString("192.0.2.20"));
    QCOMPARE(sent.value("original ip").toString(), QString("0.0.0.0"));
    QCOMPARE(sent.value("device type ull").toString(), QString("18014398509481985"));
    QCOMPARE(sent.value("mac addr").toString(), QString("00:1C:27:00:00:01"));
}

void tst_KtNetLan::devsimShrugsOffForeignDatagrams()
{
    DevsimProcess devsim;
    QVERIFY2(devsim.start(QJsonObject{
                 {"discovery_port", 0},
                 {"devices", QJsonArray{QJsonObject{{"id", "ipc"}, {"mac", "00:1C:27:00:00:09"}, {"http_port", -1},
                                                    {"users", QJsonArray{DevsimProcess::user("admin", "x")}}}}}}),
             qPrintable(devsim.errorText()));
    // The configured discovery port is 0, so the one really in use has to be asked for.
    const int port = devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(port > 0);
    QUdpSocket hostile;
    // In order: empty, too short, 16484 bytes long, a JSON array instead of an object, values of
    // the wrong types, a null id, an unknown message type, and a search not marked as JSON.
    const QList<QByteArray> datagrams{
        QByteArray(),
        QByteArray("ZDV1"),
        QByteArray(16 * 1024 + 100, 'Z'),
        frameBytes(devsim::MsgLanSearch, 1, "[1, 2]"),
        frameBytes(devsim::MsgLanModify, 2, R"({"mac addr": 5, "user": [], "password": {}})"),
        frameBytes(devsim::MsgLanLookup, 3, R"({"p2p id": null})"),
        frameBytes(999, 4, "{}"),
        frameBytes(devsim::MsgLanSearch, 5, "{}", 0)};
    for (const QByteArray &datagram : datagrams)
        hostile.writeDatagram(datagram, QHostAddress::LocalHost, quint16(port));
    // Turns the library from m_responder to devsim. The search that follows the odd datagrams
    // shows that the discovery port still answers.
    writeIni(port, qMin(TestTimeScale::ms(1500), 60000));
    SearchLog log;
    LanSearchRecord request{};
    request.Callback = &SearchLog::onResult;
    request.User = &log;
    QCOMPARE(KTNetSearchDev(&request), 1);
    QTRY_COMPARE_WITH_TIMEOUT(log.ends.load(), 1, kWaitMs);
    QCOMPARE(log.all().size(), 1);
    // The MAC address has 17 characters; with its terminator it fills 18 bytes.
    QCOMPARE(field(log.all().first(), 0xF0, 18), QByteArray("00:1C:27:00:00:09\0", 18));
    QVERIFY(devsim.isRunning());
}

QTEST_MAIN(tst_KtNetLan)
#include "tst_ktnetlan.moc"
