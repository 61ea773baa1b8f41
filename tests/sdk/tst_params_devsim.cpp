// Parameter pages end to end: the entries through the network library to a
// simulated recorder, hybrid recorder and camera, with the device's records
// read back through the simulator's control port.

#include "params/cparambase.h"
#include "params/jsonpage.h"
#include "sdk/maker/param_registry.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QtTest>

#include <mutex>

namespace paramsdevsim {

const char kPassword[] = "Demo2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
constexpr int kReplySize = 4 * 1024 * 1024;

QJsonObject simulatedDevice(const QString &id, const QString &cls, int channels, int alarmInputs)
{
    return QJsonObject{{"id", id},
                       {"name", id + " unit"},
                       {"class", cls},
                       {"channels", channels},
                       {"alarm_inputs", alarmInputs},
                       {"alarm_outputs", 1},
                       {"ui_type", 52},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

class StatusWords
{
public:
    static void received(const char *json, void *user)
    {
        auto *words = static_cast<StatusWords *>(user);
        const QString word = QJsonDocument::fromJson(json).object().value("status").toString();
        QMutexLocker locker(&words->m_mutex);
        words->m_words.append(word);
    }
    int count(const QString &word)
    {
        QMutexLocker locker(&m_mutex);
        return m_words.count(word);
    }

private:
    QMutex m_mutex;
    QStringList m_words;
};

// Bytes at which two records differ.
QList<int> differingBytes(const QByteArray &before, const QByteArray &after)
{
    QList<int> offsets;
    for (int i = 0; i < qMax(before.size(), after.size()); ++i) {
        const char was = i < before.size() ? before.at(i) : '\0';
        const char is = i < after.size() ? after.at(i) : '\0';
        if (i >= before.size() || i >= after.size() || was != is)
            offsets << i;
    }
    return offsets;
}

QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace paramsdevsim

using paramsdevsim::compact;
using paramsdevsim::differingBytes;
using paramsdevsim::simulatedDevice;
using paramsdevsim::StatusWords;
using paramsdevsim::kReplySize;
using paramsdevsim::kWaitMs;

class tst_ParamsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void encoderChannelsHaveItemArrays_data();
    void encoderChannelsHaveItemArrays();
    void setOnCameraWithoutItsOwnReadSendsNothing();
    void fpsSetChangesExactlyThatByte();
    void defaultsAnswerFactoryValues();
    void refusedAndFailedQueries_data();
    void refusedAndFailedQueries();
    void replyExactlyAsLongAsTheBuffer();
    void motionSingleChannel();
    void motionRegionSettingIsCutAtItsField();
    void cameraAlarmInputsUseItsOwnPage();
    void jsonPagePassesTexts();
    void asyncJsonSetHoldsFurtherSetsUntilDone();
    void droppedLinkCompletesPendingJsonSet();
    void focusPageOfEachChannel();

private:
    void *connection(const QString &id) const { return m_connections.value(id); }
    int get(const QString &id, int message, int type, QByteArray *reply, const QString &data = QString(),
            int size = kReplySize);
    int set(const QString &id, int message, int type, const QByteArray &data);
    QList<QByteArray> channelRecords(const QString &id, int paramId);

    DevsimProcess m_devsim;
    QMap<QString, void *> m_connections;
    QMap<QString, StatusWords *> m_words;
};

void tst_ParamsDevsim::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(wrapperInit("{}"), 0);
    const QJsonObject config{{"devices", QJsonArray{simulatedDevice("nvr", "nvr", 4, 4),
                                                    simulatedDevice("hvr", "hvr", 4, 4),
                                                    simulatedDevice("ipc", "ipc", 1, 1)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    for (const QString id : {"nvr", "hvr", "ipc"}) {
        void *handle = wrapperCreateConnection();
        auto *words = new StatusWords;
        m_connections.insert(id, handle);
        m_words.insert(id, words);
        const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(id)},
                                  {"user", "admin"}, {"password", paramsdevsim::kPassword},
                                  {"p2p type", "ip"}, {"oem type", "default"}};
        const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
        LoginCallRecord call{handle, text.constData(), StatusWords::received, nullptr, nullptr, words};
        QCOMPARE(wrapperLogin(&call), 0);
        QTRY_VERIFY_WITH_TIMEOUT(words->count("success") > 0, kWaitMs);
    }
}

void tst_ParamsDevsim::cleanupTestCase()
{
    for (void *handle : m_connections)
        wrapperDestroyConnection(handle);
    qDeleteAll(m_words);
    KTNetRelease();
    m_devsim.stop();
}

int tst_ParamsDevsim::get(const QString &id, int message, int type, QByteArray *reply, const QString &data,
                          int size)
{
    QJsonObject request{{"message", message}, {"type", type}};
    if (!data.isNull())
        request.insert("data", data);
    QByteArray buffer(qMax(size, 1), '\0');
    const int result = wrapperGetParam(connection(id), compact(request).constData(), buffer.data(), size);
    if (reply)
        *reply = result == 0 ? QByteArray(buffer.constData()) : QByteArray();
    return result;
}

int tst_ParamsDevsim::set(const QString &id, int message, int type, const QByteArray &data)
{
    const QByteArray header = compact(QJsonObject{{"message", message}, {"type", type}});
    return wrapperSetParam(connection(id), header.constData(), data.constData());
}

QList<QByteArray> tst_ParamsDevsim::channelRecords(const QString &id, int paramId)
{
    QByteArray device;
    QList<QByteArray> channels;
    if (!m_devsim.readParam(id, paramId, device, channels))
        return {};
    return channels;
}

void tst_ParamsDevsim::encoderChannelsHaveItemArrays_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("channels");
    QTest::newRow("recorder") << "nvr" << 4;
    QTest::newRow("hybrid recorder") << "hvr" << 4;
}

void tst_ParamsDevsim::encoderChannelsHaveItemArrays()
{
    QFETCH(QString, id);
    QFETCH(int, channels);
    QByteArray reply;
    QCOMPARE(get(id, 570, 1000, &reply), 0);
    const QJsonArray objects = QJsonDocument::fromJson(reply).array();
    QCOMPARE(objects.size(), channels);
    for (int ch = 0; ch < objects.size(); ++ch) {
        const QJsonObject object = objects[ch].toObject();
        QCOMPARE(object.value("ch").toInt(), ch);
        int itemArrays = 0;
        for (const QJsonValue &member : object) {
            const QJsonArray array = member.toArray();
            if (array.size() == 8 && array.first().toObject().contains("item"))
                ++itemArrays;
        }
        QCOMPARE(itemArrays, 5);
    }
}

void tst_ParamsDevsim::setOnCameraWithoutItsOwnReadSendsNothing()
{
    QByteArray reply;
    QCOMPARE(get("nvr", 570, 1000, &reply), 0);
    const QList<QByteArray> before = channelRecords("ipc", 570);
    QVERIFY(!before.isEmpty());
    // The recorder's records must not reach the camera.
    QCOMPARE(set("ipc", 570, 2000, reply), -1);
    QCOMPARE(channelRecords("ipc", 570), before);
}

void tst_ParamsDevsim::fpsSetChangesExactlyThatByte()
{
    QByteArray reply;
    QCOMPARE(get("ipc", 570, 1000, &reply), 0);
    QCOMPARE(get("nvr", 570, 1000, &reply), 0);
    const QList<QByteArray> recorderBefore = channelRecords("nvr", 570);
    const QList<QByteArray> cameraBefore = channelRecords("ipc", 570);
    QJsonArray channels = QJsonDocument::fromJson(reply).array();
    QJsonObject second = channels[1].toObject();
    const int fps = second.value("Fps").toInt();
    second["Fps"] = fps == 12 ? 10 : 12;
    channels[1] = second;
    QCOMPARE(set("nvr", 570, 2000, compact(channels)), 0);

    const QList<QByteArray> recorderAfter = channelRecords("nvr", 570);
    QCOMPARE(recorderAfter.size(), recorderBefore.size());
    for (int ch = 0; ch < recorderAfter.size(); ++ch)
        QCOMPARE(differingBytes(recorderBefore[ch], recorderAfter[ch]).size(), ch == 1 ? 1 : 0);
    QCOMPARE(channelRecords("ipc", 570), cameraBefore);
}

void tst_ParamsDevsim::defaultsAnswerFactoryValues()
{
    QByteArray current, defaults;
    QCOMPARE(get("nvr", 570, 1000, &current), 0);
    QCOMPARE(get("nvr", 570, 1200, &defaults), 0);
    const QJsonArray now = QJsonDocument::fromJson(current).array();
    const QJsonArray factory = QJsonDocument::fromJson(defaults).array();
    QCOMPARE(factory.size(), now.size());
    // The set of the row before changed channel 1's frame rate only.
    QVERIFY(factory[1].toObject().value("Fps") != now[1].toObject().value("Fps"));
    QCOMPARE(factory[0].toObject().value("Fps"), now[0].toObject().value("Fps"));
}

void tst_ParamsDevsim::refusedAndFailedQueries_data()
{
    QTest::addColumn<int>("deviceResult");
    QTest::addColumn<int>("result");
    QTest::newRow("refused") << 2 << -18;
    QTest::newRow("failed") << 0 << -1;
}

void tst_ParamsDevsim::refusedAndFailedQueries()
{
    QFETCH(int, deviceResult);
    QFETCH(int, result);
    QVERIFY(m_devsim.failNextParam("hvr", 570, deviceResult));
    QByteArray reply;
    QCOMPARE(get("hvr", 570, 1000, &reply), result);
    QCOMPARE(get("hvr", 570, 1000, &reply), 0);
}

void tst_ParamsDevsim::replyExactlyAsLongAsTheBuffer()
{
    QByteArray reply;
    QCOMPARE(get("hvr", 570, 1000, &reply), 0);
    const int length = reply.size();
    QVERIFY(length > 0);
    QCOMPARE(get("hvr", 570, 1000, nullptr, QString(), length), -6);
    QCOMPARE(get("hvr", 570, 1000, &reply, QString(), length + 1), 0);
    QCOMPARE(reply.size(), length);
}

void tst_ParamsDevsim::motionSingleChannel()
{
    QByteArray reply;
    QCOMPARE(get("nvr", 516, 1000, &reply), 0);
    QCOMPARE(get("nvr", 516, 3, &reply), 0);
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    QVERIFY(document.isObject());
    QCOMPARE(document.object().value("ch").toInt(), 3);
    QCOMPARE(get("nvr", 516, 255, &reply), -1);
}

void tst_ParamsDevsim::motionRegionSettingIsCutAtItsField()
{
    QByteArray reply;
    QCOMPARE(get("nvr", 516, 1000, &reply), 0);
    const QList<QByteArray> before = channelRecords("nvr", 516);
    QJsonArray channels = QJsonDocument::fromJson(reply).array();
    QJsonObject first = channels[0].toObject();
    QJsonArray region;
    for (int k = 0; k < 40; ++k)
        region.append(k + 100);
    first["RegionSetting"] = region;
    channels[0] = first;
    QCOMPARE(set("nvr", 516, 2000, compact(channels)), 0);
    const QList<QByteArray> after = channelRecords("nvr", 516);
    QCOMPARE(after.size(), before.size());
    const QList<int> changed = differingBytes(before[0], after[0]);
    QVERIFY(!changed.isEmpty());
    for (int offset : changed)
        QVERIFY2(offset >= 20 && offset < 52, qPrintable(QString::number(offset)));
    for (int k = 0; k < 32; ++k)
        QCOMPARE(int(uint8_t(after[0].at(20 + k))), k + 100);
    for (int ch = 1; ch < after.size(); ++ch)
        QCOMPARE(after[ch], before[ch]);
}

void tst_ParamsDevsim::cameraAlarmInputsUseItsOwnPage()
{
    QByteArray reply;
    QCOMPARE(get("ipc", 518, 1000, &reply), 0);
    QJsonArray inputs = QJsonDocument::fromJson(reply).array();
    QCOMPARE(inputs.size(), 1);
    const QList<QByteArray> before = channelRecords("ipc", 531);
    const QList<QByteArray> recorderPage = channelRecords("ipc", 518);
    QCOMPARE(before.size(), 1);
    QCOMPARE(inputs[0].toObject().value("RecordDelayTime").toInt(), int(uint8_t(before[0].at(16))));
    QJsonObject input = inputs[0].toObject();
    input["RecordDelayTime"] = 45;
    inputs[0] = input;
    QCOMPARE(set("ipc", 518, 2000, compact(inputs)), 0);
    const QList<QByteArray> after = channelRecords("ipc", 531);
    QCOMPARE(differingBytes(before[0], after[0]), QList<int>{16});
    QCOMPARE(int(uint8_t(after[0].at(16))), 45);
    QCOMPARE(channelRecords("ipc", 518), recorderPage);
}

void tst_ParamsDevsim::jsonPagePassesTexts()
{
    const QByteArray document = R"({"Zelvo":{"a":[1,2],"b":"text"}})";
    QCOMPARE(set("nvr", 429, 2000, document), 0);
    QCOMPARE(QJsonDocument::fromJson(m_devsim.jsonParamDocument("nvr").toUtf8()),
             QJsonDocument::fromJson(document));
    QByteArray reply;
    QCOMPARE(get("nvr", 429, 900, &reply, R"({"Zelvo":null})"), 0);
    QVERIFY2(!QJsonDocument::fromJson(reply).isNull(), reply.constData());
    QVERIFY2(reply.contains("text"), reply.constData());
    QCOMPARE(get("nvr", 429, 900, &reply, ""), -1);
}

void tst_ParamsDevsim::asyncJsonSetHoldsFurtherSetsUntilDone()
{
    auto *page = static_cast<JsonPage *>(ParamRegistry::instance().page(429));
    auto *recorder = static_cast<wrapper_connection *>(connection("nvr"));
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 1500));
    QCOMPARE(set("nvr", 429, 2000, R"({"Async":true,"step":1})"), -1);
    QVERIFY(page->setPending(recorder));
    {
        const std::lock_guard<std::mutex> guard(page->pageLock());
        page->connection = recorder;
        QCOMPARE(page->setParam(R"({"step":2})"), -3);
    }
    QCOMPARE(set("nvr", 429, 2000, R"({"step":2})"), -1);
    // Another device's sets are not held.
    QCOMPARE(set("hvr", 429, 2000, R"({"other":1})"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!page->setPending(recorder), kWaitMs);
    QCOMPARE(QJsonDocument::fromJson(m_devsim.jsonParamDocument("nvr").toUtf8()),
             QJsonDocument::fromJson(R"({"Async":true,"step":1})"));
    QCOMPARE(set("nvr", 429, 2000, R"({"step":3})"), 0);
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 0));
}

