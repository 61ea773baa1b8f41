#include "comm/deviceiteminfo.h"
#include "comm/httparam.h"
#include "comm/httpbody.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "storage/localconfig.h"

#include "support/scriptedhttpdevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <malloc.h>
#include <zlib.h>

#include <memory>

namespace hostilehttp_test {

// gzip of size zero bytes (a whole number of MiB) in about a thousandth of
// that: one 1 MiB segment compressed from a fresh state, repeated.
QByteArray gzipOfZeros(qint64 size)
{
    const int segmentSize = 1024 * 1024;
    const QByteArray zeros(segmentSize, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray segment(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    stream.avail_in = uInt(segmentSize);
    stream.next_out = reinterpret_cast<Bytef *>(segment.data());
    stream.avail_out = uInt(segment.size());
    deflate(&stream, Z_FULL_FLUSH);
    segment.resize(segment.size() - int(stream.avail_out));
    QByteArray last(64, '\0');
    stream.next_in = nullptr;
    stream.avail_in = 0;
    stream.next_out = reinterpret_cast<Bytef *>(last.data());
    stream.avail_out = uInt(last.size());
    deflate(&stream, Z_FINISH);
    last.resize(last.size() - int(stream.avail_out));
    deflateEnd(&stream);

    const qint64 segments = size / segmentSize;
    const uLong segmentCrc = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(segmentSize));
    uLong crc = crc32(0, nullptr, 0);
    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    gzip.reserve(int(segments * segment.size() + 64));
    for (qint64 i = 0; i < segments; ++i) {
        gzip += segment;
        crc = crc32_combine(crc, segmentCrc, segmentSize);
    }
    gzip += last;
    const quint32 trailer[2] = {quint32(crc), quint32(size)}; // little-endian host
    gzip.append(reinterpret_cast<const char *>(trailer), sizeof(trailer));
    return gzip;
}

QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(out.size() - int(stream.avail_out));
    deflateEnd(&stream);
    return out;
}

QByteArray head(const QByteArray &headers)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + headers + "\r\n";
}

// A JSON body of about size bytes: an array of a quarter million small
// numbers (slow to parse for its size) and a long text that fills it up.
QByteArray numbersJson(int size)
{
    QByteArray body;
    body.reserve(size + 16);
    body += R"({"result":"success","data":[0)";
    for (int i = 1; i < 256 * 1024; ++i)
        body += ",0";
    body += R"(],"text":")";
    body += QByteArray(size - body.size() - 2, 'x');
    body += R"("})";
    return body;
}

// Endless: the same piece again and again.
std::function<QByteArray()> endless(const QByteArray &piece, std::shared_ptr<qint64> sent)
{
    return [piece, sent]() {
        *sent += piece.size();
        return piece;
    };
}

// Pieces until size bytes have gone.
std::function<QByteArray()> upTo(qint64 size, const QByteArray &piece, std::shared_ptr<qint64> sent)
{
    return [size, piece, sent]() {
        const qint64 left = size - *sent;
        const QByteArray next = piece.left(int(qMin<qint64>(left, piece.size())));
        *sent += next.size();
        return next;
    };
}

// The process's peak resident size since the last reset, in bytes.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// What a sanitizer build holds beyond the client's own memory: freed blocks
// wait in its quarantine (256 MiB), and its shadow adds an eighth. Its runs
// are told by their stretched time scale; a normal run adds nothing.
qint64 sanitizerAllowance()
{
    return TestTimeScale::factor() > 1 ? 320 * 1024 * 1024 : 0;
}

