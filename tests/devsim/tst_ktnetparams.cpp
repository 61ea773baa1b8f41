// Parameter and JSON pages through the network library against devsim: the
// records a query delivers (on the caller's thread, at the caller's sizes, for
// the channels it names), what a set stores on the device, the device's
// failures and refusals, time-outs, and the completion of asynchronous JSON
// sets through link loss and stop.
#include "loginwatch.h"
#include "statusrecorder.h"
#include "support/testtimescale.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const char kPassword[] = "Param2024!";
// Waits for what must come; a safety net only on a loaded machine.
const int kWaitMs = TestTimeScale::ms(60000);
// The reply time-out of the logins that test it (ZELVO_KTNET_REPLY_TIMEOUT_MS);
// the other logins keep the library's own, so a busy machine fails nothing.
constexpr int kReplyTimeoutMs = 1500;
// A reply time-out no test waits for: only something else can end a request.
constexpr int kNoReplyTimeoutMs = 600000;
// A device delay no test waits for (the simulator's longest).
constexpr int kNoAnswerMs = 600000;

// Starts a login with the reply time-out (0: the library's own).
KTNetHandle startLogin(const ConnectionStartRecord &start, int replyTimeoutMs)
{
    if (replyTimeoutMs > 0)
        qputenv("ZELVO_KTNET_REPLY_TIMEOUT_MS", QByteArray::number(replyTimeoutMs));
    const KTNetHandle handle = KTNetConnectionStartV1(&start);
    qunsetenv("ZELVO_KTNET_REPLY_TIMEOUT_MS");
    return handle;
}

quint32 le32(const QByteArray &bytes, int at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

// The records of one query, with the thread each came on.
struct RecordSink
{
    static void onRecord(const void *record, void *user)
    {
        auto *sink = static_cast<RecordSink *>(user);
        sink->records.append(QByteArray(static_cast<const char *>(record), int(sink->size)));
        sink->threads.push_back(std::this_thread::get_id());
    }

    uint32_t size = 0;
    QList<QByteArray> records;
    std::vector<std::thread::id> threads;
};

// Both records of a page with a device-level record: one user pointer.
struct PageSinks
{
    static void onDevice(const void *record, void *user)
    {
        auto *sinks = static_cast<PageSinks *>(user);
        RecordSink::onRecord(record, &sinks->device);
    }
    static void onChannel(const void *record, void *user)
    {
        auto *sinks = static_cast<PageSinks *>(user);
        RecordSink::onRecord(record, &sinks->channels);
    }

    RecordSink device;
    RecordSink channels;
};

ChannelMask maskOf(const QList<int> &channels)
{
    ChannelMask mask{};
    mask.size = sizeof(ChannelMask);
    for (int channel : channels)
        mask.bits[channel / 32] |= 1u << (channel % 32);
    return mask;
}

ChannelMask allChannels()
{
    ChannelMask mask{};
    mask.size = sizeof(ChannelMask);
    for (uint32_t &word : mask.bits)
        word = 0xffffffffu;
    return mask;
}

ParamQueryHeader channelQuery(int paramId, const ChannelMask *mask, RecordSink &sink)
{
    ParamQueryHeader header{};
    header.paramId = paramId;
    header.channelMask = mask;
    header.channelRecordSize = sink.size;
    header.onChannelRecord = &RecordSink::onRecord;
    header.userData = &sink;
    return header;
}

// The completions of JSON sets: handle, reply, result and thread of each.
struct JsonDone
{
    struct Call
    {
        KTNetHandle request = 0;
        QByteArray reply;
        int result = -1;
        std::thread::id thread;
    };

    static void onDone(KTNetHandle request, const char *reply, int32_t result, void *user)
    {
        auto *done = static_cast<JsonDone *>(user);
        std::lock_guard<std::mutex> lock(done->mutex);
        done->calls.push_back(Call{request, QByteArray(reply ? reply : ""), result, std::this_thread::get_id()});
        done->changed.notify_all();
    }

    bool waitFor(int count, int timeoutMs = kWaitMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return int(calls.size()) >= count; });
    }

    std::vector<Call> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
};

JsonSetRecord jsonSet(const QByteArray &text, JsonDone &done)
{
    JsonSetRecord set{};
    set.paramId = 429;
    set.text = text.constData();
    set.textLength = uint32_t(text.size());
    set.onDone = &JsonDone::onDone;
    set.userData = &done;
    return set;
}

// A text that lives as long as the program (a literal): no temporary copy
// whose bytes would be gone when the record is used.
JsonSetRecord jsonSet(const char *text, JsonDone &done)
{
    JsonSetRecord set = jsonSet(QByteArray::fromRawData(text, int(std::strlen(text))), done);
    return set;
}

struct JsonReply
{
    static void onReply(const char *reply, uint32_t length, void *user)
    {
        auto *self = static_cast<JsonReply *>(user);
        ++self->calls;
        self->text = QByteArray(reply, int(length));
        self->terminated = reply[length] == '\0';
        self->thread = std::this_thread::get_id();
    }

