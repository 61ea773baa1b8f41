// The device information record delivered at login, turned into the
// "device_info" JSON. Fixtures are typed from the record's offset table.

#include "sdk/maker/device_info_json.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet_records.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstring>

namespace {

// Builds a record byte by byte at given offsets, independent of the structure that the code under
// test reads, so a misplaced field shows up as a wrong value. The setters return the object itself
// so that calls can be chained.
class RecordBytes
{
public:
    // Bytes that a test does not set stay 0, which also ends any text shorter than its field.
    explicit RecordBytes(int size) : bytes(size, '\0') {}
    RecordBytes &u8(int offset, quint8 value) { bytes[offset] = char(value); return *this; }
    // Wider numbers are put together from narrower ones with the low part first: 0x30000401 at
    // 0x2C is stored as 01 04 00 30.
    RecordBytes &u16(int offset, quint16 value) { return u8(offset, value & 0xff).u8(offset + 1, value >> 8); }
    RecordBytes &u32(int offset, quint32 value) { return u16(offset, value & 0xffff).u16(offset + 2, value >> 16); }
    RecordBytes &u64(int offset, quint64 value) { return u32(offset, quint32(value)).u32(offset + 4, quint32(value >> 32)); }
    // Replaces as many bytes as it writes and adds no NUL. The value has to end inside the record,
    // because replace would otherwise lengthen the array.
    RecordBytes &text(int offset, const QByteArray &value) { bytes.replace(offset, value.size(), value); return *this; }
    QByteArray bytes;
};

// Takes the whole path from raw bytes through the structure and the JSON text back to a parsed
// value, so the tests also cover whether the text is valid JSON.
Json::Value deviceJson(const QByteArray &record, const QJsonObject &lastStatus = QJsonObject())
{
    DeviceInfoRecord info;
    // Copies as many bytes as the structure has, so the record passed in must be at least that
    // long. Copying also avoids reading a byte array through a pointer to a type with stricter
    // alignment.
    std::memcpy(&info, record.constData(), sizeof info);
    Json::Value json;
    // Only warns on failure, because the QVERIFY macros return without a value and cannot be used
    // in a function that returns one.
    if (!wrapperjson::parse(deviceInfoText(info, lastStatus), &json))
        qWarning("device information text does not parse");
    return json;
}

// The description is a string that itself holds JSON, not a nested object. It therefore needs a
// second parse, and a test can hand in text that fails it.
QJsonObject statusWithDescription(const QString &description)
{
    QJsonObject info{{"ip", "127.0.0.1"}, {"device_info", description}};
    return QJsonObject{{"status", "success"}, {"info", info}};
}

} // namespace

class tst_DeviceInfoJson : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void flagBits_data();
    void flagBits();
    void texts_data();
    void texts();
    void uiType_data();
    void uiType();
    void arraysAndNestedObjects();
    void descriptionSupplement_data();
    void descriptionSupplement();
    void channelInfo();
};

