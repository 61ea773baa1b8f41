// The simulator's LAN discovery in a private network namespace: the multicast
// search and the per-device requests (first password, two-step address
// update) with answers sealed for the asker's key, the faults the "lan"
// command scripts, and the SDK search limited to the addresses it asks.
//
// The test runs in a private network namespace with 192.0.2.1 on lo and the
// multicast route on lo; where no namespace may be made it skips.
#include "support/devsimprocess.h"
#include "support/netnsguard.h"

#include "devices/multicast.pb.h"

#include <curvebox/curvebox.h>
#include <frame.h>
#include <messages.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QUuid>
#include <QtTest>

namespace {

// The password of the recorder and the DVR from the start. The wrong-password row of twoStepUpdate
// uses a copy that differs only in the last digit (Store#Room43), so the two must stay different.
const char kNvrPassword[] = "Store#Room42";
// Fixed, unlike the discovery port, which is asked from the simulator after the start.
// initTestCase checks that the simulator reports this same number.
const quint16 kMulticastPort = 9555;
// The upper limit of one wait. Waits end as soon as the answer is in, so the full 20 seconds pass
// only when something is missing.
const int kWaitMs = 20000;

// One searcher: its own key pair and socket on 192.0.2.1.
class Searcher
{
public:
    // Members are initialised in the order of their declaration, so m_context must stay declared
    // before m_public: the public key is read out of the context.
    Searcher() : m_context(createCurvebox()), m_public(getPublicKey(m_context, true))
    {
        // Port 0 lets the system pick a free port, so two searchers in one test get different
        // ones. The fixed address is what the simulator lists as the sender of a request.
        m_socket.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0);
    }
    ~Searcher() { destroyCurvebox(m_context); }
    // A copy would hold the same context, and both destructors would destroy it.
    Searcher(const Searcher &) = delete;
    Searcher &operator=(const Searcher &) = delete;

    quint16 port() const { return m_socket.localPort(); }
    const std::string &publicKey() const { return m_public; }

    void send(const multicast::Multicast &message)
    {
        // Two bytes go ahead of the serialized message. read() drops two bytes from each answer in
        // the same way, without looking at their values.
        const QByteArray datagram = QByteArray("\x11\xAA", 2) + QByteArray::fromStdString(message.SerializeAsString());
        m_socket.writeDatagram(datagram, QHostAddress(QStringLiteral("239.255.255.250")), kMulticastPort);
    }

    // Answers of earlier searches are dropped first.
    void search()
    {
        clear();
        multicast::Multicast message;
        // Each message gets a new random id, 36 characters without the braces. read() does not
        // match answers by it: callers tell answers apart by device and kind only, which is why
        // search() empties the lists first.
        message.add_vias(QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toStdString());
        // The key travels readable, because the device needs it to seal its answer. The context
        // that can open that answer stays here.
        message.set_key(m_public);
        multicast::Multicast_SearchDeviceRequest *search = message.mutable_search_device_request();
        search->set_flag_1(true);
        search->set_value_2(200);
        search->add_manufactures("quillon");
        search->add_codes_4(multicast::Multicast_SearchDeviceRequest::CODE_2);
        send(message);
    }

    // Sends a request sealed for the device's key; false when sealing failed.
    bool request(const std::string &devId, const std::string &deviceKey, const multicast::DecRequest &request)
    {
        std::string sealed;
        // deviceKey is the key that came with the device's search answer, so a search must have
        // been answered before the first request to that device.
        if (!encrypt(m_context, deviceKey, request.SerializeAsString(), sealed, true))
            return false;
        multicast::Multicast message;
        message.add_vias(QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toStdString());
        message.set_key(m_public);
        multicast::Multicast_Request_PackRequest *pack = message.mutable_request()->add_pack_requests();
        // The device id stays readable outside the sealed part; the request itself goes out only
        // in sealed form.
        pack->set_dev_id(devId);
        pack->set_enc_request(sealed);
        send(message);
        return true;
    }

