// The LAN search page: the search datagram, answers sealed for the page's key
// by a test-side device, admission and merging of the two searches, the HTTP
// check of each found device against scripted devices on 127.0.0.1, the ends
// of a search, sorting and adding rows. The SDK search is pointed at a silent
// loopback port; its results and its end are posted to the page as the
// search object posts them.
#include "comm/devopcode.h"
#include "comm/httparam.h"
#include "comm/lansearchanswer.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/kttableview.h"
#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"
#include "devices/onlinedialogtexts.h"
#include "devices/widget_device_online.h"
#include "devices/widget_device_online_add.h"
#include "devices/widget_device_online_netfilter.h"
#include "services/dev_info_s.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktequipmentheadview.h"

#include "support/logcapture.h"
#include "support/multicastdevice.h"
#include "support/scriptedhttpdevice.h"
#include "support/sdksearchini.h"

#include "onlinepageintake.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <vector>

// The defaults describe an ordinary camera on loopback, so a test sets the fields it is about. The
// MAC has no default: the page tells answers apart by it, so each test gives its own.
struct Found
{
    QString mac;
    QString ip = QStringLiteral("127.0.0.1");
    // The port the page's HTTP check goes to. Tests fill it from startDevice(), or with 1 where no
    // scripted device has to answer.
    quint16 webPort = 0;
    quint16 mediaPort = 9000;
    QString name = QStringLiteral("Gate Camera");
    int devClass = 0;
    quint32 channels = 1;
    quint32 analog = 0;
    bool activated = false;
};

// Builds the plain text of an answer; the caller has a MulticastTestDevice seal it for a page's
// key. The device id is a separate argument because it belongs to the reply and not to the device
// info. Mask, gateway and password rule stay unset, and answerFillsTheRecord() builds its own
// reply to cover them.
static multicast::DecReply searchAnswer(const Found &found, const std::string &devId)
{
    multicast::DecReply reply;
    reply.set_dev_id(devId);
    multicast::DeviceInfo *info = reply.mutable_search_device()->mutable_device_info();
    info->set_mac(found.mac.toStdString());
    info->set_wired_ip(found.ip.toStdString());
    info->set_web_port(found.webPort);
    info->set_media_port(found.mediaPort);
    info->set_dev_name(found.name.toStdString());
    // The cast lets a test send a class number outside the known ones, such as the 5 of the
    // "unknown class" row.
    info->set_dev_class(static_cast<multicast::DeviceClass>(found.devClass));
    info->set_channel_number(found.channels);
    info->set_analogy_channel_number(found.analog);
    info->set_activated(found.activated);
    info->set_support_modify_net(true);
    return reply;
}

// The SDK search's report of one device, as the search object posts it.
static void postSdkResult(QObject *page, const QJsonObject &device)
{
    const QByteArray text = QJsonDocument(device).toJson(QJsonDocument::Compact);
    // postEvent() takes ownership of the event and only queues it. Nothing has reached the page
    // when this returns, so callers wait with QTRY_ macros or deliver the posted events
    // themselves.
    QCoreApplication::postEvent(page, new QDevDataEvent(DevOpCode::SearchResult, text.constData(), page));
}

// The end uses the same event code as a result and is told apart by its null text. Posted events
// of one receiver arrive in the order of posting, so results posted earlier are handled before the
// end.
static void postSdkEnd(QObject *page)
{
    QCoreApplication::postEvent(page, new QDevDataEvent(DevOpCode::SearchResult, nullptr, page));
}

// The address is fixed to loopback, where admission also refuses an equal web port or media port.
// Two different devices in one test therefore need ports of their own as well as MACs of their
// own.
static QJsonObject sdkDevice(const QString &mac, quint16 webPort, quint16 mediaPort, const QString &name = QString())
{
    return QJsonObject{{"ip", "127.0.0.1"},       {"web port", webPort}, {"media port", mediaPort},
                       {"mac addr", mac},         {"device name", name}, {"channel number", 16},
                       {"network mode", "static"}, {"device type ull", 0}};
}

// Finds a row by the exact text of its MAC and gives nullptr if there is none, so callers check
// the pointer before they read it.
static const KTEquipment *rowOf(const KTOnlineDevicesModel *model, const QString &mac)
{
    for (const KTEquipment *row : model->rowList()) {
        if (row->m_Mac == mac)
            return row;
    }
    return nullptr;
}

// Looks in the found list, which holds admitted records. An answer that was refused admission
// gives nullptr here unless another record has its MAC, even while its check is still pending.
static DEV_INFO_S *foundOf(const Widget_Device_Online &page, const QString &mac)
{
    for (DEV_INFO_S *record : page.foundList()) {
        if (record->mac == mac)
            return record;
    }
    return nullptr;
}

// Qt Test calls initTestCase() once and init() and cleanup() around each test function and each
// data row, so every row starts with a new page and no devices. Tests bring in data by two ways,
// sealed datagrams and posted SDK events, and then compare the found list, the pending checks, the
// model's rows and the idle state. The locator, the temporary directory and the silent port are
// shared by the whole run.
class tst_Widget_Device_Online : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchDatagram();
    void normalizeIpv4Text_data();
    void normalizeIpv4Text();
    void typeWordOfAnswer_data();
    void typeWordOfAnswer();
    void answerFillsTheRecord();
    void outOfRangeNumbersAreRefused_data();
    void outOfRangeNumbersAreRefused();
    void unreadableDatagramsAreDropped_data();
    void unreadableDatagramsAreDropped();
    void changeAnswersOfOtherDevicesAreDropped_data();
    void changeAnswersOfOtherDevicesAreDropped();
    void admission_data();
    void admission();
    void unnamedDevicesAreCounted();
    void deviceOfBothSearchesIsOneRow();
    void secondMulticastAnswerOfAMacIsDropped();
    void managedSwitchIsNotAsked();
    void loginRangeReply_data();
    void loginRangeReply();
    void searchEndsOnceEveryCheckAnswered();
    void sdkEndWithoutChecksEndsAtOnce();
    void nextSearchKeepsItsChecks();
    void timeOutWithoutRowSaysOperationFailed();
    void onvifEntry();
    void filterSearchKeepsThePageIdle();
    void onlyThreeColumnsReorder();
    void addingCheckedRows();
    void addingOneRow();
    void recordsOfAnEndedSearchAreFreedSafely();
    void burstIsTakenInSlices();
    void newSearchDropsWhatWaits_data();
    void newSearchDropsWhatWaits();
    void earlyEndWaitsForTheInbox();

private:
    // The answers are sealed for the key of the current m_page, so they are of no use to a page
    // made later.
    std::vector<QByteArray> burstOfAnswers(int count);
    std::unique_ptr<Widget_Device_Online> newPage();
    // Starts a device that gives the same answer to every request and returns the port it listens
    // on.
    quint16 startDevice(const QByteArray &body, int status = 200);

    QTemporaryDir m_dir;
    // Stays bound for the whole run and is not read: it keeps the port taken, so no other program
    // can answer the search there.
    QUdpSocket m_silentDiscovery;
    // Declared before m_page, so it is destroyed after it: members go in the reverse order of
    // their declaration.
    Model_ServiceLocator m_locator;
    std::unique_ptr<Widget_Device_Online> m_page;
    // Owned by the test and deleted in cleanup(). Devices stand in the order they were started, so
    // at(0) is the first and last() the newest.
    QList<ScriptedHttpDevice *> m_devices;
};

