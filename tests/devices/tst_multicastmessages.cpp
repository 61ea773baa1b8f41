// The LAN discovery messages on the wire: the bytes the devices expect for
// what the client writes, and how what a device sends is read. Every fixture
// is written out by hand, byte by byte, rather than produced by the code.
#include "devices/multicast.pb.h"

#include <google/protobuf/stubs/logging.h>

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace MulticastTest {

using google::protobuf::MessageLite;

// The serialised bytes as the client produces them: into a buffer of
// exactly the computed size. SerializeAsString must give the same bytes.
QByteArray wire(const MessageLite &message)
{
    QByteArray bytes(int(message.ByteSizeLong()), '\0');
    if (!message.SerializeToArray(bytes.data(), bytes.size()))
        return QByteArrayLiteral("<serialise failed>");
    const std::string asString = message.SerializeAsString();
    if (asString != bytes.toStdString())
        return QByteArrayLiteral("<SerializeAsString differs>");
    return bytes;
}

// Hex fixtures are written with spaces between the bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QString spaced(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// A fresh message of the row's type: the tables name their type by text.
std::unique_ptr<MessageLite> make(const QString &type)
{
    if (type == QLatin1String("Multicast"))
        return std::make_unique<multicast::Multicast>();
    if (type == QLatin1String("DecRequest"))
        return std::make_unique<multicast::DecRequest>();
    if (type == QLatin1String("DecReply"))
        return std::make_unique<multicast::DecReply>();
    if (type == QLatin1String("DeviceInfo"))
        return std::make_unique<multicast::DeviceInfo>();
    if (type == QLatin1String("DeviceInfoLimit"))
        return std::make_unique<multicast::DeviceInfoLimit>();
    return nullptr;
}

// The client's search body.
multicast::Multicast_SearchDeviceRequest searchBody()
{
    multicast::Multicast_SearchDeviceRequest search;
    search.set_flag_1(true);
    search.set_value_2(200);
    search.add_manufactures("quillon");
    search.add_codes_4(multicast::Multicast_SearchDeviceRequest::CODE_2);
    return search;
}

// Collects what the protobuf library logs while it lives.
class LogCapture
{
public:
    LogCapture() { m_previous = google::protobuf::SetLogHandler(&LogCapture::handle); }
    ~LogCapture()
    {
        google::protobuf::SetLogHandler(m_previous);
        s_lines.clear();
    }
    static const QStringList &lines() { return s_lines; }

private:
    static void handle(google::protobuf::LogLevel level, const char *, int, const std::string &text)
    {
        if (level >= google::protobuf::LOGLEVEL_ERROR)
            s_lines << QString::fromStdString(text);
    }
    google::protobuf::LogHandler *m_previous = nullptr;
    static QStringList s_lines;
};
QStringList LogCapture::s_lines;

} // namespace MulticastTest

using MulticastTest::hex;
using MulticastTest::spaced;
using MulticastTest::wire;

class tst_MulticastMessages : public QObject
{
    Q_OBJECT

private slots:
    void written_data();
    void written();
    void searchBodyReadBack();
    void deviceInfoTags_data();
    void deviceInfoTags();
    void read_data();
    void read();
    void oneofKeepsTheLastMember();
    void copyAndClear();
    void invalidUtf8Written();
    void typeNames();
};