void resetPeakResident()
{
    // What earlier cases freed goes back to the system first: kept by the
    // allocator, it would hide what this case takes.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The longest log line and the bytes of all lines written while it lives,
// from any thread.
class LogMeter
{
public:
    LogMeter()
    {
        state() = State();
        m_previous = qInstallMessageHandler(&LogMeter::handle);
    }
    ~LogMeter() { qInstallMessageHandler(m_previous); }
    LogMeter(const LogMeter &) = delete;
    LogMeter &operator=(const LogMeter &) = delete;

    static qint64 longest() { return read().longest; }
    static qint64 total() { return read().total; }
    static QStringList warnings() { return read().warnings; }

private:
    struct State
    {
        qint64 longest = 0;
        qint64 total = 0;
        QStringList warnings;
    };
    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
    static State &state()
    {
        static State s;
        return s;
    }
    static State read()
    {
        QMutexLocker locker(&mutex());
        return state();
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker locker(&mutex());
        state().longest = qMax<qint64>(state().longest, message.size());
        state().total += message.size();
        if (type == QtWarningMsg)
            state().warnings << message;
    }

    QtMessageHandler m_previous = nullptr;
};

// A scripted device on a thread of its own, so that it goes on sending while
// the test's own thread, the client's receiving thread, is kept busy.
class DeviceOnItsOwnThread
{
public:
    DeviceOnItsOwnThread(bool tls, const TlsIdentity &identity, const ScriptedAnswer &answer)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this, tls, identity, answer]() {
                m_device = new ScriptedHttpDevice(tls, identity);
                m_device->responder = [answer](const ScriptedRequest &) { return answer; };
                m_port = m_device->start();
            },
            Qt::BlockingQueuedConnection);
    }
    ~DeviceOnItsOwnThread()
    {
        QMetaObject::invokeMethod(&m_context, [this]() { delete m_device; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject m_context; // lives on m_thread; goes after it has finished
    ScriptedHttpDevice *m_device = nullptr;
    quint16 m_port = 0;
};

// Counts what a device's endless body has sent, from the device's thread,
// and notices when the device can send no more: its socket stays full,
// because nobody on the client's side reads.
class SendMeter
{
public:
    // The piece again and again, counted, up to a cap: a client that took
    // it all is shown by far less.
    std::function<QByteArray()> source(const QByteArray &piece, qint64 cap)
    {
        return [this, piece, cap]() {
            if (m_sent.load() >= cap)
                return QByteArray();
            m_sent += piece.size();
            m_calls.fetch_add(1);
            return piece;
        };
    }
    qint64 sent() const { return m_sent.load(); }
    int calls() const { return m_calls.load(); }

private:
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_calls{0};
};

const QString ApiPath = QStringLiteral("/API/ChannelConfig/OSD/Get");
const QString PicturePath = QStringLiteral("/API/Playback/Picture/Get");
constexpr qint64 MiB = 1024 * 1024;

} // namespace hostilehttp_test

using hostilehttp_test::MiB;

Q_DECLARE_METATYPE(ScriptedAnswer)
Q_DECLARE_METATYPE(std::shared_ptr<qint64>)

// Devices whose HTTP replies are built to hurt the client: bodies that inflate
// a thousandfold, never end, or announce a hundred megabytes, and bodies just
// under the limit that take long to parse.
class tst_HostileHttp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void repliesAreBounded_data();
    void repliesAreBounded();
    void starvedReceiverStaysBounded_data();
    void starvedReceiverStaysBounded();
    void repliesInFlightShareOneBudget();

private:
    QTemporaryDir m_dir;
    TlsIdentity m_identity;
};

void tst_HostileHttp::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!HttpBody::faultText(HttpBody::Fault::TooLarge).isEmpty());
    QVERIFY(m_dir.isValid());
    m_identity = makeTlsIdentity(m_dir.path(), QStringLiteral("device"));
    QVERIFY(!m_identity.certificate.isNull());
    // The log lines of every reply are written, as when an installer is
    // looking into a device: they too must stay bounded.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
}

