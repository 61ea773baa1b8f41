// Stream sound through the play library into a PulseAudio null sink that the
// test starts in its own runtime folder.
#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>
#include <mediaframe.h>
#include <platform/ktplay/src/soundoutput.h>
#include "support/pulsenullsink.h"
#include "support/testtimescale.h"

#include <QtTest>

#include <cmath>
#include <string>

namespace {

// 40 ms of a 440 Hz tone in G.711 A-law.
std::string toneFrame(int index)
{
    // Encodes the tone by hand, one byte per sample, so that the test needs no encoder.
    std::string samples;
    for (int i = 0; i < 320; ++i) {
        // Time counts on from frame to frame: frame 1 begins at sample 320, or 0.04 s. Frames fed
        // in sequence thus join without a jump in the wave.
        const double t = (index * 320 + i) / 8000.0;
        const int linear = int(8000 * std::sin(2 * M_PI * 440 * t));
        // A-law encoding of the 13-bit magnitude.
        int magnitude = std::abs(linear) >> 3;
        // The exponent is the number of bits the magnitude has above its lowest five. A sample of
        // 8000 gives magnitude 1000, and 1000 >> 5 = 31 takes five shifts to reach zero, so the
        // exponent is 5.
        int exponent = 0;
        for (int m = magnitude >> 5; m && exponent < 7; m >>= 1)
            ++exponent;
        // Four bits below the leading one are kept; exponent 0 has no leading one and drops just
        // the lowest bit. For magnitude 1000 this is 31 & 15 = 15.
        const int mantissa = exponent ? (magnitude >> exponent) & 0x0f : (magnitude >> 1) & 0x0f;
        const uint8_t code = uint8_t((exponent << 4) | mantissa | (linear >= 0 ? 0x80 : 0));
        // A-law inverts every other bit. Sample 8000 has code 0xdf and is sent as 0x8a; a sample
        // of 0 has code 0x80 and is sent as 0xd5.
        samples.push_back(char(code ^ 0x55));
    }
    devsim::MediaFrameHeader header;
    header.codec = devsim::CodecG711A;
    header.kind = devsim::MediaAudio;
    header.timestampUs = 1700000000000000 + int64_t(index) * 40000;
    header.channel = 1;
    return devsim::encodeMediaFrame(header, samples);
}

int32_t feed(KTPlayHandle play, const std::string &frame)
{
    return KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()));
}

} // namespace

class tst_KTPlaySound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playsWhileSoundIsOpen();
    void volumeRange_data();
    void volumeRange();
    void libraryVolume_data();
    void libraryVolume();
    void g711Samples_data();
    void g711Samples();

private:
    PulseNullSink m_pulse;
};

void tst_KTPlaySound::initTestCase()
{
    // Skipping in initTestCase skips the whole class, including the volume and decoding tests that
    // never look at the sink.
    if (!PulseNullSink::available())
        QSKIP("PulseAudio is not installed");
    QVERIFY(m_pulse.start());
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
}

void tst_KTPlaySound::cleanupTestCase()
{
    m_pulse.stop();
}

void tst_KTPlaySound::playsWhileSoundIsOpen()
{
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    QCOMPARE(KTPlayStartPlay(play), 0);
    // Closed: sound frames are taken and dropped.
    QCOMPARE(feed(play, toneFrame(0)), 0);
    // That no stream appears can't be polled for, so the test allows a fixed time in which a wrong
    // one could show up.
    QTest::qWait(100);
    QCOMPARE(m_pulse.playingStreams(), 0);

    QCOMPARE(KTPlayOpenSound(play), 0);
    // 25 frames are one second of tone. The stream shows up in the sink some time after the frames
    // are fed, hence the polling with a scaled timeout.
    for (int i = 0; i < 25; ++i)
        QCOMPARE(feed(play, toneFrame(i)), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, TestTimeScale::ms(60000));
    QCOMPARE(KTPlaySetPlayVolume_s(play, 30), 0);

    // Closing the sound ends the stream but not the instance, which goes on accepting sound frames
    // and can be opened again.
    QCOMPARE(KTPlayCloseSound(play), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 0, TestTimeScale::ms(60000));
    QCOMPARE(feed(play, toneFrame(30)), 0);

    // Stopping ends the sound as well.
    QCOMPARE(KTPlayOpenSound(play), 0);
    for (int i = 0; i < 25; ++i)
        QCOMPARE(feed(play, toneFrame(40 + i)), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 1, TestTimeScale::ms(60000));
    QCOMPARE(KTPlayStopPlay(play), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_pulse.playingStreams(), 0, TestTimeScale::ms(60000));
    // A stopped instance refuses sound, and so does the handle of a destroyed one.
    QCOMPARE(KTPlayOpenSound(play), -1);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
    QCOMPARE(KTPlayOpenSound(play), -1);
}

