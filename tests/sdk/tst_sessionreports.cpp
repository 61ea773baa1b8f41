// Status words and report texts of the session instances, from the code
// tables; the LAN search device record from a fixture written by hand.

#include "sdk/session_reports.h"

#include <ktplay/ktplay_records.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstring>

namespace {

QJsonObject objectOf(const std::string &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

void put(QByteArray &record, int offset, const QByteArray &bytes)
{
    std::memcpy(record.data() + offset, bytes.constData(), std::size_t(bytes.size()));
}

QByteArray le32(uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

class tst_SessionReports : public QObject
{
    Q_OBJECT

private slots:
    void statusWords_data();
    void statusWords();
    void reportsAreWrittenByTheStreamWriter();
    void upgradeReports_data();
    void upgradeReports();
    void tunnelReports_data();
    void tunnelReports();
    void zoomReport();
    void audioLevelTextIsOneLine();
    void lanSearchRecord();
    void lanSearchTextsStayWithinTheirFields();
};

void tst_SessionReports::statusWords_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word");
    const auto row = [](const char *table, int code, const char *word) {
        QTest::addRow("%s %d", table, code) << QString::fromLatin1(table) << code << QString::fromLatin1(word);
    };
    row("preview", 201, "start open stream");
    row("preview", 202, "open stream success");
    row("preview", 203, "open stream failed");
    row("preview", 204, "preivew closed");
    row("preview", 208, "max preivew number");
    row("preview", 209, "network frame arrieved");
    row("preview", 306, "device playback");
    row("preview", 308, "not enough bandwidth");
    row("preview", 309, "no authority");
    row("preview", 323, "preview active failed");
    row("preview", 326, "4k frame");
    row("preview", 205, "");                    // no report
    row("preview message", 21, "create decoder failed");
    row("preview message", 34, "fisheye frame");
    row("preview message", 35, "normal frame");
    row("preview message", 11, "unknown error");
    row("remote", 300, "preivew closed");
    row("remote", 302, "");
    row("remote", 309, "record I frame end");
    row("remote", 310, "no authority");
    row("remote", 324, "network frame arrieved");
    row("remote", 325, "max playback number");
    row("remote", 312, "unknown error");
    row("remote message", 1, "");
    row("remote message", 33, "");
    row("remote message", 11, "file play end");
    row("remote message", 32, "file write failed");
    row("remote message", 2, "unknown error");
    row("local message", 1, "net file not enough");
    row("local message", 31, "file create failed");
    row("local message", 36, "unknown error");
    row("group message", 11, "file play end");
    row("group message", 35, "unknown error");
    row("download", 290, "download close");
    row("download", 294, "storage record file err");
    row("download", 295, "download percent");
    row("download", 293, "unknown error");
    row("talk", 350, "talk close");
    row("talk", 351, "");
    row("face", 1, "success");
    row("face", 2, "fail");
    row("face", 3, "");
}

void tst_SessionReports::statusWords()
{
    QFETCH(QString, table);
    QFETCH(int, code);
    QFETCH(QString, word);
    namespace sr = sessionreports;
    const char *text = table == "preview" ? sr::previewStatusText(code)
                       : table == "preview message" ? sr::previewMessageText(code)
                       : table == "remote" ? sr::remoteStatusText(code)
                       : table == "remote message" ? sr::remoteMessageText(code)
                       : table == "local message" ? sr::localMessageText(code)
                       : table == "group message" ? sr::groupMessageText(code)
                       : table == "download" ? sr::downloadStatusText(code)
                       : table == "talk" ? sr::talkStatusText(code)
                                         : sr::faceStatusText(code);
    QCOMPARE(QString::fromLatin1(text), word);
}

void tst_SessionReports::reportsAreWrittenByTheStreamWriter()
{
    namespace sr = sessionreports;
    QCOMPARE(QByteArray::fromStdString(sr::statusReport("open stream success")),
             QByteArray("{\n\t\"status\" : \"open stream success\"\n}"));
    QCOMPARE(objectOf(sr::remoteReport(3, "record no data")),
             (QJsonObject{{"channel", 3}, {"status", "record no data"}}));
    QVERIFY(QByteArray::fromStdString(sr::groupReport("file play end")).contains("\"channel\" : 4294967295"));
    QCOMPARE(objectOf(sr::downloadReport(sr::downloadStatusText(293), 40)),
             (QJsonObject{{"status", "unknown error"}, {"percent", 40}}));
    QCOMPARE(objectOf(sr::conversionReport(-2)), (QJsonObject{{"progress", -2}}));
}

void tst_SessionReports::upgradeReports_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("camera");     // the record code 402 points to; empty: null
    QTest::addColumn<QJsonObject>("report");
    const QByteArray none;
    QTest::newRow("upgrade ok") << 391 << qint64(0) << none << QJsonObject{{"status", "upgrade ok"}};
    QTest::newRow("percent from the lower 32 bits")
        << 394 << qint64(0x500000025) << none << QJsonObject{{"status", "percent"}, {"percent", 37}};
    QTest::newRow("percent -1 is left out")
        << 394 << qint64(0x1FFFFFFFF) << none << QJsonObject{{"status", "percent"}};
    QTest::newRow("write flash") << 764 << qint64(0) << none << QJsonObject{{"status", "write flash progress"}};
    QTest::newRow("unknown code") << 400 << qint64(0) << none << QJsonObject{{"status", "unknown error"}};
    QByteArray camera(12, '\0');
    put(camera, 4, le32(2));
    camera[8] = char(0);
    camera[9] = char(37);
    QTest::newRow("camera percent") << 402 << qint64(0) << camera
                                    << QJsonObject{{"status", "ipc upgrade percent"}, {"percent", 37}, {"channel", 2}};
    camera[8] = char(1);
    QTest::newRow("camera success") << 402 << qint64(0) << camera
                                    << QJsonObject{{"status", "ipc upgrade success"}, {"channel", 2}};
    camera[8] = char(254);
    QTest::newRow("camera error") << 402 << qint64(0) << camera
                                  << QJsonObject{{"status", "ipc upgrade error"}, {"channel", 2}};
    camera[8] = char(255);
    QTest::newRow("camera fail") << 402 << qint64(0) << camera
                                 << QJsonObject{{"status", "ipc upgrade fail"}, {"channel", 2}};
    camera[8] = char(7);
    QTest::newRow("camera other state") << 402 << qint64(0) << camera
                                        << QJsonObject{{"status", "ipc upgrade unknown error"}, {"channel", 2}};
    QTest::newRow("camera record missing is not read")
        << 402 << qint64(0) << none << QJsonObject{{"status", "ipc upgrade unknown error"}};
}

void tst_SessionReports::upgradeReports()
{
    QFETCH(int, code);
    QFETCH(qint64, value);
    QFETCH(QByteArray, camera);
    QFETCH(QJsonObject, report);
    if (!camera.isEmpty())
        value = qint64(reinterpret_cast<intptr_t>(camera.constData()));
    QCOMPARE(objectOf(sessionreports::upgradeReport(code, value)), report);
}

void tst_SessionReports::tunnelReports_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QJsonObject>("report");
    QTest::newRow("connecting") << 0 << QJsonObject{{"status", "connecting"}};
    QTest::newRow("state 1 is sent empty") << 1 << QJsonObject{{"status", ""}};
    QTest::newRow("close") << 3 << QJsonObject{{"status", "close"}};
    QTest::newRow("success with the port") << 101 << QJsonObject{{"status", "success"}, {"port", 8123}};
}

