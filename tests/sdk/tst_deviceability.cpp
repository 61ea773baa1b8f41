// Whether a device or one of its channels offers a feature, answered from the
// records a login delivered. Fixtures are typed from the records' offset
// tables: the device information record, the 312-byte channel status entries
// (channel information from byte 8, "Abilities" at entry byte 52) and the
// all-status record.

#include "sdk/maker/device_ability.h"
#include "sdk/maker/wrapper_connection.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// One byte to set in a record. A row lists just the bytes that matter to its case, and the others
// stay as the connection had them.
struct Poke
{
    int offset;
    quint8 value;
};

// Offsets are not checked against the record's size, so a row must stay inside the record it
// pokes.
void poke(uint8_t *bytes, const QList<Poke> &pokes)
{
    for (const Poke &p : pokes)
        bytes[p.offset] = p.value;
}

// Writes the value low byte first whatever the host's byte order: 312 is 0x138 and becomes 38 01
// 00 00.
void putU32(uint8_t *bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// The term goes into the JSON without escaping, so it must hold no quotes, backslashes or percent
// placeholders.
QByteArray request(const QString &term, int channel)
{
    return QStringLiteral(R"({"term":"%1","channel":%2})").arg(term).arg(channel).toUtf8();
}

} // namespace

// Lets QList<Poke> serve as a test data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Poke>)

class tst_DeviceAbility : public QObject
{
    Q_OBJECT

private slots:
    void answer_data();
    void answer();
    void requestWithoutChannelAsksChannelZero();
    void unparsableRequestAnswersZero();
};