void tst_Widget_Device_Online::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Several tests compare titles and labels with entries of this table. The path is built from
    // ZELVO_SOURCE_DIR, so the variable has to be set for the run; unset, it is an empty string
    // and the path would start at /resources.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The SDK search asks a loopback port nobody answers and never ends by itself.
    QVERIFY(m_silentDiscovery.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Binding to port 0 lets the system pick a free port, so the number can be read only after the
    // bind above.
    QVERIFY(pointSdkSearchAt(m_dir.path(), m_silentDiscovery.localPort(), 60000));
    Model_ServiceLocator::createCoreObjects(&m_locator);
    // Notices stay up for a minute, so timeOutWithoutRowSaysOperationFailed() can still read the
    // text of the notice window after it has waited for a search to end.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

void tst_Widget_Device_Online::init()
{
    m_page = newPage();
}

void tst_Widget_Device_Online::cleanup()
{
    // The page goes first, so it has no request running against a device that is already deleted.
    m_page.reset();
    qDeleteAll(m_devices);
    // qDeleteAll() deletes the objects but leaves their pointers in the list. Without this the
    // next test's at(0) would be a deleted device.
    m_devices.clear();
}

std::unique_ptr<Widget_Device_Online> tst_Widget_Device_Online::newPage()
{
    auto page = std::make_unique<Widget_Device_Online>();
    // With an interval of 0 the multicast window closes by itself as soon as events run, so a
    // search then depends on the SDK end and the checks alone.
    page->setMulticastWindowInterval(0);
    // A minute is far beyond the five seconds a QTRY_ macro waits by default. A search that fails
    // to end for the right reason makes the test fail and is not rescued by its time-out.
    page->setSearchTimeouts(60000, 60000);
    // Stands in for the modal dialogs, which would block the run waiting for a user. The result -1
    // is that of a cancelled dialog; tests that need an accepted one set a runner of their own.
    page->setDialogRunner([](QWidget *, const QString &, QObject **) { return -1; });
    // Tests compare row counts with exact numbers, so the page has to start without rows.
    page->model()->clearRows();
    return page;
}

quint16 tst_Widget_Device_Online::startDevice(const QByteArray &body, int status)
{
    auto *device = new ScriptedHttpDevice(false);
    // Body and status are captured by value because the responder is called long after this
    // function has returned.
    device->responder = [body, status](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.status = status;
        answer.body = body;
        return answer;
    };
    m_devices << device;
    return device->start();
}

void tst_Widget_Device_Online::searchDatagram()
{
    const QByteArray first = m_page->searchDatagram();
    const QByteArray second = m_page->searchDatagram();
    // The 106 bytes are 2 for the frame mark, 38 for the 36-character id with its tag and length,
    // 47 for the 45-character key likewise, and 19 for the search request. A longer or shorter
    // value in any of them changes this total.
    QCOMPARE(first.size(), 106);
    QCOMPARE(first.left(2), QByteArray("\x11\xAA"));
    multicast::Multicast message;
    QVERIFY(MulticastDatagram::unframe(first, message));
    QCOMPARE(message.vias_size(), 1);
    // QUuid gives a null id for text it can't parse, so this checks the form of the id; the size
    // of 36 below means it is written without braces.
    QVERIFY(QUuid(QByteArray::fromStdString(message.vias(0))).isNull() == false);
    QCOMPARE(message.vias(0).size(), size_t(36));
    // This is the key devices seal their answers for, so the datagram must carry the one the page
    // can open.
    QCOMPARE(message.key(), m_page->ownPublicKey());
    QCOMPARE(message.key().size(), size_t(45));
    QCOMPARE(message.body_case(), multicast::Multicast::kSearchDeviceRequest);
    const multicast::Multicast_SearchDeviceRequest &search = message.search_device_request();
    QVERIFY(search.flag_1());
    QCOMPARE(search.value_2(), 200u);
    QCOMPARE(search.manufactures_size(), 1);
    QCOMPARE(search.manufactures(0), std::string("quillon"));
    QCOMPARE(search.codes_4_size(), 1);
    QCOMPARE(int(search.codes_4(0)), 2);
    // Each search has an id of its own.
    multicast::Multicast other;
    QVERIFY(MulticastDatagram::unframe(second, other));
    QVERIFY(other.vias(0) != message.vias(0));
}

void tst_Widget_Device_Online::normalizeIpv4Text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each part is read as a decimal number: "010" becomes 10, not the 8 that an octal reading of
    // the leading zero would give.
    QTest::newRow("leading zeros") << "192.168.001.010" << "192.168.1.10";
    QTest::newRow("all parts") << "010.000.000.001" << "10.0.0.1";
    // Empty text counts as one empty part, and an empty part becomes 0, so the result is "0" and
    // not an empty string.
    QTest::newRow("empty") << "" << "0";
    // A part that is no number becomes 0 by itself; the other three parts and the dots stay as
    // they are.
    QTest::newRow("not a number") << "1.x.3.4" << "1.0.3.4";
    QTest::newRow("empty part kept") << "1..2" << "1.0.2";
    QTest::newRow("plain") << "127.0.0.1" << "127.0.0.1";
}

void tst_Widget_Device_Online::normalizeIpv4Text()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Widget_Device_Online::normalizeIpv4Text(text), expected);
}

void tst_Widget_Device_Online::typeWordOfAnswer_data()
{
    QTest::addColumn<int>("devClass");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<quint64>("word");
    QTest::newRow("camera") << 0 << 1 << 0 << quint64(0x4B54040000000000ULL);
    // Here both counts are 0, so "no analog" and "all analog" are both true. The row fixes the
    // order of the two cases: having no analog channel is decided first and gives the NVR word.
    QTest::newRow("recorder, no analog: NVR") << 1 << 0 << 0 << quint64(0x4B54030000000000ULL);
    QTest::newRow("recorder, all analog: DVR") << 1 << 16 << 16 << quint64(0x4B54000000000000ULL);
    // With 4 analog channels of 16 neither "none" nor "all" applies, which leaves the hybrid word.
    QTest::newRow("recorder, some analog: hybrid") << 1 << 16 << 4 << quint64(0x4B54060000000000ULL);
    // The six accepted port counts share three words in pairs: 4 and 6, 8 and 10, 16 and 18.
    QTest::newRow("switch 4") << 2 << 4 << 0 << quint64(0x4B540700012F0501ULL);
    QTest::newRow("switch 6") << 2 << 6 << 0 << quint64(0x4B540700012F0501ULL);
    QTest::newRow("switch 8") << 2 << 8 << 0 << quint64(0x4B540700012F0901ULL);
    QTest::newRow("switch 10") << 2 << 10 << 0 << quint64(0x4B540700012F0901ULL);
    QTest::newRow("switch 16") << 2 << 16 << 0 << quint64(0x4B540700012F1802ULL);
    QTest::newRow("switch 18") << 2 << 18 << 0 << quint64(0x4B540700012F1802ULL);
    QTest::newRow("switch 24 keeps the default") << 2 << 24 << 0 << quint64(0);
    // A count between two accepted ones is not rounded to a neighbour: 7 gives neither the word of
    // 6 nor that of 8, and the word stays 0.
    QTest::newRow("switch 7 keeps the default") << 2 << 7 << 0 << quint64(0);
    QTest::newRow("unknown class") << 5 << 4 << 0 << quint64(0);
}

void tst_Widget_Device_Online::typeWordOfAnswer()
{
    QFETCH(int, devClass);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(quint64, word);
    MulticastTestDevice device("dev-1");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:30:05");
    found.webPort = startDevice(R"({"result":"success"})");
    found.devClass = devClass;
    found.channels = quint32(channels);
    found.analog = quint32(analog);
    // The found list is read right after feed(), so the datagram has to be fully taken in by then.
    // Calling recv_search() alone would only queue it, as burstIsTakenInSlices() shows.
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "dev-1"), m_page->ownPublicKey())));
    const DEV_INFO_S *record = foundOf(*m_page, found.mac);
    QVERIFY(record != nullptr);
    QCOMPARE(record->dev_type_ull, word);
}