    int calls = 0;
    QByteArray text;
    bool terminated = false;
    std::thread::id thread;
};

} // namespace

class tst_KtNetParams : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void queryDeliversEachRecordOnTheCallersThread_data();
    void queryDeliversEachRecordOnTheCallersThread();
    void recordsTakeTheSizeTheHeaderGives_data();
    void recordsTakeTheSizeTheHeaderGives();
    void maskLimitsTheChannels_data();
    void maskLimitsTheChannels();
    void defaultQueryAnswersTheFactoryRecords();
    void queryExFillsTheCallersBuffers();
    void deviceLevelRecordFromTheConfiguration();
    void setStoresExactlyTheBytes();
    void setThatDoesNotFitIsRefused_data();
    void setThatDoesNotFitIsRefused();
    void injectedFailureAndRefusal_data();
    void injectedFailureAndRefusal();
    void temporaryQueryDeliversTheFoundDevices_data();
    void temporaryQueryDeliversTheFoundDevices();
    void silentDeviceFailsAfterTheTimeOut();
    void jsonQueryAndSetPassTheirTexts();
    void asyncJsonSetCompletesOnceOnTheLoginsThread();
    void asyncJsonSetWithoutAnswerFailsAfterTheTimeOut();
    void droppedLinkCompletesTheAsyncSetAndLaterSetsWork();
    void stopDropsTheOpenAsyncSets();
    void callsOnAnUnknownLoginFail();
    void requestFromTheLoginsOwnCallbackFailsAtOnce();
    void configurationWithUnusableRecordsIsRefused_data();
    void configurationWithUnusableRecordsIsRefused();

private:
    KTNetHandle login(LoginWatch &watch, const QString &device, int replyTimeoutMs = 0);
    void waitForLogins(const QString &device, int logins);

    DevsimProcess m_devsim;
    QList<KTNetHandle> m_handles;
};

void tst_KtNetParams::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    // Two IP devices the recorder finds on its network (temporary parameter 310).
    const QJsonArray found{QJsonObject{{"ip", "192.168.1.70"}, {"mac", "00:11:22:33:44:70"}},
                           QJsonObject{{"ip", "192.168.1.71"}, {"class", "NVR"}}};
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 4}, {"alarm_inputs", 4},
                          {"alarm_outputs", 2}, {"users", users}, {"ipc_search", found}};
    const QJsonObject ipc{{"id", "ipc"}, {"class", "ipc"}, {"channels", 1}, {"alarm_inputs", 1}, {"users", users}};
    const QJsonObject silent{{"id", "silent"}, {"class", "nvr"}, {"channels", 2}, {"users", users}};
    // A page the simulator does not know, given whole by the configuration.
    const QJsonObject custom{{"id", "custom"},
                             {"class", "nvr"},
                             {"channels", 1},
                             {"users", users},
                             {"params", QJsonObject{{"900", QJsonObject{{"device", "0c000000aabbccdd11223344"},
                                                                         {"channels", QJsonArray{"08000000cafe0001"}}}}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, ipc, silent, custom}}}),
             qPrintable(m_devsim.errorText()));
}

void tst_KtNetParams::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_KtNetParams::cleanup()
{
    for (KTNetHandle handle : qAsConst(m_handles))
        KTNetConnectionStop(&handle);
    m_handles.clear();
    for (const char *device : {"nvr", "ipc", "silent", "custom"}) {
        m_devsim.control({{"cmd", "delay"}, {"device", device}, {"ms", 0}});
        m_devsim.setJsonAsyncDelay(device, 0);
        waitForLogins(device, 0);
    }
}

KTNetHandle tst_KtNetParams::login(LoginWatch &watch, const QString &device, int replyTimeoutMs)
{
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = m_devsim.devicePort(device);
    start.UserName = "admin";
    start.Password = kPassword;
    start.User = &watch;
    start.StatusTextsCallback = &LoginWatch::onStatus;
    const KTNetHandle handle = startLogin(start, replyTimeoutMs);
    if (!handle)
        return 0;
    watch.handle = handle;
    m_handles.append(handle);
    return watch.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0 ? handle : 0;
}

void tst_KtNetParams::waitForLogins(const QString &device, int logins)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", device}}).value("logins").toInt(),
                              logins, kWaitMs);
}