void tst_MulticastMessages::written_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("search body: 17 bytes")
        << wire(MulticastTest::searchBody())
        << hex("08 01 10 c8 01 1a 07 71 75 69 6c 6c 6f 6e 22 01 02");
    {
        multicast::Multicast datagram;
        datagram.add_vias("u");
        datagram.set_key("0k");
        *datagram.mutable_search_device_request() = MulticastTest::searchBody();
        QTest::newRow("search datagram: vias, key, body")
            << wire(datagram)
            << hex("0a 01 75 12 02 30 6b 1a 11 08 01 10 c8 01 1a 07 71 75 69 6c 6c 6f 6e 22 01 02");
    }
    {
        multicast::DecRequest request;
        request.mutable_update_info()->set_username("admin");
        request.mutable_update_info()->mutable_device_info();
        QTest::newRow("first update request: empty device_info is 22 00")
            << wire(request) << hex("12 09 0a 05 61 64 6d 69 6e 22 00");
    }
    {
        multicast::DecRequest request;
        request.mutable_update_info()->set_username("admin");
        QTest::newRow("device_info never asked for is not written")
            << wire(request) << hex("12 07 0a 05 61 64 6d 69 6e");
    }
    {
        multicast::DecReply_SetPassword result;
        result.set_result(multicast::DecReply_SetPassword::SUCCESS);
        QTest::newRow("set-password result 0 alone: no bytes") << wire(result) << QByteArray();
    }
    {
        multicast::DecReply reply;
        reply.mutable_set_password()->set_result(multicast::DecReply_SetPassword::SUCCESS);
        QTest::newRow("set-password result 0 in DecReply: 1A 00") << wire(reply) << hex("1a 00");
    }
    {
        multicast::DecReply reply;
        reply.mutable_update_info()->set_result(multicast::DecReply_UpdateInfo::AUTH_FAILED);
        reply.set_dev_id("d");
        QTest::newRow("dev_id before the answer") << wire(reply) << hex("0a 01 64 22 02 08 03");
    }
    {
        multicast::Multicast datagram;
        multicast::Multicast_Request_PackRequest *pack = datagram.mutable_request()->add_pack_requests();
        pack->set_dev_id("d");
        pack->set_enc_request("c");
        QTest::newRow("request: value_1 0 is not written")
            << wire(datagram) << hex("22 08 12 06 0a 01 64 12 01 63");
    }
    {
        multicast::Multicast datagram;
        datagram.mutable_reply()->set_bytes_2("");
        QTest::newRow("reply: the empty oneof member is still written")
            << wire(datagram) << hex("2a 02 12 00");
    }
    {
        multicast::DeviceInfoLimit limit;
        limit.mutable_integer_rule_100();
        limit.mutable_integer_rule_101()->add_values_2(1);
        limit.mutable_integer_rule_101()->add_values_2(300);
        QTest::newRow("limit rules 100 and 101: A2 06, AA 06, packed values")
            << wire(limit) << hex("a2 06 00 aa 06 05 12 03 01 ac 02");
    }
    {
        multicast::DeviceInfoLimit limit;
        multicast::DeviceInfoLimit_StringRule *rule = limit.mutable_password_rule();
        rule->set_min_length(8);
        rule->set_max_length(16);
        rule->set_character_combinations_num(2);
        rule->add_character_combinations(multicast::CHARACTER_CLASS_UPPER);
        rule->add_character_combinations(multicast::CHARACTER_CLASS_DIGIT);
        rule->set_special_character_set("!");
        limit.set_flag_3(true);
        QTest::newRow("password rule after flag_3, classes packed")
            << wire(limit) << hex("18 01 6a 0d 08 08 10 10 18 02 22 02 00 03 2a 01 21");
    }
    {
        multicast::DeviceInfo info;
        info.set_value_101(1);
        info.set_media_port(9000);
        info.set_dev_type("N");
        info.set_dev_class(multicast::DEVICE_CLASS_SWITCH);
        QTest::newRow("device info: ascending field order")
            << wire(info) << hex("0a 01 4e 50 02 a0 06 a8 46 a8 06 01");
    }
}

void tst_MulticastMessages::written()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(spaced(bytes), spaced(expected));
}

