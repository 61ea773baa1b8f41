// The LAN search page against floods of answers of the test's own, in a
// private network namespace: thousands of made-up devices answering the SDK
// search over UDP (through the network library, as devsim's discovery port
// would) and the multicast search (sealed for the page's key). One search
// lists at most RowLimit devices and says so, asks at most ChecksInFlight
// devices at once, never blocks the window and holds its memory; numbers
// out of range in the answers are refused, never wrapped.
#include "comm/devopcode.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/multicast.pb.h"
#include "devices/widget_device_online.h"
#include "services/dev_info_s.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/multicastdevice.h"
#include "support/netnsguard.h"
#include "support/scriptedhttpdevice.h"
#include "support/sdksearchini.h"
#include "support/testtimescale.h"

#include <frame.h>
#include <messages.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// The floods below send more devices than one search lists, and the checks
// under way must stay a handful whatever the flood.
constexpr int FloodDevices = 1500;
static_assert(Widget_Device_Online::RowLimit < FloodDevices, "the flood must pass the bound");
static_assert(Widget_Device_Online::ChecksInFlight <= 16, "a handful of checks at once");

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// What the page may hold for one search: RowLimit records and rows, a full
// inbox and the search object's queue, with room for the allocator.
qint64 memoryBound()
{
    qint64 bound = 16 * MiB;
#if defined(__SANITIZE_ADDRESS__)
    bound += 256 * MiB; // the sanitizer's quarantine of freed blocks
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    bound += 256 * MiB;
#endif
#endif
    return bound;
}

// A device's answer to the SDK search as the network library reads it.
QJsonObject floodDevice(int i, quint16 webPort)
{
    return QJsonObject{{"ip", QStringLiteral("127.1.%1.%2").arg(i / 250).arg(i % 250 + 1)},
                       {"netmask", "255.0.0.0"},
                       {"mac addr", QStringLiteral("02:5A:00:%1:%2:%3")
                                        .arg((i >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                        .arg((i >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                        .arg(i & 0xFF, 2, 16, QLatin1Char('0'))},
                       {"device name", QStringLiteral("Flood %1").arg(i)},
                       {"media port", 9000},
                       {"web port", webPort},
                       {"channel number", 4},
                       {"device type ull", "0"}};
}

// Answers each LAN search datagram with every device of its list, a few
// dozen datagrams per turn of the event loop, so that the network library's
// socket buffer is not what bounds the flood.
class FloodAnswerer : public QObject
{
public:
    std::function<QJsonObject(int)> device;
    int devices = 0;
    int searches = 0;

    quint16 start()
    {
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] { read(); });
        m_pace.setInterval(0);
        connect(&m_pace, &QTimer::timeout, this, [this] { sendSome(); });
        return m_socket.localPort();
    }

private:
    void read()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            devsim::FrameDecoder decoder;
            const QByteArray bytes = datagram.data();
            decoder.feed(bytes.constData(), std::size_t(bytes.size()));
            devsim::Frame frame;
            if (decoder.next(frame) != devsim::FrameDecoder::FrameReady || frame.type != devsim::MsgLanSearch)
                continue;
            // The library asks twice; the second time is the same search (the
            // same socket and id; ids alone repeat across searches).
            if (frame.requestId == m_requestId && quint16(datagram.senderPort()) == m_toPort)
                continue;
            ++searches;
            m_requestId = frame.requestId;
            m_to = datagram.senderAddress();
            m_toPort = quint16(datagram.senderPort());
            m_next = 0;
            m_pace.start();
        }
    }

    void sendSome()
    {
        for (int sent = 0; sent < 32 && m_next < devices; ++sent, ++m_next) {
            const QByteArray json = QJsonDocument(device(m_next)).toJson(QJsonDocument::Compact);
            const std::string frame =
                devsim::encodeFrame(devsim::MsgLanFound, devsim::FrameJson, m_requestId, json.toStdString());
            m_socket.writeDatagram(frame.data(), qint64(frame.size()), m_to, m_toPort);
        }
        if (m_next >= devices)
            m_pace.stop();
    }

    QUdpSocket m_socket;
    QTimer m_pace;
    quint32 m_requestId = 0;
    QHostAddress m_to;
    quint16 m_toPort = 0;
    int m_next = 0;
};

// Watches the page on the GUI thread every 10 ms while a search runs: gaps
// between ticks, checks under way and resident memory.
struct SearchWatch
{
    QTimer ticks;
    QElapsedTimer clock;
    qint64 last = 0;
    int longGaps = 0;
    qint64 longestGap = 0;
    int mostPending = 0;
    int mostInFlight = 0;
    qint64 residentAtStart = residentBytes();
    qint64 mostResident = 0;
    std::function<void()> onTick;
    // Rows reach the table in batches, not one model update per answer.
    int rowInserts = 0;

