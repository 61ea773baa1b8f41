// Our Hikvision network and play libraries against devsim's "hikvision"
// vendor: logins and their errors, the vendor's records, searches,
// downloads, playback, live play, alarms, PTZ and the IMKH files.

#include "protocolclient.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <hcnetsdk/hcnetsdk.h>
#include <hikwire.h>
#include <playctrl/playctrl.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Hand-made records (hikvendor_fixtures.py).
const char kMotionAlarmHex[] = "03000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000010000000000000000000000000000000000000000000000000000000000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
// It decodes to 160 bytes, which findFiles checks before it casts them to HikFindCondition.
// refusesMalformedRequests_data overwrites the four bytes at offset 52 of the same string, so a
// change of its layout has to be carried into that row too.
const char kFindConditionHex[] = "01000000ff00000000000000000000000000000000000000000000000000000000000000000000000000000000000000e80700000200000001000000000000000000000000000000e80700000200000001000000170000003b0000003b00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";

// Both configured accounts share this password, so the guest row of login_data is refused for the
// missing right and not for a wrong password.
const char kPassword[] = "Hik-test-9";

// The single device behind nearly all tests. Of its 12 channels 4 are analog, which leaves 8 IP
// channels. The tests meet these as device channels 33 to 40, while devsim's own numbering runs
// on, so its channel 5 is device channel 33 and its channel 6 is 34.
QJsonObject vendorConfig()
{
    // The main stream has the 320 x 180 size that the playback tests give their widgets. At 5
    // frames a second two frames lie 200 ms apart, which sets how exactly a seek can be checked.
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 100000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"fps", 5},
        {"loop_seconds", 2}};
    // Four minutes cut into files of 120 seconds give two files for a channel and day, 10:00 to
    // 10:02 and 10:02 to 10:04. findFiles, playbackByTime and the length check in download count
    // on this split.
    const QJsonArray spans{QJsonObject{{"begin", "10:00:00"}, {"end", "10:04:00"}, {"type", 1}, {"file_seconds", 120}}};
    // The days cover both century rules: 2000 has a 29th of February and 2100 has not. Channel 1
    // is analog and channel 5 is the first IP channel; channel 2 must stay without recordings, as
    // monthDistribution and findFiles use it as the empty case.
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-02-01", "2024-02-29", "2000-02-29", "2100-02-28"}},
                    {"channels", QJsonArray{1, 5}},
                    {"spans", spans}}};
    const QJsonArray users{DevsimProcess::user("admin", kPassword), DevsimProcess::user("guest", kPassword, true)};
    return QJsonObject{{"devices", QJsonArray{QJsonObject{{"id", "hik"}, {"vendor", "hikvision"}, {"class", "nvr"},
                                                          {"channels", 12}, {"analog_channels", 4},
                                                          {"alarm_inputs", 2}, {"alarm_outputs", 1},
                                                          {"audio_channels", 1}, {"media", smallMedia},
                                                          {"http_port", -1}, {"recordings", recordings},
                                                          {"users", users}}}}};
}

// The outcome of one asynchronous login.
struct LoginResult
{
    // Held by callback while it writes and by callCount while it reads. The tests read the other
    // fields without it, which works because they do so only after callCount has reported the one
    // call.
    std::mutex lock;
    // A count rather than a flag, so that login can tell a second call from the first, and
    // logoutIsSynchronous can prove that none came.
    int calls = 0;
    int32_t loginId = -1;
    uint32_t result = 0;
    uint32_t error = 0;
    HikDeviceInfo device{};

    static void callback(int32_t loginId, uint32_t result, HikDeviceInfo *device, void *user)
    {
        auto *self = static_cast<LoginResult *>(user);
        const std::lock_guard<std::mutex> guard(self->lock);
        ++self->calls;
        self->loginId = loginId;
        self->result = result;
        // Taken inside the callback, before the test makes further library calls that could
        // replace the last error.
        self->error = NET_DVR_GetLastError();
        // Copied because deviceInformation reads it after the callback has returned. Without a
        // device the zeroed block stays as it was.
        if (device)
            self->device = *device;
    }
    int callCount()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
};

// Messages of the message callback.
struct MessageLog
{
    // Guards entries, which the callback fills while the test polls count.
    std::mutex lock;
    struct Entry
    {
        int32_t command;
        int32_t loginId;
        QByteArray buffer;
    };
    QList<Entry> entries;

    // Files each message under the login it came from. Registered with the log itself as the user
    // pointer, so the registration has to be taken back before the log goes out of scope.
    static int32_t callback(int32_t command, HikAlarmer *alarmer, char *buffer, uint32_t length, void *user)
    {
        auto *self = static_cast<MessageLog *>(user);
        const std::lock_guard<std::mutex> guard(self->lock);
        // The buffer is copied with its given length, since it holds binary data with zero bytes.
        // A message without a valid login is stored with -1, which alarmMessages later sorts out
        // because no login it accepts has that id.
        self->entries.append({command, alarmer && alarmer->loginIdValid ? alarmer->loginId : -1,
                              QByteArray(buffer, int(length))});
        return 1;
    }
    int count()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return entries.size();
    }
    // Returns a copy and leaves the log filled, so a later count still includes these entries.
    QList<Entry> taken()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
};

HikTime hikTime(int year, int month, int day, int hour, int minute, int second)
{
    return HikTime{uint32_t(year), uint32_t(month), uint32_t(day), uint32_t(hour), uint32_t(minute), uint32_t(second)};
}

// Each field has a fixed width with leading zeros and the largest unit comes first, so comparing
// two such texts as strings orders them by time. playbackByTime relies on that: "2024-02-29
// 10:00:08" sorts before "2024-02-29 10:00:10".
QString textOf(const HikTime &time)
{
    return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u", time.year, time.month, time.day, time.hour, time.minute,
                             time.second);
}

// Gives fewer bytes for a shorter file and none for one that does not open. A comparison with an
// expected signature then simply fails.
QByteArray fileHead(const QString &path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

} // namespace

// All tests share one devsim process and one initialised network library, and most share the login
// kept in m_login. A test that changes the device's state therefore sets it back for the next one.
// Tests that end their login or need its callback data open their own through logIn.
class tst_HikVendorDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void deviceInformation();
    void channelInputStatus();
    void monthDistribution_data();
    void monthDistribution();
    void subStreamAbility();
    void findFiles();
    void download_data();
    void download();
    void downloadDropReportsFailure();
    void playbackByTime();
    void livePlaySaveAndCapture();
    // Has to stay behind livePlaySaveAndCapture, whose file it plays: Qt Test runs the slots in
    // the order of their declaration. Run on its own, this test stops at its first check.
    void savedFilePlaysLocally();
    void alarmMessages();
    void ptzCommands();
    void logoutIsSynchronous();
    void refusesMalformedRequests_data();
    void refusesMalformedRequests();
    void unknownVendorIsRefused();