void tst_DeviceInfoJson::numbers_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("key");
    // 4000000000 exceeds the signed 32-bit maximum of 2147483647, so treating the field as signed
    // would turn it into -294967296.
    QTest::newRow("device id is unsigned 32-bit") << 0x74 << 4 << Q_UINT64_C(4000000000) << "DeviceID";
    QTest::newRow("user key") << 0xA0 << 4 << Q_UINT64_C(0xDEADBEEF) << "UserKey";
    QTest::newRow("total fps 16-bit") << 0xA4 << 2 << Q_UINT64_C(480) << "TotalFPS";
    QTest::newRow("channel count") << 0xA6 << 1 << Q_UINT64_C(16) << "ChannelNum";
    // 200 has its top bit set and would become -56 if the byte were sign-extended.
    QTest::newRow("byte zero-extended") << 0xA8 << 1 << Q_UINT64_C(200) << "AlarmInNum";
    QTest::newRow("last byte of the run") << 0xB5 << 1 << Q_UINT64_C(7) << "PlatformSupport";
    QTest::newRow("channel info size") << 0xB6 << 2 << Q_UINT64_C(304) << "ChnInfoSize";
    QTest::newRow("talk show tag") << 0xB9 << 1 << Q_UINT64_C(1) << "DualtalkShowTag";
    QTest::newRow("elec lock flag") << 0xE1 << 1 << Q_UINT64_C(3) << "ElecLockFlag";
    // All 16 bits are set, which would read as -1 from a signed field.
    QTest::newRow("total fps 960") << 0xE2 << 2 << Q_UINT64_C(65535) << "TotalFPS_960";
    QTest::newRow("poe count") << 0xE9 << 1 << Q_UINT64_C(8) << "MaxPOENum";
    QTest::newRow("protocol type") << 0xEC << 4 << Q_UINT64_C(0x01020304) << "ProtocolType";
    QTest::newRow("analogue channels") << 0xF5 << 1 << Q_UINT64_C(4) << "AnalogChNum";
    QTest::newRow("push type") << 0x11B << 1 << Q_UINT64_C(2) << "PushType";
    QTest::newRow("page control 2") << 0x1B0 << 4 << Q_UINT64_C(0x40) << "PageControl2";
    QTest::newRow("talk mode") << 0x1CE << 1 << Q_UINT64_C(4) << "TalkMode";
    QTest::newRow("control bit 2") << 0x1F4 << 4 << Q_UINT64_C(0x80000002) << "ControlBit2";
    QTest::newRow("auto logout time") << 0x1FC << 4 << Q_UINT64_C(600) << "ClientAutoLogoutTime";
    QTest::newRow("user id") << 0x201 << 1 << Q_UINT64_C(5) << "UserId";
    QTest::newRow("encoding ability") << 0x248 << 4 << Q_UINT64_C(9) << "SupportEncAbility";
    QTest::newRow("ftp picture uploads") << 0x2D2 << 1 << Q_UINT64_C(3) << "MaxFtpPictureUploadNum";
    QTest::newRow("ipc net mode") << 0x2D8 << 4 << Q_UINT64_C(1) << "SupportedModifIpcNetmode";
}

// Sets one field in an otherwise zero record and looks it up by its key, so a wrong offset, width
// or sign shows up as a wrong number.
void tst_DeviceInfoJson::numbers()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint64, value);
    QFETCH(QString, key);
    RecordBytes record(1232);
    // The rows use widths 1, 2 and 4; anything other than 1 or 2 is written as four bytes.
    if (width == 1)
        record.u8(offset, quint8(value));
    else if (width == 2)
        record.u16(offset, quint16(value));
    else
        record.u32(offset, quint32(value));
    const Json::Value json = deviceJson(record.bytes);
    const Json::Value &member = wrapperjson::member(json, key.toLatin1().constData());
    // Tested before the value so that a missing or misspelt key is reported by name instead of as
    // a wrong number.
    QVERIFY2(member.isIntegral(), qPrintable(key));
    QCOMPARE(quint64(member.asUInt64()), value);
}