void tst_HostileHttp::repliesAreBounded_data()
{
    using namespace hostilehttp_test;
    QTest::addColumn<QString>("path");
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<std::shared_ptr<qint64>>("sent"); // what the device has streamed
    QTest::addColumn<qint64>("bodyEnd"); // where the streamed body ends, 0 never
    QTest::addColumn<int>("res");
    QTest::addColumn<bool>("parsedOnWorker");
    QTest::addColumn<qint64>("expectedLimit");
    QTest::addColumn<bool>("viaHttparam"); // the client without a session, else httpObj

    // Streamed bodies come a piece a millisecond, about the pace of a gigabit
    // link: the client's window keeps up with that, and what it holds is its own.
    auto raw = [](const QByteArray &bytes, const std::function<QByteArray()> &more = {}) {
        ScriptedAnswer answer;
        answer.raw = bytes;
        answer.more = more;
        answer.moreEveryMs = 1;
        return answer;
    };
    const QByteArray bomb = gzipOfZeros(1024 * MiB);
    const QByteArray bombHead =
        head("Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\nConnection: close\r\n");
    QTest::newRow("1 MB of gzip inflating to 1 GiB")
        << ApiPath << raw(bombHead + bomb) << std::make_shared<qint64>(0) << qint64(0) << 1 << false << httpObj::DefaultReplyLimit << false;
    QTest::newRow("the same bomb to the picture path, whose limit is larger")
        << PicturePath << raw(bombHead + bomb) << std::make_shared<qint64>(0) << qint64(0) << 1 << false << httpObj::LargeReplyLimit << false;

    auto endlessSent = std::make_shared<qint64>(0);
    const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
    QTest::newRow("chunked body that never ends")
        << ApiPath << raw(head("Transfer-Encoding: chunked\r\n") + "5\r\n{\"a\":\r\n", endless(chunk, endlessSent))
        << endlessSent << qint64(0) << 1 << false << httpObj::DefaultReplyLimit << false;

    const QByteArray piece = QByteArray(R"("0123456789abcdef",)").repeated(3449); // 64 KiB
    auto announcedSent = std::make_shared<qint64>(0);
    QTest::newRow("100 MB JSON body with its length")
        << ApiPath
        << raw(head("Content-Length: 104857600\r\nConnection: close\r\n") + "[", upTo(100 * MiB - 1, piece, announcedSent))
        << announcedSent << 100 * MiB - 1 << 1 << false << httpObj::DefaultReplyLimit << false;
    auto closedSent = std::make_shared<qint64>(0);
    QTest::newRow("100 MB JSON body ended by closing")
        << ApiPath << raw(head("Connection: close\r\n") + "[", upTo(100 * MiB - 1, piece, closedSent)) << closedSent
        << 100 * MiB - 1 << 1 << false << httpObj::DefaultReplyLimit << false;

    // Within the limit the reply is taken, and parsed away from the window.
    const QByteArray slow = numbersJson(int(httpObj::DefaultReplyLimit) - 1024);
    QTest::newRow("body just under the limit, parsed away from the window")
        << ApiPath << raw(head("Content-Length: " + QByteArray::number(slow.size()) + "\r\nConnection: close\r\n") + slow)
        << std::make_shared<qint64>(0) << qint64(0) << 0 << true << httpObj::DefaultReplyLimit << false;
    const QByteArray packed = gzip(slow);
    QTest::newRow("gzip body inflating to just under the limit")
        << ApiPath
        << raw(head("Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed.size())
                    + "\r\nConnection: close\r\n")
               + packed)
        << std::make_shared<qint64>(0) << qint64(0) << 0 << true << httpObj::DefaultReplyLimit << false;

    // The client of found devices and the companion check holds to the same bounds.
    QTest::newRow("gzip bomb to the client without a session")
        << ApiPath << raw(bombHead + bomb) << std::make_shared<qint64>(0) << qint64(0) << 1 << false
        << httpObj::DefaultReplyLimit << true;
    auto endlessToHttparam = std::make_shared<qint64>(0);
    QTest::newRow("endless chunked body to the client without a session")
        << ApiPath << raw(head("Transfer-Encoding: chunked\r\n") + "5\r\n{\"a\":\r\n", endless(chunk, endlessToHttparam))
        << endlessToHttparam << qint64(0) << 1 << false << httpObj::DefaultReplyLimit << true;
    QTest::newRow("body just under the limit to the client without a session, parsed away from the window")
        << ApiPath << raw(head("Content-Length: " + QByteArray::number(slow.size()) + "\r\nConnection: close\r\n") + slow)
        << std::make_shared<qint64>(0) << qint64(0) << 0 << true << httpObj::DefaultReplyLimit << true;
}