    // Every datagram that came, as raw replies; opened ones go to answers.
    void read()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            multicast::Multicast message;
            const QByteArray bytes = datagram.data();
            // The size check keeps the length passed to the parser from going negative. A datagram
            // of exactly two bytes gives an empty message, which then drops out because its body
            // is not a reply. What is skipped here is not counted.
            if (bytes.size() < 2 || !message.ParseFromArray(bytes.constData() + 2, bytes.size() - 2)
                || message.body_case() != multicast::Multicast::kReply)
                continue;
            // Counted before the answer is opened, so a garbled answer raises both received and
            // undecryptable and adds nothing to answers.
            ++received;
            std::string plain;
            multicast::DecReply reply;
            // The key in the answer is the device's own. A seal that does not open and an opened
            // text that does not parse count alike.
            if (!decrypt(m_context, message.key(), message.reply().enc_reply(), plain) || !reply.ParseFromString(plain)) {
                ++undecryptable;
                continue;
            }
            answers.append(reply);
            keys.append(message.key());
        }
    }

    // The newest answer of the device with the given case, after waiting for it.
    bool waitFor(const std::string &devId, multicast::DecReply::AnswerCase answerCase, multicast::DecReply &reply,
                 std::string *key = nullptr)
    {
        // The answers already stored are looked through before the first wait, so devices may be
        // waited for in any order: an answer of another device or kind stays in the list for a
        // later call. On a time-out, reply and key are left as they were.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            read();
            // Runs from the end, where read() appends, so the newest match wins. With an empty
            // list it starts at -1 and does nothing.
            for (int i = answers.size() - 1; i >= 0; --i) {
                if (answers.at(i).dev_id() == devId && answers.at(i).answer_case() == answerCase) {
                    // The match is taken out, so the next wait for the same kind gets a later
                    // answer and not this one again. twoStepUpdate depends on that when it waits
                    // for two update answers in a row.
                    reply = answers.takeAt(i);
                    // Taking the answer out does not shift keys, so index i still names its key
                    // here. It has to be copied before the removal below.
                    if (key)
                        *key = keys.at(i);
                    keys.removeAt(i);
                    return true;
                }
            }
            // The result does not matter: the loop checks both the queue and the clock again. The
            // short step lets the time limit be overrun by about 100 ms at most.
            m_socket.waitForReadyRead(100);
        }
        return false;
    }

    void clear()
    {
        // Reading first also drops datagrams that wait in the socket's queue. An answer that
        // arrives after this call still counts for the next search.
        read();
        answers.clear();
        keys.clear();
        received = 0;
        undecryptable = 0;
    }

    // answers and keys run in parallel: the key at an index belongs to the answer at the same
    // index. Whatever adds to or removes from one must do so to the other.
    QList<multicast::DecReply> answers;
    QList<std::string> keys;
    // Counts replies that came since the last clear(), opened or not. waitFor does not lower it
    // when it takes an answer out.
    int received = 0;
    int undecryptable = 0;

private:
    void *m_context;
    std::string m_public;
    QUdpSocket m_socket;
};

multicast::DecRequest setPasswordRequest(const std::string &password)
{
    multicast::DecRequest request;
    // The mutable call marks the set-password part as present even when the password is empty, so
    // the empty password still goes out as a set-password request.
    request.mutable_set_password()->set_password(password);
    return request;
}

// The first step names only the user, with no hash and no nonce. The device's answer brings the
// nonce that the second step needs.
multicast::DecRequest firstUpdateRequest(const std::string &user)
{
    multicast::DecRequest request;
    request.mutable_update_info()->set_username(user);
    // Called for its effect alone: it makes an empty device_info present in the request.
    request.mutable_update_info()->mutable_device_info();
    return request;
}

// The second step proves knowledge of the password and carries the new address. The nonce must
// come from the first step's answer to the same searcher.
multicast::DecRequest secondUpdateRequest(const std::string &user, const QByteArray &password, const std::string &nonce,
                                          const std::string &ip)
{
    multicast::DecRequest request;
    multicast::DecRequest_UpdateInfo *update = request.mutable_update_info();
    update->set_username(user);
    // SHA-256 over the password followed directly by the nonce, sent as the 32 raw bytes and not
    // as hex text. The password itself is not in the request.
    update->set_password_hash(
        QCryptographicHash::hash(password + QByteArray::fromStdString(nonce), QCryptographicHash::Sha256).toStdString());
    update->set_nonce(nonce);
    update->mutable_device_info()->set_wired_ip(ip);
    update->mutable_device_info()->set_wired_mask("255.255.255.0");
    update->mutable_device_info()->set_wired_gw("192.0.2.254");
    return request;
}

} // namespace