void tst_DeviceInfoJson::flagBits_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("E4 bit 0 wifi") << 0xE4 << 0x01 << "WifiStatus" << 1;
    QTest::newRow("E4 bit 7 email switch") << 0xE4 << 0x80 << "EmailFlagSwitch" << 1;
    // All bits except bit 7 are set, so a mask that is too wide would answer 1.
    QTest::newRow("E4 other bits do not leak") << 0xE4 << 0x7F << "EmailFlagSwitch" << 0;
    QTest::newRow("E5 bit 1 ptz hidden") << 0xE5 << 0x02 << "PtzHiddenFlag" << 1;
    QTest::newRow("E5 bit 7 cloud storage") << 0xE5 << 0x80 << "CloudStorageFlag" << 1;
    // The group is masked and shifted down to start at bit 0: 0x1E is binary 11110, and dropping
    // bit 0 leaves 1111, or 15.
    QTest::newRow("E6 bits 1-4 as a number") << 0xE6 << 0x1E << "CloudSGSerSwitch" << 15;
    // 0x0A is binary 1010, which becomes 101, or 5, once shifted down by one. A mixed pattern also
    // shows that the bits keep their order.
    QTest::newRow("E6 bits 1-4 value 5") << 0xE6 << 0x0A << "CloudSGSerSwitch" << 5;
    QTest::newRow("E6 bit 6 intelligent analysis") << 0xE6 << 0x40 << "IntelligentAnalysis" << 1;
    QTest::newRow("E7 bits 0-3 cloud type") << 0xE7 << 0x09 << "CloudeSGType" << 9;
    QTest::newRow("E7 bit 7 main stream mutex") << 0xE7 << 0x80 << "MainStreamMutex" << 1;
    QTest::newRow("E8 bits 2-3 password switch") << 0xE8 << 0x0C << "PasswordSwitch" << 3;
    // Only bit 5 is set, the upper one of the pair, so the number is 2 and not 1.
    QTest::newRow("E8 bits 4-5 nvr flag") << 0xE8 << 0x20 << "NvrFlag" << 2;
    QTest::newRow("E8 bit 6 maintain user") << 0xE8 << 0x40 << "MaintainUserEnabled" << 1;
    QTest::newRow("F0 bit 5 version shown") << 0xF0 << 0x20 << "showVersionFlag" << 1;
    QTest::newRow("F0 bit 7 pppoe") << 0xF0 << 0x80 << "pppoeFlag" << 1;
    QTest::newRow("F4 bits 0-3 hybrid flag") << 0xF4 << 0x0F << "hybirdDVRFlag" << 15;
    QTest::newRow("F4 bit 5 custom protocol") << 0xF4 << 0x20 << "customProtolFlag" << 1;
    QTest::newRow("F7 bit 1 zero channel") << 0xF7 << 0x02 << "ZeroChFlag" << 1;
    QTest::newRow("F7 bit 2 alarm channels") << 0xF7 << 0x04 << "GetAlarmChns" << 1;
    // The upper half of the byte as a number: 0xA0 shifted down by four is 10.
    QTest::newRow("F7 bits 4-7 esata") << 0xF7 << 0xA0 << "eSATAEnabled" << 10;
    QTest::newRow("11F bit 1 dome") << 0x11F << 0x02 << "HkDomeFlag" << 1;
    QTest::newRow("11F bit 4 email test") << 0x11F << 0x10 << "NewEmailTest" << 1;
    QTest::newRow("11F bit 5 user name flag") << 0x11F << 0x20 << "UserNameFlag" << 1;
    QTest::newRow("1CC bit 0 wizard") << 0x1CC << 0x01 << "WizardFlag" << 1;
    QTest::newRow("1CC upper bits ignored") << 0x1CC << 0xFE << "WizardFlag" << 0;
}

void tst_DeviceInfoJson::flagBits()
{
    QFETCH(int, offset);
    QFETCH(int, byte);
    QFETCH(QString, key);
    QFETCH(int, expected);
    // The temporary builder lives until the end of this statement, so the reference to its bytes
    // stays valid during the call.
    const Json::Value json = deviceJson(RecordBytes(1232).u8(offset, quint8(byte)).bytes);
    const Json::Value &member = wrapperjson::member(json, key.toLatin1().constData());
    // Flags are written as the numbers 0 and 1 and not as JSON booleans, so a change to true or
    // false fails here.
    QVERIFY2(member.isInt(), qPrintable(key));
    QCOMPARE(member.asInt(), expected);
}