void tst_MulticastMessages::searchBodyReadBack()
{
    multicast::Multicast_SearchDeviceRequest search;
    const QByteArray bytes = hex("08 01 10 c8 01 1a 07 71 75 69 6c 6c 6f 6e 22 01 02");
    QVERIFY(search.ParseFromArray(bytes.constData(), bytes.size()));
    QCOMPARE(search.flag_1(), true);
    QCOMPARE(search.value_2(), 200u);
    QCOMPARE(search.manufactures_size(), 1);
    QCOMPARE(QString::fromStdString(search.manufactures(0)), QStringLiteral("quillon"));
    QCOMPARE(search.codes_4_size(), 1);
    QCOMPARE(int(search.codes_4(0)), 2);

    // The unpacked form of the codes is read as well.
    QVERIFY(search.ParseFromString(hex("20 02 20 01").toStdString()));
    QCOMPARE(search.codes_4_size(), 2);
    QCOMPARE(int(search.codes_4(1)), 1);
    QCOMPARE(search.value_2(), 0u);
}

void tst_MulticastMessages::deviceInfoTags_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("15 wired_mask: last one-byte tag") << 15 << hex("7a 01 61");
    QTest::newRow("16 wired_gw") << 16 << hex("82 01 01 61");
    QTest::newRow("19 web_port") << 19 << hex("98 01 01");
    QTest::newRow("20 wireless_ip") << 20 << hex("a2 01 01 61");
    QTest::newRow("21 flag_21") << 21 << hex("a8 01 01");
    QTest::newRow("22 support_modify_net") << 22 << hex("b0 01 01");
    QTest::newRow("23 flag_23") << 23 << hex("b8 01 01");
    QTest::newRow("24 flag_24") << 24 << hex("c0 01 01");
    QTest::newRow("25 ip6_link_local") << 25 << hex("ca 01 01 61");
    QTest::newRow("100 media_port") << 100 << hex("a0 06 01");
    QTest::newRow("101 value_101") << 101 << hex("a8 06 01");
}

void tst_MulticastMessages::deviceInfoTags()
{
    QFETCH(int, field);
    QFETCH(QByteArray, expected);

    // One field set to 1, true or "a"; then the same bytes read back.
    multicast::DeviceInfo info;
    switch (field) {
    case 15: info.set_wired_mask("a"); break;
    case 16: info.set_wired_gw("a"); break;
    case 19: info.set_web_port(1); break;
    case 20: info.set_wireless_ip("a"); break;
    case 21: info.set_flag_21(true); break;
    case 22: info.set_support_modify_net(true); break;
    case 23: info.set_flag_23(true); break;
    case 24: info.set_flag_24(true); break;
    case 25: info.set_ip6_link_local("a"); break;
    case 100: info.set_media_port(1); break;
    case 101: info.set_value_101(1); break;
    default: QFAIL("no such row");
    }
    QCOMPARE(spaced(wire(info)), spaced(expected));

    multicast::DeviceInfo read;
    QVERIFY(read.ParseFromArray(expected.constData(), expected.size()));
    QCOMPARE(read.SerializeAsString(), info.SerializeAsString());
    QCOMPARE(spaced(wire(read)), spaced(expected));
}

