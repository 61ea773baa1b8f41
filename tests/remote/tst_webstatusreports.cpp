// The device status reports the built-in pages show (190, 610, 611), read
// from hand-written records (statusfixtures.py beside this file): which
// reports reach the page, the keys each record gives, and that nothing past
// the delivered bytes is read.
#include "remote/webstatusreports.h"

#include <json/writer.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/remote/statusfixtures.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QByteArray::fromHex(QJsonDocument::fromJson(file.readAll()).object().value(name).toString().toLatin1());
}

QJsonValue asQt(const Json::Value &value)
{
    // Wrapped in an array, so null and plain values read back too.
    Json::Value wrapped(Json::arrayValue);
    wrapped.append(value);
    Json::StreamWriterBuilder builder;
    const std::string text = Json::writeString(builder, wrapped);
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).array().at(0);
}

// "a.b[2].c" in a value; "#" at the end gives the array's size. Undefined
// when the path leads nowhere.
QJsonValue at(QJsonValue value, const QString &path)
{
    if (path == QLatin1String("."))
        return value;
    const QRegularExpression step(QStringLiteral("([^.\\[\\]#]+)|\\[(\\d+)\\]|(#)"));
    auto match = step.globalMatch(path);
    while (match.hasNext()) {
        const auto part = match.next();
        if (!part.captured(1).isEmpty()) {
            if (!value.isObject())
                return QJsonValue(QJsonValue::Undefined);
            value = value.toObject().value(part.captured(1));
        } else if (!part.captured(2).isEmpty()) {
            if (!value.isArray())
                return QJsonValue(QJsonValue::Undefined);
            value = value.toArray().at(part.captured(2).toInt());
        } else {
            if (!value.isArray())
                return QJsonValue(QJsonValue::Undefined);
            value = value.toArray().size();
        }
    }
    return value;
}

struct Context
{
    bool loggedIn;
    bool alarmChannels;
    int field;
    int channels;
};

} // namespace

Q_DECLARE_METATYPE(Context)

class tst_WebStatusReports : public QObject
{
    Q_OBJECT
private slots:
    void reportReachesThePage_data();
    void reportReachesThePage();
};