void tst_DeviceInfoJson::texts_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The explicit length 11 keeps the embedded NUL and the bytes after it: 6 for the version, 1
    // for the NUL and 4 for the rest, which must not appear in the result.
    QTest::newRow("version up to its NUL") << 0x08 << QByteArray("V1.2.3\0junk", 11) << "DevVer" << "V1.2.3";
    // A name that fills its field has no NUL of its own, so reading has to stop at the width. The
    // three letters behind it land in the next field and would show up in the name if it did not.
    QTest::newRow("device name filling its 36 bytes")
        << 0x2C << QByteArray(36, 'N') + "MAC" << "DeviceName" << QString(36, 'N');
    QTest::newRow("product name filling its 24 bytes")
        << 0xC0 << QByteArray(24, 'P') + QByteArray(4, '\x01') << "ProductName" << QString(24, 'P');
    QTest::newRow("serial number") << 0x270 << QByteArray("SN0001") << "SerialNumber" << "SN0001";
    QTest::newRow("device type") << 0x24C << QByteArray("NVR16") << "DeviceType" << "NVR16";
    // 0x2E0 is 736, and 736 + 496 = 1232, the full record. With no NUL and nothing behind it, a
    // read that only looks for a NUL would leave the record.
    QTest::newRow("second name to the record's end")
        << 0x2E0 << QByteArray(496, 'Z') << "DeviceName2" << QString(496, 'Z');
    // The first byte decides whether the id is used: a letter or a digit keeps the text, while a
    // blank, a control byte or a byte above 0x7F gives an empty string.
    QTest::newRow("p2p id starting with a letter") << 0xF8 << QByteArray("AB12CD") << "p2pId" << "AB12CD";
    QTest::newRow("p2p id starting with a digit") << 0xF8 << QByteArray("9XYZ") << "p2pId" << "9XYZ";
    QTest::newRow("p2p id starting with a blank") << 0xF8 << QByteArray(" AB12") << "p2pId" << "";
    // The literal is split because the hex escape would otherwise swallow A and B as further
    // digits.
    QTest::newRow("p2p id starting with a control byte") << 0xF8 << QByteArray("\x05" "AB") << "p2pId" << "";
    QTest::newRow("p2p id starting with a high byte") << 0xF8 << QByteArray("\xe9" "AB") << "p2pId" << "";
}

void tst_DeviceInfoJson::texts()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const Json::Value json = deviceJson(RecordBytes(1232).text(offset, bytes).bytes);
    QCOMPARE(QString::fromStdString(wrapperjson::stringMember(json, key.toLatin1().constData())), expected);
}

void tst_DeviceInfoJson::uiType_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("uiType");
    QTest::addColumn<bool>("ui52");
    // The record has one byte for the type but the JSON has two members: 52 is reported as 50 plus
    // a separate flag, so a reader of UiType alone cannot tell 52 from 50.
    QTest::newRow("type 52 reads as 50 with the 52 flag") << 52 << 50 << true;
    QTest::newRow("type 51 stays") << 51 << 51 << false;
    QTest::newRow("type 50 stays without flag") << 50 << 50 << false;
}

void tst_DeviceInfoJson::uiType()
{
    QFETCH(int, byte);
    QFETCH(int, uiType);
    QFETCH(bool, ui52);
    const Json::Value json = deviceJson(RecordBytes(1232).u8(0xEA, quint8(byte)).bytes);
    QCOMPARE(wrapperjson::intMember(json, "UiType"), qint64(uiType));
    // For other types the flag is left out altogether and not written as false.
    QCOMPARE(json.isMember("UI52Type"), ui52);
    if (ui52)
        QVERIFY(wrapperjson::boolMember(json, "UI52Type"));
}