void tst_Widget_Device_Online::answerFillsTheRecord()
{
    // The reply is built field by field here, because searchAnswer() leaves out many of the fields
    // this test compares.
    MulticastTestDevice device("dev-7");
    multicast::DecReply reply;
    reply.set_dev_id("dev-7");
    multicast::DecReply_SearchDevice *search = reply.mutable_search_device();
    multicast::DeviceInfo *info = search->mutable_device_info();
    info->set_dev_type("IPC-2231");
    info->set_software_version("V5.1.0");
    info->set_dev_name("Gate Camera");
    info->set_mac("00:1C:27:5A:30:05");
    info->set_p2pid("ZLV2231C0005KT");
    info->set_channel_number(1);
    info->set_wired_ip("127.000.000.001");
    info->set_wired_mask("255.0.0.0");
    info->set_wired_gw("127.0.0.254");
    info->set_web_port(8080);
    info->set_media_port(9000);
    info->set_activated(false);
    info->set_support_modify_net(false);
    multicast::DeviceInfoLimit_StringRule *rule = search->mutable_device_info_limit()->mutable_password_rule();
    rule->set_min_length(8);
    rule->set_max_length(16);
    rule->set_character_combinations_num(2);
    // Four numbers go in and three words are expected at the end, in the order sent. A number
    // without a word is skipped and does not end the list.
    for (int value : {3, 9, 0, 4})
        rule->add_character_combinations(static_cast<multicast::CharacterClass>(value));
    rule->set_special_character_set("#@!");
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(reply, m_page->ownPublicKey())));

    const DEV_INFO_S *record = foundOf(*m_page, "00:1C:27:5A:30:05");
    QVERIFY(record != nullptr);
    QCOMPARE(record->ip, QString("127.0.0.1"));
    QCOMPARE(record->web_port, quint16(8080));
    QCOMPARE(record->media_port, quint16(9000));
    QCOMPARE(record->name, QString("Gate Camera"));
    QCOMPARE(record->dev_type, QString("IPC-2231"));
    QCOMPARE(record->version, QString("V5.1.0"));
    QCOMPARE(record->p2p_id, QString("ZLV2231C0005KT"));
    QCOMPARE(record->netmask, QString("255.0.0.0"));
    QCOMPARE(record->gateway, QString("127.0.0.254"));
    QVERIFY(!record->activated);
    QVERIFY(!record->support_modify_net);
    QCOMPARE(record->dev_id, std::string("dev-7"));
    // The key is no field of the reply built above. The device's datagram carries it next to the
    // sealed part, and the record must keep it together with the device id.
    QCOMPARE(record->dev_key, device.publicKey());
    QCOMPARE(record->pwd_min_len, 8);
    QCOMPARE(record->pwd_max_len, 16);
    // The number of classes a password must combine is separate from the number of classes
    // offered: 2 of the 3 listed below.
    QCOMPARE(record->pwd_class_num, 2);
    QCOMPARE(record->pwd_classes, (QStringList{"digit", "ALPHA", "special"}));
    QCOMPARE(record->pwd_special_chars, QString("#@!"));
    QCOMPARE(record->protocol, quint16(0));
}

void tst_Widget_Device_Online::outOfRangeNumbersAreRefused_data()
{
    // The index picks the setter in the test's switch; the last row, 4, falls to its default
    // branch.
    QTest::addColumn<int>("field");
    QTest::addColumn<quint32>("value");
    // A 16-bit cast would make 8080 of this one.
    QTest::newRow("web port above 16 bits") << 0 << quint32(0x10000 + 8080);
    // As a signed 32-bit number 0xFFFFFFFF is -1, and cut to 16 bits it would be port 65535. The
    // expected value is neither of these but 0.
    QTest::newRow("media port -1") << 1 << quint32(0xFFFFFFFFu);
    QTest::newRow("channel count -1") << 2 << quint32(0xFFFFFFFFu);
    // One above the limit is the first refused count. The row is written with the constant, so it
    // moves along if the limit is changed.
    QTest::newRow("analog count beyond any device") << 3 << quint32(lansearchanswer::MaxChannels + 1);
    QTest::newRow("password length -1") << 4 << quint32(0xFFFFFFFFu);
}

void tst_Widget_Device_Online::outOfRangeNumbersAreRefused()
{
    QFETCH(int, field);
    QFETCH(quint32, value);
    MulticastTestDevice device("dev-8");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:30:08");
    found.webPort = 8080;
    found.devClass = multicast::DEVICE_CLASS_RECORDER;
    // All the starting values are different from 0, so a 0 in the record can only come from a
    // refusal.
    found.channels = 8;
    found.analog = 4;
    multicast::DecReply reply = searchAnswer(found, "dev-8");
    multicast::DeviceInfo *info = reply.mutable_search_device()->mutable_device_info();
    multicast::DeviceInfoLimit_StringRule *rule =
        reply.mutable_search_device()->mutable_device_info_limit()->mutable_password_rule();
    // Set before the switch, so the rule has a valid length of 8 in the rows that test another
    // field.
    rule->set_min_length(8);
    switch (field) {
    case 0: info->set_web_port(value); break;
    case 1: info->set_media_port(value); break;
    case 2: info->set_channel_number(value); break;
    case 3: info->set_analogy_channel_number(value); break;
    default: rule->set_min_length(value); break;
    }
    m_page->refresh();
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(reply, m_page->ownPublicKey())));
    const DEV_INFO_S *record = foundOf(*m_page, found.mac);
    QVERIFY(record != nullptr);
    // The field is refused (0), the rest of the answer kept.
    QCOMPARE(int(record->web_port), field == 0 ? 0 : 8080);
    QCOMPARE(int(record->media_port), field == 1 ? 0 : 9000);
    // The two channel counts are judged one by one: a refused total of 0 leaves the analog count
    // at 4, and a refused analog count leaves the total at 8.
    QCOMPARE(record->channel_num, field == 2 ? 0 : 8);
    QCOMPARE(record->analog_channel_num, field == 3 ? 0 : 4);
    QCOMPARE(record->pwd_min_len, field == 4 ? 0 : 8);
    QCOMPARE(record->name, QString("Gate Camera"));
    QCOMPARE(record->ip, QString("127.0.0.1"));
}

void tst_Widget_Device_Online::unreadableDatagramsAreDropped_data()
{
    QTest::addColumn<QString>("kind");
    // Tells at which step the datagram is dropped. The first three rows get as far as opening the
    // sealed part and fail there; the others are no sealed reply at all, or open well and then
    // lack the device info.
    QTest::addColumn<bool>("decryptFail");
    QTest::newRow("sealed for another key") << "foreign" << true;
    QTest::newRow("garbled cipher text") << "garbled" << true;
    QTest::newRow("an earlier key of the page") << "earlier" << true;
    QTest::newRow("the page's own search echoed") << "search" << false;
    QTest::newRow("one byte") << "short" << false;
    QTest::newRow("not a message") << "junk" << false;
    QTest::newRow("answer without device info") << "noinfo" << false;
}