void tst_KtNetParams::queryDeliversEachRecordOnTheCallersThread_data()
{
    QTest::addColumn<int>("paramId");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("channelWord");
    QTest::newRow("main stream encoder: one per channel") << 570 << 132 << 4 << true;
    QTest::newRow("sub stream encoder") << 571 << 132 << 4 << true;
    QTest::newRow("mobile stream encoder") << 572 << 132 << 4 << true;
    QTest::newRow("mobile area encoder") << 704 << 160 << 4 << true;
    QTest::newRow("alarm stream encoder") << 815 << 132 << 4 << true;
    QTest::newRow("motion detection") << 516 << 440 << 4 << true;
    QTest::newRow("PIR") << 723 << 472 << 4 << true;
    QTest::newRow("alarm inputs: one per input") << 518 << 136 << 4 << false;
    QTest::newRow("alarm inputs of cameras") << 531 << 136 << 4 << false;
    QTest::newRow("alarm inputs with PTZ: three inputs a record") << 808 << 3632 << 2 << false;
}

void tst_KtNetParams::queryDeliversEachRecordOnTheCallersThread()
{
    QFETCH(int, paramId);
    QFETCH(int, size);
    QFETCH(int, count);
    QFETCH(bool, channelWord);
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    RecordSink sink;
    sink.size = uint32_t(size);
    const ChannelMask mask = allChannels();
    const ParamQueryHeader header = channelQuery(paramId, &mask, sink);
    QCOMPARE(KTNetQueryParam(handle, &header), 1);
    QCOMPARE(sink.records.size(), count);
    QByteArray deviceRecord;
    QList<QByteArray> stored;
    QVERIFY(m_devsim.readParam("nvr", paramId, deviceRecord, stored));
    QCOMPARE(stored.size(), count);
    for (int i = 0; i < count; ++i) {
        QVERIFY(sink.threads[size_t(i)] == std::this_thread::get_id());
        QCOMPARE(int(le32(sink.records[i], 0)), size);
        if (channelWord)
            QCOMPARE(le32(sink.records[i], 4), 1u << i);
        QCOMPARE(sink.records[i].toHex(), stored[i].toHex());
    }
}

void tst_KtNetParams::recordsTakeTheSizeTheHeaderGives_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("shorter than the device's: cut") << 100;
    QTest::newRow("as long as the device's") << 132;
    QTest::newRow("longer than the device's: zero-padded") << 200;
}

void tst_KtNetParams::recordsTakeTheSizeTheHeaderGives()
{
    QFETCH(int, size);
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    RecordSink sink;
    sink.size = uint32_t(size);
    const ChannelMask mask = maskOf({2});
    const ParamQueryHeader header = channelQuery(570, &mask, sink);
    QCOMPARE(KTNetQueryParam(handle, &header), 1);
    QCOMPARE(sink.records.size(), 1);
    QByteArray deviceRecord;
    QList<QByteArray> stored;
    QVERIFY(m_devsim.readParam("nvr", 570, deviceRecord, stored));
    const QByteArray expected = (stored[2] + QByteArray(size, '\0')).left(size);
    QCOMPARE(sink.records[0].toHex(), expected.toHex());
}

void tst_KtNetParams::maskLimitsTheChannels_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QList<int>>("delivered");
    QTest::addColumn<bool>("notAMask");
    QTest::newRow("channels 1 and 3") << QList<int>{1, 3} << QList<int>{1, 3} << false;
    QTest::newRow("a channel the device lacks") << QList<int>{0, 40} << QList<int>{0} << false;
    QTest::newRow("no channel") << QList<int>{} << QList<int>{} << false;
    QTest::newRow("a page's own record in place of a mask: every channel") << QList<int>{} << QList<int>{0, 1, 2, 3}
                                                                         << true;
}

void tst_KtNetParams::maskLimitsTheChannels()
{
    QFETCH(QList<int>, channels);
    QFETCH(QList<int>, delivered);
    QFETCH(bool, notAMask);
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    RecordSink sink;
    sink.size = 440;
    ChannelMask mask = maskOf(channels);
    if (notAMask)
        mask.size = 440; // the leading size of a motion record
    const ParamQueryHeader header = channelQuery(516, &mask, sink);
    QCOMPARE(KTNetQueryParam(handle, &header), 1);
    QCOMPARE(sink.records.size(), delivered.size());
    for (int i = 0; i < delivered.size(); ++i)
        QCOMPARE(le32(sink.records[i], 4), 1u << delivered[i]);
}

void tst_KtNetParams::defaultQueryAnswersTheFactoryRecords()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    QByteArray deviceRecord;
    QList<QByteArray> factory;
    QVERIFY(m_devsim.readParam("nvr", 571, deviceRecord, factory));
    QList<QByteArray> changed = factory;
    changed[0][17] = char(7);
    const QByteArray records = changed.join();
    ParamSetHeader set{};
    set.paramId = 571;
    set.channelRecords = records.constData();
    set.channelCount = uint32_t(changed.size());
    QCOMPARE(KTNetSetParam(handle, &set), 1);

    RecordSink current;
    current.size = 132;
    const ChannelMask mask = allChannels();
    ParamQueryHeader header = channelQuery(571, &mask, current);
    QCOMPARE(KTNetQueryParam(handle, &header), 1);
    QCOMPARE(current.records.size(), 4);
    QCOMPARE(int(current.records[0][17]), 7);

    RecordSink defaults;
    defaults.size = 132;
    header = channelQuery(571, &mask, defaults);
    QCOMPARE(KTNetQueryDefaultParam(handle, &header, 217), 1);
    QCOMPARE(defaults.records.size(), 4);
    QCOMPARE(defaults.records[0].toHex(), factory[0].toHex());
    QVERIFY(defaults.threads.front() == std::this_thread::get_id());

    RecordSink other;
    other.size = 132;
    header = channelQuery(571, &mask, other);
    QCOMPARE(KTNetQueryDefaultParam(handle, &header, 218), 0);
    QVERIFY(other.records.isEmpty());
}