private:
    // Returns the id of a login that succeeded, or -1. A caller that passes its own result can
    // read the device data from it and must keep it alive, as the library gets a pointer to it.
    int32_t logIn(const char *user = "admin", const char *password = kPassword, LoginResult *result = nullptr);
    int32_t loggedIn();

    DevsimProcess m_devsim;
    QTemporaryDir m_dir;
    // The shared login, or -1 until loggedIn first succeeds. No test may log it out, since later
    // ones go on using it.
    int32_t m_login = -1;
    // Path of the file written by livePlaySaveAndCapture; empty until that test has got as far as
    // saving.
    QString m_savedFile;
};

// A failed check here makes Qt Test skip the test functions, so they need not ask again whether
// devsim runs or the library is initialised.
void tst_HikVendorDevsim::initTestCase()
{
    QVERIFY2(m_devsim.start(vendorConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_dir.isValid());
    QCOMPARE(NET_DVR_Init(), 1);
}

void tst_HikVendorDevsim::cleanupTestCase()
{
    QCOMPARE(NET_DVR_Cleanup(), 1);
}

// Starts an asynchronous login and turns it into a synchronous one by waiting for the callback,
// with the event loop running meanwhile. A positive id from the call means only that the login has
// begun; the outcome comes through LoginResult.
int32_t tst_HikVendorDevsim::logIn(const char *user, const char *password, LoginResult *result)
{
    LoginResult own;
    LoginResult &outcome = result ? *result : own;
    HikLoginBlock block{};
    // The block starts zeroed and the copy leaves out the last byte, so the text stays terminated
    // even if it fills the field.
    std::strncpy(block.deviceAddress, "127.0.0.1", sizeof block.deviceAddress - 1);
    block.port = uint16_t(m_devsim.devicePort("hik"));
    std::strncpy(block.userName, user, sizeof block.userName - 1);
    std::strncpy(block.password, password, sizeof block.password - 1);
    block.resultCallback = &LoginResult::callback;
    block.resultUser = &outcome;
    block.asynchronous = 1;
    HikLoginOutput output{};
    const int32_t id = NET_DVR_Login_V40(&block, &output);
    if (id <= 0)
        return -1;
    if (!QTest::qWaitFor([&] { return outcome.callCount() > 0; }, TestTimeScale::ms(30000)))
        return -1;
    // The id exists even when the device refused the login, so it is given back before the failure
    // is reported.
    if (outcome.loginId != id || outcome.result != 1) {
        NET_DVR_Logout(id);
        return -1;
    }
    return id;
}

// Logs in on first use and hands out the same id afterwards. After a failure m_login is still -1,
// so the next test tries again instead of inheriting the error.
int32_t tst_HikVendorDevsim::loggedIn()
{
    if (m_login < 0)
        m_login = logIn();
    return m_login;
}

// The control column names a devsim command that is switched on for the length of one login; an
// empty text leaves the device as it is. The last two rows use the right password, so that only
// the device's state can cause their errors.
void tst_HikVendorDevsim::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("control");
    QTest::addColumn<uint>("result");
    QTest::addColumn<uint>("error");
    QTest::newRow("right password") << "admin" << kPassword << "" << 1u << uint(HIK_ERROR_NONE);
    QTest::newRow("wrong password") << "admin" << "not-it" << "" << 0u << uint(HIK_ERROR_PASSWORD);
    QTest::newRow("user without login right") << "guest" << kPassword << "" << 0u << uint(HIK_ERROR_NO_RIGHT);
    QTest::newRow("busy device") << "admin" << kPassword << "busy" << 0u << uint(HIK_ERROR_OVER_MAX_USER);
    QTest::newRow("refused connection") << "admin" << kPassword << "refuse" << 0u << uint(HIK_ERROR_CONNECT);
}

void tst_HikVendorDevsim::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, control);
    QFETCH(uint, result);
    QFETCH(uint, error);
    // The state has to be set before the login starts, or the login could still go through.
    if (!control.isEmpty())
        QVERIFY(m_devsim.control({{"cmd", control}, {"device", "hik"}, {"on", true}}).value("ok").toBool());
    LoginResult outcome;
    HikLoginBlock block{};
    std::strncpy(block.deviceAddress, "127.0.0.1", sizeof block.deviceAddress - 1);
    block.port = uint16_t(m_devsim.devicePort("hik"));
    std::strncpy(block.userName, user.toUtf8().constData(), sizeof block.userName - 1);
    std::strncpy(block.password, password.toUtf8().constData(), sizeof block.password - 1);
    block.resultCallback = &LoginResult::callback;
    block.resultUser = &outcome;
    block.asynchronous = 1;
    // The id is positive in the failing rows as well: a wrong password or a refused connection
    // shows only in the callback, not in this return value.
    const int32_t id = NET_DVR_Login_V40(&block, nullptr);
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(outcome.callCount() == 1, TestTimeScale::ms(30000));
    // Switched off before the results are compared, because a failed comparison leaves the
    // function and would keep the device busy or refusing for the tests that follow.
    if (!control.isEmpty())
        QVERIFY(m_devsim.control({{"cmd", control}, {"device", "hik"}, {"on", false}}).value("ok").toBool());
    QCOMPARE(outcome.loginId, id);
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.error, error);
    // A login that failed still owns its id, and logging it out succeeds like any other.
    QCOMPARE(NET_DVR_Logout(id), 1);
    // Checked again after the logout: ending a login must not deliver its result a second time.
    QCOMPARE(outcome.callCount(), 1);
}

// Uses its own login because the counts arrive in the login callback. They follow from
// vendorConfig: 12 channels less 4 analog ones give 8 IP channels, which start at device channel
// 33.
void tst_HikVendorDevsim::deviceInformation()
{
    LoginResult outcome;
    const int32_t id = logIn("admin", kPassword, &outcome);
    QVERIFY(id > 0);
    const HikDeviceInfo &device = outcome.device;
    QCOMPARE(int(device.analogChannelCount), 4);
    QCOMPARE(int(device.firstAnalogChannel), 1);
    QCOMPARE(int(device.ipChannelCount), 8);
    QCOMPARE(int(device.firstDigitalChannel), 33);
    QCOMPARE(int(device.alarmInCount), 2);
    QCOMPARE(int(device.alarmOutCount), 1);
    QCOMPARE(int(device.audioChannelCount), 1);
    QCOMPARE(NET_DVR_Logout(id), 1);
}