void tst_HostileHttp::repliesAreBounded()
{
    using namespace hostilehttp_test;
    QFETCH(QString, path);
    QFETCH(ScriptedAnswer, answer);
    QFETCH(std::shared_ptr<qint64>, sent);
    QFETCH(qint64, bodyEnd);
    QFETCH(int, res);
    QFETCH(bool, parsedOnWorker);
    QFETCH(qint64, expectedLimit);
    QFETCH(bool, viaHttparam);
    QCOMPARE(httpObj::replyLimit(path), expectedLimit);

    ScriptedHttpDevice api(false);
    api.responder = [answer](const ScriptedRequest &) { return answer; };
    DeviceIteminfo session(false, nullptr);
    session.Address = QStringLiteral("127.0.0.1");
    session.m_IsHttps = 0;
    session.m_HttpIp = QStringLiteral("127.0.0.1");
    session.m_HttpPort = api.start();
    httpObj client(nullptr, &session);
    Httparam sessionless(nullptr);
    // The clock stands still: no answer here is a time-out.
    const QDateTime frozen = QDateTime::currentDateTime();
    client.setClock([frozen]() { return frozen; });
    sessionless.setClock([frozen]() { return frozen; });

    // The parse of a large body waits at a gate the test holds.
    QSemaphore atGate;
    QSemaphore gate;
    std::atomic<bool> parsedOffWindow{false};
    QThread *const window = QThread::currentThread();
    const auto hook = [&]() {
        parsedOffWindow = QThread::currentThread() != window;
        atGate.release();
        gate.acquire();
    };
    client.setParseHook(hook);
    sessionless.setParseHook(hook);
    QSignalSpy replies(&client, &httpObj::HttpResp);
    QSignalSpy sessionlessReplies(&sessionless, &Httparam::HttpResp);
    const auto answered = [&]() { return replies.size() + sessionlessReplies.size(); };
    // The window's longest pause while the body is parsed.
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&]() {
        longestGap = qMax(longestGap, sinceTick.restart());
    });
    LogMeter log;
    resetPeakResident();
    const qint64 residentBefore = peakResident();

    if (viaHttparam)
        QVERIFY(sessionless.postJson(QStringLiteral("http://127.0.0.1:%1%2").arg(session.m_HttpPort).arg(path),
                                     QJsonObject(), &session, 94));
    else
        client.postJson(path, QJsonObject(), 94, 20, -1);
    QTRY_VERIFY_WITH_TIMEOUT(answered() == 1 || atGate.available() == 1, TestTimeScale::ms(60000));
    if (parsedOnWorker) {
        QCOMPARE(atGate.available(), 1);
        QVERIFY(parsedOffWindow);
        // The window goes on while the body is parsed: its timers fire, and
        // the reply waits for the parse.
        int ticks = 0;
        QTimer counter;
        connect(&counter, &QTimer::timeout, [&ticks]() { ++ticks; });
        counter.start(10);
        QTRY_VERIFY(ticks >= 3);
        QCOMPARE(answered(), 0);
        sinceTick.start();
        ticker.start(10);
        gate.release();
        QTRY_COMPARE(answered(), 1);
        // Parsing never held the window for more than 100 ms.
        QVERIFY2(longestGap < TestTimeScale::ms(100), qPrintable(QString::number(longestGap)));
    } else {
        QCOMPARE(atGate.available(), 0);
    }
    ticker.stop();
    const qint64 residentGrowth = peakResident() - residentBefore;

    const QList<QVariant> reply = viaHttparam ? sessionlessReplies.first() : replies.first();
    const QJsonObject obj = reply.at(viaHttparam ? 4 : 1).toJsonObject();
    QCOMPARE(reply.at(viaHttparam ? 3 : 0).toInt(), 94);
    QCOMPARE(reply.at(viaHttparam ? 1 : 2).toInt(), res);
    QCOMPARE(obj.value(QStringLiteral("htt_status")).toInt(), 200);
    if (!viaHttparam)
        QCOMPARE(obj.value(QStringLiteral("currentIndex")).toInt(), 94);
    const int addedKeys = viaHttparam ? 1 : 2; // "htt_status", and "currentIndex" for httpObj
    if (parsedOnWorker) {
        QCOMPARE(obj.value(QStringLiteral("data")).toArray().size(), 256 * 1024);
    } else {
        // Not taken, and the reply says why in words.
        QCOMPARE(obj.size(), addedKeys + 1);
        QCOMPARE(obj.value(HttpBody::faultKey()).toString(), HttpBody::faultText(HttpBody::Fault::TooLarge));
    }
    QCOMPARE(client.pendingCount(), 0);
    QCOMPARE(sessionless.pendingCount(), 0);
    QCOMPARE(HttpBodyBudget::inUse(), qint64(0));

    // A body of a known end was cut off, not read to that end.
    if (bodyEnd > 0)
        QVERIFY2(*sent < bodyEnd, qPrintable(QString::number(*sent)));
    // Memory: a few times the limit at most, where the faults took gigabytes.
    if (residentBefore > 0)
        QVERIFY2(residentGrowth < 4 * expectedLimit + 256 * MiB, qPrintable(QString::number(residentGrowth)));
    // The log: bounded lines, and a warning for the dropped reply.
    QVERIFY2(LogMeter::longest() < LogTextLimit + 1024, qPrintable(QString::number(LogMeter::longest())));
    QVERIFY(LogMeter::total() < 8 * LogTextLimit);
    QCOMPARE(LogMeter::warnings().filter(QStringLiteral("dropped")).size(), parsedOnWorker ? 0 : 1);
}