void tst_KtNetParams::queryExFillsTheCallersBuffers()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    QByteArray deviceRecord;
    QList<QByteArray> stored;
    QVERIFY(m_devsim.readParam("nvr", 516, deviceRecord, stored));

    // Eight slots for four channels: the rest stay as they were.
    QByteArray buffer(8 * 440, char(0xab));
    ParamQueryExHeader header{};
    header.paramId = 516;
    header.channelBuffer = buffer.data();
    header.channelRecordSize = 440;
    header.channelCount = 8;
    QCOMPARE(KTNetQueryParamEx(handle, &header), 1);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(buffer.mid(i * 440, 440).toHex(), stored[i].toHex());
    QCOMPARE(buffer.mid(4 * 440), QByteArray(4 * 440, char(0xab)));

    // Two slots: never more records than the buffer holds.
    QByteArray small(2 * 440 + 16, char(0xcd));
    header.channelBuffer = small.data();
    header.channelCount = 2;
    QCOMPARE(KTNetQueryDefaultParamEx(handle, &header, 217), 1);
    QCOMPARE(small.left(2 * 440).toHex(), (stored[0] + stored[1]).toHex());
    QCOMPARE(small.mid(2 * 440), QByteArray(16, char(0xcd)));

    // A refusal fills nothing and is a failure here.
    QByteArray untouched(440, char(0xee));
    header.channelBuffer = untouched.data();
    header.channelCount = 1;
    QVERIFY(m_devsim.failNextParam("nvr", 516, 2));
    QCOMPARE(KTNetQueryParamEx(handle, &header), 0);
    QCOMPARE(untouched, QByteArray(440, char(0xee)));
}

void tst_KtNetParams::deviceLevelRecordFromTheConfiguration()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "custom");
    QVERIFY(handle);
    // Callback kind: the device record padded to the header's size.
    PageSinks sinks;
    sinks.device.size = 16;
    sinks.channels.size = 8;
    const ChannelMask mask = allChannels();
    ParamQueryHeader header{};
    header.paramId = 900;
    header.channelMask = &mask;
    header.deviceRecordSize = 16;
    header.onDeviceRecord = &PageSinks::onDevice;
    header.channelRecordSize = 8;
    header.onChannelRecord = &PageSinks::onChannel;
    header.userData = &sinks;
    QCOMPARE(KTNetQueryParam(handle, &header), 1);
    QCOMPARE(sinks.device.records.size(), 1);
    QCOMPARE(sinks.device.records[0].toHex(), QByteArray("0c000000aabbccdd1122334400000000"));
    QCOMPARE(sinks.channels.records.size(), 1);
    QCOMPARE(sinks.channels.records[0].toHex(), QByteArray("08000000cafe0001"));

    // Buffer kind: cut at the buffer's size.
    QByteArray buffer(8, '\0');
    ParamQueryExHeader ex{};
    ex.paramId = 900;
    ex.deviceBuffer = buffer.data();
    ex.deviceBufferSize = 8;
    QCOMPARE(KTNetQueryParamEx(handle, &ex), 1);
    QCOMPARE(buffer.toHex(), QByteArray("0c000000aabbccdd"));

    // A device record of the held size is stored; the channel records stay.
    const QByteArray record = QByteArray::fromHex("0c0000000102030405060708");
    ParamSetHeader set{};
    set.paramId = 900;
    set.deviceRecord = record.constData();
    QCOMPARE(KTNetSetParam(handle, &set), 1);
    QByteArray stored;
    QList<QByteArray> storedChannels;
    QVERIFY(m_devsim.readParam("custom", 900, stored, storedChannels));
    QCOMPARE(stored.toHex(), record.toHex());
    QCOMPARE(storedChannels.size(), 1);
    QCOMPARE(storedChannels[0].toHex(), QByteArray("08000000cafe0001"));
}