void tst_HikVendorDevsim::channelInputStatus()
{
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    // setChannel counts from 0, so 5 is the sixth entry of the reply: the four analog channels
    // come first, then 33, then 34. The loss is expected at device channel 34.
    m_devsim.setChannel("hik", 5, QJsonObject{{"video_loss", true}});
    HikInputStatusQuery query{};
    query.size = sizeof query;
    std::unique_ptr<HikInputStatus> status(new HikInputStatus{});
    status->size = sizeof(HikInputStatus);
    // Starts at 1 so that a call which never writes the status word is noticed; success must set
    // it to 0.
    uint32_t statusWord = 1;
    QCOMPARE(NET_DVR_GetDeviceConfig(id, HIK_CONFIG_CHANNEL_INPUT_STATUS, 1, &query, sizeof query, &statusWord,
                                     status.get(), sizeof(HikInputStatus)),
             1);
    // Taken back before the contents are compared, so that a wrong entry does not leave the video
    // loss on for later tests.
    m_devsim.setChannel("hik", 5, QJsonObject{{"video_loss", false}});
    QCOMPARE(statusWord, 0u);
    // The order in which the reply lists the channels: analog 1 to 4, then IP 33 to 40, with no
    // entries for the gap between them.
    const QList<uint32_t> numbers{1, 2, 3, 4, 33, 34, 35, 36, 37, 38, 39, 40};
    for (int k = 0; k < numbers.size(); ++k) {
        QCOMPARE(status->channels[k].channelNumber, numbers.at(k));
        QCOMPARE(int(status->channels[k].signalLost), k == 5 ? 1 : 0);
    }
    // A buffer smaller than the record is refused.
    QCOMPARE(NET_DVR_GetDeviceConfig(id, HIK_CONFIG_CHANNEL_INPUT_STATUS, 1, &query, sizeof query, &statusWord,
                                     status.get(), 1000),
             0);
    QCOMPARE(NET_DVR_GetLastError(), uint32_t(HIK_ERROR_PARAMETER));
}

// Each row asks for February. Device channel 33 must find the recordings that vendorConfig gives
// to devsim's channel 5, and a channel without recordings must give an empty table, not an error.
void tst_HikVendorDevsim::monthDistribution_data()
{
    QTest::addColumn<int>("deviceChannel");
    QTest::addColumn<int>("year");
    QTest::addColumn<QList<int>>("days");
    QTest::newRow("February 2024, analog channel") << 1 << 2024 << QList<int>{1, 29};
    QTest::newRow("February 2024, first IP channel") << 33 << 2024 << QList<int>{1, 29};
    QTest::newRow("February 2024, channel without recordings") << 2 << 2024 << QList<int>{};
    QTest::newRow("February 2000, a leap year") << 1 << 2000 << QList<int>{29};
    QTest::newRow("February 2100, no leap year") << 1 << 2100 << QList<int>{28};
}

void tst_HikVendorDevsim::monthDistribution()
{
    QFETCH(int, deviceChannel);
    QFETCH(int, year);
    QFETCH(QList<int>, days);
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    HikMonthQuery query{};
    query.size = sizeof query;
    query.stream.size = sizeof query.stream;
    query.stream.channel = deviceChannel;
    query.year = uint16_t(year);
    query.month = 2;
    HikDayTable table{};
    table.size = sizeof table;
    uint32_t statusWord = 1;
    QCOMPARE(NET_DVR_GetDeviceConfig(id, HIK_CONFIG_MONTH_DISTRIBUTION, 1, &query, sizeof query, &statusWord, &table,
                                     sizeof table),
             1);
    QList<int> marked;
    // Entry 0 stands for the 1st, hence day + 1. The loop runs past the 31 days a month can have,
    // so a stray mark behind the month's end lands in the list and fails the comparison.
    for (int day = 0; day < 64; ++day) {
        if (table.days[day] == 1)
            marked.append(day + 1);
    }
    QCOMPARE(marked, days);
}