// One simulator serves the tests, and what they change on its devices stays. Qt Test runs the
// slots in the order of declaration, and that order matters: setPasswordCodes activates the
// camera, and the last row of twoStepUpdate moves the recorder to another address, so the tests
// that expect the starting state stand before them.
class tst_DevsimLan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void searchAnswersSealedForTheSearcher();
    void answersGoToTheSendersPort();
    void sdkSearchReportsTheSameDevice();
    void sdkSearchAnswersOnlyTheAskedAddress();
    void setPasswordCodes();
    void twoStepUpdate_data();
    void twoStepUpdate();
    void scriptedFaults();
    void demoShowsThreeDevicesOnTheLan();

private:
    bool deviceKey(Searcher &searcher, const std::string &devId, std::string &key);
    // The SDK search's answers to one address: the devices' records by MAC.
    QMap<QString, QJsonObject> sdkSearch(const QString &address, quint32 requestId);

    DevsimProcess m_devsim;
    // Known only after the start, from the "ports" command. sdkSearch sends to it, and the demo
    // test swaps it for a while to reach its own simulator.
    int m_discoveryPort = 0;
};

void tst_DevsimLan::initTestCase()
{
    // A skip in initTestCase makes Qt Test skip the test functions as well, so none of them runs
    // without the simulator.
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    // Shared by the recorder and the camera: 8 to 16 characters from at least two of the four
    // kinds. "Password#1" meets all of that and is refused only because it is on the deny list.
    const QJsonObject rules{{"min_length", 8},
                            {"max_length", 16},
                            {"character_combinations_num", 2},
                            {"character_combinations", QJsonArray{"alpha", "ALPHA", "digit", "special"}},
                            {"special", "#!"},
                            {"deny_password", QJsonArray{"Password#1"}}};
    // No dev_id is given, so the id comes from the MAC, in lower case and without colons:
    // 001c275a1088. No address is given either, and the recorder reports 127.0.0.1.
    const QJsonObject nvr{{"id", "nvr"},
                          {"name", "Depot NVR"},
                          {"class", "nvr"},
                          {"channels", 8},
                          {"model", "NVR-8"},
                          {"firmware", "V2.1"},
                          {"mac", "00:1C:27:5A:10:88"},
                          {"multicast", true},
                          {"password_rules", rules},
                          {"users", QJsonArray{DevsimProcess::user("admin", kNvrPassword)}}};
    // Found by multicast alone, since sdk_discovery is off. It starts without a password, which
    // setPasswordCodes needs for its first steps.
    const QJsonObject cam{{"id", "cam"},
                          {"name", "New Camera"},
                          {"class", "ipc"},
                          {"mac", "00:1C:27:5A:30:09"},
                          {"dev_id", "CAM-0009"},
                          {"multicast", true},
                          {"sdk_discovery", false},
                          {"activated", false},
                          {"support_modify_net", false},
                          {"password_rules", rules},
                          {"users", QJsonArray{DevsimProcess::user("admin", "")}}};
    // Has no multicast entry, so only the SDK search finds it, and the "lan" command is refused
    // for it. Its lan_ip differs from the address the devices listen on, so a search can ask for
    // it alone.
    const QJsonObject dvr{{"id", "dvr"},
                          {"class", "dvr"},
                          {"channels", 4},
                          {"analog_channels", 4},
                          {"mac", "00:1C:27:5A:20:12"},
                          {"lan_ip", "127.0.0.3"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kNvrPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"discovery_port", 0},
                                        {"discovery_address", "0.0.0.0"},
                                        {"devices", QJsonArray{nvr, cam, dvr}}}),
             qPrintable(m_devsim.errorText()));
    const QJsonObject ports = m_devsim.control(QJsonObject{{"cmd", "ports"}});
    m_discoveryPort = ports.value("discovery").toInt();
    QVERIFY(m_discoveryPort > 0);
    QCOMPARE(ports.value("multicast").toInt(), int(kMulticastPort));
}