void tst_MulticastMessages::read_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    // What the accepted message writes back.
    QTest::addColumn<QByteArray>("rewritten");

    QTest::newRow("1A 00: set-password answer with result 0")
        << "DecReply" << hex("1a 00") << true << hex("1a 00");
    // DecReply { search_device { device_info { dev_name } } }
    QTest::newRow("dev_name valid UTF-8")
        << "DecReply" << hex("12 06 0a 04 1a 02 c3 a9") << true << hex("12 06 0a 04 1a 02 c3 a9");
    QTest::newRow("dev_name invalid UTF-8: whole reply refused")
        << "DecReply" << hex("12 05 0a 03 1a 01 ff") << false << QByteArray();
    QTest::newRow("dev_name cut UTF-8 sequence: refused")
        << "DecReply" << hex("0a 01 64 12 05 0a 03 1a 01 c3") << false << QByteArray();
    QTest::newRow("password invalid UTF-8: request refused")
        << "DecRequest" << hex("0a 03 0a 01 80") << false << QByteArray();
    QTest::newRow("special set invalid UTF-8: limit refused")
        << "DeviceInfoLimit" << hex("6a 03 2a 01 fe") << false << QByteArray();
    QTest::newRow("bytes fields hold any bytes")
        << "Multicast" << hex("0a 01 ff 12 02 80 fe") << true << hex("0a 01 ff 12 02 80 fe");
    QTest::newRow("unknown fields kept, after the known ones")
        << "Multicast" << hex("30 05 12 01 6b 7a 02 ab cd")
        << true << hex("12 01 6b 30 05 7a 02 ab cd");
    QTest::newRow("unknown field inside a nested message kept")
        << "DecReply" << hex("12 07 0a 05 d0 01 01 40 05") << true << hex("12 07 0a 05 40 05 d0 01 01");
    QTest::newRow("unknown enum number kept")
        << "DeviceInfo" << hex("50 07") << true << hex("50 07");
    QTest::newRow("unpacked uint32 list read, written packed")
        << "DeviceInfoLimit" << hex("4a 04 10 01 10 02") << true << hex("4a 04 12 02 01 02");
    QTest::newRow("length beyond the end: refused")
        << "Multicast" << hex("12 05 30") << false << QByteArray();
    QTest::newRow("cut varint: refused")
        << "DeviceInfo" << hex("98 01 ff") << false << QByteArray();
    QTest::newRow("empty input: an empty message")
        << "DecReply" << QByteArray() << true << QByteArray();
}

void tst_MulticastMessages::read()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, rewritten);
    // The library reports refused strings itself; the rows say what matters.
    const MulticastTest::LogCapture quiet;

    const std::unique_ptr<google::protobuf::MessageLite> fromArray = MulticastTest::make(type);
    const std::unique_ptr<google::protobuf::MessageLite> fromString = MulticastTest::make(type);
    QVERIFY(fromArray && fromString);
    QCOMPARE(fromArray->ParseFromArray(bytes.constData(), bytes.size()), accepted);
    QCOMPARE(fromString->ParseFromString(bytes.toStdString()), accepted);
    if (accepted) {
        QCOMPARE(spaced(wire(*fromArray)), spaced(rewritten));
        QCOMPARE(spaced(wire(*fromString)), spaced(rewritten));
    }
}

void tst_MulticastMessages::oneofKeepsTheLastMember()
{
    // request { value_1: 7 } then reply { enc_reply: "X" }, and the other way round.
    const QByteArray requestFirst = hex("22 02 08 07 2a 03 0a 01 58");
    const QByteArray replyFirst = hex("2a 03 0a 01 58 22 02 08 07");

    multicast::Multicast datagram;
    QVERIFY(datagram.ParseFromArray(requestFirst.constData(), requestFirst.size()));
    QCOMPARE(datagram.body_case(), multicast::Multicast::kReply);
    QVERIFY(!datagram.has_request());
    QCOMPARE(datagram.reply().enc_reply(), std::string("X"));
    QCOMPARE(spaced(wire(datagram)), spaced(hex("2a 03 0a 01 58")));

    QVERIFY(datagram.ParseFromArray(replyFirst.constData(), replyFirst.size()));
    QCOMPARE(datagram.body_case(), multicast::Multicast::kRequest);
    QVERIFY(!datagram.has_reply());
    QCOMPARE(datagram.request().value_1(), 7u);
    QCOMPARE(spaced(wire(datagram)), spaced(hex("22 02 08 07")));

    // Setting a member discards the one held before.
    multicast::DecRequest request;
    request.mutable_set_password()->set_password("p");
    request.mutable_update_info();
    QCOMPARE(request.operation_case(), multicast::DecRequest::kUpdateInfo);
    QCOMPARE(spaced(wire(request)), spaced(hex("12 00")));

    // A datagram without a body says so.
    QVERIFY(datagram.ParseFromString(hex("12 01 6b").toStdString()));
    QCOMPARE(datagram.body_case(), multicast::Multicast::BODY_NOT_SET);
}