void tst_Widget_Device_Online::unreadableDatagramsAreDropped()
{
    QFETCH(QString, kind);
    QFETCH(bool, decryptFail);
    MulticastTestDevice device("dev-1");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:30:05");
    found.webPort = 1;
    const multicast::DecReply answer = searchAnswer(found, "dev-1");
    QByteArray datagram;
    if (kind == "foreign") {
        // Another client's key is a valid key, so the answer is sealed correctly and merely can't
        // be opened by this page.
        MulticastTestDevice otherClient("other-client");
        datagram = device.replyDatagram(answer, otherClient.publicKey());
    } else if (kind == "garbled") {
        multicast::Multicast message;
        // The message is well formed and framed, with a real device key; the sealed text is the
        // one part that is unusable, so parsing succeeds and opening fails.
        message.set_key(device.publicKey());
        message.mutable_reply()->set_enc_reply("0AAAAgarbledgarbledgarbledgarbledgarbled==");
        datagram = MulticastDatagram::frame(message);
    } else if (kind == "earlier") {
        // Each page has a key of its own, so an answer to an earlier page must not open in this
        // one. The earlier page is gone at the end of this branch, and the datagram built for its
        // key remains.
        const std::unique_ptr<Widget_Device_Online> earlier = newPage();
        datagram = device.replyDatagram(answer, earlier->ownPublicKey());
    } else if (kind == "search") {
        datagram = m_page->searchDatagram();
    } else if (kind == "short") {
        datagram = QByteArray("\x11", 1);
    } else if (kind == "junk") {
        // The frame mark is right, but four 0xFF bytes are the start of a protobuf number that
        // never ends, so parsing the rest fails.
        datagram = QByteArray("\x11\xAA\xFF\xFF\xFF\xFF", 6);
    } else {
        multicast::DecReply empty;
        empty.set_dev_id("dev-1");
        // Calling the mutable accessor is enough to make this a search answer; the device info
        // inside it stays unset.
        empty.mutable_search_device();
        datagram = device.replyDatagram(empty, m_page->ownPublicKey());
    }
    // If sealing had failed, an empty datagram would be dropped too and the row would pass without
    // testing anything.
    QVERIFY(!datagram.isEmpty());
    // The lines looked for are debug output of this category, so it has to be switched on before
    // the capture. The empty rules after the block restore the default for later tests.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.devices.debug=true"));
    {
        LogCapture log;
        QVERIFY(OnlinePageIntake::feed(*m_page, datagram));
        // The list is searched for a whole line, so the text has to match exactly. The rows with
        // false also check that no failure is logged for a datagram that was dropped for another
        // reason.
        QCOMPARE(log.lines().contains(QStringLiteral("decrypt fail")), decryptFail);
    }
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(m_page->foundList().empty());
    // A dropped datagram must not start an HTTP check either.
    QCOMPARE(m_page->pendingCount(), 0);
}

void tst_Widget_Device_Online::changeAnswersOfOtherDevicesAreDropped_data()
{
    QTest::addColumn<bool>("setPassword");
    QTest::newRow("set-password result") << true;
    QTest::newRow("update nonce") << false;
}

void tst_Widget_Device_Online::changeAnswersOfOtherDevicesAreDropped()
{
    QFETCH(bool, setPassword);
    // No change is under way: an answer of a device that was asked nothing.
    MulticastTestDevice device("dev-1");
    multicast::DecReply reply;
    reply.set_dev_id("dev-1");
    // A reply holds one kind of content, so each row sends one of the two answers that belong to a
    // change of a device.
    if (setPassword) {
        reply.mutable_set_password()->set_result(multicast::DecReply_SetPassword_SetPasswordResult_SUCCESS);
    } else {
        reply.mutable_update_info()->set_nonce("nonce-of-another-exchange");
    }
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.devices.debug=true"));
    QStringList lines;
    {
        LogCapture log;
        QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(reply, m_page->ownPublicKey())));
        // Copied out inside the block, because the capture ends with it and the lines are compared
        // afterwards.
        lines = log.lines();
    }
    QLoggingCategory::setFilterRules(QString());
    // Exactly one line is expected: the drop is logged, and logged once.
    QCOMPARE(lines.filter(QStringLiteral("of another device dropped")).size(), 1);
    // The nonce never reaches a log line.
    QVERIFY(lines.filter(QStringLiteral("nonce-of")).isEmpty());
    QVERIFY(m_page->foundList().empty());
}

void tst_Widget_Device_Online::admission_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("mediaPort");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<bool>("admitted");
    QTest::addColumn<QString>("p2pAfter");
    // Against a first record: aa, 127.0.0.1, media 9000, web 80, P2P ZLV5216N0187XQ.
    QTest::newRow("same MAC") << "aa" << "127.0.0.2" << 9001 << 81 << "" << false << "";
    // "AA" and "aa" count as two devices, since no case folding is done. Address and ports differ
    // as well, so the MAC alone decides the row.
    QTest::newRow("MAC compared exactly") << "AA" << "127.0.0.2" << 9001 << 81 << "" << true << "";
    // At the same address one equal port is enough for a refusal. This row shares the media port
    // and the next one the web port, each with the other port changed.
    QTest::newRow("same address and media port") << "bb" << "127.0.0.1" << 9000 << 81 << "" << false << "";
    QTest::newRow("same address and web port") << "bb" << "127.0.0.1" << 9001 << 80 << "" << false << "";
    QTest::newRow("same address, other ports") << "bb" << "127.0.0.1" << 9001 << 81 << "" << true << "";
    QTest::newRow("other address, same ports") << "bb" << "127.0.0.2" << 9000 << 80 << "" << true << "";
    // MAC, address and both ports are all different here, so the refusal comes from the P2P id
    // alone.
    QTest::newRow("same P2P id") << "bb" << "127.0.0.2" << 9001 << 81 << "ZLV5216N0187XQ" << false
                                 << "ZLV5216N0187XQ";
    // Together with the row of 8 characters below this marks the limit: "ZLV5216" is one too short
    // and is emptied, "ZLV5216N" is kept. An emptied id does not keep the device out.
    QTest::newRow("P2P id of 7 characters is emptied") << "bb" << "127.0.0.2" << 9001 << 81 << "ZLV5216" << true
                                                       << "";
    // With 13 characters this id is long enough, so the dash is what makes it unusable.
    QTest::newRow("P2P id with a dash is emptied") << "bb" << "127.0.0.2" << 9001 << 81 << "ZLV-5216N0187"
                                                   << true << "";
    QTest::newRow("P2P id of 8 letters and digits") << "bb" << "127.0.0.2" << 9001 << 81 << "ZLV5216N" << true
                                                    << "ZLV5216N";
    // The normalisation applies to a record that is left out too.
    QTest::newRow("left out, P2P id still emptied") << "aa" << "127.0.0.2" << 9001 << 81 << "ZLV-1"
                                                    << false << "";
}

void tst_Widget_Device_Online::admission()
{
    QFETCH(QString, mac);
    QFETCH(QString, ip);
    QFETCH(int, mediaPort);
    QFETCH(int, webPort);
    QFETCH(QString, p2pId);
    QFETCH(bool, admitted);
    QFETCH(QString, p2pAfter);
    DEV_INFO_S first;
    first.mac = QStringLiteral("aa");
    first.ip = QStringLiteral("127.0.0.1");
    first.media_port = 9000;
    first.web_port = 80;
    first.p2p_id = QStringLiteral("ZLV5216N0187XQ");
    first.name = QStringLiteral("first");
    DEV_INFO_S second;
    second.mac = mac;
    second.ip = ip;
    second.media_port = quint16(mediaPort);
    second.web_port = quint16(webPort);
    second.p2p_id = p2pId;
    second.name = QStringLiteral("second");
    // The list stores the pointer it is given, and this direct call starts no HTTP check, so the
    // records can live on the stack until clearResults().
    QVERIFY(m_page->createDevInfoList(&first));
    QCOMPARE(m_page->createDevInfoList(&second), admitted);
    // Read from the test's own record, because admission changes the record it is handed, whether
    // it is admitted or not.
    QCOMPARE(second.p2p_id, p2pAfter);
    QCOMPARE(int(m_page->foundList().size()), admitted ? 2 : 1);
    // The records are the test's: the page only borrowed them.
    m_page->clearResults();
}