// Runs before each test function and each data row, so a fault left on by a failed test does not
// reach the next one. Passwords and addresses are not put back.
void tst_DevsimLan::init()
{
    for (const char *device : {"nvr", "cam"}) {
        // The scripted results are reset with null and not with 0, because 0 is itself a result
        // that can be scripted, as scriptedFaults does.
        const QJsonObject reset{{"cmd", "lan"}, {"device", device}, {"answers", true}, {"delay_ms", 0},
                                {"garbled", false}, {"foreign_key", false}, {"set_password_result", QJsonValue()},
                                {"update_result", QJsonValue()}};
        QVERIFY(m_devsim.control(reset).value("ok").toBool());
    }
}

// Starts a new search, which drops the answers the searcher still holds. Answers that are still
// needed must be taken out before this call.
bool tst_DevsimLan::deviceKey(Searcher &searcher, const std::string &devId, std::string &key)
{
    searcher.search();
    multicast::DecReply reply;
    return searcher.waitFor(devId, multicast::DecReply::kSearchDevice, reply, &key);
}

QMap<QString, QJsonObject> tst_DevsimLan::sdkSearch(const QString &address, quint32 requestId)
{
    QUdpSocket socket;
    socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    const std::string frame = devsim::encodeFrame(devsim::MsgLanSearch, devsim::FrameJson, requestId, "{\"oem\":0}");
    socket.writeDatagram(frame.data(), qint64(frame.size()), QHostAddress(address), quint16(m_discoveryPort));
    // A search to 127.0.0.1 follows as the marker: it is answered after the
    // first one, so once its answers are in, the first one's are too.
    const quint32 markerId = requestId + 1000;
    const std::string marker = devsim::encodeFrame(devsim::MsgLanSearch, devsim::FrameJson, markerId, "{\"oem\":0}");
    socket.writeDatagram(marker.data(), qint64(marker.size()), QHostAddress::LocalHost, quint16(m_discoveryPort));
    QMap<QString, QJsonObject> found;
    QElapsedTimer clock;
    clock.start();
    bool markerSeen = false;
    while (!markerSeen && clock.elapsed() < kWaitMs) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(100))
            continue;
        const QNetworkDatagram datagram = socket.receiveDatagram();
        // A new decoder for each datagram: a frame is expected to fit in one, and the rest of a
        // broken one must not run into the next.
        devsim::FrameDecoder decoder;
        const QByteArray bytes = datagram.data();
        decoder.feed(bytes.constData(), size_t(bytes.size()));
        devsim::Frame answer;
        if (decoder.next(answer) != devsim::FrameDecoder::FrameReady || answer.type != devsim::MsgLanFound)
            continue;
        if (answer.requestId == markerId) {
            markerSeen = true;
            continue;
        }
        const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(answer.payload)).object();
        // Keyed by MAC, so a second answer of the same device replaces the first.
        found.insert(record.value("mac addr").toString(), record);
    }
    // A time-out gives one entry named "no marker" and not an empty map, so silence cannot pass
    // for a search that rightly found nobody.
    return markerSeen ? found : QMap<QString, QJsonObject>{{QStringLiteral("no marker"), QJsonObject()}};
}