void tst_SessionReports::tunnelReports()
{
    QFETCH(int, state);
    QFETCH(QJsonObject, report);
    QByteArray bytes(24, '\0');
    put(bytes, 0, le32(uint32_t(state)));
    put(bytes, 4, le32(8123));
    sessionreports::TunnelStatusRecord record;
    std::memcpy(&record, bytes.constData(), sizeof record);
    QCOMPARE(objectOf(sessionreports::tunnelReport(record)), report);
}

void tst_SessionReports::zoomReport()
{
    const KTPlayZoomInfo zoom{1920, 1080, 100, -5, 960, 540};
    QCOMPARE(objectOf(sessionreports::zoomReport(zoom)),
             (QJsonObject{{"picture width", 1920}, {"picture height", 1080}, {"zoom left", 100},
                          {"zoom top", -5}, {"zoom width", 960}, {"zoom height", 540}}));
}

void tst_SessionReports::audioLevelTextIsOneLine()
{
    QCOMPARE(QByteArray::fromStdString(sessionreports::audioLevelText(-20, -35)),
             QByteArray("{\"record db\": -20, \"play db\": -35}"));
}

void tst_SessionReports::lanSearchRecord()
{
    QByteArray record(int(sessionreports::LanSearchRecordSize), '\0');
    put(record, 0x00, "192.168.1.64");
    put(record, 0x34, "255.255.255.0");
    put(record, 0x44, "192.168.1.1");
    put(record, 0x54, "8.8.8.8");
    put(record, 0x64, "8.8.4.4");
    put(record, 0x74, le32(6036));
    put(record, 0x78, le32(80));
    put(record, 0x7C, le32(2));
    put(record, 0x80, "NVR-16");
    put(record, 0x9C, le32(0x89ABCDEF) + le32(0x01234567));
    put(record, 0xA4, "V5.1.2");
    put(record, 0xCC, "Front door");
    put(record, 0xF0, "00:11:22:33:44:55");
    put(record, 0x114, le32(16));
    put(record, 0x11A, "A1B2C3D4");
    record[0x162] = char(-1);
    const QJsonObject device = objectOf(sessionreports::lanSearchDeviceReport(
        reinterpret_cast<const uint8_t *>(record.constData())));
    QCOMPARE(device.value("ip").toString(), QString("192.168.1.64"));
    QCOMPARE(device.value("netmask").toString(), QString("255.255.255.0"));
    QCOMPARE(device.value("gateway").toString(), QString("192.168.1.1"));
    QCOMPARE(device.value("dns1").toString(), QString("8.8.8.8"));
    QCOMPARE(device.value("dns2").toString(), QString("8.8.4.4"));
    QCOMPARE(device.value("media port").toInt(), 6036);
    QCOMPARE(device.value("web port").toInt(), 80);
    QCOMPARE(device.value("network mode").toString(), QString("static"));
    QCOMPARE(device.value("device type").toString(), QString("NVR-16"));
    QVERIFY(QByteArray::fromStdString(sessionreports::lanSearchDeviceReport(
                reinterpret_cast<const uint8_t *>(record.constData())))
                .contains("\"device type ull\" : 81985529216486895"));
    QCOMPARE(device.value("device version").toString(), QString("V5.1.2"));
    QCOMPARE(device.value("device name").toString(), QString("Front door"));
    QCOMPARE(device.value("mac addr").toString(), QString("00:11:22:33:44:55"));
    QCOMPARE(device.value("channel number").toInt(), 16);
    QCOMPARE(device.value("p2p id").toString(), QString("A1B2C3D4"));
    QCOMPARE(device.value("analogy channel number").toInt(), -1);
}

void tst_SessionReports::lanSearchTextsStayWithinTheirFields()
{
    // Every field filled to its last byte: each text ends at its field, the
    // "ip" before "netmask"; a p2p id that starts with a sign is sent empty.
    QByteArray record(int(sessionreports::LanSearchRecordSize), 'x');
    put(record, 0x7C, le32(9));
    record[0x11A] = '-';
    const QJsonObject device = objectOf(sessionreports::lanSearchDeviceReport(
        reinterpret_cast<const uint8_t *>(record.constData())));
    QCOMPARE(device.value("ip").toString().size(), 0x34);
    QCOMPARE(device.value("netmask").toString().size(), 16);
    QCOMPARE(device.value("device type").toString().size(), 28);
    QCOMPARE(device.value("device version").toString().size(), 40);
    QCOMPARE(device.value("mac addr").toString().size(), 36);
    QCOMPARE(device.value("network mode").toString(), QString("unknown"));
    QCOMPARE(device.value("p2p id").toString(), QString());
}

QTEST_GUILESS_MAIN(tst_SessionReports)
#include "tst_sessionreports.moc"