void tst_HikVendorDevsim::subStreamAbility()
{
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    QByteArray reply(2 * 1024 * 1024, '\0');
    char request[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><ChannelInputAbility version=\"2.0\">"
                     "<channelNO>35</channelNO></ChannelInputAbility>";
    QCOMPARE(NET_DVR_GetDeviceAbility(id, HIK_ABILITY_CHANNEL_INPUT, request, uint32_t(std::strlen(request)),
                                      reply.data(), uint32_t(reply.size())),
             1);
    // Building the array from the plain pointer stops at the terminating zero, so the search
    // covers the reply and not the rest of the 2 MB buffer.
    QVERIFY(QByteArray(reply.constData()).contains(HIK_SUBSTREAM_ABILITY_ELEMENT));
    // The reply must name the channel that was asked for, here the third IP channel.
    QVERIFY(QByteArray(reply.constData()).contains("<channelNO>35</channelNO>"));
    // A reply longer than the buffer is refused, not cut.
    QCOMPARE(NET_DVR_GetDeviceAbility(id, HIK_ABILITY_CHANNEL_INPUT, request, uint32_t(std::strlen(request)),
                                      reply.data(), 20),
             0);
    QCOMPARE(NET_DVR_GetLastError(), uint32_t(HIK_ERROR_BUFFER_SMALL));
    // 99 is neither in 1 to 4 nor in 33 to 40, so the device has no such channel and the call must
    // fail.
    char unknown[] = "<ChannelInputAbility><channelNO>99</channelNO></ChannelInputAbility>";
    QCOMPARE(NET_DVR_GetDeviceAbility(id, HIK_ABILITY_CHANNEL_INPUT, unknown, uint32_t(std::strlen(unknown)),
                                      reply.data(), uint32_t(reply.size())),
             0);
}

void tst_HikVendorDevsim::findFiles()
{
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    // The condition is given as raw bytes instead of filled fields, so that the test pins the
    // binary layout of the record and not only its member names.
    QByteArray condition = QByteArray::fromHex(kFindConditionHex);
    QCOMPARE(condition.size(), 160);
    const int32_t find = NET_DVR_FindFile_V40(id, reinterpret_cast<HikFindCondition *>(condition.data()));
    QVERIFY(find >= 0);
    QList<int32_t> results;
    QList<QByteArray> records;
    for (;;) {
        // Filled with 0x55 rather than zero, so that a field the library leaves unwritten does not
        // pass for a proper zero.
        QByteArray record(320, '\x55');
        const int32_t result = NET_DVR_FindNextFile_V40(find, reinterpret_cast<HikFindRecord *>(record.data()));
        // The search runs in the background; waiting is neither a file nor the end, so it is not
        // put into the results.
        if (result == HIK_FIND_WAITING) {
            QTest::qWait(10);
            continue;
        }
        // The closing code is stored too, which lets the comparison below check both the number of
        // files and how the search ended.
        results.append(result);
        if (result != HIK_FIND_FILE)
            break;
        records.append(record);
    }
    QCOMPARE(NET_DVR_FindClose_V30(find), 1);
    QCOMPARE(results, (QList<int32_t>{HIK_FIND_FILE, HIK_FIND_FILE, HIK_FIND_NO_MORE}));
    // The same files as devsim's catalogue lists for that day, by offset.
    QJsonArray catalogue;
    // The catalogue holds the channel's files of all configured days, so it is cut down to the day
    // that was searched. Here channels count from 1, unlike in setChannel.
    for (const QJsonValue &file : m_devsim.recordings("hik", 1)) {
        if (file.toObject().value("begin").toString().startsWith("2024-02-01"))
            catalogue.append(file);
    }
    QCOMPARE(records.size(), catalogue.size());
    for (int i = 0; i < records.size(); ++i) {
        const QByteArray &record = records.at(i);
        const QJsonObject file = catalogue.at(i).toObject();
        // Fields are read by their byte offset, independent of the struct. A time is six 32-bit
        // numbers, 24 bytes: the begin lies at 100, the end at 100 + 24 = 124 and the size at 124
        // + 24 = 148.
        const auto le32 = [&record](int offset) { return qFromLittleEndian<quint32>(record.constData() + offset); };
        const auto timeAt = [&](int offset) {
            return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u", le32(offset), le32(offset + 4), le32(offset + 8),
                                     le32(offset + 12), le32(offset + 16), le32(offset + 20));
        };
        QCOMPARE(timeAt(100), file.value("begin").toString());
        QCOMPARE(timeAt(124), file.value("end").toString());
        QCOMPARE(double(le32(148)), file.value("size").toDouble());
        QCOMPARE(int(quint8(record.at(185))), 0); // timed recording
        QVERIFY(QByteArray(record.constData()).startsWith("ch01_"));
    }
    // A day without recordings.
    HikFindCondition empty{};
    // Channel 2 has no recordings, so the same day that gave two files on channel 1 gives none
    // here.
    empty.channel = 2;
    empty.fileType = HIK_FILE_ALL;
    empty.start = hikTime(2024, 2, 1, 0, 0, 0);
    empty.stop = hikTime(2024, 2, 1, 23, 59, 59);
    const int32_t second = NET_DVR_FindFile_V40(id, &empty);
    HikFindRecord record{};
    int32_t result = HIK_FIND_WAITING;
    // The macro may evaluate its expression once more after it came true, so the search has to
    // keep giving the same final answer when asked again.
    QTRY_VERIFY_WITH_TIMEOUT((result = NET_DVR_FindNextFile_V40(second, &record)) != HIK_FIND_WAITING,
                             TestTimeScale::ms(30000));
    // A search that found nothing ends with its own code, different from the one that follows the
    // last of several files.
    QCOMPARE(result, int32_t(HIK_FIND_NO_FILE));
    QCOMPARE(NET_DVR_FindClose_V30(second), 1);
}

// The first file of the 1st of February on a channel, by find.
static QByteArray firstFileName(int32_t login, int deviceChannel)
{
    // The channel is the device's number, so the first IP channel is 33 here and file names begin
    // with "ch33_".
    HikFindCondition condition{};
    condition.channel = deviceChannel;
    condition.fileType = HIK_FILE_ALL;
    condition.start = hikTime(2024, 2, 1, 0, 0, 0);
    condition.stop = hikTime(2024, 2, 1, 23, 59, 59);
    const int32_t find = NET_DVR_FindFile_V40(login, &condition);
    HikFindRecord record{};
    int32_t result = HIK_FIND_WAITING;
    // qWaitFor stops at the first call that gives an answer, so the first file is fetched exactly
    // once. A QTRY macro could evaluate the call again and leave the second file in the record.
    if (!QTest::qWaitFor([&] { return (result = NET_DVR_FindNextFile_V40(find, &record)) != HIK_FIND_WAITING; },
                         TestTimeScale::ms(30000)))
        result = -1;
    NET_DVR_FindClose_V30(find);
    // The name is copied out of the local record. A search that found nothing or ran out of time
    // gives an empty name.
    return result == HIK_FIND_FILE ? QByteArray(record.fileName) : QByteArray();
}

void tst_HikVendorDevsim::download_data()
{
    QTest::addColumn<bool>("byName");
    QTest::newRow("by name") << true;
    QTest::newRow("by time") << false;
}

void tst_HikVendorDevsim::download()
{
    QFETCH(bool, byName);
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    // Each row writes its own file, so the second cannot pass on what the first left behind.
    QByteArray target = m_dir.filePath(byName ? "byname.mp4" : "bytime.mp4").toUtf8();
    int32_t handle = -1;
    if (byName) {
        QByteArray name = firstFileName(id, 33);
        QVERIFY(name.startsWith("ch33_"));
        handle = NET_DVR_GetFileByName(id, name.data(), target.data());
    } else {
        HikDownloadCondition condition{};
        condition.channel = 4; // the program's index of the first IP channel
        // One minute from the middle of the first file, so the download has to cut the recording
        // instead of sending a whole file.
        condition.start = hikTime(2024, 2, 29, 10, 0, 30);
        condition.stop = hikTime(2024, 2, 29, 10, 1, 30);
        handle = NET_DVR_GetFileByTime_V40(id, target.data(), &condition);
    }
    QVERIFY(handle >= 0);
    QCOMPARE(NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr), 1);
    QList<int> positions;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Only changes are kept, so the list shows the course of the download and stays short
            // however often the position is polled.
            const int position = NET_DVR_GetDownloadPos(handle);
            if (positions.isEmpty() || positions.last() != position)
                positions.append(position);
            // A negative position means failure and ends the wait at once; the check for 100 below
            // then reports it without running into the timeout.
            return position == 100 || position < 0;
        }(),
        TestTimeScale::ms(60000));
    QCOMPARE(positions.last(), 100);
    // The position may stand still or skip values but must never go back.
    for (int i = 1; i < positions.size(); ++i)
        QVERIFY(positions.at(i) >= positions.at(i - 1));
    QCOMPARE(NET_DVR_StopGetFile(handle), 1);
    // The length is given because the signature ends in two zero bytes; without it the array would
    // stop after six.
    QCOMPARE(fileHead(QString::fromUtf8(target), 8), QByteArray("IMKH\x01\x01\0\0", 8));
    // The downloaded file plays through the play library.
    int32_t port = -1;
    QCOMPARE(PlayM4_GetPort(&port), 1);
    QCOMPARE(PlayM4_OpenFile(port, target.data()), 1);
    // By name the whole file of 120 seconds arrives, by time the 60 seconds asked for. Both limits
    // leave 10 seconds of slack for where the cut falls.
    QVERIFY(PlayM4_GetFileTime(port) >= (byName ? 110u : 50u));
    QCOMPARE(PlayM4_FreePort(port), 1);
}