void tst_Widget_Device_Online::unnamedDevicesAreCounted()
{
    DEV_INFO_S a;
    a.mac = QStringLiteral("a");
    DEV_INFO_S b;
    b.mac = QStringLiteral("a"); // refused, still named
    DEV_INFO_S c;
    c.mac = QStringLiteral("c");
    QVERIFY(m_page->createDevInfoList(&a));
    QVERIFY(!m_page->createDevInfoList(&b));
    m_page->clearResults();
    // A new page and a new search go on counting.
    const std::unique_ptr<Widget_Device_Online> other = newPage();
    QVERIFY(other->createDevInfoList(&c));
    other->clearResults();
    const QRegularExpression named(QStringLiteral("^Device (\\d+)$"));
    // The first number depends on how many unnamed devices earlier tests had, so only the steps
    // are compared. If a is "Device 4", b must be "Device 5" and c "Device 6". A name that does
    // not match gives 0 and is caught by the next line.
    const int n = named.match(a.name).captured(1).toInt();
    QVERIFY2(n >= 1, qPrintable(a.name));
    QCOMPARE(b.name, QStringLiteral("Device %1").arg(n + 1));
    QCOMPARE(c.name, QStringLiteral("Device %1").arg(n + 2));
}

void tst_Widget_Device_Online::deviceOfBothSearchesIsOneRow()
{
    const quint16 web = startDevice(R"({"result":"success","data":{"password_enc":true}})");
    m_page->refresh();
    // The SDK search reports the recorder first ...
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:10:87", web, 6001, "Warehouse NVR"));
    // The event is only queued, so the test waits here; otherwise the multicast answer could be
    // admitted first and the roles of the two reports would be swapped.
    QTRY_COMPARE(int(m_page->foundList().size()), 1);
    // ... then its multicast answer: refused admission, still checked and merged.
    MulticastTestDevice device("nvr-id");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:10:87");
    found.webPort = web;
    found.mediaPort = 6001;
    found.devClass = 1;
    found.channels = 16;
    found.activated = false;
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "nvr-id"), m_page->ownPublicKey())));
    QCOMPARE(int(m_page->foundList().size()), 1);
    // Both reports are checked: the device is asked twice (the first check may
    // already be answered when the second starts).
    QTRY_COMPARE(m_devices.last()->requests.size(), 2);
    // Posted after both requests have reached the device, so one answered check can't end the
    // search before the other has started.
    postSdkEnd(m_page.get());
    QTRY_VERIFY(m_page->isSearchIdle());
    QCOMPARE(m_page->model()->rowCount(), 1);
    const KTEquipment *row = rowOf(m_page->model(), "00:1C:27:5A:10:87");
    QVERIFY(row != nullptr);
    // The row keeps the name of the SDK report, though the multicast answer says "Gate Camera".
    // Device id and key come from the multicast answer, which is the only one of the two to carry
    // them.
    QCOMPARE(row->m_Name, QString("Warehouse NVR"));
    QCOMPARE(row->m_DevId, std::string("nvr-id"));
    QCOMPARE(row->m_DevKey, device.publicKey());
    QVERIFY(!row->m_bActivated);
    QVERIFY(row->m_bHttpSupport);
    // Taken from password_enc in the reply to the check, not from either search.
    QVERIFY(row->m_bPasswordEnc);
    QCOMPARE(m_page->totalLabel()->text(), QString("1"));
}

void tst_Widget_Device_Online::secondMulticastAnswerOfAMacIsDropped()
{
    const quint16 web = startDevice(R"({"result":"success"})");
    m_page->refresh();
    MulticastTestDevice device("ipc-id");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:30:05");
    found.webPort = web;
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "ipc-id"), m_page->ownPublicKey())));
    // Name and media port are changed, so the row at the end shows which answer was kept. The MAC
    // alone makes the second answer a repeat.
    found.name = QStringLiteral("Renamed");
    found.mediaPort = 9100;
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "ipc-id"), m_page->ownPublicKey())));
    // One check only, one found record.
    QCOMPARE(m_page->pendingCount(), 1);
    // Unlike a multicast answer that follows an SDK report, which is checked and merged, a repeat
    // within the multicast search is dropped before any check.
    QCOMPARE(int(m_page->foundList().size()), 1);
    postSdkEnd(m_page.get());
    QTRY_VERIFY(m_page->isSearchIdle());
    QCOMPARE(m_page->model()->rowCount(), 1);
    QCOMPARE(m_page->model()->rowList().at(0)->m_Name, QString("Gate Camera"));
    QCOMPARE(m_devices.at(0)->requests.size(), 1);
    QCOMPARE(m_devices.at(0)->requests.at(0).target, QByteArray("/API/Login/Range"));
    QCOMPARE(m_devices.at(0)->requests.at(0).method, QByteArray("POST"));
}

void tst_Widget_Device_Online::managedSwitchIsNotAsked()
{
    const quint16 web = startDevice(R"({"result":"success"})");
    MulticastTestDevice device("sw-id");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:40:01");
    found.webPort = web;
    found.devClass = 2;
    // Eight ports give one of the known switch type words, and the row's kind text further down
    // reads SWITCH.
    found.channels = 8;
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "sw-id"), m_page->ownPublicKey())));
    // With class 2 no check is started, so nothing is pending. The row is still added from the
    // event loop, which is why its count is waited for.
    QCOMPARE(m_page->pendingCount(), 0);
    QTRY_COMPARE(m_page->model()->rowCount(), 1);
    const KTEquipment *row = m_page->model()->rowList().at(0);
    // HTTP support is set without a reply, as this kind of device is not asked.
    QVERIFY(row->m_bHttpSupport);
    QCOMPARE(row->deviceKindText(), QString("SWITCH"));
    // The scripted device is running and would have recorded a request, so an empty list proves
    // that none was sent.
    QVERIFY(m_devices.at(0)->requests.isEmpty());
}

void tst_Widget_Device_Online::loginRangeReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("httpSupport");
    // One column for two flags, support_recover_password and use_recover_password: in each row
    // they are either both true or both absent.
    QTest::addColumn<bool>("recovery");
    QTest::addColumn<bool>("firstLogin");
    QTest::addColumn<int>("minLength");
    QTest::newRow("success with flags and lengths")
        << 200
        << QByteArray(R"({"result":"success","data":{"support_recover_password":true,"use_recover_password":true,)"
                      R"("first_login_flag":true,"password":{"min_len":8,"max_len":32}}})")
        << true << true << true << 8;
    QTest::newRow("success without data") << 200 << QByteArray(R"({"result":"success"})") << true << false << false
                                          << 0;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>login</html>") << false << false << false << 0;
    // The result word decides HTTP support, but the flags are read whatever it says: "fail"
    // together with first_login_flag gives false and true.
    QTest::newRow("failed, flags still read")
        << 200 << QByteArray(R"({"result":"fail","data":{"first_login_flag":true}})") << false << false << true << 0;
    QTest::newRow("HTTP 500, no body") << 500 << QByteArray() << false << false << false << 0;
}

