#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/logmask.h"

#include "support/scriptedhttpdevice.h"

#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtTest>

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
    body += R"({"data":[0)";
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

void resetPeakResident()
{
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
};

void tst_HostileHttp::initTestCase()
{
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
        << ApiPath << raw(bombHead + bomb) << std::make_shared<qint64>(0) << qint64(0) << 1 << false << httpObj::DefaultReplyLimit;
    QTest::newRow("the same bomb to the picture path, whose limit is larger")
        << PicturePath << raw(bombHead + bomb) << std::make_shared<qint64>(0) << qint64(0) << 1 << false << httpObj::LargeReplyLimit;

    auto endlessSent = std::make_shared<qint64>(0);
    const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
    QTest::newRow("chunked body that never ends")
        << ApiPath << raw(head("Transfer-Encoding: chunked\r\n") + "5\r\n{\"a\":\r\n", endless(chunk, endlessSent))
        << endlessSent << qint64(0) << 1 << false << httpObj::DefaultReplyLimit;

    const QByteArray piece = QByteArray(R"("0123456789abcdef",)").repeated(3449); // 64 KiB
    auto announcedSent = std::make_shared<qint64>(0);
    QTest::newRow("100 MB JSON body with its length")
        << ApiPath
        << raw(head("Content-Length: 104857600\r\nConnection: close\r\n") + "[", upTo(100 * MiB - 1, piece, announcedSent))
        << announcedSent << 100 * MiB - 1 << 1 << false << httpObj::DefaultReplyLimit;
    auto closedSent = std::make_shared<qint64>(0);
    QTest::newRow("100 MB JSON body ended by closing")
        << ApiPath << raw(head("Connection: close\r\n") + "[", upTo(100 * MiB - 1, piece, closedSent)) << closedSent
        << 100 * MiB - 1 << 1 << false << httpObj::DefaultReplyLimit;

    // Within the limit the reply is taken, and parsed away from the window.
    const QByteArray slow = numbersJson(int(httpObj::DefaultReplyLimit) - 1024);
    QTest::newRow("body just under the limit, parsed away from the window")
        << ApiPath << raw(head("Content-Length: " + QByteArray::number(slow.size()) + "\r\nConnection: close\r\n") + slow)
        << std::make_shared<qint64>(0) << qint64(0) << 0 << true << httpObj::DefaultReplyLimit;
    const QByteArray packed = gzip(slow);
    QTest::newRow("gzip body inflating to just under the limit")
        << ApiPath
        << raw(head("Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed.size())
                    + "\r\nConnection: close\r\n")
               + packed)
        << std::make_shared<qint64>(0) << qint64(0) << 0 << true << httpObj::DefaultReplyLimit;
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
    QCOMPARE(httpObj::replyLimit(path), expectedLimit);

    ScriptedHttpDevice api(false);
    api.responder = [answer](const ScriptedRequest &) { return answer; };
    DeviceIteminfo session(false, nullptr);
    session.Address = QStringLiteral("127.0.0.1");
    session.m_IsHttps = 0;
    session.m_HttpIp = QStringLiteral("127.0.0.1");
    session.m_HttpPort = api.start();
    httpObj client(nullptr, &session);
    // The clock stands still: no answer here is a time-out.
    const QDateTime frozen = QDateTime::currentDateTime();
    client.setClock([frozen]() { return frozen; });

    // The parse of a large body waits at a gate the test holds.
    QSemaphore atGate;
    QSemaphore gate;
    std::atomic<bool> parsedOffWindow{false};
    QThread *const window = QThread::currentThread();
    client.setParseHook([&]() {
        parsedOffWindow = QThread::currentThread() != window;
        atGate.release();
        gate.acquire();
    });
    QSignalSpy replies(&client, &httpObj::HttpResp);
    LogMeter log;
    resetPeakResident();
    const qint64 residentBefore = peakResident();

    client.postJson(path, QJsonObject(), 94, 20, -1);
    QTRY_VERIFY_WITH_TIMEOUT(replies.size() == 1 || atGate.available() == 1, TestTimeScale::ms(60000));
    if (parsedOnWorker) {
        QCOMPARE(atGate.available(), 1);
        QVERIFY(parsedOffWindow);
        // The window goes on while the body is parsed: its timers fire, and
        // the reply waits for the parse.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
        ticker.start(10);
        QTRY_VERIFY(ticks >= 3);
        QCOMPARE(replies.size(), 0);
        gate.release();
        QTRY_COMPARE(replies.size(), 1);
    } else {
        QCOMPARE(atGate.available(), 0);
    }
    const qint64 residentGrowth = peakResident() - residentBefore;

    const QJsonObject obj = replies.first().at(1).toJsonObject();
    QCOMPARE(replies.first().at(0).toInt(), 94);
    QCOMPARE(replies.first().at(2).toInt(), res);
    QCOMPARE(obj.value(QStringLiteral("currentIndex")).toInt(), 94);
    QCOMPARE(obj.value(QStringLiteral("htt_status")).toInt(), 200);
    if (res == 0)
        QCOMPARE(obj.value(QStringLiteral("data")).toArray().size(), 256 * 1024);
    else
        QCOMPARE(obj.size(), 2);
    QCOMPARE(client.pendingCount(), 0);

    // A body of a known end was cut off, not read to that end.
    if (bodyEnd > 0)
        QVERIFY2(*sent < bodyEnd, qPrintable(QString::number(*sent)));
    // Memory: a few times the limit at most, where the faults took gigabytes.
    if (residentBefore > 0)
        QVERIFY2(residentGrowth < 4 * expectedLimit + 256 * MiB, qPrintable(QString::number(residentGrowth)));
    // The log: bounded lines, and a warning for the dropped reply.
    QVERIFY2(LogMeter::longest() < LogTextLimit + 1024, qPrintable(QString::number(LogMeter::longest())));
    QVERIFY(LogMeter::total() < 8 * LogTextLimit);
    QCOMPARE(LogMeter::warnings().filter(QStringLiteral("dropped")).size(), res == 1 ? 1 : 0);
}

QTEST_MAIN(tst_HostileHttp)
#include "tst_hostilehttp.moc"