void tst_HostileHttp::starvedReceiverStaysBounded_data()
{
    using namespace hostilehttp_test;
    QTest::addColumn<bool>("viaHttparam");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("start"); // status line, headers, first bytes of the body
    QTest::addColumn<QByteArray>("piece"); // then this, for as long as the client reads

    const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
    const QByteArray chunked = head("Transfer-Encoding: chunked\r\n") + "5\r\n{\"a\":\r\n";
    QTest::newRow("endless chunked body") << false << false << chunked << chunk;
    QTest::newRow("endless chunked body over TLS to the client without a session")
        << true << true << chunked << chunk;
    // A short gzip stream that ends, then bytes without end: nothing more
    // inflates, and the wire is still counted.
    const QByteArray packed = gzip("{\"a\":1}");
    const QByteArray gzipStart = head("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n")
        + QByteArray::number(packed.size(), 16) + "\r\n" + packed + "\r\n";
    QTest::newRow("gzip stream followed by endless bytes") << false << false << gzipStart << chunk;
}

void tst_HostileHttp::starvedReceiverStaysBounded()
{
    // The fault this shows: the network thread read on while the window was
    // busy, and the window found gigabytes queued for it when it got to them.
    using namespace hostilehttp_test;
    QFETCH(bool, viaHttparam);
    QFETCH(bool, tls);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, piece);
    // Enough sent to a client that would keep it to be well past the bound below.
    constexpr qint64 FaultShown = 96 * MiB;

    SendMeter meter;
    ScriptedAnswer answer;
    answer.raw = start;
    answer.more = meter.source(piece, 2 * FaultShown);
    DeviceOnItsOwnThread device(tls, m_identity, answer);
    QVERIFY(device.port() != 0);
    getUserSettings()->remove(QStringLiteral("DeviceCertificates"));
    DeviceIteminfo session(false, nullptr);
    session.Address = QStringLiteral("127.0.0.1");
    session.m_IsHttps = tls ? 1 : 0;
    session.m_HttpIp = QStringLiteral("127.0.0.1");
    session.m_HttpPort = device.port();
    httpObj client(nullptr, &session);
    Httparam sessionless(nullptr);
    QSignalSpy replies(&client, &httpObj::HttpResp);
    QSignalSpy sessionlessReplies(&sessionless, &Httparam::HttpResp);
    LogMeter log;
    resetPeakResident();
    const qint64 residentBefore = peakResident();

    if (viaHttparam)
        QVERIFY(sessionless.postJson(QStringLiteral("%1://127.0.0.1:%2%3")
                                         .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                                         .arg(device.port())
                                         .arg(ApiPath),
                                     QJsonObject(), &session, 94));
    else
        client.postJson(ApiPath, QJsonObject(), 94, 20, -1);
    // The body has begun to flow to the client.
    QTRY_VERIFY_WITH_TIMEOUT(meter.sent() > 0, TestTimeScale::ms(20000));

    // The window is busy: nothing of the client runs on it. The device goes
    // on until nobody reads any more (its socket stays full, so its source
    // is not called over a stretch of 200 checks of 1 ms), or until it has
    // sent what the fault would have taken in.
    {
        QElapsedTimer busy;
        busy.start();
        int quietChecks = 0;
        int lastCalls = meter.calls();
        while (meter.sent() < FaultShown && quietChecks < 200) {
            QThread::msleep(1); // busy in the sense that matters: no events are handled
            const int calls = meter.calls();
            quietChecks = calls == lastCalls ? quietChecks + 1 : 0;
            lastCalls = calls;
            QVERIFY2(busy.elapsed() < TestTimeScale::ms(60000), "the device neither stopped nor sent on");
        }
    }
    const qint64 growthWhileStarved = peakResident() - residentBefore;

    // Back to the event loop: the reply ends as a failure, in words.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size() + sessionlessReplies.size(), 1, TestTimeScale::ms(60000));
    const QList<QVariant> reply = viaHttparam ? sessionlessReplies.first() : replies.first();
    QCOMPARE(reply.at(viaHttparam ? 1 : 2).toInt(), 1);
    QCOMPARE(reply.at(viaHttparam ? 4 : 1).toJsonObject().value(HttpBody::faultKey()).toString(),
             HttpBody::faultText(HttpBody::Fault::TooLarge));
    const qint64 growth = peakResident() - residentBefore;
    QCOMPARE(HttpBodyBudget::inUse(), qint64(0));
    QCOMPARE(LogMeter::warnings().filter(QStringLiteral("dropped")).size(), 1);

    // Bound: the body up to its limit (a buffer of at most twice that, as it
    // grows), the network thread's read-ahead and the TLS buffers: 2 x 8 MiB
    // + 16 MiB. A client that kept what it was sent would hold FaultShown.
    const qint64 bound = 2 * HttpBody::DefaultLimit + 16 * MiB + sanitizerAllowance();
    if (residentBefore > 0) {
        QVERIFY2(growthWhileStarved < bound, qPrintable(QString::number(growthWhileStarved)));
        QVERIFY2(growth < bound, qPrintable(QString::number(growth)));
    }
    QVERIFY2(meter.sent() < FaultShown, qPrintable(QString::number(meter.sent())));
}