void tst_KTPlaySound::volumeRange_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("result");
    // Both ends of the range, 0 and 100, are valid, and the nearest values outside are refused.
    // The instance need not be started for this.
    QTest::newRow("silent") << 0 << 0;
    QTest::newRow("loudest") << 100 << 0;
    QTest::newRow("below the range") << -1 << -1;
    QTest::newRow("above the range") << 101 << -1;
}

void tst_KTPlaySound::volumeRange()
{
    QFETCH(int, volume);
    QFETCH(int, result);
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    QCOMPARE(KTPlaySetPlayVolume_s(play, volume), result);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlaySound::libraryVolume_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after"); // the library's volume afterwards, from 50
    QTest::newRow("silent") << 0 << 0 << 0;
    QTest::newRow("the channel page's 40") << 40 << 0 << 40;
    QTest::newRow("loudest") << 100 << 0 << 100;
    QTest::newRow("below the range: kept") << -1 << -1 << 50;
    QTest::newRow("above the range: kept") << 101 << -1 << 50;
}

// The library's volume reaches every instance, those made before the change
// (also one whose own volume was set) and those made after it.
void tst_KTPlaySound::libraryVolume()
{
    QFETCH(int, volume);
    QFETCH(int, result);
    QFETCH(int, after);
    // The library's volume outlasts each row, so every row first sets the 50 that its expected
    // values start from.
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
    KTPlayHandle earlier = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    KTPlayHandle ownVolume = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    QCOMPARE(KTPlayTestSoundVolume(earlier), 50);
    QCOMPARE(KTPlaySetPlayVolume_s(ownVolume, 70), 0);

    QCOMPARE(KTPlaySetPlayVolume(volume), result);
    QCOMPARE(KTPlayGetPlayVolume(), after);
    QCOMPARE(KTPlayTestSoundVolume(earlier), after);
    // An accepted library volume replaces the instance's own 70. A refused one changes nothing, so
    // the 70 stays.
    QCOMPARE(KTPlayTestSoundVolume(ownVolume), result == 0 ? after : 70);
    KTPlayHandle later = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    QCOMPARE(KTPlayTestSoundVolume(later), after);

    for (KTPlayHandle play : {earlier, ownVolume, later})
        QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
    QCOMPARE(KTPlayTestSoundVolume(later), -1);
    // Puts the volume back to 50, so that a row's value doesn't carry over into later tests.
    QCOMPARE(KTPlaySetPlayVolume(50), 0);
}

void tst_KTPlaySound::g711Samples_data()
{
    QTest::addColumn<bool>("aLaw");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("linear");
    // Values of ITU-T G.711's tables.
    QTest::newRow("A-law smallest positive") << true << 0xd5 << 8;
    QTest::newRow("A-law smallest negative") << true << 0x55 << -8;
    QTest::newRow("A-law largest positive") << true << 0xaa << 32256;
    QTest::newRow("A-law largest negative") << true << 0x2a << -32256;
    // 0x80 ^ 0x55 is 0xd5: positive, exponent 5, mantissa 5. That gives (5 * 16 + 8 + 256) << 4 =
    // 5504.
    QTest::newRow("A-law 0x80") << true << 0x80 << 5504;
    QTest::newRow("u-law positive zero") << false << 0xff << 0;
    QTest::newRow("u-law negative zero") << false << 0x7f << 0;
    QTest::newRow("u-law largest positive") << false << 0x80 << 32124;
    QTest::newRow("u-law largest negative") << false << 0x00 << -32124;
    // u-law inverts all bits: 0xf0 becomes 0x0f, positive with exponent 0 and mantissa 15. That
    // gives 15 * 8 + 132 - 132 = 120.
    QTest::newRow("u-law 0xf0") << false << 0xf0 << 120;
}

void tst_KTPlaySound::g711Samples()
{
    QFETCH(bool, aLaw);
    QFETCH(int, code);
    QFETCH(int, linear);
    // The decoders are called directly on single codes, without a play instance or a stream.
    // Results are on the 16 bit scale, so the largest A-law value is 32256.
    const int16_t decoded = aLaw ? SoundOutput::decodeALaw(uint8_t(code)) : SoundOutput::decodeULaw(uint8_t(code));
    QCOMPARE(int(decoded), linear);
}

QTEST_MAIN(tst_KTPlaySound)
#include "tst_ktplaysound.moc"