    explicit SearchWatch(const Widget_Device_Online &page)
    {
        QObject::connect(page.model(), &QAbstractItemModel::rowsInserted, &ticks, [this] { ++rowInserts; });
        ticks.setInterval(10);
        clock.start();
        QObject::connect(&ticks, &QTimer::timeout, [this, &page] {
            const qint64 now = clock.elapsed();
            const qint64 gap = now - last;
            last = now;
            longestGap = qMax(longestGap, gap);
            if (gap > TestTimeScale::ms(100))
                ++longGaps;
            mostPending = qMax(mostPending, page.pendingCount());
            mostInFlight = qMax(mostInFlight, page.checksInFlight());
            mostResident = qMax(mostResident, residentBytes());
            if (onTick)
                onTick();
        });
        ticks.start();
    }
    qint64 residentGrowth() const { return mostResident - residentAtStart; }
};

QString shownNotice(NoticeKind *kind)
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    if (popup == nullptr)
        return QString();
    *kind = popup->shownKind();
    return popup->textLabel()->text();
}

} // namespace

class tst_HostileLanSearch : public QObject
{
    Q_OBJECT
    std::unique_ptr<Widget_Device_Online> newPage();
    void pointSdkSearchAtAnswerer(int searchMs);

    QTemporaryDir m_dir;
    Model_ServiceLocator m_locator;
    FloodAnswerer m_answerer;
    quint16 m_answererPort = 0;

private slots:
    void initTestCase();
    void sdkFloodIsBounded();
    void multicastFloodIsBounded();
    void sdkNumbersOutOfRangeAreRefused_data();
    void sdkNumbersOutOfRangeAreRefused();
};

void tst_HostileLanSearch::initTestCase()
{
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    Model_ServiceLocator::createCoreObjects(&m_locator);
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    m_answererPort = m_answerer.start();
    QVERIFY(m_answererPort != 0);
}

std::unique_ptr<Widget_Device_Online> tst_HostileLanSearch::newPage()
{
    auto page = std::make_unique<Widget_Device_Online>();
    page->setMulticastWindowInterval(0);
    page->setSearchTimeouts(TestTimeScale::ms(120000), TestTimeScale::ms(120000));
    page->setDialogRunner([](QWidget *, const QString &, QObject **) { return -1; });
    page->model()->clearRows();
    page->resize(864, 347);
    page->show();
    return page;
}

void tst_HostileLanSearch::pointSdkSearchAtAnswerer(int searchMs)
{
    QVERIFY(pointSdkSearchAt(m_dir.path(), m_answererPort, searchMs));
}

void tst_HostileLanSearch::sdkFloodIsBounded()
{
    // 2500 devices over UDP: more than one search lists, and than the search
    // object passes on. Their web port refuses at once.
    m_answerer.devices = 2500;
    m_answerer.device = [](int i) { return floodDevice(i, 1); };
    pointSdkSearchAtAnswerer(TestTimeScale::ms(4000));
    std::unique_ptr<Widget_Device_Online> page = newPage();
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Success);
    const int searchesBefore = m_answerer.searches;
    SearchWatch watch(*page);
    page->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(m_answerer.searches > searchesBefore, TestTimeScale::ms(10000));
    QTRY_VERIFY_WITH_TIMEOUT(page->isSearchIdle(), TestTimeScale::ms(60000));

    QCOMPARE(page->model()->rowCount(), Widget_Device_Online::RowLimit);
    QCOMPARE(int(page->foundList().size()), Widget_Device_Online::RowLimit);
    QVERIFY(page->rowLimitReached());
    NoticeKind kind = NoticeKind::Failure;
    QCOMPARE(shownNotice(&kind), LanguageTable::text(2170).arg(Widget_Device_Online::RowLimit));
    QCOMPARE(kind, NoticeKind::Information);
    QCOMPARE(page->searchingLabel()->text(), LanguageTable::text(2171).arg(Widget_Device_Online::RowLimit));
    QCOMPARE(page->totalLabel()->text(), QString::number(Widget_Device_Online::RowLimit));
    QVERIFY2(watch.mostPending <= Widget_Device_Online::ChecksInFlight, qPrintable(QString::number(watch.mostPending)));
    QVERIFY2(watch.rowInserts * 4 <= Widget_Device_Online::RowLimit, qPrintable(QString::number(watch.rowInserts)));
    QVERIFY2(watch.longGaps == 0, qPrintable(QStringLiteral("%1 gaps, longest %2 ms").arg(watch.longGaps)
                                                 .arg(watch.longestGap)));
    QVERIFY2(watch.residentGrowth() < memoryBound(), qPrintable(QString::number(watch.residentGrowth() / MiB)));
    qInfo("SDK flood: longest gap %lld ms, checks under way at most %d, %d table updates, resident growth %lld KiB",
          watch.longestGap, watch.mostPending, watch.rowInserts, watch.residentGrowth() / 1024);
}