void tst_WebStatusReports::reportReachesThePage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("record");
    QTest::addColumn<Context>("context");
    QTest::addColumn<bool>("sent");
    // Paths into the "Data" sent, with the values expected there.
    QTest::addColumn<QString>("expected");

    const Context longForm{true, true, 2, 4};
    const Context field2{true, false, 2, 4};
    const Context field3{true, false, 3, 4};
    const Context field6{true, false, 6, 4};

    QTest::newRow("190 long record: every key at its offset") << 190 << "channelState616" << longForm << true
        << R"({"Channel": 7, "Status": -2, "AlarmTime": "2024-03-05-17-08-09", "RecState": -1, "CurRecType": 2,
               "Schedule": 3, "RecEnable": 1, "ProtocolType": 4294967294, "Abilities": 65543,
               "IPCDevTypeFlag": 2147483649, "InputNum": 4, "OutputNum": 2, "bChnMode": 3,
               "AbilitiesEx": 305419896, "u8WirelessIpcType": 200, "AbilitiesArr#": 8, "AbilitiesArr[0]": 1,
               "AbilitiesArr[7]": 8})";
    QTest::newRow("190 of 616 bytes without GetAlarmChns is the short record") << 190 << "channelState616"
        << field3 << true
        << R"({"Data.Channel": 7, "Data.Status": -2, "Data.AlarmTime": "2024-03-05-17-08-09",
               "Data.ProtocolType": 16974591, "Data.Abilities": 4294967294, "Data.IPCDevTypeFlag": 165,
               "Data.RecState": null})";
    QTest::newRow("190 short record, information field 3") << 190 << "channelState36" << field3 << true
        << R"({"Data.Channel": 3, "Data.Status": 2, "Data.AlarmTime": "2023-12-31-23-59-58",
               "Data.ProtocolType": 5, "Data.Abilities": 7, "Data.IPCDevTypeFlag": 9})";
    QTest::newRow("190 short record, information field 2: null") << 190 << "channelState36" << field2 << true
        << R"({".": null})";
    QTest::newRow("190 short report under GetAlarmChns reads zeros") << 190 << "channelState36" << longForm
        << true << R"({"Channel": 3, "ProtocolType": 7, "IPCDevTypeFlag": 0, "InputNum": 0, "AbilitiesArr[7]": 0})";

    QTest::newRow("610 whole record") << 610 << "deviceStatus2220" << field2 << true
        << R"({"AlarmTime": "2024-02-29-01-02-03", "RecordEnable": 1, "RecordStatus": 3, "MotionEnable": 1,
               "MotionStatus": 2147483648, "IOEnable": 1, "IOStatus": 2, "VLossStatus": 4,
               "HddStatus#": 8, "HddStatus[0]": 1, "HddStatus[7]": 255,
               "RecordAllStatus#": 32, "RecordAllStatus[31]": 31, "FtpNewVersFlag": 1, "zeroChSwitch": 1,
               "AudioStatus": 85, "IntelligentChnStatus": 240, "IntelligentChnStatusExt#": 6,
               "IntelligentChnStatusExt[5]": 15, "IntelligentStatus": 6, "CameraCoverSwitch": 7,
               "CameraCoverState": 8, "MotionStatusExt[0]": 20, "MotionStatusExt[7]": 27, "IOStatusExt[7]": 37,
               "RecordAllStatusExt#": 8, "RecordAllStatusExt[7]#": 32, "RecordAllStatusExt[7][31]": 7,
               "PIRStatusExt[7]": 47, "SmokeStatusExt[0]": 50, "PageIntelligentChn#": 256,
               "PageIntelligentChn[127]": 1, "PageIntelligentChn[128]": 0, "PageIntelligentChn[255]": 0,
               "InputNum#": 256, "InputNum[255]": 255, "OutputNum[0]": 255, "OutputNum[255]": 0,
               "PirEnable": 1, "PirStatus": 9, "PlaybackState": 2, "PageIntelligentChnExt#": 256,
               "PageIntelligentChnExt[127]": 2, "PageIntelligentChnExt[128]": 0,
               "OldVer": null, "NewVer": null, "DevType": null, "VersFlag": null})";
    QTest::newRow("610 information field 6 adds the versions and VersFlag") << 610 << "deviceStatus2220"
        << field6 << true
        << R"({"OldVer": "V5.2.1", "NewVer": "V5.3.0", "DevType": "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
               "VersFlag": 1, "FtpNewVersFlag": 1})";
    QTest::newRow("610 short report is padded with zeros") << 610 << "deviceStatusShort" << field2 << true
        << R"({"FtpNewVersFlag": 1, "AudioStatus": 85, "IntelligentChnStatus": 0, "PirStatus": 0, "PageIntelligentChn#": 256,
               "PageIntelligentChn[0]": 0, "PageIntelligentChnExt[0]": 0, "RecordAllStatus[31]": 31})";

    QTest::newRow("611 records of 300 bytes") << 611 << "channelStatus300" << field2 << true
        << R"({".#": 4, "[0].CurChnName": "Gate", "[1].CurChnName": "Lobby", "[2].CurChnName": "Caf\u00e9",
               "[3].CurChnName": "Yard", "[0].DevTypeH": 18, "[3].DevTypeL": 1073741827,
               "[1].CurChnState": 2, "[1].CurRecType": -1, "[1].HddState": 3, "[1].ChannelNum": 2,
               "[1].IPCDevTypeFlag": 4, "[1].ProtocolType": 16, "[1].Abilities": 7, "[1].chnMode": -3,
               "[1].u8WirelessIpcType": 7, "[1].AbilitiesEx": 2882400001, "[1].AbilitiesArr#": 8,
               "[1].AbilitiesArr[7]": 207})";
    QTest::newRow("611 records of 400 bytes: only 312 of each read") << 611 << "channelStatus400" << field2
        << true
        << R"({".#": 4, "[1].CurChnName": "Lobby", "[3].CurChnName": "Yard", "[3].ChannelNum": 4,
               "[3].AbilitiesArr[0]": 400, "[3].AbilitiesArr[7]": 407})";
    QTest::newRow("611 cut short: missing records stay zero") << 611 << "channelStatusCut" << field2 << true
        << R"({".#": 4, "[1].ChannelNum": 2, "[2].CurChnName": "Caf\u00e9", "[2].Abilities": 7,
               "[2].AbilitiesEx": 0, "[3].CurChnName": "", "[3].ChannelNum": 0, "[3].DevTypeH": 0})";
    QTest::newRow("611 more channels than the report holds") << 611 << "channelStatus300"
        << Context{true, false, 2, 6} << true << R"({".#": 6, "[3].CurChnName": "Yard", "[5].ChannelNum": 0})";
    QTest::newRow("611 with channel count 0: null") << 611 << "channelStatus300" << Context{true, false, 2, 0}
        << true << R"({".": null})";
    QTest::newRow("611 record size 0 is dropped") << 611 << "channelStatusZeroSize" << field2 << false << "{}";
    QTest::newRow("611 negative record size is dropped") << 611 << "channelStatusNegativeSize" << field2 << false
        << "{}";

    QTest::newRow("190 before the web login is dropped") << 190 << "channelState616"
        << Context{false, true, 3, 4} << false << "{}";
    QTest::newRow("610 before the web login is dropped") << 610 << "deviceStatus2220"
        << Context{false, false, 6, 4} << false << "{}";
    QTest::newRow("611 before the web login is dropped") << 611 << "channelStatus300"
        << Context{false, false, 2, 4} << false << "{}";
    QTest::newRow("another report type is not sent") << 191 << "channelState616" << longForm << false << "{}";
}

void tst_WebStatusReports::reportReachesThePage()
{
    QFETCH(int, type);
    QFETCH(QString, record);
    QFETCH(Context, context);
    QFETCH(bool, sent);
    QFETCH(QString, expected);

    const QByteArray bytes = fixture(record);
    QVERIFY2(!bytes.isEmpty(), "statusfixtures.json does not read");
    webstatusreports::ReportContext facts;
    facts.webLoggedIn = context.loggedIn;
    facts.alarmChannels = context.alarmChannels;
    facts.deviceInfoField = context.field;
    facts.channelCount = context.channels;

    // The slot's data lives only for the call: hand over a copy that ends
    // exactly at the report's size, so a read past it is caught by the
    // sanitizers.
    std::vector<char> report(bytes.begin(), bytes.end());
    Json::Value data(Json::stringValue);
    QCOMPARE(webstatusreports::reportData(type, report.data(), std::uint32_t(report.size()), facts, &data), sent);
    if (!sent)
        return;

    const QJsonValue actual = asQt(data);
    QJsonParseError error{};
    const QJsonObject checks = QJsonDocument::fromJson(expected.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    for (auto it = checks.begin(); it != checks.end(); ++it) {
        const QJsonValue found = at(actual, it.key());
        // A null expectation also holds for a key that is absent.
        if (it.value().isNull() && found.isUndefined())
            continue;
        if (found != it.value())
            QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                 .arg(it.key(),
                                      QString::fromUtf8(QJsonDocument(QJsonArray{found}).toJson(QJsonDocument::Compact)),
                                      QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)))));
    }
}

QTEST_GUILESS_MAIN(tst_WebStatusReports)
#include "tst_webstatusreports.moc"
