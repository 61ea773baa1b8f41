// Talk audio as it crosses the talk link: the frame layout read from bytes
// written by hand, the frames a reader must refuse, and each format's coding
// with libavcodec there and back.
#include "talkaudiocodec.h"
#include "talkaudioframe.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// "ZTA1", format, reserved, rate, length, then the payload; little-endian.
QByteArray handWritten(quint16 format, quint16 reserved, quint32 rate, quint32 length, const QByteArray &payload)
{
    QByteArray bytes("ZTA1");
    bytes.append(char(format & 0xff)).append(char(format >> 8));
    bytes.append(char(reserved & 0xff)).append(char(reserved >> 8));
    for (int i = 0; i < 4; ++i)
        bytes.append(char((rate >> (8 * i)) & 0xff));
    for (int i = 0; i < 4; ++i)
        bytes.append(char((length >> (8 * i)) & 0xff));
    return bytes + payload;
}

std::vector<std::int16_t> tone(int sampleRate, int count)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[std::size_t(i)] = std::int16_t(std::lround(8000.0 * std::sin(2 * M_PI * 440.0 * i / sampleRate)));
    return samples;
}

int peakOf(const std::vector<std::int16_t> &samples, std::size_t from)
{
    int peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

} // namespace

class tst_TalkAudio : public QObject
{
    Q_OBJECT

private slots:
    void readsAHandWrittenFrame();
    void refusesBrokenFrames_data();
    void refusesBrokenFrames();
    void encodesOnlyWhatFits();
    void formatsCodeThereAndBack_data();
    void formatsCodeThereAndBack();
    void refusesFormatsAndRatesNotOffered_data();
    void refusesFormatsAndRatesNotOffered();
    void levels();
};

void tst_TalkAudio::readsAHandWrittenFrame()
{
    const QByteArray bytes = handWritten(38, 0, 8000, 3, "abc");
    devsim::TalkAudioHeader header;
    const char *payload = nullptr;
    QVERIFY(devsim::parseTalkAudio(bytes.constData(), std::size_t(bytes.size()), &header, &payload));
    QCOMPARE(int(header.format), 38);
    QCOMPARE(header.sampleRate, 8000u);
    QCOMPARE(header.payloadLength, 3u);
    QCOMPARE(QByteArray(payload, 3), QByteArray("abc"));
    // Written the same way by the encoder.
    QCOMPARE(QByteArray::fromStdString(devsim::encodeTalkAudio(38, 8000, "abc", 3)), bytes);
    // A frame that only names the format.
    const QByteArray empty = handWritten(10, 0, 16000, 0, QByteArray());
    QVERIFY(devsim::parseTalkAudio(empty.constData(), std::size_t(empty.size()), &header, &payload));
    QCOMPARE(header.payloadLength, 0u);
}

void tst_TalkAudio::refusesBrokenFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("shorter than the header") << handWritten(1, 0, 8000, 0, QByteArray()).left(15);
    QByteArray wrongMagic = handWritten(1, 0, 8000, 1, "x");
    wrongMagic[3] = '2';
    QTest::newRow("wrong magic") << wrongMagic;
    QTest::newRow("unknown format") << handWritten(2, 0, 8000, 1, "x");
    QTest::newRow("reserved not zero") << handWritten(1, 1, 8000, 1, "x");
    QTest::newRow("rate too low") << handWritten(1, 0, 7999, 1, "x");
    QTest::newRow("rate too high") << handWritten(1, 0, 48001, 1, "x");
    QTest::newRow("length past the bytes") << handWritten(1, 0, 8000, 2, "x");
    QTest::newRow("length short of the bytes") << handWritten(1, 0, 8000, 1, "xy");
    QTest::newRow("length of 4 GiB less one") << handWritten(1, 0, 8000, 0xffffffffu, "x");
    const QByteArray big(int(devsim::kMaxTalkAudioPayload) + 1, 'x');
    QTest::newRow("payload over the limit") << handWritten(1, 0, 8000, quint32(big.size()), big);
}

void tst_TalkAudio::refusesBrokenFrames()
{
    QFETCH(QByteArray, bytes);
    std::string reason;
    QVERIFY(!devsim::parseTalkAudio(bytes.constData(), std::size_t(bytes.size()), nullptr, nullptr, &reason));
    QVERIFY(!reason.empty());
}