void tst_Widget_Device_Online::loginRangeReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, httpSupport);
    QFETCH(bool, recovery);
    QFETCH(bool, firstLogin);
    QFETCH(int, minLength);
    const quint16 web = startDevice(body, status);
    m_page->refresh();
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:20:11", web, 6002, "Shop DVR"));
    // A row is expected for every data row: a device whose check fails is still listed, with its
    // flags off.
    QTRY_COMPARE(m_page->model()->rowCount(), 1);
    const KTEquipment *row = m_page->model()->rowList().at(0);
    QCOMPARE(row->m_bHttpSupport, httpSupport);
    QCOMPARE(row->m_bSupportRecoverPwd, recovery);
    QCOMPARE(row->m_bUseRecoverPwd, recovery);
    QCOMPARE(row->m_bFirstLogin, firstLogin);
    // The minimum length is kept in the found record and not in the row. It is 0 when the reply
    // names none.
    QCOMPARE(m_page->foundList().at(0)->pwd_min_len, minLength);
}

void tst_Widget_Device_Online::searchEndsOnceEveryCheckAnswered()
{
    const quint16 nvrWeb = startDevice(R"({"result":"success"})");
    const quint16 ipcWeb = startDevice(R"({"result":"success"})");
    m_page->refresh();
    QVERIFY(!m_page->isSearchIdle());
    // Both buttons are locked while a search runs and are released by its end.
    QVERIFY(!m_page->refreshButton()->isEnabled());
    QVERIFY(!m_page->filterButton()->isEnabled());
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:10:87", nvrWeb, 6001, "Warehouse NVR"));
    MulticastTestDevice device("ipc-id");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:30:05");
    found.webPort = ipcWeb;
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "ipc-id"), m_page->ownPublicKey())));
    // Checks answered before the SDK search ends: the end comes with it.
    QTRY_COMPARE(m_page->model()->rowCount(), 2);
    // Both devices are listed and no check is open, yet the page is not idle: it still waits for
    // the end of the SDK search.
    QVERIFY(!m_page->isSearchIdle());
    postSdkEnd(m_page.get());
    QTRY_VERIFY(m_page->isSearchIdle());
    QVERIFY(m_page->refreshButton()->isEnabled());
    QVERIFY(m_page->filterButton()->isEnabled());
    QCOMPARE(m_page->searchingLabel()->text(), LanguageTable::text(1867));
    QCOMPARE(m_page->totalLabel()->text(), QString("2"));
}

void tst_Widget_Device_Online::nextSearchKeepsItsChecks()
{
    // An early end arms the delayed abort of the ended search's requests.
    const quint16 web = startDevice(R"({"result":"success"})");
    m_page->refresh();
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:10:87", web, 6001, "Warehouse NVR"));
    QTRY_COMPARE(m_page->model()->rowCount(), 1);
    postSdkEnd(m_page.get());
    QTRY_VERIFY(m_page->isSearchIdle());
    QTimer *cleanup = nullptr;
    // The page offers no accessor for this timer, so it is recognised as the single-shot one of
    // 100 ms. If that interval changes, the lookup finds nothing and the next check fails.
    for (QTimer *timer : m_page->findChildren<QTimer *>())
        if (timer->isSingleShot() && timer->interval() == 100)
            cleanup = timer;
    QVERIFY(cleanup != nullptr);
    QVERIFY(cleanup->isActive());
    // A search started before it fired: its own checks are not aborted.
    m_page->refresh();
    // The timer has to be stopped by the new search, since firing now it would abort requests that
    // belong to this one.
    QVERIFY(!cleanup->isActive());
}

void tst_Widget_Device_Online::sdkEndWithoutChecksEndsAtOnce()
{
    m_page->refresh();
    QVERIFY(!m_page->isSearchIdle());
    // No check is open and the multicast window has an interval of 0, so this event is the last
    // thing the search waits for.
    postSdkEnd(m_page.get());
    QTRY_VERIFY(m_page->isSearchIdle());
    QCOMPARE(m_page->totalLabel()->text(), QString("0"));
}

void tst_Widget_Device_Online::timeOutWithoutRowSaysOperationFailed()
{
    Widget_Popup *popup = nullptr;
    // The window is asked for again on every call, and without one the text is empty, so a missing
    // notice fails the comparison and does not crash.
    const auto notice = [&popup] {
        popup = Model_MsgHelper::instance()->popupWindow();
        return popup ? popup->textLabel()->text() : QString();
    };
    // With a row: no notice.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    m_page->refresh();
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:20:11", startDevice(R"({"result":"success"})"), 6002));
    QTRY_COMPARE(m_page->model()->rowCount(), 1);
    QVERIFY(!m_page->isSearchIdle());
    // Called directly, so the search has ended when it returns and the next line needs no waiting.
    // The marker still showing afterwards proves that no new notice replaced it.
    m_page->SearchTimeout();
    QVERIFY(m_page->isSearchIdle());
    QCOMPARE(notice(), QString("-- marker --"));
    // Without one, by the time-out's timer.
    m_page->setSearchTimeouts(1, 1);
    m_page->refresh();
    QTRY_VERIFY(m_page->isSearchIdle());
    QCOMPARE(notice(), QString("operation failed"));
    QCOMPARE(m_page->searchingLabel()->text(), LanguageTable::text(1867));
}

void tst_Widget_Device_Online::onvifEntry()
{
    KTXPComboBox *protocols = m_page->protocolBox();
    // The entry is found by its protocol number and not by its position. A result above 0 rules
    // out both "not found", which is -1, and the first entry.
    const int onvif = protocols->findData(3);
    QVERIFY(onvif > 0);
    protocols->setCurrentIndex(onvif);
    // The normal time-out would never end it; the ONVIF one does.
    m_page->setSearchTimeouts(60000, 1);
    const quint16 web = startDevice(R"({"result":"success"})");
    m_page->refresh();
    QVERIFY(!m_page->multicastWindowActive());
    // Posted before the event loop runs again, so the result is already queued when the time-out
    // of 1 ms can be delivered.
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:50:01", web, 80, "Door ONVIF"));
    QTRY_VERIFY(m_page->isSearchIdle());
    // Listed without a check.
    QCOMPARE(m_page->model()->rowCount(), 1);
    QCOMPARE(m_page->pendingCount(), 0);
    QVERIFY(m_devices.at(0)->requests.isEmpty());
    // Without a check nothing has confirmed HTTP, so the flag stays false; a switch, also unasked,
    // gets it set.
    QVERIFY(!m_page->model()->rowList().at(0)->m_bHttpSupport);
    QCOMPARE(m_page->model()->rowList().at(0)->m_ProtocolType, qint64(3));
    // The maker's entry runs the multicast window.
    protocols->setCurrentIndex(0);
    // The interval of 0 could close the window before it is looked at, so a long one is set, and
    // before refresh(), which opens the window.
    m_page->setMulticastWindowInterval(60000);
    m_page->refresh();
    QVERIFY(m_page->multicastWindowActive());
}