void tst_DevsimLan::searchAnswersSealedForTheSearcher()
{
    Searcher searcher;
    searcher.search();
    multicast::DecReply nvr;
    multicast::DecReply cam;
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kSearchDevice, nvr)); // from the MAC
    QVERIFY(searcher.waitFor("CAM-0009", multicast::DecReply::kSearchDevice, cam));
    QCOMPARE(searcher.undecryptable, 0);

    const multicast::DeviceInfo &info = nvr.search_device().device_info();
    QCOMPARE(info.mac(), std::string("00:1C:27:5A:10:88"));
    QCOMPARE(info.dev_name(), std::string("Depot NVR"));
    QCOMPARE(info.software_version(), std::string("V2.1"));
    QCOMPARE(info.dev_class(), multicast::DEVICE_CLASS_RECORDER);
    QCOMPARE(info.channel_number(), 8u);
    QCOMPARE(info.activated(), true);
    QCOMPARE(info.wired_ip(), std::string("127.0.0.1"));
    QCOMPARE(int(info.media_port()), m_devsim.devicePort("nvr"));
    QCOMPARE(int(info.web_port()), m_devsim.httpPort("nvr"));
    QCOMPARE(info.support_modify_net(), true);

    const multicast::DeviceInfo &camInfo = cam.search_device().device_info();
    QCOMPARE(camInfo.dev_class(), multicast::DEVICE_CLASS_IPC);
    // True only until setPasswordCodes gives the camera its first password.
    QCOMPARE(camInfo.activated(), false);
    QCOMPARE(camInfo.support_modify_net(), false);

    const multicast::DeviceInfoLimit_StringRule &rule = nvr.search_device().device_info_limit().password_rule();
    QCOMPARE(rule.min_length(), 8u);
    QCOMPARE(rule.max_length(), 16u);
    QCOMPARE(rule.character_combinations_num(), 2u);
    QCOMPARE(rule.character_combinations_size(), 4);
    QCOMPARE(rule.character_combinations(0), int(multicast::CharacterClass(1))); // "alpha"
    QCOMPARE(rule.character_combinations(3), int(multicast::CharacterClass(4))); // "special"
    QCOMPARE(rule.special_character_set(), std::string("#!"));

    // The simulator lists the requests a device received, the newest last. The sender is the
    // address the searcher bound to, followed by its port.
    const QJsonArray requests =
        m_devsim.control(QJsonObject{{"cmd", "lan_requests"}, {"device", "nvr"}}).value("requests").toArray();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.last().toObject().value("kind").toString(), QString("search"));
    QVERIFY(requests.last().toObject().value("from").toString().startsWith("192.0.2.1:"));
}

void tst_DevsimLan::answersGoToTheSendersPort()
{
    Searcher asking;
    Searcher listening;
    QVERIFY(asking.port() != listening.port());
    asking.search();
    multicast::DecReply reply;
    QVERIFY(asking.waitFor("CAM-0009", multicast::DecReply::kSearchDevice, reply));
    // A second search by the other one: it gets its own answers only after
    // the first one's went to the first port.
    listening.search();
    QVERIFY(listening.waitFor("CAM-0009", multicast::DecReply::kSearchDevice, reply));
    // The wait above ended with the camera's answer, so the recorder's may still be in the queue.
    // Answers to the second search sent to the wrong port would raise the count above 2.
    asking.read();
    QCOMPARE(asking.received, 2); // its own two answers, none of the second search
}

void tst_DevsimLan::sdkSearchReportsTheSameDevice()
{
    Searcher searcher;
    searcher.search();
    multicast::DecReply nvr;
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kSearchDevice, nvr));
    const QMap<QString, QJsonObject> found = sdkSearch("127.0.0.1", 1);
    QVERIFY(!found.contains("no marker"));
    // The recorder answers both searches alike; the new camera only the
    // multicast one; the DVR only the SDK one.
    QVERIFY(found.contains("00:1C:27:5A:10:88"));
    QVERIFY(!found.contains("00:1C:27:5A:30:09"));
    QVERIFY(found.contains("00:1C:27:5A:20:12"));
    // The two answers are compared with each other as well, so the searches cannot drift apart in
    // what they report for one device.
    const QJsonObject record = found.value("00:1C:27:5A:10:88");
    const multicast::DeviceInfo &info = nvr.search_device().device_info();
    QCOMPARE(record.value("ip").toString().toStdString(), info.wired_ip());
    QCOMPARE(record.value("netmask").toString().toStdString(), info.wired_mask());
    QCOMPARE(record.value("media port").toInt(), int(info.media_port()));
    QCOMPARE(record.value("web port").toInt(), int(info.web_port()));
    QCOMPARE(record.value("device name").toString().toStdString(), info.dev_name());
}

void tst_DevsimLan::sdkSearchAnswersOnlyTheAskedAddress()
{
    // The DVR reports 127.0.0.3: a search of that address finds it alone,
    // one of 127.0.0.2 finds nobody.
    const QMap<QString, QJsonObject> third = sdkSearch("127.0.0.3", 10);
    QCOMPARE(third.keys(), QStringList{"00:1C:27:5A:20:12"});
    QCOMPARE(third.value("00:1C:27:5A:20:12").value("ip").toString(), QString("127.0.0.3"));
    // An empty list also proves that the marker came back, since a time-out would give the key "no
    // marker".
    QCOMPARE(sdkSearch("127.0.0.2", 20).keys(), QStringList());
    // The address where the devices listen finds them all.
    QCOMPARE(sdkSearch("127.0.0.1", 30).size(), 2);
}