void tst_MulticastMessages::copyAndClear()
{
    multicast::DecReply reply;
    multicast::DecReply_SearchDevice *answer = reply.mutable_search_device();
    answer->mutable_device_info()->set_mac("m");
    answer->mutable_device_info_limit()->mutable_password_rule()->set_min_length(8);
    reply.set_dev_id("d");
    const QByteArray expected = hex("0a 01 64 12 0b 0a 03 22 01 6d 1a 04 6a 02 08 08");
    QCOMPARE(spaced(wire(reply)), spaced(expected));

    const multicast::DecReply copy(reply);
    reply.Clear();
    QCOMPARE(reply.answer_case(), multicast::DecReply::ANSWER_NOT_SET);
    QCOMPARE(spaced(wire(reply)), QString());
    QCOMPARE(copy.answer_case(), multicast::DecReply::kSearchDevice);
    QCOMPARE(copy.search_device().device_info_limit().password_rule().min_length(), 8u);
    QCOMPARE(spaced(wire(copy)), spaced(expected));
}

void tst_MulticastMessages::invalidUtf8Written()
{
    // The field is written as it stands; the library logs an error that
    // names it, and the reader on the other side refuses the message.
    MulticastTest::LogCapture capture;
    multicast::DeviceInfo info;
    info.set_dev_type(std::string("\xff", 1));
    QCOMPARE(spaced(wire(info)), spaced(hex("0a 01 ff")));
    QVERIFY(!capture.lines().isEmpty());
    QVERIFY2(capture.lines().constFirst().contains(QLatin1String("multicast.DeviceInfo.dev_type")),
             qPrintable(capture.lines().constFirst()));
}

void tst_MulticastMessages::typeNames()
{
    const std::vector<std::pair<std::shared_ptr<google::protobuf::MessageLite>, const char *>> names = {
        {std::make_shared<multicast::Multicast>(), "multicast.Multicast"},
        {std::make_shared<multicast::Multicast_SearchDeviceRequest>(),
         "multicast.Multicast.SearchDeviceRequest"},
        {std::make_shared<multicast::Multicast_Request>(), "multicast.Multicast.Request"},
        {std::make_shared<multicast::Multicast_Request_PackRequest>(),
         "multicast.Multicast.Request.PackRequest"},
        {std::make_shared<multicast::Multicast_Reply>(), "multicast.Multicast.Reply"},
        {std::make_shared<multicast::DecRequest>(), "multicast.DecRequest"},
        {std::make_shared<multicast::DecRequest_SetPassword>(), "multicast.DecRequest.SetPassword"},
        {std::make_shared<multicast::DecRequest_UpdateInfo>(), "multicast.DecRequest.UpdateInfo"},
        {std::make_shared<multicast::DecReply>(), "multicast.DecReply"},
        {std::make_shared<multicast::DecReply_SearchDevice>(), "multicast.DecReply.SearchDevice"},
        {std::make_shared<multicast::DecReply_SetPassword>(), "multicast.DecReply.SetPassword"},
        {std::make_shared<multicast::DecReply_UpdateInfo>(), "multicast.DecReply.UpdateInfo"},
        {std::make_shared<multicast::DeviceInfo>(), "multicast.DeviceInfo"},
        {std::make_shared<multicast::DeviceInfoLimit>(), "multicast.DeviceInfoLimit"},
        {std::make_shared<multicast::DeviceInfoLimit_StringRule>(), "multicast.DeviceInfoLimit.StringRule"},
        {std::make_shared<multicast::DeviceInfoLimit_IntegerRule>(), "multicast.DeviceInfoLimit.IntegerRule"},
    };
    for (const auto &entry : names)
        QCOMPARE(QString::fromStdString(entry.first->GetTypeName()), QString::fromLatin1(entry.second));
}

QTEST_GUILESS_MAIN(tst_MulticastMessages)
#include "tst_multicastmessages.moc"