void tst_Widget_Device_Online::filterSearchKeepsThePageIdle()
{
    QString title;
    QString contentClass;
    // This runner accepts the dialog with the result 1 and a pair of addresses, and notes what
    // would have been shown, so title and content can be compared afterwards.
    m_page->setDialogRunner([&](QWidget *content, const QString &t, QObject **result) {
        title = t;
        contentClass = QString::fromLatin1(content->metaObject()->className());
        *result = new OnlineDialogTexts(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
        return 1;
    });
    // A record on the stack that the page borrows. The filter search has to empty the found list,
    // which also ends the borrowing.
    DEV_INFO_S stale;
    stale.mac = QStringLiteral("old");
    QVERIFY(m_page->createDevInfoList(&stale));
    m_page->OnBtnFilterSearchClicked();
    QCOMPARE(title, LanguageTable::text(607));
    QCOMPARE(contentClass, QString("Widget_Device_Online_NetFilter"));
    QVERIFY(m_page->foundList().empty());
    // This is the difference from refresh(): the buttons stay usable and no multicast window opens
    // while results of the filter search come in.
    QVERIFY(m_page->isSearchIdle());
    QVERIFY(m_page->refreshButton()->isEnabled());
    QVERIFY(m_page->filterButton()->isEnabled());
    QVERIFY(!m_page->multicastWindowActive());
    // Its results are checked as usual and the end updates the total.
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:20:11", startDevice(R"({"result":"success"})"), 6002));
    postSdkEnd(m_page.get());
    QTRY_COMPARE(m_page->totalLabel()->text(), QString("1"));
    QVERIFY(m_page->isSearchIdle());
}

void tst_Widget_Device_Online::onlyThreeColumnsReorder()
{
    KTOnlineDevicesModel *model = m_page->model();
    // The three addresses sort differently as text and as numbers: text order is .200, .30, .4 and
    // IPv4 order is .4, .30, .200. The comparison at the end therefore fails if the column is
    // sorted as text.
    for (const QString &ip : QStringList{"127.0.0.30", "127.0.0.4", "127.0.0.200"}) {
        DEV_INFO_S record;
        record.ip = ip;
        record.mac = ip;
        record.name = ip;
        model->addDevice(&record);
    }
    // Brings the rows into the model's own order first, so that order() below is a stable
    // reference.
    model->resort();
    const auto order = [model] {
        QStringList ips;
        for (const KTEquipment *row : model->rowList())
            ips << row->m_Ip;
        return ips;
    };
    const QStringList before = order();
    m_page->resize(900, 400);
    m_page->show();
    // The clicks need a header that is laid out and shown, as the positions are taken from its
    // sections.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QHeaderView *header = m_page->tableView()->horizontalHeader();
    // Columns 1, 2 and 9 are left out, the three that may reorder the rows.
    for (int column : {0, 3, 4, 5, 6, 7, 8, 10}) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Clicked twice, because a second click on a header normally turns the direction round,
        // and neither direction may move a row.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(order(), before);
    }
    m_page->sortByColumnRes(5);
    QCOMPARE(order(), before);
    // The address column sorts by IPv4 order.
    header->setSortIndicator(2, Qt::AscendingOrder);
    m_page->sortByColumnRes(2);
    QCOMPARE(order(), (QStringList{"127.0.0.4", "127.0.0.30", "127.0.0.200"}));
    m_page->clearResults();
}

void tst_Widget_Device_Online::addingCheckedRows()
{
    KTOnlineDevicesModel *model = m_page->model();
    for (const QString &mac : QStringList{"a", "b", "c"}) {
        DEV_INFO_S record;
        record.ip = QStringLiteral("127.0.0.9");
        record.mac = mac;
        // All three rows share one address, so they get the media ports 6000, 6001 and 6002 from
        // the growing row count.
        record.media_port = quint16(6000 + model->rowCount());
        model->addDevice(&record);
    }
    QSignalSpy requested(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    int dialogs = 0;
    // The runner accepts just the expected content and title. With any other dialog it returns -1,
    // and the missing request then shows the mistake.
    m_page->setDialogRunner([&dialogs](QWidget *content, const QString &title, QObject **result) {
        ++dialogs;
        if (qobject_cast<Widget_Device_Online_Add *>(content) == nullptr || title != LanguageTable::text(511))
            return -1;
        *result = new OnlineDialogTexts(QStringLiteral("admin"), QStringLiteral("Add#2024"));
        return 1;
    });
    // Nothing checked: no dialog.
    m_page->OnBtnAddDeviceClicked();
    QCOMPARE(dialogs, 0);
    QCOMPARE(requested.count(), 0);
    // The value 2 is Qt::Checked. Rows 0 and 2 are checked and row 1 is left out, so a selection
    // taken as a range would be noticed.
    QVERIFY(model->setData(model->index(0, KTOnlineDevicesModel::CheckColumn), 2, Qt::CheckStateRole));
    QVERIFY(model->setData(model->index(2, KTOnlineDevicesModel::CheckColumn), 2, Qt::CheckStateRole));
    m_page->OnBtnAddDeviceClicked();
    QCOMPARE(dialogs, 1);
    // One signal stands for the whole selection; the receiver fetches the rows with rowsToAdd().
    QCOMPARE(requested.count(), 1);
    const QList<KTEquipment *> rows = m_page->rowsToAdd();
    QCOMPARE(rows.size(), 2);
    for (const KTEquipment *row : rows) {
        QCOMPARE(row->m_User, QString("admin"));
        QCOMPARE(row->m_Password, QString("Add#2024"));
    }
    // The unchecked row between the two must not get the login.
    QVERIFY(model->rowList().at(1)->m_User.isEmpty());
    m_page->markRowsAdded();
    QVERIFY(rows.at(0)->m_bAdded);
    QVERIFY(rows.at(1)->m_bAdded);
    QVERIFY(!model->rowList().contains(nullptr));
    // A cancelled dialog hands nothing over.
    m_page->setDialogRunner([](QWidget *, const QString &, QObject **) { return -1; });
    // Checked again so that something is selected; otherwise the click would stop before the
    // dialog and prove nothing about cancelling.
    QVERIFY(model->setData(model->index(0, KTOnlineDevicesModel::CheckColumn), 2, Qt::CheckStateRole));
    m_page->OnBtnAddDeviceClicked();
    QCOMPARE(requested.count(), 1);
}

void tst_Widget_Device_Online::addingOneRow()
{
    KTOnlineDevicesModel *model = m_page->model();
    for (const QString &mac : QStringList{"a", "b"}) {
        DEV_INFO_S record;
        record.ip = QStringLiteral("127.0.0.9");
        record.mac = mac;
        model->addDevice(&record);
    }
    QSignalSpy requested(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    // The runner captures this by reference, so the test changes the outcome of the dialog without
    // setting a new runner. The -2 for a wrong dialog counts as not accepted.
    int r = -1;
    m_page->setDialogRunner([&r](QWidget *content, const QString &title, QObject **) {
        return qobject_cast<Widget_Device_Online_Add *>(content) != nullptr && title == LanguageTable::text(511) ? r
                                                                                                                 : -2;
    });
    m_page->AddDeviceRespone(1);
    QCOMPARE(requested.count(), 0);
    r = 1;
    m_page->AddDeviceRespone(5); // beyond the list
    QCOMPARE(requested.count(), 0);
    m_page->AddDeviceRespone(1);
    QCOMPARE(requested.count(), 1);
    // The argument is a row index from 0, so 1 names the second row, and it is handed over without
    // being checked in the table.
    QCOMPARE(m_page->rowsToAdd(), QList<KTEquipment *>{model->rowList().at(1)});
}

void tst_Widget_Device_Online::recordsOfAnEndedSearchAreFreedSafely()
{
    // The device holds its answers: the checks are pending when the search is replaced.
    auto *slow = new ScriptedHttpDevice(false);
    slow->responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        // A held answer stays back until releaseHeld(), so the checks are still open when the next
        // search starts.
        answer.hold = true;
        return answer;
    };
    m_devices << slow;
    const quint16 web = slow->start();
    m_page->refresh();
    postSdkResult(m_page.get(), sdkDevice("00:1C:27:5A:10:87", web, 6001));
    QTRY_COMPARE(int(m_page->foundList().size()), 1);
    // Kept as a bare address, because the next search frees the record. It may be passed on and
    // compared but no longer read.
    void *stale = m_page->foundList().at(0);
    MulticastTestDevice device("nvr-id");
    Found found;
    found.mac = QStringLiteral("00:1C:27:5A:10:87"); // refused: multicast-only record
    found.webPort = web;
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "nvr-id"), m_page->ownPublicKey())));
    // One check for the SDK record and one for the refused multicast answer, whose record is not
    // in the found list and has to be freed along with the others.
    QCOMPARE(m_page->pendingCount(), 2);
    // Both requests have to be at the device before the search is replaced, so that releaseHeld()
    // really has two late answers to send.
    QTRY_COMPARE(slow->requests.size(), 2);
    // An ONVIF search follows: no multicast, the earlier records are freed.
    m_page->protocolBox()->setCurrentIndex(m_page->protocolBox()->findData(3));
    m_page->refresh();
    // The open checks of the replaced search no longer count, at once and without waiting for
    // their replies.
    QCOMPARE(m_page->pendingCount(), 0);
    slow->releaseHeld();
    // A reply naming a record of the ended search is dropped.
    m_page->dispatchHttpResp(QStringLiteral("http://127.0.0.1/API/Login/Range"), 0, stale, 164, QJsonObject());
    // The expected outcome is that nothing happens, so there is no condition to wait for. Twenty
    // turns of the event loop give the late answers a chance to do harm.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(m_page->model()->rowCount(), 0);
    // The multicast answer of the same device in the next search is new again.
    m_page->protocolBox()->setCurrentIndex(0);
    m_page->refresh();
    QVERIFY(OnlinePageIntake::feed(*m_page, device.replyDatagram(searchAnswer(found, "nvr-id"), m_page->ownPublicKey())));
    // The page remembers answered MACs for one search only; otherwise this answer would be dropped
    // as a repeat.
    QCOMPARE(int(m_page->foundList().size()), 1);
}