void tst_ParamsDevsim::droppedLinkCompletesPendingJsonSet()
{
    auto *page = static_cast<JsonPage *>(ParamRegistry::instance().page(429));
    auto *recorder = static_cast<wrapper_connection *>(connection("nvr"));
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 600000));
    QCOMPARE(set("nvr", 429, 2000, R"({"Async":true,"step":4})"), -1);
    QVERIFY(page->setPending(recorder));
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!page->setPending(recorder), kWaitMs);
    QVERIFY(m_devsim.setJsonAsyncDelay("nvr", 0));
    // Once the login is back, sets reach the device again.
    QTRY_COMPARE_WITH_TIMEOUT(set("nvr", 429, 2000, R"({"step":5})"), 0, kWaitMs);
}

void tst_ParamsDevsim::focusPageOfEachChannel()
{
    // Page 714: one record per channel, each channel read and written alone,
    // or the list written back over the list read.
    QByteArray reply;
    QCOMPARE(get("hvr", 714, 1000, &reply), 0);
    const QJsonArray list = QJsonDocument::fromJson(reply).array();
    QCOMPARE(list.size(), 4);
    QCOMPARE(list[3].toObject(), (QJsonObject{{"AFMode", 3}, {"PowerMode", 2}, {"TDNAFSwitch", 1}}));
    QCOMPARE(get("hvr", 714, 2, &reply), 0);
    QCOMPARE(QJsonDocument::fromJson(reply).object(),
             (QJsonObject{{"chn", 2}, {"AFMode", 3}, {"PowerMode", 2}, {"TDNAFSwitch", 1}}));

    const QList<QByteArray> before = channelRecords("hvr", 714);
    QCOMPARE(before.size(), 4);
    QCOMPARE(set("hvr", 714, 2, R"({"AFMode":1,"PowerMode":0,"TDNAFSwitch":1})"), 0);
    QList<QByteArray> after = channelRecords("hvr", 714);
    for (int ch = 0; ch < 4; ++ch)
        QCOMPARE(differingBytes(before[ch], after[ch]), ch == 2 ? (QList<int>{8, 9}) : QList<int>{});
    QCOMPARE(after[2].mid(8, 3).toHex(), QByteArray("010001"));

    // The list write starts from the list read above: channel 2 goes back.
    QCOMPARE(set("hvr", 714, 2000, R"([{"AFMode":0,"PowerMode":2,"TDNAFSwitch":1}])"), 0);
    after = channelRecords("hvr", 714);
    QCOMPARE(after[0].mid(8, 3).toHex(), QByteArray("000201"));
    QCOMPARE(after[1], before[1]);
    QCOMPARE(after[2], before[2]);

    // A channel write goes out only over a read of that channel on this
    // connection: channel 1 was not read.
    QCOMPARE(set("hvr", 714, 1, R"({"AFMode":0,"PowerMode":0,"TDNAFSwitch":0})"), -1);
    QCOMPARE(channelRecords("hvr", 714), after);

    // A write the device fails is reported and changes nothing.
    QCOMPARE(get("hvr", 714, 1, &reply), 0);
    QVERIFY(m_devsim.failNextParam("hvr", 714, 0));
    QVERIFY(set("hvr", 714, 1, R"({"AFMode":0,"PowerMode":0,"TDNAFSwitch":0})") != 0);
    QCOMPARE(channelRecords("hvr", 714), after);
}

QTEST_GUILESS_MAIN(tst_ParamsDevsim)
#include "support/testtimescale.h"
#include "tst_params_devsim.moc"