void tst_DeviceInfoJson::arraysAndNestedObjects()
{
    RecordBytes record(1232);
    // Little-endian storage puts the 06 into byte 5 of the record. The same number is reported
    // whole and in two halves, 0x600 above and 0x12345678 below.
    record.u64(0x00, Q_UINT64_C(0x0000060012345678))      // class 6 in bits 40..43
        .u32(0x120, 1).u32(0x13C, 8)                      // PreviewChannel_EX first and last
        .u32(0x228 + 4 * 7, 0xFFFFFFFF)                   // ControlBitArray word 7
        .u32(0x204, 77)                                   // PreviewCovert word 0
        .u8(0x1A4, 1).u8(0x1A8, 9)                        // isFishEye, fishEyeflag
        .u8(0x1C4, 2).u32(0x1B4, 100).u32(0x1C0, 400);    // PTZVersion, zoom and focus
    const Json::Value json = deviceJson(record.bytes);

    QCOMPARE(quint64(wrapperjson::member(json, "dev_type").asUInt64()), Q_UINT64_C(0x0000060012345678));
    QCOMPARE(wrapperjson::member(json, "HighType").asUInt(), 0x600u);
    QCOMPARE(wrapperjson::member(json, "LowType").asUInt(), 0x12345678u);

    // Setting only the first and last words checks the start and the spacing together: 0x13C -
    // 0x120 = 28 bytes, or seven words of four bytes, so the last index is 7.
    const Json::Value &preview = wrapperjson::member(json, "PreviewChannel_EX");
    QCOMPARE(int(preview.size()), 8);
    QCOMPARE(preview[0].asUInt(), 1u);
    QCOMPARE(preview[7].asUInt(), 8u);
    QCOMPARE(wrapperjson::member(json, "ControlBitArray")[7].asUInt(), 0xFFFFFFFFu);
    QCOMPARE(wrapperjson::member(json, "PreviewCovert")[0].asUInt(), 77u);

    const Json::Value &fishEye = wrapperjson::member(json, "FishEye");
    QCOMPARE(wrapperjson::intMember(fishEye, "isFishEye"), qint64(1));
    QCOMPARE(wrapperjson::intMember(fishEye, "fishEyeflag"), qint64(9));
    const Json::Value &autoFocus = wrapperjson::member(json, "autoFocus");
    QCOMPARE(wrapperjson::intMember(autoFocus, "PTZVersion"), qint64(2));
    QCOMPARE(wrapperjson::intMember(autoFocus, "mixZoomPosition"), qint64(100));
    QCOMPARE(wrapperjson::intMember(autoFocus, "maxFocusPosition"), qint64(400));
    // Members that belong to FishEye or autoFocus must appear only inside those objects, so a copy
    // left at the top level fails.
    for (const char *nested : {"isFishEye", "isSupportHard_dec", "curShowMode", "curStreamNum",
                               "fishEyeflag", "PTZVersion", "mixZoomPosition", "maxZoomPosition",
                               "mixFocusPosition", "maxFocusPosition"})
        QVERIFY2(!json.isMember(nested), nested);
}

void tst_DeviceInfoJson::descriptionSupplement_data()
{
    QTest::addColumn<QJsonObject>("lastStatus");
    QTest::addColumn<bool>("supplemented");
    QTest::addColumn<bool>("faceConfig");
    QTest::addColumn<QString>("macAddr");
    QTest::addColumn<bool>("playsBackwards");
    // Without a description the supplementary keys must be missing, not present with default
    // values.
    QTest::newRow("no status report") << QJsonObject() << false << false << "" << false;
    QTest::newRow("report without info") << QJsonObject{{"status", "success"}} << false << false << "" << false;
    QTest::newRow("empty info") << QJsonObject{{"status", "success"}, {"info", QJsonObject()}}
                                << false << false << "" << false;
    // Here "sound" is a string and not a boolean, for the check on converted types at the end of
    // the test.
    QTest::newRow("description with data")
        << statusWithDescription(R"({"data":{"support_face_config":true,"mac_addr":"00:11:22","sound":"yes"}})")
        << true << true << "00:11:22" << false;
    // Neither mac_addr nor the face setting is given, so these must come out as an empty text and
    // false.
    QTest::newRow("description of a recorder that plays backwards")
        << statusWithDescription(R"({"data":{"support_backward_play":true,"support_smart_record":true}})")
        << true << false << "" << true;
    // A description that is present but unreadable still adds the keys, each with its default. The
    // supplement hangs on the description being there, not on its being valid.
    QTest::newRow("description that does not parse")
        << statusWithDescription("{not json") << true << false << "" << false;
    // The text parses, but its data is an array and has no named members, so the defaults apply
    // again.
    QTest::newRow("data of the wrong type")
        << statusWithDescription(R"({"data":[1,2]})") << true << false << "" << false;
}