// Answers of count devices, each at an address of its own whose web port
// refuses the check at once.
std::vector<QByteArray> tst_Widget_Device_Online::burstOfAnswers(int count)
{
    MulticastTestDevice device("burst-id");
    std::vector<QByteArray> datagrams;
    for (int i = 0; i < count; ++i) {
        Found found;
        found.mac = QStringLiteral("00:1C:27:5A:31:%1").arg(i, 2, 10, QLatin1Char('0'));
        found.ip = QStringLiteral("127.0.1.%1").arg(i + 1);
        found.webPort = 1;
        datagrams.push_back(device.replyDatagram(searchAnswer(found, "burst-id"), m_page->ownPublicKey()));
    }
    return datagrams;
}

void tst_Widget_Device_Online::burstIsTakenInSlices()
{
    // Each reading of the slice clock is a millisecond later.
    qint64 now = 0;
    // The clock counts in nanoseconds, so 1000000 is the millisecond. With time moving at each
    // reading, a slice uses up its share after a few datagrams, however fast the machine is.
    m_page->setIntakeClock([&now] { return now += 1000000; });
    for (const QByteArray &datagram : burstOfAnswers(12))
        m_page->recv_search(datagram);
    // recv_search() only puts datagrams in the inbox; reading starts when the event loop runs.
    QVERIFY(m_page->foundList().empty());
    QVERIFY(!m_page->intakeIdle());
    // A timer started behind the burst gets its turn before the burst is read.
    int readBefore = -1;
    QTimer other;
    other.setSingleShot(true);
    connect(&other, &QTimer::timeout, this, [&] { readBefore = int(m_page->foundList().size()); });
    other.start(0);
    QTRY_VERIFY(m_page->intakeIdle());
    // More than 0 means a slice had run before the timer, less than 12 means the page gave way
    // with answers still waiting. The starting value -1 would show that the timer did not fire at
    // all.
    QVERIFY2(readBefore > 0 && readBefore < 12, qPrintable(QString::number(readBefore)));
    QCOMPARE(int(m_page->foundList().size()), 12);
    // The refused checks still give rows, one for each device.
    QTRY_COMPARE(m_page->model()->rowCount(), 12);
    // The clock refers to a local variable and the page lives on until cleanup(), so it is taken
    // out before this function returns.
    m_page->setIntakeClock({});
}

void tst_Widget_Device_Online::newSearchDropsWhatWaits_data()
{
    QTest::addColumn<bool>("afterFirstSlice");
    QTest::newRow("before any slice") << false;
    QTest::newRow("after the first slice, checks waiting") << true;
}

void tst_Widget_Device_Online::newSearchDropsWhatWaits()
{
    QFETCH(bool, afterFirstSlice);
    qint64 now = 0;
    m_page->setIntakeClock([&now] { return now += 1000000; });
    m_page->refresh();
    for (const QByteArray &datagram : burstOfAnswers(12))
        m_page->recv_search(datagram);
    int readBefore = -1;
    QTimer other;
    other.setSingleShot(true);
    // In the second row the new search starts from here, between two slices, when some answers are
    // admitted and the rest still wait.
    connect(&other, &QTimer::timeout, this, [&] {
        readBefore = int(m_page->foundList().size());
        m_page->refresh();
    });
    // The timer is started behind the queued answers, so the first slice comes before it. The
    // other branch replaces the search before the event loop has read anything.
    if (afterFirstSlice)
        other.start(0);
    else
        m_page->refresh();
    QTRY_VERIFY(m_page->intakeIdle());
    if (afterFirstSlice)
        QVERIFY2(readBefore > 0 && readBefore < 12, qPrintable(QString::number(readBefore)));
    // Nothing of the earlier search is read, admitted or asked.
    QVERIFY(m_page->foundList().empty());
    // Checks that the first slice had already started are dropped too, not just the datagrams left
    // in the inbox.
    QCOMPARE(m_page->pendingCount(), 0);
    QCOMPARE(m_page->model()->rowCount(), 0);
    m_page->setIntakeClock({});
}

void tst_Widget_Device_Online::earlyEndWaitsForTheInbox()
{
    auto *held = new ScriptedHttpDevice(false);
    held->responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    m_devices << held;
    const quint16 heldWeb = held->start();
    m_page->refresh();
    MulticastTestDevice first("first-id");
    Found a;
    a.mac = QStringLiteral("00:1C:27:5A:30:05");
    a.webPort = heldWeb;
    QVERIFY(OnlinePageIntake::feed(*m_page, first.replyDatagram(searchAnswer(a, "first-id"), m_page->ownPublicKey())));
    // With the window closed, the SDK end and the checks are all the search can still wait for.
    QTRY_VERIFY(!m_page->multicastWindowActive());
    QTRY_COMPARE(held->requests.size(), 1);
    postSdkEnd(m_page.get());
    // Delivers just the page's SDK events and runs nothing else of the event loop, so the end is
    // known to be handled before the next line.
    QCoreApplication::sendPostedEvents(m_page.get(), DevOpCode::SearchResult);
    QVERIFY(!m_page->isSearchIdle());
    // A second answer still waits in the inbox when the first check is answered.
    MulticastTestDevice second("second-id");
    Found b;
    b.mac = QStringLiteral("00:1C:27:5A:30:06");
    b.mediaPort = 9001;
    b.webPort = startDevice(R"({"result":"success"})");
    // Put in with recv_search() and not with feed(), so that it stays unread.
    m_page->recv_search(second.replyDatagram(searchAnswer(b, "second-id"), m_page->ownPublicKey()));
    // Stands for the reply to the first check, whose real answer is held. The direct call leaves
    // the event loop no turn to read the inbox in between, and no check is open any more, so the
    // inbox alone has to hold off the end.
    m_page->dispatchHttpResp(QStringLiteral("http://127.0.0.1/API/Login/Range"), 0, m_page->foundList().at(0), 164,
                             QJsonObject());
    QVERIFY(!m_page->isSearchIdle());
    // It ends with the second device's check.
    QTRY_VERIFY(m_page->isSearchIdle());
    QCOMPARE(m_page->model()->rowCount(), 2);
    QCOMPARE(m_page->totalLabel()->text(), QString("2"));
}

QTEST_MAIN(tst_Widget_Device_Online)
#include "tst_widget_device_online.moc"