// Each row must stream its values in column order and with the column's type, which is why the
// quint32 columns take 0u and not 0. Shifts such as (1u << 10) need their parentheses, or 1u and
// 10 would be streamed as two separate values.
void tst_DeviceAbility::answer_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("channels");          // "ChannelNum"; 0: no channel status entries kept
    QTest::addColumn<quint32>("abilities");     // "Abilities" of every channel status entry
    QTest::addColumn<QList<Poke>>("record");    // device information bytes
    QTest::addColumn<quint32>("faceWord");      // all-status word at 0x154
    QTest::addColumn<QByteArray>("httpChannel"); // eight capability bytes of the asked channel
    QTest::addColumn<QByteArray>("httpDevice");  // talk half, talk full, new detail, new download, AI picture
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("answer");

    const QByteArray none8(8, '\0');
    const QByteArray none5(5, '\0');
    const QList<Poke> plain;

    // Recorders (classes 3 and 6) answer channel terms from the channel's status entry.
    QTest::newRow("recorder sub stream is Abilities bit 1")
        << 3 << 3 << 4 << 0x2u << plain << 0u << none8 << none5 << "sub stream" << 1 << 1;
    // Bit 1 is set and bit 0 is not, so an answer of 0 shows that the main stream does not borrow
    // the sub stream's bit.
    QTest::newRow("recorder main stream without bit 0")
        << 3 << 6 << 4 << 0x2u << plain << 0u << none8 << none5 << "main stream" << 1 << 0;
    QTest::newRow("recorder ptz is Abilities bit 10")
        << 3 << 3 << 4 << (1u << 10) << plain << 0u << none8 << none5 << "ptz" << 3 << 1;
    QTest::newRow("recorder fisheye is Abilities bit 19")
        << 3 << 3 << 2 << (1u << 19) << plain << 0u << none8 << none5 << "fisheye" << 0 << 1;
    // Only the neighbouring bit 28 is set, so a position off by one would answer 1 here.
    QTest::newRow("recorder full duplex is Abilities bit 29, not 28")
        << 3 << 3 << 2 << (1u << 28) << plain << 0u << none8 << none5 << "talk to channel full duplex" << 0 << 0;
    // Channels count from 0, so with four of them channel 4 is the first one past the end. All
    // ability bits are set in the four entries, which makes a wrongly chosen entry show up as 1.
    QTest::newRow("recorder channel at ChannelNum has no channel bits")
        << 3 << 3 << 4 << 0xFFFFFFFFu << plain << 0u << none8 << none5 << "main stream" << 4 << 0;
    // Reverse playback comes from bit 1 of the device-wide word at 0x1F4, so the missing channel
    // entry does not matter.
    QTest::newRow("recorder channel at ChannelNum still answers reverse playback")
        << 3 << 3 << 4 << 0xFFFFFFFFu << QList<Poke>{{0x1F4, 0x02}} << 0u << none8 << none5
        << "reverse playback" << 4 << 1;
    // No entries are stored for zero channels, so the abilities value of this row is not written
    // anywhere and the lookup has to cope with an empty list.
    QTest::newRow("recorder without status entries reads channel bits as 0")
        << 3 << 3 << 0 << 0xFFFFFFFFu << plain << 0u << none8 << none5 << "sub stream" << 0 << 0;
    // PTZVersion is set and so are all ability bits, yet a recorder answers 0; the same field does
    // count for a camera further down.
    QTest::newRow("recorder new ptz is never offered")
        << 3 << 3 << 2 << 0xFFFFFFFFu << QList<Poke>{{0x1C4, 1}} << 0u << none8 << none5 << "new ptz" << 0 << 0;
    // The array's first word starts at 0x228 and is little-endian, so bit 24 is bit 0 of byte
    // 0x22B.
    QTest::newRow("json hdd is ControlBitArray bit 24")
        << 3 << 3 << 2 << 0u << QList<Poke>{{0x22B, 0x01}} << 0u << none8 << none5 << "json hdd" << 0 << 1;
    QTest::newRow("human face param is ControlBitArray bit 7")
        << 3 << 6 << 2 << 0u << QList<Poke>{{0x228, 0x80}} << 0u << none8 << none5 << "human face param" << 0 << 1;

    // IP cameras (class 4) answer from the record and the all-status record.
    QTest::newRow("camera main stream is always offered")
        << 3 << 4 << 1 << 0u << plain << 0u << none8 << none5 << "main stream" << 0 << 1;
    QTest::newRow("camera mobile stream is PageControl2 bit 6")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x1B0, 0x40}} << 0u << none8 << none5 << "mobile stream" << 0 << 1;
    // The poked byte holds bit 5 alone and the channel's ability bits are all set, so neither a
    // neighbouring bit nor the recorder's source may produce a 1.
    QTest::newRow("camera mobile stream without PageControl2 bit 6")
        << 3 << 4 << 1 << 0xFFFFFFFFu << QList<Poke>{{0x1B0, 0x20}} << 0u << none8 << none5 << "mobile stream" << 0 << 0;
    QTest::newRow("camera ptz shown")
        << 3 << 4 << 1 << 0u << plain << 0u << none8 << none5 << "ptz" << 0 << 1;
    // The flag works in reverse: PTZ is offered while bit 1 of 0xE5 is clear, as the row before
    // shows.
    QTest::newRow("camera ptz hidden by PtzHiddenFlag")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0xE5, 0x02}} << 0u << none8 << none5 << "ptz" << 0 << 0;
    QTest::newRow("camera half duplex with TalkMode 3")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x1CE, 3}} << 0u << none8 << none5 << "talk to channel half duplex" << 0 << 1;
    QTest::newRow("camera full duplex not with TalkMode 1")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x1CE, 1}} << 0u << none8 << none5 << "talk to channel full duplex" << 0 << 0;
    QTest::newRow("camera fisheye from isFishEye")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x1A4, 1}} << 0u << none8 << none5 << "fisheye" << 0 << 1;
    QTest::newRow("camera new ptz from PTZVersion")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x1C4, 2}} << 0u << none8 << none5 << "new ptz" << 0 << 1;
    QTest::newRow("camera face alarm from all-status bit 8")
        << 3 << 4 << 1 << 0u << plain << 0x100u << none8 << none5 << "human face alarm" << 0 << 1;
    // Bit 6 is set in both words. It is the right bit of ControlBitArray for other classes but the
    // wrong source here, and a camera looks at bit 8 of the all-status word.
    QTest::newRow("camera face alarm ignores ControlBitArray")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x228, 0x40}} << 0x40u << none8 << none5 << "human face alarm" << 0 << 0;
    QTest::newRow("camera json hdd is never offered")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x22B, 0x01}} << 0u << none8 << none5 << "json hdd" << 0 << 0;
    // An exception among the camera rows: this answer is taken from the channel's status entry.
    QTest::newRow("camera channel wireless is Abilities bit 25")
        << 3 << 4 << 1 << (1u << 25) << plain << 0u << none8 << none5 << "channel wireless" << 0 << 1;

    // Other classes.
    QTest::newRow("other class mobile stream is always offered")
        << 3 << 1 << 4 << 0u << plain << 0u << none8 << none5 << "mobile stream" << 2 << 1;
    // Set ability bits do not help here, although bit 10 offers PTZ on a recorder.
    QTest::newRow("other class ptz is never offered")
        << 3 << 7 << 4 << 0xFFFFFFFFu << plain << 0u << none8 << none5 << "ptz" << 2 << 0;
    QTest::newRow("other class face alarm is ControlBitArray bit 6")
        << 3 << 0 << 4 << 0u << QList<Poke>{{0x228, 0x40}} << 0u << none8 << none5 << "human face alarm" << 0 << 1;

    // Device terms, every class.
    QTest::newRow("talk to device from DualtalkShowTag")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0xB9, 1}} << 0u << none8 << none5 << "talk to device" << 0 << 1;
    // Two conditions must hold together, the talk flag at 0xB9 and TalkMode 4; the next row keeps
    // the flag and changes only the mode.
    QTest::newRow("analogue audio talk needs TalkMode 4")
        << 3 << 3 << 1 << 0u << QList<Poke>{{0xB9, 1}, {0x1CE, 4}} << 0u << none8 << none5
        << "talk to device analogue audio" << 0 << 1;
    QTest::newRow("analogue audio talk not with TalkMode 3")
        << 3 << 3 << 1 << 0u << QList<Poke>{{0xB9, 1}, {0x1CE, 3}} << 0u << none8 << none5
        << "talk to device analogue audio" << 0 << 0;
    QTest::newRow("device wireless is ControlBit2 bit 3")
        << 3 << 3 << 1 << 0u << QList<Poke>{{0x1F4, 0x08}} << 0u << none8 << none5 << "device wireless" << 0 << 1;
    QTest::newRow("new record search is ControlBit2 bit 7")
        << 3 << 3 << 1 << 0u << QList<Poke>{{0x1F4, 0x80}} << 0u << none8 << none5 << "new record search" << 0 << 1;
    // Bit 8 lies in the second byte of the little-endian word at 0x1F4, hence offset 0x1F5.
    QTest::newRow("new record download is ControlBit2 bit 8")
        << 3 << 4 << 1 << 0u << QList<Poke>{{0x1F5, 0x01}} << 0u << none8 << none5 << "new record download" << 0 << 1;
    // Terms are matched with their case, so capital letters make this one unknown even though the
    // ability bits are set.
    QTest::newRow("unknown term")
        << 3 << 3 << 1 << 0xFFFFFFFFu << QList<Poke>{{0x1F4, 0xFF}} << 0u << none8 << none5 << "Main Stream" << 0 << 0;
    QTest::newRow("negative channel is refused")
        << 3 << 1 << 4 << 0u << plain << 0u << none8 << none5 << "main stream" << -1 << 0;

    // HTTP logins (modes 1 and 2) answer from the capability tables only.
    QTest::newRow("http main stream from channel byte 0")
        << 2 << 3 << 0 << 0u << plain << 0u << QByteArray("\x01\0\0\0\0\0\0\0", 8) << none5 << "main stream" << 7 << 1;
    // Eight channels with all bits set are on hand, but an HTTP login has to ignore them and read
    // its own table of zeros.
    QTest::newRow("http sub stream ignores the record")
        << 1 << 3 << 8 << 0xFFFFFFFFu << plain << 0u << none8 << none5 << "sub stream" << 0 << 0;
    // ChannelNum is 0 here, so the channel table and not the device's channel count limits the
    // number that may be asked. The explicit length 8 is needed because a plain literal would end
    // at its first NUL.
    QTest::newRow("http ptz from channel byte 5")
        << 1 << 4 << 0 << 0u << plain << 0u << QByteArray("\0\0\0\0\0\x01\0\0", 8) << none5 << "ptz" << 200 << 1;
    QTest::newRow("http fisheye from channel byte 7")
        << 2 << 4 << 0 << 0u << plain << 0u << QByteArray("\0\0\0\0\0\0\0\x01", 8) << none5 << "fisheye" << 0 << 1;
    QTest::newRow("http talk to device from full duplex")
        << 2 << 4 << 0 << 0u << plain << 0u << none8 << QByteArray("\0\x01\0\0\0", 5) << "talk to device" << 0 << 1;
    QTest::newRow("http reverse playback is never offered")
        << 2 << 3 << 0 << 0u << QList<Poke>{{0x1F4, 0x02}} << 0u << none8 << none5 << "reverse playback" << 0 << 0;
    QTest::newRow("http new record download from its device byte")
        << 1 << 3 << 0 << 0u << plain << 0u << none8 << QByteArray("\0\0\0\x01\0", 5) << "new record download" << 0 << 1;
    QTest::newRow("http face alarm from AI picture report")
        << 1 << 3 << 0 << 0u << plain << 0u << none8 << QByteArray("\0\0\0\0\x01", 5) << "human face alarm" << 0 << 1;
    // The channel is tested before the term is looked at: even a device-wide term answers 0 for
    // channel 256, with all bytes of both tables set to 1.
    QTest::newRow("http channel 256 is beyond the table")
        << 2 << 3 << 0 << 0u << plain << 0u << QByteArray(8, '\x01') << QByteArray(5, '\x01') << "talk to device" << 256 << 0;
}

