/*
 * Checks the media frame format in both directions: encodeMediaFrame turns a header and a payload
 * into bytes, and parseMediaFrame reads them back or refuses them with a reason. One test sends
 * every field round, and another pins the exact byte layout, so that a mistake made alike in both
 * functions cannot pass. The refusal rows start from one good frame and spoil it by a byte or by
 * its length. The tests share no state and need no device or event loop.
 */
#include "mediaframe.h"

#include <QtTest>

#include <cstring>

class MediaFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryField();
    void headerBytesAreLittleEndianAtTheirOffsets();
    void refusesBrokenFrames_data();
    void refusesBrokenFrames();
    void tooLongPayloadEncodesNothing();
};

void MediaFrameTest::roundTripKeepsEveryField()
{
    devsim::MediaFrameHeader h;
    h.codec = devsim::CodecH265;
    h.kind = devsim::MediaDelta;
    h.flags = devsim::MediaFisheye;
    h.timestampUs = 1700000000123456LL;
    h.width = 1920;
    h.height = 1080;
    h.sequence = 77;
    h.stream = 1;
    h.channel = 12;
    // The explicit length is needed because the payload starts with a zero byte: built from the
    // bare literal, the string would be empty.
    const std::string bytes = devsim::encodeMediaFrame(h, std::string("\x00\x00\x01\x40", 4));
    QCOMPARE(bytes.size(), devsim::kMediaHeaderSize + 4);

    devsim::MediaFrameHeader back;
    const char *payload = nullptr;
    QVERIFY(devsim::parseMediaFrame(bytes.data(), bytes.size(), &back, &payload));
    QCOMPARE(int(back.codec), int(h.codec));
    QCOMPARE(int(back.kind), int(h.kind));
    QCOMPARE(back.flags, h.flags);
    QCOMPARE(back.timestampUs, h.timestampUs);
    QCOMPARE(back.width, h.width);
    QCOMPARE(back.height, h.height);
    QCOMPARE(back.sequence, h.sequence);
    QCOMPARE(back.payloadLength, 4u);
    QCOMPARE(int(back.stream), 1);
    QCOMPARE(back.channel, h.channel);
    // The payload pointer leads into the caller's buffer, so it is valid just as long as those
    // bytes are.
    QCOMPARE(payload, bytes.data() + devsim::kMediaHeaderSize);
}

void MediaFrameTest::headerBytesAreLittleEndianAtTheirOffsets()
{
    devsim::MediaFrameHeader h;
    h.codec = devsim::CodecJpeg;
    h.kind = devsim::MediaKey;
    h.timestampUs = 0x0102030405060708LL;
    h.width = 0x0280;
    h.height = 0x0168;
    h.sequence = 0x0a0b0c0d;
    h.stream = 0;
    h.channel = 0x0102;
    const std::string bytes = devsim::encodeMediaFrame(h, std::string("abc"));
    // Low byte first: width 0x0280 becomes 80 02. The length 3 stands at offset 24, the reserved
    // byte at 29 and the channel at 30, which makes 32 header bytes before the payload.
    const QByteArray expected = QByteArray::fromHex(
        "5a4d4631" "03" "00" "0000" "0807060504030201" "8002" "6801" "0d0c0b0a" "03000000" "00" "00" "0201"
        "616263");
    QCOMPARE(QByteArray(bytes.data(), int(bytes.size())).toHex(), expected.toHex());
}

void MediaFrameTest::refusesBrokenFrames_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("truncateBy");

    QTest::newRow("wrong magic") << 0 << int('X') << 0;
    QTest::newRow("unknown codec") << 4 << 9 << 0;
    QTest::newRow("unknown kind") << 5 << 4 << 0;
    QTest::newRow("unknown flag") << 6 << 0x80 << 0;
    QTest::newRow("picture without width") << 16 << 0 << 0;
    QTest::newRow("length beyond the bytes present") << 24 << 5 << 0;
    // Offset 27 is the top byte of the length, so a length of 4 turns into 0x7f000004.
    QTest::newRow("length beyond the limit") << 27 << 0x7f << 0;
    QTest::newRow("reserved byte set") << 29 << 1 << 0;
    QTest::newRow("payload cut") << -1 << 0 << 1;
    // 36 bytes less 10 leaves 26, fewer than the header needs.
    QTest::newRow("header cut") << -1 << 0 << 10;
}

void MediaFrameTest::refusesBrokenFrames()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, truncateBy);

    devsim::MediaFrameHeader h;
    h.width = 640;
    h.height = 360;
    std::string bytes = devsim::encodeMediaFrame(h, std::string("abcd"));
    if (offset >= 0) {
        bytes[std::size_t(offset)] = char(value);
        if (offset == 16)
            bytes[17] = 0; // both bytes of the width
    }
    bytes.resize(bytes.size() - std::size_t(truncateBy));

    std::string reason;
    // Null is allowed for both outputs when just the verdict and the reason matter.
    QVERIFY(!devsim::parseMediaFrame(bytes.data(), bytes.size(), nullptr, nullptr, &reason));
    QVERIFY(!reason.empty());
}

void MediaFrameTest::tooLongPayloadEncodesNothing()
{
    devsim::MediaFrameHeader h;
    h.width = 2;
    h.height = 2;
    const std::string big(devsim::kMaxMediaPayload + 1, 'x');
    QVERIFY(devsim::encodeMediaFrame(h, big).empty());
}

QTEST_APPLESS_MAIN(MediaFrameTest)
#include "tst_mediaframe.moc"