void tst_KtNetParams::setStoresExactlyTheBytes()
{
    LoginWatch nvrWatch;
    const KTNetHandle nvr = login(nvrWatch, "nvr");
    QVERIFY(nvr);
    LoginWatch ipcWatch;
    QVERIFY(login(ipcWatch, "ipc"));
    QByteArray none;
    QList<QByteArray> ipcBefore;
    QVERIFY(m_devsim.readParam("ipc", 570, none, ipcBefore));

    RecordSink sink;
    sink.size = 132;
    const ChannelMask mask = allChannels();
    const ParamQueryHeader header = channelQuery(570, &mask, sink);
    QCOMPARE(KTNetQueryParam(nvr, &header), 1);
    QCOMPARE(sink.records.size(), 4);
    QList<QByteArray> records = sink.records;
    records[1][17] = char(records[1][17] - 5); // "Fps" of channel 1
    const QByteArray joined = records.join();
    ParamSetHeader set{};
    set.paramId = 570;
    set.channelRecords = joined.constData();
    set.channelCount = 4;
    QCOMPARE(KTNetSetParam(nvr, &set), 1);

    QList<QByteArray> stored;
    QVERIFY(m_devsim.readParam("nvr", 570, none, stored));
    QCOMPARE(stored.size(), 4);
    for (int i = 0; i < 4; ++i) {
        for (int at = 0; at < 132; ++at) {
            if (i == 1 && at == 17)
                QCOMPARE(int(quint8(stored[i][at])), int(quint8(sink.records[i][at])) - 5);
            else
                QCOMPARE(stored[i][at], sink.records[i][at]);
        }
    }
    QList<QByteArray> ipcAfter;
    QVERIFY(m_devsim.readParam("ipc", 570, none, ipcAfter));
    QCOMPARE(ipcAfter, ipcBefore);
}

void tst_KtNetParams::setThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<int>("paramId");
    QTest::addColumn<QList<quint32>>("sizes");
    QTest::newRow("records of another size than the device's") << 570 << QList<quint32>{100, 100, 100, 100};
    QTest::newRow("more records than channels") << 570 << QList<quint32>{132, 132, 132, 132, 132};
    QTest::newRow("a size word of 0 (never sent)") << 570 << QList<quint32>{132, 0, 132, 132};
    QTest::newRow("a size word beyond reason (never sent)") << 570 << QList<quint32>{132, 0x7fffffff};
    QTest::newRow("a page the device lacks") << 12345 << QList<quint32>{132};
    QTest::newRow("no records at all") << 570 << QList<quint32>{};
}

void tst_KtNetParams::setThatDoesNotFitIsRefused()
{
    QFETCH(int, paramId);
    QFETCH(QList<quint32>, sizes);
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    QByteArray none;
    QList<QByteArray> before;
    QVERIFY(m_devsim.readParam("nvr", 570, none, before));
    // The records lie one after the other, each led by its size word; a
    // record of size 0 or beyond reason is followed by nothing readable.
    QByteArray records;
    for (quint32 size : sizes) {
        QByteArray record(size >= 4 && size < 4096 ? int(size) : 4, char(0x5a));
        record[0] = char(size & 0xff);
        record[1] = char((size >> 8) & 0xff);
        record[2] = char((size >> 16) & 0xff);
        record[3] = char(size >> 24);
        records += record;
    }
    ParamSetHeader set{};
    set.paramId = paramId;
    set.channelRecords = records.isEmpty() ? nullptr : records.constData();
    set.channelCount = uint32_t(sizes.size());
    QCOMPARE(KTNetSetParam(handle, &set), 0);
    QList<QByteArray> after;
    QVERIFY(m_devsim.readParam("nvr", 570, none, after));
    QCOMPARE(after, before);
}

void tst_KtNetParams::injectedFailureAndRefusal_data()
{
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<bool>("defaults");
    QTest::addColumn<int>("result");
    QTest::newRow("query fails") << false << false << 0;
    QTest::newRow("query refused") << false << false << 2;
    QTest::newRow("default query fails") << false << true << 0;
    QTest::newRow("default query refused: told apart by the result only") << false << true << 2;
    QTest::newRow("set fails") << true << false << 0;
    QTest::newRow("set refused") << true << false << 2;
}

void tst_KtNetParams::injectedFailureAndRefusal()
{
    QFETCH(bool, isSet);
    QFETCH(bool, defaults);
    QFETCH(int, result);
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    RecordSink sink;
    sink.size = 440;
    const ChannelMask mask = allChannels();
    const ParamQueryHeader header = channelQuery(516, &mask, sink);
    QCOMPARE(KTNetQueryParam(handle, &header), 1);
    const QList<QByteArray> read = sink.records;
    QList<QByteArray> changed = read;
    changed[0][8] = char(9);
    const QByteArray joined = changed.join();
    ParamSetHeader set{};
    set.paramId = 516;
    set.channelRecords = joined.constData();
    set.channelCount = uint32_t(changed.size());

    QVERIFY(m_devsim.failNextParam("nvr", 516, result));
    sink.records.clear();
    if (isSet)
        QCOMPARE(KTNetSetParam(handle, &set), result);
    else if (defaults)
        QCOMPARE(KTNetQueryDefaultParam(handle, &header, 217), result);
    else
        QCOMPARE(KTNetQueryParam(handle, &header), result);
    QVERIFY(sink.records.isEmpty());
    QByteArray none;
    QList<QByteArray> stored;
    QVERIFY(m_devsim.readParam("nvr", 516, none, stored));
    QCOMPARE(stored, read);
    // Only the next request of the page.
    QCOMPARE(KTNetQueryParam(handle, &header), 1);
    QCOMPARE(sink.records.size(), 4);
}

