// Framing and keyed login of the simulator protocol, fed with hand-written and
// hostile bytes.
#include <frame.h>
#include <keyedlogin.h>

#include <QtTest>

namespace {

// Header fields written out by hand: magic "ZDV1", type, flags, request id,
// payload length, all little-endian.
QByteArray header(const char *typeFlagsIdLengthHex)
{
    // Hex digits are given in wire order, so the caller reverses each field by hand: length 2 is
    // written "02000000". Type, flags, id and length make 2 + 2 + 4 + 4 bytes, and with the magic
    // a full header is 16 bytes.
    return QByteArray("ZDV1") + QByteArray::fromHex(typeFlagsIdLengthHex);
}

} // namespace

// QtTest runs each private slot as a test, and a slot named like a test plus _data fills that
// test's table first, one run per row.
class tst_DevsimProtocol : public QObject
{
    Q_OBJECT
private slots:
    void encodedFrameMatchesTheTable();
    void decode_data();
    void decode();
    void decoderStaysFailed();
    void loginResponse_data();
    void loginResponse();
    void loginResponseRejectsOtherProofs_data();
    void loginResponseRejectsOtherProofs();
};

void tst_DevsimProtocol::encodedFrameMatchesTheTable()
{
    // type 16, flags 1 (JSON), request 0x01020304, 2 bytes "{}"
    const QByteArray expected = header("1000" "0100" "04030201" "02000000") + "{}";
    // The request id has four different bytes so that a wrong byte order shows: 0x01020304 must go
    // out as 04 03 02 01.
    const std::string encoded = devsim::encodeFrame(16, devsim::FrameJson, 0x01020304, "{}");
    QCOMPARE(QByteArray::fromStdString(encoded), expected);
}

void tst_DevsimProtocol::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chunk");         // bytes per feed; 0 = all at once
    QTest::addColumn<bool>("peerClosed");   // finish() after the bytes
    QTest::addColumn<int>("frames");        // complete frames expected
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("reason");    // part of the error text

    // A frame without payload is just its 16 header bytes, while the JSON one is 18. The rows
    // below cut and join these two.
    const QByteArray ping = header("0600" "0000" "07000000" "00000000");
    const QByteArray json = header("1000" "0100" "01000000" "02000000") + "{}";
    QTest::newRow("one empty frame") << ping << 0 << true << 1 << false << QString();
    QTest::newRow("byte by byte") << json << 1 << true << 1 << false << QString();
    QTest::newRow("two frames in one read") << ping + json << 0 << true << 2 << false << QString();
    QTest::newRow("bad magic fails before a whole header")
        << QByteArray("GET / HTTP/1.1\r\n") << 3 << false << 0 << true << QString("magic");
    // One byte arrives and the peer stays connected, so the row passes only if the magic is
    // checked as far as it has come.
    QTest::newRow("garbage of one byte") << QByteArray("\xff", 1) << 0 << false << 0 << true << QString("magic");
    // 01 00 40 00 reads as 0x00400001, 4194305 bytes, one more than 4 MiB. No payload follows and
    // finish() is not called, so the header alone has to cause the failure.
    QTest::newRow("length beyond 4 MiB is refused at the header")
        << header("1000" "0000" "01000000" "01004000") << 0 << false << 0 << true << QString("too long");
    QTest::newRow("length of 4 GiB") << header("1000" "0000" "01000000" "ffffffff") << 0 << false << 0 << true
                                     << QString("too long");
    // 0x00400000 is still allowed. The peer counts as connected here, because finish() would
    // report the absent payload as truncated.
    QTest::newRow("length of exactly 4 MiB waits for the payload")
        << header("1000" "0000" "01000000" "00004000") << 0 << false << 0 << false << QString();
    QTest::newRow("unknown flag bit") << header("1000" "0400" "01000000" "00000000") << 0 << false << 0 << true
                                      << QString("flags");
    QTest::newRow("type zero") << header("0000" "0000" "01000000" "00000000") << 0 << false << 0 << true
                               << QString("type");
    // Nine bytes hold the magic, type, flags and one byte of the request id. All of them are
    // valid, so only finish() can turn this into an error.
    QTest::newRow("header cut short by the peer") << ping.left(9) << 0 << true << 0 << true << QString("truncated");
    QTest::newRow("payload cut short by the peer") << json.left(17) << 0 << true << 0 << true << QString("truncated");
    // The frame ahead of the garbage must still be delivered, hence one complete frame and a
    // failure in the same row.
    QTest::newRow("good frame then garbage") << ping + "JUNKJUNKJUNKJUNK" << 0 << false << 1 << true
                                             << QString("magic");
}