void tst_DeviceAbility::answer()
{
    QFETCH(int, loginMode);
    QFETCH(int, deviceClass);
    QFETCH(int, channels);
    QFETCH(quint32, abilities);
    QFETCH(QList<Poke>, record);
    QFETCH(quint32, faceWord);
    QFETCH(QByteArray, httpChannel);
    QFETCH(QByteArray, httpDevice);
    QFETCH(QString, term);
    QFETCH(int, channel);
    QFETCH(int, answer);

    const auto connection = std::make_unique<wrapper_connection>();
    connection->loginMode = uint32_t(loginMode);
    auto *info = reinterpret_cast<uint8_t *>(&connection->deviceInfo);
    info[0x05] = uint8_t(deviceClass);          // bits 40..43 of the device type
    info[0xA6] = uint8_t(channels);             // "ChannelNum"
    // The row's bytes are poked after the class and the channel count, so a row that pokes 0x05 or
    // 0xA6 would override those columns.
    poke(info, record);
    if (channels > 0) {
        connection->channelStatusEntries.assign(std::size_t(channels) * 312, 0);
        for (int c = 0; c < channels; ++c) {
            // Entries lie back to back, 312 bytes each, so channel 3 starts at byte 936.
            uint8_t *entry = connection->channelStatusEntries.data() + c * 312;
            putU32(entry, 312);
            // Byte 52 is the 8-byte entry header plus offset 0x2C of "Abilities" in the channel
            // information.
            putU32(entry + 52, abilities);
        }
    }
    putU32(connection->allStatusRecord.data() + 0x154, faceWord);
    // Rows ask for channels -1 and 256 on purpose; this guard keeps the fixture itself from
    // writing outside the table.
    if (channel >= 0 && channel < 256)
        std::memcpy(connection->channelAbilities[channel].data(), httpChannel.constData(), 8);
    std::memcpy(connection->deviceAbilities.data(), httpDevice.constData(), 5);

    QCOMPARE(int(deviceAbility(connection.get(), request(term, channel).constData())), answer);
}