void tst_KtNetParams::temporaryQueryDeliversTheFoundDevices_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("injected");
    QTest::addColumn<int>("result");
    QTest::newRow("every found device at its size") << 408 << -1 << 1;
    QTest::newRow("shorter than the device's: cut") << 100 << -1 << 1;
    QTest::newRow("longer than the device's: zero-padded") << 500 << -1 << 1;
    QTest::newRow("failed") << 408 << 0 << 0;
    QTest::newRow("refused: a failure, nothing delivered") << 408 << 2 << 0;
}

void tst_KtNetParams::temporaryQueryDeliversTheFoundDevices()
{
    QFETCH(int, size);
    QFETCH(int, injected);
    QFETCH(int, result);
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    if (injected >= 0)
        QVERIFY(m_devsim.failNextParam("nvr", 310, injected));
    RecordSink sink;
    sink.size = uint32_t(size);
    const uint32_t userKey = 0;
    TemporaryQueryHeader header{};
    header.paramId = 310;
    header.condition = &userKey;
    header.conditionSize = sizeof userKey;
    header.recordSize = uint32_t(size);
    header.onRecord = &RecordSink::onRecord;
    header.userData = &sink;
    QCOMPARE(KTNetQueryTemporaryParam(handle, &header), result);
    if (result == 0) {
        QVERIFY(sink.records.isEmpty());
        return;
    }
    QByteArray none;
    QList<QByteArray> stored;
    QVERIFY(m_devsim.readParam("nvr", 310, none, stored));
    QCOMPARE(stored.size(), 2);
    QCOMPARE(sink.records.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(sink.threads[size_t(i)] == std::this_thread::get_id());
        QCOMPARE(sink.records[i].toHex(), (stored[i] + QByteArray(size, '\0')).left(size).toHex());
    }
    // The device's own bytes: the address at 4, the class text at 32.
    QCOMPARE(stored[0].mid(4, 4).toHex(), QByteArray("c0a80146"));
    QCOMPARE(stored[1].mid(32, 4), QByteArray("NVR\0", 4));
}

void tst_KtNetParams::silentDeviceFailsAfterTheTimeOut()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "silent", kReplyTimeoutMs);
    QVERIFY(handle);
    // From now on the device answers nothing in this test's time: only the
    // reply time-out ends a request.
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "silent"}, {"ms", kNoAnswerMs}}).value("ok").toBool());
    RecordSink sink;
    sink.size = 132;
    const ChannelMask mask = allChannels();
    const ParamQueryHeader header = channelQuery(570, &mask, sink);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(KTNetQueryParam(handle, &header), 0);
    QVERIFY2(clock.elapsed() >= kReplyTimeoutMs - 100, qPrintable(QString::number(clock.elapsed())));
    // Ended by its own time-out: the keep-alive (the library's own) has not
    // dropped the link, though the device holds back its pongs too.
    QCOMPARE(watch.statuses.waitForStatus(KTNET_STATUS_NETWORK_ERROR, 0), -1);
    QVERIFY(sink.records.isEmpty());
    JsonReply reply;
    JsonQueryRecord query{};
    query.paramId = 429;
    query.text = "{}";
    query.textLength = 2;
    query.onReply = &JsonReply::onReply;
    query.userData = &reply;
    QCOMPARE(KTNetQueryParamJson(handle, &query), 0);
    QCOMPARE(reply.calls, 0);
}