void tst_HikVendorDevsim::downloadDropReportsFailure()
{
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    // Arranged before the download is opened, so that the transfer already runs under the drop.
    QVERIFY(m_devsim.dropRecordSessions("hik", "download", 20) >= 0);
    QByteArray name = firstFileName(id, 1);
    QByteArray target = m_dir.filePath("dropped.mp4").toUtf8();
    const int32_t handle = NET_DVR_GetFileByName(id, name.data(), target.data());
    QVERIFY(handle >= 0);
    // The failure must show as -1 and not as a position that stands still, or a caller would wait
    // for 100 for ever.
    QTRY_COMPARE_WITH_TIMEOUT(NET_DVR_GetDownloadPos(handle), -1, TestTimeScale::ms(60000));
    // A download that broke off still has an open handle, and closing it succeeds.
    QCOMPARE(NET_DVR_StopGetFile(handle), 1);
    // A closed handle answers the failure position too.
    QCOMPARE(NET_DVR_GetDownloadPos(handle), -1);
    QCOMPARE(NET_DVR_GetLastError(), uint32_t(HIK_ERROR_ORDER));
}

void tst_HikVendorDevsim::playbackByTime()
{
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    QWidget widget;
    widget.resize(320, 180);
    // Asking for the id makes Qt create the native window, which the library needs as its drawing
    // target.
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Opens and starts a playback of device channel 33 from the given time to the end of the span
    // at 10:04. If the start is refused the handle is closed again, so the caller gets either a
    // running playback or -1. Used a second time below for the seek.
    const auto open = [&](const HikTime &start) {
        HikPlaybackRecord record{};
        record.size = sizeof record;
        record.stream.size = sizeof record.stream;
        record.stream.channel = 33;
        record.start = start;
        record.stop = hikTime(2024, 2, 29, 10, 4, 0);
        record.window = reinterpret_cast<HikWindow>(widget.winId());
        const int32_t handle = NET_DVR_PlayBackByTime_V40(id, &record);
        if (handle >= 0 && !NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr)) {
            NET_DVR_StopPlayBack(handle);
            return -1;
        }
        return handle;
    };
    int32_t handle = open(hikTime(2024, 2, 29, 10, 0, 10));
    QVERIFY(handle >= 0);
    // The first IP channel is devsim's channel 5 of device 0.
    BlockStripCode code;
    // Takes a new grab at each try until the strip in the picture can be read. That proves that
    // frames of the right channel reach the window, not only that the calls succeed.
    QTRY_VERIFY_WITH_TIMEOUT(BlockStripReader::read(widget.grab().toImage(), &code) && code.channel == 5
                                 && code.device == 0,
                             TestTimeScale::ms(60000));
    HikTime osd{};
    QTRY_VERIFY_WITH_TIMEOUT(NET_DVR_GetPlayBackOsdTime(handle, &osd) == 1, TestTimeScale::ms(30000));
    // Playback was asked to begin at 10:00:10; two seconds earlier are allowed, as the first
    // picture shown may lie a little before the requested time.
    QVERIFY(textOf(osd) >= "2024-02-29 10:00:08" && textOf(osd) < "2024-02-29 10:04:00");
    // Speeds: four steps each way, no fifth.
    for (int step = 0; step < 4; ++step)
        QCOMPARE(NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_FAST, nullptr, 0, nullptr, nullptr), 1);
    QCOMPARE(NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_FAST, nullptr, 0, nullptr, nullptr), 0);
    // One call brings the speed back to normal from the fourth step, without going down step by
    // step.
    QCOMPARE(NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_NORMAL, nullptr, 0, nullptr, nullptr), 1);
    // 65536 is one more than 16 bits can hold and must be refused, not cut to 0.
    QCOMPARE(NET_DVR_PlayBackControl(handle, HIK_PLAY_SET_VOLUME, 65536, nullptr), 0);
    // A JPEG of the playback through the play library's snapshot.
    QByteArray jpeg(PLAY_JPEG_BUFFER_SIZE, '\0');
    uint32_t jpegSize = 0;
    // The playback handle of the network library is passed where the play library otherwise takes
    // a port, so both libraries have to agree on these numbers.
    QCOMPARE(PlayM4_GetJPEG(handle, reinterpret_cast<uint8_t *>(jpeg.data()), uint32_t(jpeg.size()), &jpegSize), 1);
    QVERIFY(jpeg.startsWith("\xff\xd8") && jpegSize > 100);
    QCOMPARE(NET_DVR_StopPlayBack(handle), 1);
    // A seek is a new playback from the later time.
    handle = open(hikTime(2024, 2, 29, 10, 3, 0));
    QVERIFY(handle >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(NET_DVR_GetPlayBackOsdTime(handle, &osd) == 1 && textOf(osd) >= "2024-02-29 10:02:58",
                             TestTimeScale::ms(30000));
    QCOMPARE(NET_DVR_StopPlayBack(handle), 1);
    // After the stop the handle is dead; the call must fail instead of repeating the last time.
    QCOMPARE(NET_DVR_GetPlayBackOsdTime(handle, &osd), 0);
    // By name: the found file's span of its channel.
    QByteArray name = firstFileName(id, 33);
    handle = NET_DVR_PlayBackByName(id, name.data(), reinterpret_cast<HikWindow>(widget.winId()));
    QVERIFY(handle >= 0);
    QCOMPARE(NET_DVR_PlayBackControl_V40(handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr), 1);
    // The name alone sets the span: the first file runs from 10:00 to 10:02, and the time shown
    // has to fall inside it.
    QTRY_VERIFY_WITH_TIMEOUT(NET_DVR_GetPlayBackOsdTime(handle, &osd) == 1 && textOf(osd) >= "2024-02-01 10:00:00"
                                 && textOf(osd) < "2024-02-01 10:02:00",
                             TestTimeScale::ms(30000));
    QCOMPARE(NET_DVR_StopPlayBack(handle), 1);
    // No recording has this name, so the open itself must fail; a handle that never plays would be
    // wrong.
    char unknown[] = "ch33_20240201100000_20240201100200_999999";
    QCOMPARE(NET_DVR_PlayBackByName(id, unknown, nullptr), -1);
}