void tst_HostileHttp::repliesInFlightShareOneBudget()
{
    // Replies each within their limit, kept while earlier ones are parsed:
    // together they must not pass the budget all clients share. It is made
    // small here (24 MiB, room for three 7.5 MiB bodies) to show it cheaply.
    using namespace hostilehttp_test;
    constexpr qint64 Capacity = 24 * MiB;
    constexpr int BodySize = int(15 * MiB / 2);
    constexpr int PerClient = 4;
    struct RestoreCapacity
    {
        ~RestoreCapacity() { HttpBodyBudget::setCapacity(HttpBodyBudget::DefaultCapacity); }
    } restore;
    HttpBodyBudget::setCapacity(Capacity);

    const QByteArray body = R"({"result":"success","image":")" + QByteArray(BodySize - 32, 'A') + R"("})";
    // Streamed as the client reads, so that the device's side of the test
    // holds little of it: what grows is the client's.
    ScriptedHttpDevice api(false);
    api.responder = [&body](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.raw = head("Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n")
            + body.left(30);
        auto offset = std::make_shared<qint64>(30);
        answer.more = [&body, offset]() {
            const QByteArray next = body.mid(int(*offset), 64 * 1024);
            *offset += next.size();
            return next;
        };
        return answer;
    };
    const quint16 port = api.start();
    // Two sessions of two devices' clients, and the client without a session.
    DeviceIteminfo first(false, nullptr);
    DeviceIteminfo second(false, nullptr);
    for (DeviceIteminfo *session : {&first, &second}) {
        session->Address = QStringLiteral("127.0.0.1");
        session->m_IsHttps = 0;
        session->m_HttpIp = QStringLiteral("127.0.0.1");
        session->m_HttpPort = port;
    }
    httpObj firstClient(nullptr, &first);
    httpObj secondClient(nullptr, &second);
    Httparam sessionless(nullptr);
    // Parsed bodies are held at a gate: their answers wait, and keep their share.
    QSemaphore atGate;
    QSemaphore gate;
    const auto hook = [&atGate, &gate]() {
        atGate.release();
        gate.acquire();
    };
    // Opened on any way out, so that no parse waits for ever.
    struct OpenGate
    {
        QSemaphore &gate;
        ~OpenGate() { gate.release(3 * PerClient); }
    } openAtEnd{gate};
    firstClient.setParseHook(hook);
    secondClient.setParseHook(hook);
    sessionless.setParseHook(hook);
    QSignalSpy firstReplies(&firstClient, &httpObj::HttpResp);
    QSignalSpy secondReplies(&secondClient, &httpObj::HttpResp);
    QSignalSpy sessionlessReplies(&sessionless, &Httparam::HttpResp);
    LogMeter log;
    resetPeakResident();
    const qint64 residentBefore = peakResident();

    for (int i = 0; i < PerClient; ++i) {
        firstClient.postJson(ApiPath, QJsonObject(), 10 + i, 20, -1);
        secondClient.postJson(ApiPath, QJsonObject(), 20 + i, 20, -1);
        QVERIFY(sessionless.postJson(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(ApiPath), QJsonObject(),
                                     &first, 30 + i));
    }
    // Every reply has come in and waits at the gate, or has been dropped.
    QTRY_VERIFY_WITH_TIMEOUT(atGate.available() + LogMeter::warnings().filter(QStringLiteral("dropped")).size()
                                 == 3 * PerClient,
                             TestTimeScale::ms(60000));
    QVERIFY2(atGate.available() <= int(Capacity / BodySize), qPrintable(QString::number(atGate.available())));
    QVERIFY(HttpBodyBudget::inUse() <= Capacity);
    gate.release(3 * PerClient);
    QTRY_COMPARE_WITH_TIMEOUT(firstReplies.size() + secondReplies.size() + sessionlessReplies.size(), 3 * PerClient,
                              TestTimeScale::ms(60000));
    const qint64 growth = peakResident() - residentBefore;

    int taken = 0;
    int refused = 0;
    const QString refusal = HttpBody::faultText(HttpBody::Fault::OverBudget);
    auto count = [&](const QJsonObject &obj, int res) {
        if (res == 0 && obj.value(QStringLiteral("image")).toString().size() == BodySize - 32)
            ++taken;
        else if (res == 1 && obj.value(HttpBody::faultKey()).toString() == refusal)
            ++refused;
    };
    for (const QList<QVariant> &reply : firstReplies + secondReplies)
        count(reply.at(1).toJsonObject(), reply.at(2).toInt());
    for (const QList<QVariant> &reply : qAsConst(sessionlessReplies))
        count(reply.at(4).toJsonObject(), reply.at(1).toInt());
    // No more bodies than the budget holds were kept at once; the others
    // failed in words, each named by one warning.
    QVERIFY2(taken >= 1 && taken <= int(Capacity / BodySize), qPrintable(QString::number(taken)));
    QCOMPARE(taken + refused, 3 * PerClient);
    QCOMPARE(LogMeter::warnings().filter(QStringLiteral("dropped")).size(), refused);
    QCOMPARE(HttpBodyBudget::inUse(), qint64(0));
    // Memory: the budget's bodies, their buffers as they grew (twice), and
    // their parsed forms (twice again: the text, two bytes a character), plus
    // the network threads' read-ahead: 4 x 24 MiB + 16 MiB, where the twelve
    // bodies kept would have taken twelve times 7.5 MiB and their parses.
    if (residentBefore > 0)
        QVERIFY2(growth < 4 * Capacity + 16 * MiB + sanitizerAllowance(), qPrintable(QString::number(growth)));
}

QTEST_MAIN(tst_HostileHttp)
#include "tst_hostilehttp.moc"