void tst_KtNetParams::jsonQueryAndSetPassTheirTexts()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    JsonReply reply;
    JsonQueryRecord query{};
    query.paramId = 429;
    query.text = "{\"cmd\":\"get\"}";
    query.textLength = uint32_t(std::strlen(query.text));
    query.onReply = &JsonReply::onReply;
    query.userData = &reply;
    QCOMPARE(KTNetQueryParamJson(handle, &query), 1);
    QCOMPARE(reply.calls, 1);
    QCOMPARE(reply.text, QByteArray("{}"));
    QVERIFY(reply.terminated);
    QVERIFY(reply.thread == std::this_thread::get_id());

    const QByteArray text = "{\"Async\":false,\"Volume\":7}";
    JsonDone done;
    const JsonSetRecord set = jsonSet(text, done);
    QCOMPARE(KTNetSetParamJson(handle, &set), 1);
    std::vector<JsonDone::Call> calls = done.taken();
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(calls[0].result, 1);
    QCOMPARE(calls[0].request, KTNetHandle(0));
    QVERIFY(calls[0].thread == std::this_thread::get_id());
    QCOMPARE(calls[0].reply, QByteArray("{\"data\":{\"result\":0}}"));
    QCOMPARE(m_devsim.jsonParamDocument("nvr"), QString::fromUtf8(text));
    QCOMPARE(KTNetQueryParamJson(handle, &query), 1);
    QCOMPARE(reply.text, text);

    // Text the device cannot read, and a refusal, complete with a failure.
    JsonDone bad;
    const QByteArray unreadable = "{\"Volume\":";
    const JsonSetRecord notJson = jsonSet(unreadable, bad);
    QCOMPARE(KTNetSetParamJson(handle, &notJson), 0);
    QVERIFY(m_devsim.failNextParam("nvr", 429, 2));
    QCOMPARE(KTNetSetParamJson(handle, &notJson), 0);
    calls = bad.taken();
    QCOMPARE(int(calls.size()), 2);
    QCOMPARE(calls[0].result, 0);
    QCOMPARE(calls[1].result, 0);
    QCOMPARE(m_devsim.jsonParamDocument("nvr"), QString::fromUtf8(text));
    QVERIFY(m_devsim.failNextParam("nvr", 429, 0));
    QCOMPARE(KTNetQueryParamJson(handle, &query), 0);
    QCOMPARE(reply.calls, 2);
}

void tst_KtNetParams::asyncJsonSetCompletesOnceOnTheLoginsThread()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 300));
    const QByteArray text = "{\"Async\":true,\"Light\":1}";
    JsonDone done;
    JsonSetRecord set = jsonSet(text, done);
    set.async = 1;
    const KTNetHandle request = KTNetAsyncStartSetParamJson(handle, &set);
    QVERIFY(request != 0);
    QVERIFY(done.taken().empty());
    QVERIFY(done.waitFor(1));
    QTest::qWait(500);
    const std::vector<JsonDone::Call> calls = done.taken();
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(calls[0].request, request);
    QCOMPARE(calls[0].result, 1);
    QVERIFY(calls[0].thread == watch.loginThread());
    QCOMPARE(m_devsim.jsonParamDocument("nvr"), QString::fromUtf8(text));
}

void tst_KtNetParams::asyncJsonSetWithoutAnswerFailsAfterTheTimeOut()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr", kReplyTimeoutMs);
    QVERIFY(handle);
    // Answered well after the library has given up: the late answer is dropped.
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 2 * kReplyTimeoutMs));
    JsonDone done;
    JsonSetRecord set = jsonSet("{\"Async\":true}", done);
    set.async = 1;
    QElapsedTimer clock;
    clock.start();
    const KTNetHandle request = KTNetAsyncStartSetParamJson(handle, &set);
    QVERIFY(request != 0);
    QVERIFY(done.waitFor(1));
    QVERIFY2(clock.elapsed() >= kReplyTimeoutMs - 100, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(2 * kReplyTimeoutMs);
    const std::vector<JsonDone::Call> calls = done.taken();
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(calls[0].request, request);
    QCOMPARE(calls[0].result, 0);
    QVERIFY(!calls[0].reply.isEmpty());
}

void tst_KtNetParams::droppedLinkCompletesTheAsyncSetAndLaterSetsWork()
{
    // Neither the device's answer nor the reply time-out comes in this
    // test's time: only the dropped link can end the set.
    LoginWatch watch;
    const KTNetHandle handle = login(watch, "nvr", kNoReplyTimeoutMs);
    QVERIFY(handle);
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", kNoAnswerMs));
    JsonDone done;
    JsonSetRecord set = jsonSet("{\"Async\":true}", done);
    set.async = 1;
    const KTNetHandle request = KTNetAsyncStartSetParamJson(handle, &set);
    QVERIFY(request != 0);
    const int firstLogin = watch.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, 0);
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    QVERIFY(done.waitFor(1));
    std::vector<JsonDone::Call> calls = done.taken();
    QCOMPARE(calls[0].request, request);
    QCOMPARE(calls[0].result, 0);
    QVERIFY(calls[0].thread == watch.loginThread());

    // The login comes back and serves sets again.
    QVERIFY(watch.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, firstLogin + 1) > firstLogin);
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 0));
    JsonDone again;
    const JsonSetRecord sync = jsonSet("{\"Async\":false,\"After\":1}", again);
    QCOMPARE(KTNetSetParamJson(handle, &sync), 1);
    QCOMPARE(int(done.taken().size()), 1);
}