void tst_HikVendorDevsim::livePlaySaveAndCapture()
{
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    QWidget widget;
    widget.resize(320, 180);
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    HikPreviewInfo preview{};
    preview.channel = 34; // the second IP channel: devsim's channel 6
    preview.streamType = HIK_STREAM_MAIN;
    preview.window = reinterpret_cast<HikWindow>(widget.winId());
    preview.displayBufferCount = 4;
    const int32_t handle = NET_DVR_RealPlay_V40(id, &preview, nullptr, nullptr);
    QVERIFY(handle >= 0);
    BlockStripCode code;
    // Stream 0 is the main stream requested above. Waiting for a readable picture first also makes
    // sure that the capture below has a frame to write.
    QTRY_VERIFY_WITH_TIMEOUT(BlockStripReader::read(widget.grab().toImage(), &code) && code.channel == 6
                                 && code.stream == 0,
                             TestTimeScale::ms(60000));
    m_savedFile = m_dir.filePath("saved.mp4");
    QByteArray saved = m_savedFile.toUtf8();
    QCOMPARE(NET_DVR_SaveRealData(handle, saved.data()), 1);
    QByteArray picture = m_dir.filePath("snapshot.jpg").toUtf8();
    QCOMPARE(NET_DVR_CapturePicture(handle, picture.data()), 1);
    // Read straight after the call returned, so the capture must have written its file by then.
    QVERIFY(fileHead(QString::fromUtf8(picture), 2) == QByteArray("\xff\xd8"));
    // About three seconds of the stream go into the file.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_savedFile).size() > 20000, TestTimeScale::ms(60000));
    // The size limit only shows that data flows. The extra time gives savedFilePlaysLocally the
    // two seconds of length and the seek target at 1000 ms that it needs.
    QTest::qWait(TestTimeScale::ms(3000));
    QCOMPARE(NET_DVR_StopSaveRealData(handle), 1);
    // A second stop finds nothing to stop and must say so, for the saving here and for the play
    // two lines on.
    QCOMPARE(NET_DVR_StopSaveRealData(handle), 0);
    QCOMPARE(NET_DVR_StopRealPlay(handle), 1);
    QCOMPARE(NET_DVR_StopRealPlay(handle), 0);
    QCOMPARE(fileHead(m_savedFile, 8), QByteArray("IMKH\x01\x01\0\0", 8));
    // A channel the device lacks.
    preview.channel = 41;
    // The eight IP channels end at 33 + 8 - 1 = 40, so 41 is the first number past them.
    QCOMPARE(NET_DVR_RealPlay_V40(id, &preview, nullptr, nullptr), -1);
    QCOMPARE(NET_DVR_GetLastError(), uint32_t(HIK_ERROR_CHANNEL));
}

