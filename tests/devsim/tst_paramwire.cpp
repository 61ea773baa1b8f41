// Payloads of the parameter and JSON page messages, written out by hand from
// the layout in paramwire.h, and hostile ones that must not read.
#include <messages.h>
#include <paramwire.h>

#include <QtTest>

// The codecs under test work on strings in memory, so the tests need no devsim process and no
// shared state.
class tst_ParamWire : public QObject
{
    Q_OBJECT
private slots:
    void queryMatchesTheLayout();
    void recordsMatchTheLayout();
    void records_data();
    void records();
    void queryOfAWrongSizeDoesNotRead_data();
    void queryOfAWrongSizeDoesNotRead();
    void jsonMessage_data();
    void jsonMessage();
    void encodeRefusesWhatDoesNotFit();
    void timeOutFollowsTheRecords();
};

void tst_ParamWire::queryMatchesTheLayout()
{
    devsim::ParamQueryMessage query;
    query.paramId = 570;
    query.flags = devsim::ParamQueryDefaults;
    query.deviceRecordSize = 0;
    query.channelRecordSize = 132;
    // The channels are a bit mask of 32 per word: 0x0a in word 0 sets bits 1 and 3, and bit 0 of
    // word 1 is channel 32.
    query.channelWords[0] = 0x0000000a;
    query.channelWords[1] = 0x00000001;
    // Words are little-endian: 570 is 0x23a and so 3a 02 00 00, and 132 is 84 00 00 00. Four words
    // and eight mask words make 48 bytes, of which the last 24 are the unused mask words.
    const QByteArray expected = QByteArray::fromHex("3a020000" "01000000" "00000000" "84000000"
                                                    "0a000000" "01000000")
        + QByteArray(24, '\0');
    QCOMPARE(QByteArray::fromStdString(devsim::encodeParamQuery(query)).toHex(), expected.toHex());
    devsim::ParamQueryMessage decoded;
    // Reads the bytes written by hand, not the encoder's output, so an error made the same way in
    // both directions would still show.
    QVERIFY(devsim::decodeParamQuery(expected.toStdString(), decoded));
    QCOMPARE(decoded.paramId, 570);
    QCOMPARE(decoded.channelRecordSize, 132u);
    QVERIFY(decoded.names(1));
    QVERIFY(decoded.names(3));
    QVERIFY(decoded.names(32));
    QVERIFY(!decoded.names(0));
    // The mask holds 8 * 32 = 256 channels, 0 to 255. The first number past it must give false and
    // not reach beyond the array.
    QVERIFY(!decoded.names(256));
}

void tst_ParamWire::recordsMatchTheLayout()
{
    devsim::ParamRecordsMessage message;
    message.head = devsim::ParamDone;
    // The lengths are given because the records contain zero bytes, at which a plain literal would
    // end.
    message.deviceRecord = std::string("\x06\x00\x00\x00\xaa\xbb", 6);
    message.channelRecords.push_back({3, std::string("\x05\x00\x00\x00\x01", 5)});
    // Head, length and bytes of the device record, number of channel records, then channel, length
    // and bytes of the one record. Nothing is padded: the 6-byte record is followed directly by
    // the count.
    const QByteArray expected = QByteArray::fromHex("01000000" "06000000" "06000000aabb" "01000000"
                                                    "03000000" "05000000" "0500000001");
    QCOMPARE(QByteArray::fromStdString(devsim::encodeParamRecords(message)).toHex(), expected.toHex());
}

void tst_ParamWire::records_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("count");
    // The smallest payload that reads: three words, 12 bytes.
    QTest::newRow("no records") << QByteArray::fromHex("02000000" "00000000" "00000000") << true << 0;
    // The second record has length 0, which is valid and still counts.
    QTest::newRow("two channel records")
        << QByteArray::fromHex("01000000" "00000000" "02000000" "00000000" "01000000" "aa" "01000000" "00000000")
        << true << 2;
    QTest::newRow("head only") << QByteArray::fromHex("01000000") << false << 0;
    QTest::newRow("device record longer than the payload")
        << QByteArray::fromHex("01000000" "10000000" "aabb") << false << 0;
    // The length is 0x00100001, 1048577 bytes, one more than 1 MiB.
    QTest::newRow("device record beyond 1 MiB") << QByteArray::fromHex("01000000" "01001000") << false << 0;
    // The count is 0x101, 257, one above the limit.
    QTest::newRow("more than 256 records") << QByteArray::fromHex("01000000" "00000000" "01010000") << false << 0;
    // Read as a signed 32-bit number this count would be -1 and slip under an upper limit.
    QTest::newRow("count of 4 G records") << QByteArray::fromHex("01000000" "00000000" "ffffffff") << false << 0;
    QTest::newRow("channel record cut short")
        << QByteArray::fromHex("01000000" "00000000" "01000000" "00000000" "08000000" "aabb") << false << 0;
    QTest::newRow("fewer records than counted")
        << QByteArray::fromHex("01000000" "00000000" "02000000" "00000000" "00000000") << false << 0;
    // A single byte is left over. Four would be read as the time-out word, which
    // timeOutFollowsTheRecords() covers.
    QTest::newRow("bytes after the last record")
        << QByteArray::fromHex("01000000" "00000000" "00000000" "ff") << false << 0;
}