void tst_KtNetParams::stopDropsTheOpenAsyncSets()
{
    LoginWatch watch;
    KTNetHandle handle = login(watch, "nvr");
    QVERIFY(handle);
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 60000));
    JsonDone done;
    JsonSetRecord set = jsonSet("{\"Async\":true}", done);
    set.async = 1;
    QVERIFY(KTNetAsyncStartSetParamJson(handle, &set) != 0);
    QVERIFY(KTNetAsyncStartSetParamJson(handle, &set) != 0);
    m_handles.removeAll(handle);
    QCOMPARE(KTNetConnectionStop(&handle), 0);
    QTest::qWait(300);
    QVERIFY(done.taken().empty());
    // A stopped login starts nothing.
    QCOMPARE(KTNetAsyncStartSetParamJson(handle, &set), KTNetHandle(0));
}

void tst_KtNetParams::callsOnAnUnknownLoginFail()
{
    const KTNetHandle unknown = 987654;
    RecordSink sink;
    sink.size = 132;
    const ChannelMask mask = allChannels();
    const ParamQueryHeader header = channelQuery(570, &mask, sink);
    QCOMPARE(KTNetQueryParam(unknown, &header), 0);
    QCOMPARE(KTNetQueryParam(unknown, nullptr), 0);
    ParamQueryExHeader ex{};
    QCOMPARE(KTNetQueryParamEx(unknown, &ex), 0);
    ParamSetHeader set{};
    QCOMPARE(KTNetSetParam(unknown, &set), 0);
    JsonDone done;
    const JsonSetRecord json = jsonSet("{}", done);
    QCOMPARE(KTNetSetParamJson(unknown, &json), 0);
    QCOMPARE(int(done.taken().size()), 1);
    QCOMPARE(done.taken()[0].result, 0);
    QCOMPARE(KTNetAsyncStartSetParamJson(unknown, &json), KTNetHandle(0));
    QVERIFY(sink.records.isEmpty());
}

namespace {

// Runs a parameter query from inside the login's alarm callback.
struct QueryFromCallback
{
    static void onMessage(uint16_t, const uint8_t *, uint32_t, void *user)
    {
        auto *self = static_cast<QueryFromCallback *>(user);
        RecordSink sink;
        sink.size = 132;
        const ChannelMask mask = allChannels();
        const ParamQueryHeader header = channelQuery(570, &mask, sink);
        const int result = KTNetQueryParam(self->handle, &header);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->result = result;
        self->records = sink.records.size();
        self->changed.notify_all();
    }

    std::atomic<KTNetHandle> handle{0};
    std::mutex mutex;
    std::condition_variable changed;
    int result = -1;
    int records = -1;
};

} // namespace

void tst_KtNetParams::requestFromTheLoginsOwnCallbackFailsAtOnce()
{
    QueryFromCallback probe;
    StatusRecorder statuses;
    ConnectionStartRecord start = loginRecord(m_devsim.devicePort("nvr"), "admin", kPassword, &statuses);
    start.AlarmCallback = &QueryFromCallback::onMessage;
    // The alarm callback gets the probe; the statuses go to the recorder.
    start.User = &probe;
    start.StatusTextsCallback = nullptr;
    // A reply time-out the test never reaches: waiting for its own worker,
    // the call would not come back in the test's time.
    KTNetHandle handle = startLogin(start, kNoReplyTimeoutMs);
    QVERIFY(handle);
    m_handles.append(handle);
    // The login ends before the probe and the recorder it reports to.
    struct StopFirst
    {
        KTNetHandle handle;
        ~StopFirst() { KTNetConnectionStop(&handle); }
    } stopFirst{handle};
    probe.handle = handle;
    waitForLogins("nvr", 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.pushMessage("nvr", 287, QByteArray("{}")), 1, kWaitMs);
    std::unique_lock<std::mutex> lock(probe.mutex);
    QVERIFY(probe.changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return probe.result >= 0; }));
    // The worker would wait for itself: the call fails without waiting.
    QCOMPARE(probe.result, 0);
    QCOMPARE(probe.records, 0);
}

void tst_KtNetParams::configurationWithUnusableRecordsIsRefused_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::newRow("odd number of hex digits") << QJsonObject{{"570", QJsonObject{{"device", "abc"}}}};
    QTest::newRow("not hex") << QJsonObject{{"570", QJsonObject{{"channels", QJsonArray{"zz00"}}}}};
    QTest::newRow("a page id that is no number") << QJsonObject{{"main", QJsonObject{{"device", "00"}}}};
    QTest::newRow("records that are no list") << QJsonObject{{"570", QJsonObject{{"channels", "0400000"}}}};
}

void tst_KtNetParams::configurationWithUnusableRecordsIsRefused()
{
    QFETCH(QJsonObject, params);
    DevsimProcess devsim;
    const QJsonObject device{{"id", "bad"}, {"params", params}};
    QVERIFY(!devsim.start(QJsonObject{{"devices", QJsonArray{device}}}, kWaitMs));
    QVERIFY2(devsim.errorText().contains("ended early"), qPrintable(devsim.errorText()));
}

QTEST_GUILESS_MAIN(tst_KtNetParams)
#include "tst_ktnetparams.moc"