void tst_HikVendorDevsim::savedFilePlaysLocally()
{
    QVERIFY2(!m_savedFile.isEmpty(), "needs the file of livePlaySaveAndCapture");
    QWidget widget;
    widget.resize(320, 180);
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    int32_t port = -1;
    QCOMPARE(PlayM4_GetPort(&port), 1);
    // Atomic because the play library may report the end from a thread of its own while the test
    // polls the value.
    std::atomic<int> ends{0};
    QCOMPARE(PlayM4_SetFileEndCallback(
                 port, [](int32_t, void *user) { static_cast<std::atomic<int> *>(user)->fetch_add(1); }, &ends),
             1);
    QByteArray path = m_savedFile.toUtf8();
    QCOMPARE(PlayM4_OpenFile(port, path.data()), 1);
    QCOMPARE(PlayM4_Play(port, reinterpret_cast<PlayWindow>(widget.winId())), 1);
    const uint32_t length = PlayM4_GetFileTime(port);
    QVERIFY(length >= 2);
    BlockStripCode code;
    QTRY_VERIFY_WITH_TIMEOUT(BlockStripReader::read(widget.grab().toImage(), &code) && code.channel == 6,
                             TestTimeScale::ms(60000));
    QCOMPARE(PlayM4_Pause(port, 1), 1);
    // The seek happens while paused, so the position does not run on between the call and the
    // checks.
    QCOMPARE(PlayM4_SetPlayedTimeEx(port, 1000), 1);
    QTRY_VERIFY_WITH_TIMEOUT(PlayM4_GetPlayedTimeEx(port) >= 800, TestTimeScale::ms(30000));
    // With frames 200 ms apart, 800 to 1600 accepts a picture from one frame before the target to
    // three frames after it.
    QVERIFY(PlayM4_GetPlayedTimeEx(port) <= 1600);
    PlayTime wallClock{};
    QCOMPARE(PlayM4_GetSystemTime(port, &wallClock), 1);
    QVERIFY(wallClock.year >= 2024);
    // The length is in seconds, the played time in milliseconds.
    QCOMPARE(PlayM4_SetPlayedTimeEx(port, length * 1000 + 1000), 0);
    // Speeds: four steps up, no fifth; then back and to the end.
    for (int step = 0; step < 4; ++step)
        QCOMPARE(PlayM4_Fast(port), 1);
    QCOMPARE(PlayM4_Fast(port), 0);
    // Playback was paused above and never resumed by a call of its own; after the speed steps it
    // must still run on to the end. The end is reported once, not again while the file stands
    // there.
    QTRY_COMPARE_WITH_TIMEOUT(ends.load(), 1, TestTimeScale::ms(60000));
    QCOMPARE(PlayM4_Stop(port), 1);
    QCOMPARE(PlayM4_FreePort(port), 1);
    // The port was freed, so it no longer takes a file, although the path is still good.
    QCOMPARE(PlayM4_OpenFile(port, path.data()), 0);
    // Our other container is not this library's file.
    QFile foreign(m_dir.filePath("foreign.mp4"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    QByteArray head = QFile(m_savedFile).open(QIODevice::ReadOnly) ? fileHead(m_savedFile, 4096) : QByteArray();
    // Only the first eight bytes change; what follows comes from a file that did open, so the
    // signature is what marks this one as foreign.
    head.replace(0, 8, "ALKTFile");
    foreign.write(head);
    foreign.close();
    QCOMPARE(PlayM4_GetPort(&port), 1);
    QByteArray foreignPath = foreign.fileName().toUtf8();
    QCOMPARE(PlayM4_OpenFile(port, foreignPath.data()), 0);
    QCOMPARE(PlayM4_FreePort(port), 1);
}

void tst_HikVendorDevsim::alarmMessages()
{
    MessageLog log;
    // Registered before the login, so that no message of the new session can arrive without a
    // receiver.
    QCOMPARE(NET_DVR_SetDVRMessageCallBack_V30(&MessageLog::callback, &log), 1);
    const int32_t id = logIn();
    QVERIFY(id > 0);
    const QByteArray alarm = QByteArray::fromHex(kMotionAlarmHex);
    HikAlarmSetup setup{};
    setup.size = sizeof setup;
    const int32_t channel = NET_DVR_SetupAlarmChan_V41(id, &setup);
    QVERIFY(channel >= 0);
    // Opening the alarm channel tells of the channels' state first.
    QTRY_VERIFY_WITH_TIMEOUT(log.count() >= 1, TestTimeScale::ms(30000));
    QVERIFY(m_devsim.pushMessage("hik", HIK_MESSAGE_ALARM_EX, alarm) >= 1);
    // Each cause waits until its messages are in before the next one is set off. Without that the
    // order checked below would depend on timing.
    QTRY_VERIFY_WITH_TIMEOUT(log.count() >= 2, TestTimeScale::ms(30000));
    m_devsim.setChannel("hik", 2, QJsonObject{{"video_loss", true}});
    // One change of the video loss brings two messages, the channel change and the alarm, so the
    // count goes from 2 to 4.
    QTRY_VERIFY_WITH_TIMEOUT(log.count() >= 4, TestTimeScale::ms(30000));
    // Setting the channel back may add further messages before the alarm channel closes, which is
    // why only the first four entries are checked and the size is tested with "at least".
    m_devsim.setChannel("hik", 2, QJsonObject{{"video_loss", false}});
    QCOMPARE(NET_DVR_CloseAlarmChan_V30(channel), 1);
    QCOMPARE(NET_DVR_Logout(id), 1);
    // The callback is removed before the entries are read and before the log it points to goes out
    // of scope.
    QCOMPARE(NET_DVR_SetDVRMessageCallBack_V30(nullptr, nullptr), 1);
    QList<MessageLog::Entry> entries = log.taken();
    // The callback serves the whole library, so messages of other logins, the shared one included,
    // are dropped before positions are compared.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const MessageLog::Entry &entry) {
                      return entry.loginId != id;
                  }), entries.end());
    QVERIFY(entries.size() >= 4);
    QCOMPARE(entries.at(0).command, int32_t(HIK_MESSAGE_CHANNEL_CHANGE));
    QCOMPARE(entries.at(1).command, int32_t(HIK_MESSAGE_ALARM_EX));
    // The pushed record has to arrive byte for byte, without being rebuilt on the way.
    QCOMPARE(entries.at(1).buffer, alarm);
    QCOMPARE(entries.at(2).command, int32_t(HIK_MESSAGE_CHANNEL_CHANGE));
    // Channel 2 (from 0) is analog: its video-loss flag is the third.
    QCOMPARE(entries.at(3).command, int32_t(HIK_MESSAGE_ALARM_EX));
    QCOMPARE(entries.at(3).buffer.size(), 268);
    QCOMPARE(qFromLittleEndian<quint32>(entries.at(3).buffer.constData()), quint32(HIK_ALARM_VIDEO_LOSS));
    // The flags for the channels start at byte 168, one byte each, counted from 0 like setChannel.
    QCOMPARE(int(entries.at(3).buffer.at(168 + 2)), 1);
}

void tst_HikVendorDevsim::ptzCommands()
{
    const int32_t id = loggedIn();
    QVERIFY(id > 0);
    // Empties devsim's log, so that the count below covers this test's commands only.
    m_devsim.control({{"cmd", "ptz_log"}, {"device", "hik"}, {"clear", true}});
    QCOMPARE(NET_DVR_PTZControlWithSpeed_Other(id, 1, HIK_PTZ_UP, 0, 3), 1);
    QCOMPARE(NET_DVR_PTZControlWithSpeed_Other(id, 1, HIK_PTZ_UP, 1, 3), 1);
    QCOMPARE(NET_DVR_PTZPreset_Other(id, 33, HIK_PTZ_PRESET_SET, 3), 1);
    // An action other than 0 and 1 is refused by the call itself and must not reach the device,
    // which is why the log holds three commands and not four.
    QCOMPARE(NET_DVR_PTZControlWithSpeed_Other(id, 1, HIK_PTZ_UP, 2, 3), 0);
    const QJsonArray commands = m_devsim.control({{"cmd", "ptz_log"}, {"device", "hik"}}).value("commands").toArray();
    QCOMPARE(commands.size(), 3);
    // Each entry lists command, channel, action and speed. The preset carries neither an action
    // nor a speed, so both read as 0.
    const QList<QList<int>> expected{{HIK_PTZ_UP, 1, 0, 3}, {HIK_PTZ_UP, 1, 1, 3}, {HIK_PTZ_PRESET_SET, 33, 0, 0}};
    for (int i = 0; i < commands.size(); ++i) {
        const QJsonObject command = commands.at(i).toObject();
        QCOMPARE((QList<int>{command.value("command").toInt(), command.value("channel").toInt(),
                             command.value("action").toInt(), command.value("speed").toInt()}),
                 expected.at(i));
    }
    // Two hex digits make a byte, so digits 24 to 31 are bytes 12 to 15: the preset number 3 with
    // its lowest byte first.
    QVERIFY(commands.at(2).toObject().value("hex").toString().mid(24, 8) == "03000000");
}