void tst_DevsimLan::setPasswordCodes()
{
    Searcher searcher;
    std::string camKey;
    std::string nvrKey;
    QVERIFY(deviceKey(searcher, "CAM-0009", camKey));
    QVERIFY(deviceKey(searcher, "001c275a1088", nvrKey));

    struct Step
    {
        const char *devId;
        const char *password;
        int result;
    };
    // The steps build on each other. "short#1" has 7 characters where 8 are needed,
    // "lowercaseonly" has 13 but of one kind, and "Password#1" is on the deny list. "Gate#Cam2024"
    // is taken, and from then on even a good password gets ACTIVATED. The recorder has had a
    // password from the start, so it answers that at once.
    const Step steps[] = {
        {"CAM-0009", "", multicast::DecReply_SetPassword::CHECK_ERROR},
        {"CAM-0009", "short#1", multicast::DecReply_SetPassword::RULE_NOT_MET},
        {"CAM-0009", "lowercaseonly", multicast::DecReply_SetPassword::RULE_NOT_MET},
        {"CAM-0009", "Password#1", multicast::DecReply_SetPassword::WEAK_PWD_DICT},
        {"CAM-0009", "Gate#Cam2024", multicast::DecReply_SetPassword::SUCCESS},
        {"CAM-0009", "Other#Cam2024", multicast::DecReply_SetPassword::ACTIVATED},
        {"001c275a1088", "Other#Nvr2024", multicast::DecReply_SetPassword::ACTIVATED},
    };
    for (const Step &step : steps) {
        const std::string devId = step.devId;
        QVERIFY(searcher.request(devId, devId == "CAM-0009" ? camKey : nvrKey, setPasswordRequest(step.password)));
        multicast::DecReply reply;
        // The password serves as the failure message, so a failed step can be told from the
        // others.
        QVERIFY2(searcher.waitFor(devId, multicast::DecReply::kSetPassword, reply), step.password);
        QVERIFY2(reply.set_password().result() == step.result, step.password);
    }
    // The camera logs in with its new password now.
    const QJsonObject state = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "cam"}});
    QCOMPARE(state.value("activated").toBool(), true);
    QCOMPARE(state.value("first_login").toBool(), false);
    searcher.search();
    multicast::DecReply cam;
    QVERIFY(searcher.waitFor("CAM-0009", multicast::DecReply::kSearchDevice, cam));
    QCOMPARE(cam.search_device().device_info().activated(), true);
    // The listing shows what was asked, never the password.
    const QByteArray listed = QJsonDocument(m_devsim.control(QJsonObject{{"cmd", "lan_requests"}, {"device", "cam"}}))
                                  .toJson();
    QVERIFY(listed.contains("set_password"));
    QVERIFY(!listed.contains("Gate#Cam2024"));
    QVERIFY(!listed.contains("short#1"));
}

void tst_DevsimLan::twoStepUpdate_data()
{
    // fault names the one part of the second request that is made wrong; empty means none. The
    // successful row must stay last, because the recorder keeps the new address and the rows
    // before it expect 127.0.0.1.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reportedIp");
    QTest::newRow("wrong password") << "password" << int(multicast::DecReply_UpdateInfo::AUTH_FAILED) << "127.0.0.1";
    QTest::newRow("another user") << "user" << int(multicast::DecReply_UpdateInfo::AUTH_FAILED) << "127.0.0.1";
    QTest::newRow("a nonce of another searcher") << "searcher" << int(multicast::DecReply_UpdateInfo::AUTH_FAILED)
                                                 << "127.0.0.1";
    QTest::newRow("not an address") << "address" << int(multicast::DecReply_UpdateInfo::CHECK_ERROR) << "127.0.0.1";
    QTest::newRow("right hash") << "" << int(multicast::DecReply_UpdateInfo::SUCCESS) << "192.0.2.77";
}