void tst_ParamWire::records()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, reads);
    QFETCH(int, count);
    devsim::ParamRecordsMessage message;
    QCOMPARE(devsim::decodeParamRecords(payload.toStdString(), message), reads);
    if (reads)
        QCOMPARE(int(message.channelRecords.size()), count);
}

// The sizes lie around the 48 bytes of a query, four words and the mask.
void tst_ParamWire::queryOfAWrongSizeDoesNotRead_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte short") << 47;
    QTest::newRow("one byte over") << 49;
}

void tst_ParamWire::queryOfAWrongSizeDoesNotRead()
{
    QFETCH(int, size);
    devsim::ParamQueryMessage query;
    QVERIFY(!devsim::decodeParamQuery(std::string(size_t(size), '\0'), query));
}

void tst_ParamWire::jsonMessage_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QByteArray>("text");
    // Head 0x1ad is 429, then comes a word of flags, and the text runs to the end of the payload
    // without a length of its own.
    QTest::newRow("asynchronous set") << QByteArray::fromHex("ad010000" "01000000") + "{\"Async\":true}" << true
                                      << QByteArray("{\"Async\":true}");
    QTest::newRow("no text") << QByteArray::fromHex("ad010000" "00000000") << true << QByteArray();
    QTest::newRow("flags cut short") << QByteArray::fromHex("ad010000" "0000") << false << QByteArray();
}

void tst_ParamWire::jsonMessage()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, reads);
    QFETCH(QByteArray, text);
    devsim::JsonParamMessage message;
    QCOMPARE(devsim::decodeJsonParam(payload.toStdString(), message), reads);
    if (!reads)
        return;
    QCOMPARE(message.head, 429u);
    QCOMPARE(QByteArray::fromStdString(message.text), text);
    // Encoding the message again must give the same bytes, which also checks the flags that are
    // not compared by name.
    QCOMPARE(QByteArray::fromStdString(devsim::encodeJsonParam(message)), payload);
}

void tst_ParamWire::encodeRefusesWhatDoesNotFit()
{
    devsim::ParamRecordsMessage tooMany;
    // The records are empty, so the count alone is over the limit.
    tooMany.channelRecords.resize(devsim::kMaxParamRecords + 1);
    // An empty string signals refusal and can't be mistaken for a message, since even one without
    // records takes 12 bytes.
    QVERIFY(devsim::encodeParamRecords(tooMany).empty());
    devsim::ParamRecordsMessage tooLong;
    tooLong.channelRecords.push_back({0, std::string(devsim::kMaxParamRecordSize + 1, 'x')});
    QVERIFY(devsim::encodeParamRecords(tooLong).empty());
    devsim::JsonParamMessage longText;
    longText.text.assign(devsim::kMaxJsonParamText + 1, ' ');
    QVERIFY(devsim::encodeJsonParam(longText).empty());
}

// A set's time-out word (the push registration's) follows the records, and
// only when it is not 0, so every other payload keeps its layout.
void tst_ParamWire::timeOutFollowsTheRecords()
{
    devsim::ParamRecordsMessage message;
    message.head = 596;
    message.deviceRecord = std::string("\x04\x00\x00\x00", 4);
    message.timeOut = 5000;
    // 596 is 0x254 and 5000 is 0x1388, low byte first. The count of 0 channel records stands
    // between the device record and the time-out.
    const QByteArray expected = QByteArray::fromHex("54020000" "04000000" "04000000" "00000000" "88130000");
    const std::string payload = devsim::encodeParamRecords(message);
    QCOMPARE(QByteArray::fromStdString(payload).toHex(), expected.toHex());
    devsim::ParamRecordsMessage read;
    QVERIFY(devsim::decodeParamRecords(payload, read));
    QCOMPARE(read.timeOut, 5000u);
    QCOMPARE(read.deviceRecord, message.deviceRecord);
    message.timeOut = 0;
    // "read" still holds 5000 from the decode above, so the decoder must set the time-out back to
    // 0 when the word is absent.
    QVERIFY(devsim::decodeParamRecords(devsim::encodeParamRecords(message), read));
    QCOMPARE(read.timeOut, 0u);
    // 21 bytes, one past the time-out word: nothing may follow it.
    QVERIFY(!devsim::decodeParamRecords(payload + "x", read));
}

// No application object is created, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(tst_ParamWire)
#include "tst_paramwire.moc"