void tst_DevsimProtocol::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, chunk);
    QFETCH(bool, peerClosed);
    QFETCH(int, frames);
    QFETCH(bool, fails);
    QFETCH(QString, reason);

    devsim::FrameDecoder decoder;
    int complete = 0;
    bool failed = false;
    devsim::Frame frame;
    // With chunk 0 the step is the whole input, so the loop feeds once. Otherwise mid() shortens
    // the last piece by itself.
    const int step = chunk > 0 ? chunk : bytes.size();
    for (int at = 0; at < bytes.size() && !failed; at += step) {
        const QByteArray piece = bytes.mid(at, step);
        decoder.feed(piece.constData(), size_t(piece.size()));
        // One feed can complete several frames, so next() is called until it has no more to give.
        // Stopping after the first would miss the second in "two frames in one read".
        for (;;) {
            const devsim::FrameDecoder::Result result = decoder.next(frame);
            if (result == devsim::FrameDecoder::FrameReady) {
                ++complete;
                continue;
            }
            // A result that is neither ready nor failed means more bytes are needed, and the outer
            // loop goes on to the next piece.
            failed = result == devsim::FrameDecoder::Failed;
            break;
        }
    }
    // Asked only of a decoder that has not failed yet, so a failure found while feeding keeps its
    // own error text for the check below.
    if (!failed && peerClosed)
        failed = decoder.finish() == devsim::FrameDecoder::Failed;
    QCOMPARE(complete, frames);
    QCOMPARE(failed, fails);
    if (fails)
        QVERIFY2(QString::fromStdString(decoder.error()).contains(reason), decoder.error().c_str());
}

void tst_DevsimProtocol::decoderStaysFailed()
{
    devsim::FrameDecoder decoder;
    decoder.feed("XXXX", 4);
    devsim::Frame frame;
    QCOMPARE(decoder.next(frame), devsim::FrameDecoder::Failed);
    // A good frame afterwards does not bring a broken stream back in step.
    const std::string good = devsim::encodeFrame(6, 0, 1, std::string());
    decoder.feed(good.data(), good.size());
    QCOMPARE(decoder.next(frame), devsim::FrameDecoder::Failed);
}

void tst_DevsimProtocol::loginResponse_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<QString>("expected");
    // Values from Python: hmac.new(sha256(password).digest(), challenge, sha256).hexdigest()
    QByteArray counting;
    // The challenge holds the bytes 0 to 31. It starts with a zero byte, so it has to travel with
    // its length and not as a C string.
    for (int i = 0; i < 32; ++i)
        counting.append(char(i));
    QTest::newRow("demo password, counting challenge")
        << "Demo2024!" << counting << "593d890d9553989b0f62a11c31da40d511fabb098cec28540d13ebdda45d2a23";
    QTest::newRow("empty password") << "" << QByteArray("abc")
                                    << "ddd367a1baa39e702bee43270643a6299cc057493ba7f0e169a9ce6a76ecb585";
}

void tst_DevsimProtocol::loginResponse()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, challenge);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(devsim::loginResponse(password.toStdString(), challenge.toStdString())), expected);
    QVERIFY(devsim::loginResponseMatches(password.toStdString(), challenge.toStdString(), expected.toStdString()));
    // The proof is hex text, and its upper-case form has to match as well.
    QVERIFY(devsim::loginResponseMatches(password.toStdString(), challenge.toStdString(),
                                         expected.toUpper().toStdString()));
}

void tst_DevsimProtocol::loginResponseRejectsOtherProofs_data()
{
    QTest::addColumn<QString>("offered");
    const QString right = "593d890d9553989b0f62a11c31da40d511fabb098cec28540d13ebdda45d2a23";
    QTest::newRow("empty") << QString();
    // The right proof starts with 5, so this changes exactly one digit and keeps length and
    // alphabet.
    QTest::newRow("one digit changed") << QString(right).replace(0, 1, "4");
    // 62 of 64 digits are still whole bytes, 31 of them, so the length has to be compared too.
    QTest::newRow("cut short") << right.left(62);
    QTest::newRow("not hex") << QString(64, QLatin1Char('z'));
    QTest::newRow("password in clear") << "Demo2024!";
}

void tst_DevsimProtocol::loginResponseRejectsOtherProofs()
{
    QFETCH(QString, offered);
    std::string challenge;
    for (int i = 0; i < 32; ++i)
        challenge.push_back(char(i));
    QVERIFY(!devsim::loginResponseMatches("Demo2024!", challenge, offered.toStdString()));
}

// No application object is created, as these tests need no event loop, sockets or windows.
QTEST_APPLESS_MAIN(tst_DevsimProtocol)
#include "tst_devsimprotocol.moc"