void tst_HostileLanSearch::multicastFloodIsBounded()
{
    // FloodDevices sealed answers, every device at the same address and web port of
    // a device that holds each check until the test lets it go.
    m_answerer.devices = 0;
    pointSdkSearchAtAnswerer(TestTimeScale::ms(1000));
    ScriptedHttpDevice held(false);
    held.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    const quint16 web = held.start();
    std::unique_ptr<Widget_Device_Online> page = newPage();
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Success);
    MulticastTestDevice device("flood-id");
    std::vector<QByteArray> datagrams;
    for (int i = 0; i < FloodDevices; ++i) {
        multicast::DecReply reply;
        multicast::DeviceInfo *info = reply.mutable_search_device()->mutable_device_info();
        info->set_mac(floodDevice(i, 0).value("mac addr").toString().toStdString());
        info->set_wired_ip("127.0.0.1");
        info->set_web_port(web);
        info->set_media_port(9000);
        info->set_dev_name("Flood");
        datagrams.push_back(device.replyDatagram(reply, page->ownPublicKey()));
    }
    SearchWatch watch(*page);
    // What the server holds at once is what the page has under way.
    int mostHeld = 0;
    int answered = 0;
    watch.onTick = [&] {
        mostHeld = qMax(mostHeld, held.requests.size() - answered);
        answered = held.requests.size();
        held.releaseHeld();
    };
    page->refresh();
    for (const QByteArray &datagram : datagrams)
        page->recv_search(datagram);
    // Admitted is the first alone (the rest share its address and port); each
    // still gets a row of its own, so only the time-out would end the search.
    QTRY_VERIFY_WITH_TIMEOUT(page->model()->rowCount() == Widget_Device_Online::RowLimit && page->pendingCount() == 0
                                 && page->intakeIdle(),
                             TestTimeScale::ms(60000));
    QCOMPARE(held.requests.size(), Widget_Device_Online::RowLimit);
    QVERIFY(page->rowLimitReached());
    NoticeKind kind = NoticeKind::Failure;
    QCOMPARE(shownNotice(&kind), LanguageTable::text(2170).arg(Widget_Device_Online::RowLimit));
    QCOMPARE(kind, NoticeKind::Information);
    QVERIFY2(mostHeld <= Widget_Device_Online::ChecksInFlight && mostHeld > 0, qPrintable(QString::number(mostHeld)));
    QVERIFY2(watch.mostPending <= Widget_Device_Online::ChecksInFlight, qPrintable(QString::number(watch.mostPending)));
    QVERIFY2(watch.rowInserts * 4 <= Widget_Device_Online::RowLimit, qPrintable(QString::number(watch.rowInserts)));
    QVERIFY2(watch.longGaps == 0, qPrintable(QStringLiteral("%1 gaps, longest %2 ms").arg(watch.longGaps)
                                                 .arg(watch.longestGap)));
    QVERIFY2(watch.residentGrowth() < memoryBound(), qPrintable(QString::number(watch.residentGrowth() / MiB)));
    qInfo("multicast flood: longest gap %lld ms, held at once at most %d, %d table updates, resident growth %lld KiB",
          watch.longestGap, mostHeld, watch.rowInserts, watch.residentGrowth() / 1024);
}

void tst_HostileLanSearch::sdkNumbersOutOfRangeAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("value");
    QTest::newRow("media port -1") << "media port" << qint64(-1);
    QTest::newRow("media port above 16 bits") << "media port" << qint64(65536 + 9000);
    QTest::newRow("web port -1") << "web port" << qint64(-1);
    QTest::newRow("channel count -1") << "channel number" << qint64(-1);
    QTest::newRow("channel count above 32 bits") << "channel number" << qint64(4294967296LL + 4);
    // The record holds 8 bits: a cast would make 44 of it.
    QTest::newRow("analog count 300") << "analog channel number" << qint64(300);
    QTest::newRow("analog count -1") << "analog channel number" << qint64(-1);
}

void tst_HostileLanSearch::sdkNumbersOutOfRangeAreRefused()
{
    QFETCH(QString, key);
    QFETCH(qint64, value);
    m_answerer.devices = 1;
    m_answerer.device = [key, value](int) {
        QJsonObject answer = floodDevice(7, 8080);
        answer.insert("analog channel number", 2);
        answer.insert(key, double(value));
        return answer;
    };
    pointSdkSearchAtAnswerer(TestTimeScale::ms(3000));
    std::unique_ptr<Widget_Device_Online> page = newPage();
    page->refresh();
    QTRY_COMPARE_WITH_TIMEOUT(int(page->foundList().size()), 1, TestTimeScale::ms(10000));
    const DEV_INFO_S *record = page->foundList().at(0);
    // The field is refused, the rest of the answer kept (a web port of 0 is 80).
    QCOMPARE(int(record->media_port), key == "media port" ? 0 : 9000);
    QCOMPARE(int(record->web_port), key == "web port" ? 80 : 8080);
    QCOMPARE(record->channel_num, key == "channel number" ? 0 : 4);
    QCOMPARE(record->analog_channel_num, key == "analog channel number" ? 0 : 2);
    QCOMPARE(record->name, QString("Flood 7"));
    QCOMPARE(record->ip, QString("127.1.0.8"));
}

QTEST_MAIN(tst_HostileLanSearch)
#include "tst_hostilelansearch.moc"