// The record is all zeros, so the supplementary members can come only from the status report.
void tst_DeviceInfoJson::descriptionSupplement()
{
    QFETCH(QJsonObject, lastStatus);
    QFETCH(bool, supplemented);
    QFETCH(bool, faceConfig);
    QFETCH(QString, macAddr);
    QFETCH(bool, playsBackwards);
    const Json::Value json = deviceJson(RecordBytes(1232).bytes, lastStatus);
    QCOMPARE(wrapperjson::boolMember(json, "support_backward_play"), playsBackwards);
    QCOMPARE(wrapperjson::boolMember(json, "support_smart_record"), playsBackwards);
    // Reading a boolean gives false for a missing member too, so whether the key exists has to be
    // asked separately.
    QCOMPARE(json.isMember("support_face_config"), supplemented);
    // No row supplies talkback or device_type, so their presence shows that the supplement writes
    // its full set of keys whatever the description contains.
    QCOMPARE(json.isMember("talkback"), supplemented);
    QCOMPARE(json.isMember("device_type"), supplemented);
    QCOMPARE(wrapperjson::boolMember(json, "support_face_config"), faceConfig);
    QCOMPARE(QString::fromStdString(wrapperjson::stringMember(json, "mac_addr")), macAddr);
    if (supplemented) {
        // A member that is not a boolean reads as false.
        QVERIFY(wrapperjson::member(json, "sound").isBool());
        QVERIFY(!wrapperjson::boolMember(json, "sound"));
    }
}

// The channel record is converted to a JSON value directly, so unlike the device record it takes
// no trip through text.
void tst_DeviceInfoJson::channelInfo()
{
    RecordBytes record(304);
    // The name fills bytes 0x08 to 0x1B and is followed at once by 0xFF, the state byte. A name
    // read past its 20 bytes would therefore differ from the expected text.
    record.u64(0x00, Q_UINT64_C(0x0000000400000001))
        .text(0x08, QByteArray(20, 'C'))            // name filling its width
        .text(0x1C, QByteArray("\xff\x01", 2))      // CurChnState -1, RecState 1
        .u8(0x24, 0x80)                             // AlarmSchedule -128
        .u8(0x25, 12).u8(0x26, 3)
        .u32(0x2C, 0x30000401u)
        .text(0x30, "Front door")
        .u8(0xB0, 0xFE).u8(0xB1, 2)
        .u32(0xB8, 0xFFFFFFFFu).u32(0xBC + 4 * 7, 42);
    // The builder's 304 bytes plus the 8 bytes in front of them make up the 312-byte channel
    // status entry.
    ChannelInfoRecord channel;
    std::memcpy(&channel, record.bytes.constData(), sizeof channel);
    const Json::Value json = channelInfoObject(channel);
    QCOMPARE(wrapperjson::member(json, "DevTypeH").asUInt(), 4u);
    QCOMPARE(wrapperjson::member(json, "DevTypeL").asUInt(), 1u);
    QCOMPARE(QString::fromStdString(wrapperjson::stringMember(json, "CurChnName")), QString(20, 'C'));
    // These one-byte members are signed: 0xFF reads as -1, and 0x80 and 0xFE further down as -128
    // and -2. Device record bytes such as AlarmInNum are unsigned instead.
    QCOMPARE(wrapperjson::intMember(json, "CurChnState"), qint64(-1));
    QCOMPARE(wrapperjson::intMember(json, "RecState"), qint64(1));
    QCOMPARE(wrapperjson::intMember(json, "AlarmSchedule"), qint64(-128));
    QCOMPARE(wrapperjson::intMember(json, "ChannelNum"), qint64(12));
    QCOMPARE(wrapperjson::intMember(json, "IPCDevTypeFlag"), qint64(3));
    QCOMPARE(wrapperjson::member(json, "Abilities").asUInt(), 0x30000401u);
    QCOMPARE(QString::fromStdString(wrapperjson::stringMember(json, "chnName_EX")), QString("Front door"));
    QCOMPARE(wrapperjson::intMember(json, "chnMode"), qint64(-2));
    QCOMPARE(wrapperjson::intMember(json, "u8WirelessIpcType"), qint64(2));
    // The ability words are unsigned, so all bits set must give 4294967295 and not -1.
    QCOMPARE(wrapperjson::member(json, "AbilitiesEx").asUInt(), 0xFFFFFFFFu);
    // The last of eight words lies at 0xBC + 28 = 0xD8; the zero words before it would expose a
    // wrong index.
    QCOMPARE(wrapperjson::member(json, "AbilitiesArr")[7].asUInt(), 42u);
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(tst_DeviceInfoJson)
#include "tst_deviceinfojson.moc"