void tst_DeviceAbility::requestWithoutChannelAsksChannelZero()
{
    const auto connection = std::make_unique<wrapper_connection>();
    connection->loginMode = 2;
    // Byte 1 holds the sub stream flag. Channels 0 and 1 get opposite values, which are then
    // swapped, so reading channel 1 or accepting the flag of either channel fails one of the two
    // comparisons.
    connection->channelAbilities[0][1] = 1;
    connection->channelAbilities[1][1] = 0;
    QCOMPARE(int(deviceAbility(connection.get(), R"({"term":"sub stream"})")), 1);
    connection->channelAbilities[0][1] = 0;
    connection->channelAbilities[1][1] = 1;
    QCOMPARE(int(deviceAbility(connection.get(), R"({"term":"sub stream"})")), 0);
}

void tst_DeviceAbility::unparsableRequestAnswersZero()
{
    const auto connection = std::make_unique<wrapper_connection>();
    // The closing brace is missing. The complete request on the same connection then answers 1, so
    // this 0 stems from the parsing and not from the connection.
    QCOMPARE(int(deviceAbility(connection.get(), R"({"term":"main stream")")), 0);
    QCOMPARE(int(deviceAbility(connection.get(), R"({"term":"main stream"})")), 1);
    // A null connection is answered with 0 even for a well-formed request.
    QCOMPARE(int(deviceAbility(nullptr, R"({"term":"main stream"})")), 0);
}

QTEST_GUILESS_MAIN(tst_DeviceAbility)
#include "tst_deviceability.moc"