void tst_DevsimLan::twoStepUpdate()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(QString, reportedIp);
    Searcher searcher;
    std::string key;
    QVERIFY(deviceKey(searcher, "001c275a1088", key));

    QVERIFY(searcher.request("001c275a1088", key, firstUpdateRequest("admin")));
    multicast::DecReply first;
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kUpdateInfo, first));
    QCOMPARE(int(first.update_info().result()), 0);
    const std::string nonce = first.update_info().nonce();
    QCOMPARE(nonce.size(), size_t(16));

    // The other searcher sends a correct hash with a nonce that was given to the first one. The
    // refusal shows that a nonce counts only for the searcher that asked for it.
    Searcher other;
    Searcher &second = fault == "searcher" ? other : searcher;
    if (fault == "searcher")
        QVERIFY(deviceKey(other, "001c275a1088", key));
    const QByteArray password = fault == "password" ? QByteArray("Store#Room43") : QByteArray(kNvrPassword);
    const std::string user = fault == "user" ? "operator" : "admin";
    // 777 does not fit in one byte of an IPv4 address. User, password and nonce are right in that
    // row, so the answer is CHECK_ERROR and not AUTH_FAILED.
    const std::string ip = fault == "address" ? "192.0.2.777" : "192.0.2.77";
    QVERIFY(second.request("001c275a1088", key, secondUpdateRequest(user, password, nonce, ip)));
    multicast::DecReply final;
    QVERIFY(second.waitFor("001c275a1088", multicast::DecReply::kUpdateInfo, final));
    QCOMPARE(int(final.update_info().result()), result);
    QVERIFY(final.update_info().nonce().empty());

    // Both searches report the address from now on.
    searcher.search();
    multicast::DecReply later;
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kSearchDevice, later));
    QCOMPARE(QString::fromStdString(later.search_device().device_info().wired_ip()), reportedIp);
    const QJsonObject record = sdkSearch("127.0.0.1", 40).value("00:1C:27:5A:10:88");
    QCOMPARE(record.value("ip").toString(), reportedIp);
    // 0 is SUCCESS, so this part runs for the last row only.
    if (result == 0) {
        QCOMPARE(later.search_device().device_info().wired_gw(), std::string("192.0.2.254"));
        // The nonce was used once: the same second request again is refused.
        QVERIFY(second.request("001c275a1088", key, secondUpdateRequest(user, password, nonce, "192.0.2.78")));
        // User, password and hash are as right as before, so only the spent nonce can cause the
        // refusal.
        QVERIFY(second.waitFor("001c275a1088", multicast::DecReply::kUpdateInfo, final));
        QCOMPARE(int(final.update_info().result()), int(multicast::DecReply_UpdateInfo::AUTH_FAILED));
    }
    // The camera cannot change its address.
    std::string camKey;
    QVERIFY(deviceKey(searcher, "CAM-0009", camKey));
    // The camera refuses in the first step already, before any nonce or password comes into play.
    QVERIFY(searcher.request("CAM-0009", camKey, firstUpdateRequest("admin")));
    QVERIFY(searcher.waitFor("CAM-0009", multicast::DecReply::kUpdateInfo, first));
    QCOMPARE(int(first.update_info().result()), int(multicast::DecReply_UpdateInfo::NO_SUPPORT));
}