void tst_HikVendorDevsim::logoutIsSynchronous()
{
    // A login ended while pending: its result callback never runs.
    LoginResult pending;
    HikLoginBlock block{};
    std::strncpy(block.deviceAddress, "127.0.0.1", sizeof block.deviceAddress - 1);
    block.port = uint16_t(m_devsim.devicePort("hik"));
    std::strncpy(block.userName, "admin", sizeof block.userName - 1);
    std::strncpy(block.password, kPassword, sizeof block.password - 1);
    block.resultCallback = &LoginResult::callback;
    block.resultUser = &pending;
    block.asynchronous = 1;
    // Delays the device's answers by 20 seconds, so that the login is surely still pending when
    // the logout comes.
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "hik"}, {"ms", 20000}}).value("ok").toBool());
    const int32_t pendingId = NET_DVR_Login_V40(&block, nullptr);
    QVERIFY(pendingId > 0);
    QCOMPARE(NET_DVR_Logout(pendingId), 1);
    QCOMPARE(pending.callCount(), 0);
    // Taken back at once, or every later request in this process would be held up as well.
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "hik"}, {"ms", 0}}).value("ok").toBool());

    // Messages arriving while the login ends: none after the logout returned.
    MessageLog log;
    QCOMPARE(NET_DVR_SetDVRMessageCallBack_V30(&MessageLog::callback, &log), 1);
    const int32_t id = logIn();
    QVERIFY(id > 0);
    HikAlarmSetup setup{};
    setup.size = sizeof setup;
    QVERIFY(NET_DVR_SetupAlarmChan_V41(id, &setup) >= 0);
    // A long burst of messages keeps arriving while the logout runs. The wait below ends after a
    // few of them, so most can still be on their way at that moment.
    m_devsim.control({{"cmd", "message"}, {"device", "hik"}, {"code", int(HIK_MESSAGE_ALARM_EX)},
                      {"hex", QString::fromLatin1(kMotionAlarmHex)}, {"count", 2000}});
    QTRY_VERIFY_WITH_TIMEOUT(log.count() > 10, TestTimeScale::ms(30000));
    QCOMPARE(NET_DVR_Logout(id), 1);
    // Counted directly after the logout returned: a callback that was still running or queued
    // would raise the number later and fail the comparison below.
    const int after = log.count();
    QCOMPARE(pending.callCount(), 0);
    // At least 0 is enough here, as there may be no session left to receive the message;
    // alarmMessages asks for 1.
    QVERIFY(m_devsim.pushMessage("hik", HIK_MESSAGE_ALARM_EX, QByteArray::fromHex(kMotionAlarmHex)) >= 0);
    QCOMPARE(log.count(), after);
    QCOMPARE(NET_DVR_Logout(id), 0);
    QCOMPARE(NET_DVR_GetLastError(), uint32_t(HIK_ERROR_ORDER));
    QCOMPARE(NET_DVR_SetDVRMessageCallBack_V30(nullptr, nullptr), 1);
}

void tst_HikVendorDevsim::refusesMalformedRequests_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    // The query begins with its own length, lowest byte first: 0x70 is 112, which is the 4 bytes
    // of the length and the 108 zero bytes after it.
    const QByteArray monthQuery = QByteArray::fromHex("70000000") + QByteArray(108, '\0');
    QTest::newRow("config without a command") << int(devsim::MsgHikConfig) << QByteArray("\x01\x02", 2);
    QTest::newRow("unknown config command") << int(devsim::MsgHikConfig) << QByteArray::fromHex("39300000");
    QTest::newRow("month query cut short") << int(devsim::MsgHikConfig)
                                           << QByteArray::fromHex("14180000") + monthQuery.left(60);
    // Complete in length, but the channel in it is 0, and the device's channels begin at 1.
    QTest::newRow("month query of no channel") << int(devsim::MsgHikConfig) << QByteArray::fromHex("14180000") + monthQuery;
    QTest::newRow("ability of another type") << int(devsim::MsgHikAbility)
                                             << QByteArray::fromHex("12000000") + "<channelNO>1</channelNO>";
    QTest::newRow("ability without a channel") << int(devsim::MsgHikAbility) << QByteArray::fromHex("11000000");
    // One byte less than the 160 of a full condition, the closest case that must still be refused.
    QTest::newRow("find condition cut short") << int(devsim::MsgHikFindFile) << QByteArray(159, '\0');
    // Starts from the condition that findFiles uses successfully and writes 13 into one field, so
    // the date alone can be the reason for the refusal. The length 4 is given because the new
    // bytes contain zeros.
    QTest::newRow("find with an impossible date") << int(devsim::MsgHikFindFile)
                                                  << QByteArray::fromHex(kFindConditionHex).replace(52, 4, "\x0d\0\0\0", 4);
}

void tst_HikVendorDevsim::refusesMalformedRequests()
{
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    ProtocolClient client;
    // Speaks devsim's protocol directly, because these payloads have to reach the device exactly
    // as they are written here.
    QVERIFY(client.connectAndLogIn(m_devsim.devicePort("hik"), "admin", kPassword));
    client.send(quint16(type), 0, 7, payload);
    devsim::Frame reply;
    QVERIFY(client.readAnswer(reply, TestTimeScale::ms(10000)));
    // An answer has the type of its request plus one, and a refusal keeps that type and only sets
    // the error mark. The device must answer, not fall silent or close the connection.
    QCOMPARE(int(reply.type), type + 1);
    QVERIFY(reply.isError());
    // The connection goes on serving.
    client.send(devsim::MsgHikDeviceInfo, 0, 8, QByteArray());
    // A proper request on the same connection shows that the refused one left nothing unread or
    // half handled in the stream.
    QVERIFY(client.readAnswer(reply, TestTimeScale::ms(10000)));
    QCOMPARE(int(reply.type), int(devsim::MsgHikDeviceInfoReply));
    QCOMPARE(reply.payload.size(), std::size_t(80));
}

void tst_HikVendorDevsim::unknownVendorIsRefused()
{
    QJsonObject config = vendorConfig();
    QJsonArray devices = config.value("devices").toArray();
    // The JSON classes hand out copies, so the changed device has to be put back into the array
    // and the array into the configuration. Leaving out either step would start devsim with the
    // vendor unchanged.
    QJsonObject device = devices.at(0).toObject();
    device.insert("vendor", "acme");
    devices.replace(0, device);
    config.insert("devices", devices);
    // The same configuration with "hikvision" is the one this test runs on.
    DevsimProcess other;
    // Runs beside the shared process under its own object; an unknown vendor must make the start
    // fail rather than give a device that speaks no protocol.
    QVERIFY(!other.start(config, TestTimeScale::ms(30000)));
}

QTEST_MAIN(tst_HikVendorDevsim)
#include "tst_hikvendor_devsim.moc"