void tst_TalkAudio::encodesOnlyWhatFits()
{
    const std::string big(devsim::kMaxTalkAudioPayload + 1, 'x');
    QVERIFY(devsim::encodeTalkAudio(1, 8000, big.data(), big.size()).empty());
    QVERIFY(devsim::encodeTalkAudio(2, 8000, "x", 1).empty());
    QVERIFY(devsim::encodeTalkAudio(1, 96000, "x", 1).empty());
}

void tst_TalkAudio::formatsCodeThereAndBack_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("sampleRate");
    QTest::newRow("A-law 8 kHz") << 1 << 8000;
    QTest::newRow("A-law 16 kHz") << 1 << 16000;
    QTest::newRow("AAC-LC 8 kHz") << 10 << 8000;
    QTest::newRow("AAC-LC 16 kHz") << 10 << 16000;
    QTest::newRow("G.726 8 kHz") << 38 << 8000;
}

void tst_TalkAudio::formatsCodeThereAndBack()
{
    QFETCH(int, format);
    QFETCH(int, sampleRate);
    devsim::TalkAudioEncoder encoder;
    devsim::TalkAudioDecoder decoder;
    QVERIFY(encoder.open(format, sampleRate));
    QVERIFY(decoder.open(format, sampleRate));
    // Two seconds fed in pieces of 20 ms, as a microphone gives them; the
    // coded bytes reach the decoder cut anywhere.
    const std::vector<std::int16_t> samples = tone(sampleRate, sampleRate * 2);
    std::string coded;
    const std::size_t piece = std::size_t(sampleRate / 50);
    for (std::size_t at = 0; at < samples.size(); at += piece)
        QVERIFY(encoder.encode(samples.data() + at, std::min(piece, samples.size() - at), coded));
    QVERIFY(!coded.empty());
    std::vector<std::int16_t> decoded;
    for (std::size_t at = 0; at < coded.size(); at += 77)
        QVERIFY(decoder.decode(coded.data() + at, std::min<std::size_t>(77, coded.size() - at), decoded));
    // Whole codec frames come back (the last part waits in the coders).
    QVERIFY2(decoded.size() >= samples.size() / 2, qPrintable(QString::number(decoded.size())));
    QVERIFY(decoded.size() <= samples.size());
    // The tone comes back at about its level (past the codec's start-up).
    const int peak = peakOf(decoded, decoded.size() / 4);
    QVERIFY2(peak > 6000 && peak < 10000, qPrintable(QString::number(peak)));
}

void tst_TalkAudio::refusesFormatsAndRatesNotOffered_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("sampleRate");
    QTest::newRow("G.726 at 16 kHz") << 38 << 16000;
    QTest::newRow("unknown format") << 2 << 8000;
    QTest::newRow("rate below 8 kHz") << 1 << 4000;
    QTest::newRow("AAC at a rate ADTS cannot name") << 10 << 9000;
}

void tst_TalkAudio::refusesFormatsAndRatesNotOffered()
{
    QFETCH(int, format);
    QFETCH(int, sampleRate);
    devsim::TalkAudioEncoder encoder;
    QVERIFY(!encoder.open(format, sampleRate));
    QVERIFY(!encoder.isOpen());
    std::string coded;
    const std::vector<std::int16_t> samples = tone(8000, 160);
    QVERIFY(!encoder.encode(samples.data(), samples.size(), coded));
    if (format != 10) {
        devsim::TalkAudioDecoder decoder;
        QVERIFY(!decoder.open(format, sampleRate));
    }
}

void tst_TalkAudio::levels()
{
    QCOMPARE(devsim::talkLevelDb(nullptr, 0), devsim::kSilenceDb);
    const std::vector<std::int16_t> silence(160, 0);
    QCOMPARE(devsim::talkLevelDb(silence.data(), silence.size()), devsim::kSilenceDb);
    const std::vector<std::int16_t> full(160, 32767);
    QCOMPARE(devsim::talkLevelDb(full.data(), full.size()), 0);
    // A sine of a quarter of full scale: 20 log10(0.25 / sqrt 2) is about -15 dB.
    std::vector<std::int16_t> quarter(8000);
    for (int i = 0; i < 8000; ++i)
        quarter[std::size_t(i)] = std::int16_t(std::lround(8192.0 * std::sin(2 * M_PI * 400.0 * i / 8000)));
    QCOMPARE(devsim::talkLevelDb(quarter.data(), quarter.size()), -15);
}

QTEST_GUILESS_MAIN(tst_TalkAudio)
#include "tst_talkaudio.moc"