void tst_DevsimLan::scriptedFaults()
{
    Searcher searcher;
    std::string key;
    QVERIFY(deviceKey(searcher, "001c275a1088", key));

    // Silent: the camera's answer is missing after the recorder's.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "cam"}, {"answers", false}}).value("ok").toBool());
    searcher.clear();
    searcher.search();
    multicast::DecReply reply;
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kSearchDevice, reply));
    searcher.read();
    QCOMPARE(searcher.received, 1);

    // Garbled, or sealed for a key the searcher does not hold: not opened.
    for (const char *fault : {"garbled", "foreign_key"}) {
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "nvr"}, {fault, true}}).value("ok").toBool());
        searcher.clear();
        searcher.search();
        // The comma expression reads the socket and then gives the count, so each new try of the
        // macro takes in what has arrived since. Exactly 1, because the recorder alone answers.
        QTRY_COMPARE_WITH_TIMEOUT((searcher.read(), searcher.undecryptable), 1, kWaitMs);
        QCOMPARE(searcher.answers.size(), 0);
        // Switched off here because init() does not run between the passes: the second fault must
        // be tested without the first.
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "nvr"}, {fault, false}}).value("ok").toBool());
    }

    // Scripted results, answered after a delay; nothing changes on the device.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "nvr"}, {"update_result", 4}, {"delay_ms", 200}})
                .value("ok").toBool());
    QVERIFY(searcher.request("001c275a1088", key, firstUpdateRequest("admin")));
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kUpdateInfo, reply));
    const std::string nonce = reply.update_info().nonce();
    // User, password, nonce and address are all right, so this would succeed without the script.
    // The 4 in the answer can come only from the scripted result.
    QVERIFY(searcher.request("001c275a1088", key, secondUpdateRequest("admin", kNvrPassword, nonce, "192.0.2.90")));
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kUpdateInfo, reply));
    QCOMPARE(int(reply.update_info().result()), 4);
    // With only a device given, the "lan" command sets nothing, and its answer shows the address
    // the device has now.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "nvr"}}).value("ip").toString() != "192.0.2.90");

    // Unscripted, the recorder would answer ACTIVATED, since it has a password. The scripted 0
    // claims success, while the count of passwords set stays at 0.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "nvr"}, {"set_password_result", 0}})
                .value("ok").toBool());
    QVERIFY(searcher.request("001c275a1088", key, setPasswordRequest("Fresh#Nvr2024")));
    QVERIFY(searcher.waitFor("001c275a1088", multicast::DecReply::kSetPassword, reply));
    QCOMPARE(int(reply.set_password().result()), 0);
    QCOMPARE(m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "nvr"}}).value("password_sets").toInt(), 0);

    // Bad values are refused whole.
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "nvr"}, {"update_result", -2}}).value("ok").toBool());
    // The DVR does not take part in multicast, so there is nothing to script for it.
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "dvr"}}).value("ok").toBool());
}

void tst_DevsimLan::demoShowsThreeDevicesOnTheLan()
{
    // Reads the demo's own configuration from the source tree. The ids and MACs checked below are
    // those of that file, so a change of its devices must be followed here.
    QFile file(QDir(qEnvironmentVariable("ZELVO_SOURCE_DIR")).filePath("tools/devsim/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object();
    demo.insert("discovery_address", "0.0.0.0");
    // A second simulator beside the first, which is not stopped. The recorders' ids differ in the
    // last digit (001c275a1087 here, 001c275a1088 there), so waitFor picks the right one even if
    // both answer.
    DevsimProcess devsim;
    QVERIFY2(devsim.start(demo), qPrintable(devsim.errorText()));
    const int port = devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();

    // Multicast: the recorder and the new camera, which has no password yet.
    Searcher searcher;
    searcher.search();
    multicast::DecReply recorder;
    multicast::DecReply camera;
    QVERIFY(searcher.waitFor("001c275a1087", multicast::DecReply::kSearchDevice, recorder));
    QVERIFY(searcher.waitFor("001c277e5120", multicast::DecReply::kSearchDevice, camera));
    QCOMPARE(recorder.search_device().device_info().activated(), true);
    QCOMPARE(camera.search_device().device_info().activated(), false);

    // The SDK search: the recorder and the DVR that only it finds.
    const int saved = m_discoveryPort;
    m_discoveryPort = port;
    const QMap<QString, QJsonObject> found = sdkSearch("127.0.0.1", 50);
    m_discoveryPort = saved;
    // QMap gives its keys sorted, so the DVR's 3B comes before the recorder's 5A whichever
    // answered first.
    QCOMPARE(found.keys(), (QStringList{"00:1C:27:3B:52:08", "00:1C:27:5A:10:87"}));
    QCOMPARE(found.value("00:1C:27:5A:10:87").value("media port").toInt(), int(recorder.search_device().device_info().media_port()));
}

// Creates a QCoreApplication, enough for sockets and the simulator's process, so the test needs no
// display.
QTEST_GUILESS_MAIN(tst_DevsimLan)
#include "tst_devsimlan.moc"
