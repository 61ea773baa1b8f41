// Media sessions of devsim over loopback: what a stream starts with, how it
// runs, and the device's refusals (video loss, preview limit).
#include "protocolclient.h"

#include <support/blockstripreader.h>
#include <support/devsimprocess.h>
#include <support/keyframepicture.h>
#include <support/testtimescale.h>

#include <mediaframe.h>

#include <QDirIterator>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Shared by the device configuration and by the logins of the clients below, so the two cannot
// drift apart.
const QString kPassword = QStringLiteral("media-pass");

// The order of the devices matters: their index, 0 for nvr, 1 for cam and 2 for hd, is painted
// into the pictures and compared by the key frame test. The same configuration is also used for
// the later runs that look at the cache.
QJsonObject mediaTestConfig()
{
    // The four second loop holds two GOPs of two seconds. The audio setting feeds the tone test,
    // and the limit of 2 is what previewLimit runs into.
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"loop_seconds", 4},
        {"audio", "g711a"},
        {"preview_limit", 2}};
    const QJsonObject otherCodecs{
        {"main", QJsonObject{{"codec", "h265"}, {"width", 192}, {"height", 108}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"loop_seconds", 2}};
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Yard NVR"}, {"channels", 2}, {"media", smallMedia},
                                {"http_port", -1}, {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}},
                    QJsonObject{{"id", "cam"}, {"name", "Gate camera"}, {"class", "ipc"}, {"channels", 1},
                                {"media", otherCodecs}, {"http_port", -1},
                                {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}},
                    // The default coding, with the shortest loop.
                    QJsonObject{{"id", "hd"}, {"name", "Dock camera"}, {"class", "ipc"}, {"channels", 1},
                                {"media", QJsonObject{{"loop_seconds", 2}}}, {"http_port", -1},
                                {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}};
}

// A media link: logged in with purpose "media", one stream.
class MediaClient
{
public:
    bool connectTo(int port)
    {
        return m_client.connectAndLogIn(port, QStringLiteral("admin"), kPassword, QStringLiteral("media"));
    }

    // Expects the reply to be the very next frame and to carry request number 9 again. A timeout,
    // another frame type or another number gives an empty object.
    QJsonObject open(int channel, int stream)
    {
        m_client.send(devsim::MsgMediaOpen, devsim::FrameJson, 9,
                      QJsonDocument(QJsonObject{{"channel", channel}, {"stream", stream}}).toJson(QJsonDocument::Compact));
        devsim::Frame frame;
        if (!m_client.readFrame(frame, TestTimeScale::ms(60000)) || frame.type != devsim::MsgMediaOpenReply || frame.requestId != 9)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    }

    // The next media frame; a status report instead ends the stream.
    // The first frame of a stream may wait for its GOP to be coded, which on
    // a loaded machine or in a sanitizer build takes long: the deadline is a
    // safety net only.
    bool readMedia(devsim::MediaFrameHeader &header, QByteArray &payload, int timeoutMs = 60000)
    {
        devsim::Frame frame;
        if (!m_client.readFrame(frame, TestTimeScale::ms(timeoutMs)))
            return false;
        // The report is kept for status(), because false alone does not tell a stream ended by the
        // device from a timeout or from a frame that mediaOf turns down.
        if (frame.type == devsim::MsgMediaStatus) {
            m_status = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
            return false;
        }
        return ProtocolClient::mediaOf(frame, header, payload);
    }

    // Sends the request and returns at once; a caller that needs the link gone calls waitClosed()
    // afterwards.
    void close() { m_client.send(devsim::MsgMediaClose, 0, 0, QByteArray()); }
    bool waitClosed() { return m_client.waitClosed(TestTimeScale::ms(30000)); }
    QJsonObject status() const { return m_status; }

private:
    ProtocolClient m_client;
    QJsonObject m_status;
};

} // namespace

// One devsim process serves most of the tests, so its sessions and its cache carry over from one
// to the next. Qt Test runs the slots in the order they are declared, and
// codedVideoStaysInTheCache relies on the streams opened before it; moving it up would leave it
// without files to compare.
class tst_MediaSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void streamStartsWithTheNewestKeyFrame_data();
    void streamStartsWithTheNewestKeyFrame();
    void streamRunsInRealTimeWithTone();
    void refusedOpens_data();
    void refusedOpens();
    void streamsOpenOnMediaLinksOnly();
    void videoLossEndsAndRefusesStreams();
    void previewLimit();
    void codedVideoStaysInTheCache();
    void preencodeCodesEveryGop();
    void badMediaSettingsStopTheStart_data();
    void badMediaSettingsStopTheStart();

private:
    DevsimProcess m_devsim;
};

void tst_MediaSession::initTestCase()
{
    // A failure here keeps Qt Test from running the other tests, which could do nothing without
    // the process.
    QVERIFY2(m_devsim.start(mediaTestConfig()), qPrintable(m_devsim.errorText()));
}

void tst_MediaSession::streamStartsWithTheNewestKeyFrame_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("deviceIndex");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("codec");
    QTest::addColumn<QSize>("size");
    // The stream number the device answers with, which can differ from the one asked for: stream 2
    // is served as stream 1.
    QTest::addColumn<int>("servedStream");
    QTest::addColumn<int>("loopSeconds");
    QTest::newRow("H.264 main of channel 1") << "nvr" << 0 << 1 << 0 << int(devsim::CodecH264) << QSize(320, 180) << 0 << 4;
    QTest::newRow("H.264 sub of channel 2") << "nvr" << 0 << 2 << 1 << int(devsim::CodecH264) << QSize(160, 90) << 1 << 4;
    QTest::newRow("mobile gets the sub coding") << "nvr" << 0 << 2 << 2 << int(devsim::CodecH264) << QSize(160, 90) << 1 << 4;
    QTest::newRow("H.265 main") << "cam" << 1 << 1 << 0 << int(devsim::CodecH265) << QSize(192, 108) << 0 << 2;
    QTest::newRow("JPEG sub") << "cam" << 1 << 1 << 1 << int(devsim::CodecJpeg) << QSize(160, 90) << 1 << 2;
    QTest::newRow("default 1080p main") << "hd" << 2 << 1 << 0 << int(devsim::CodecH264) << QSize(1920, 1080) << 0 << 2;
    QTest::newRow("default 640x360 sub") << "hd" << 2 << 1 << 1 << int(devsim::CodecH264) << QSize(640, 360) << 1 << 2;
}

void tst_MediaSession::streamStartsWithTheNewestKeyFrame()
{
    QFETCH(QString, device);
    QFETCH(int, deviceIndex);
    QFETCH(int, channel);
    QFETCH(int, stream);
    QFETCH(int, codec);
    QFETCH(QSize, size);
    QFETCH(int, servedStream);
    QFETCH(int, loopSeconds);
    MediaClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort(device)));
    // Taken before the request, as receivedUs is taken after the first picture, so the moment at
    // which the device handled the open lies between the two.
    const qint64 openedUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    const QJsonObject reply = client.open(channel, stream);
    QCOMPARE(reply.value("status").toInt(), int(devsim::MediaAccepted));
    QCOMPARE(reply.value("codec").toInt(), codec);
    QCOMPARE(reply.value("width").toInt(), size.width());
    QCOMPARE(reply.value("height").toInt(), size.height());

    devsim::MediaFrameHeader header;
    QByteArray payload;
    do {
        // Audio frames are passed over, so that the checks below look at the first picture.
        QVERIFY(client.readMedia(header, payload));
    } while (header.kind == devsim::MediaAudio);
    const qint64 receivedUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    QCOMPARE(int(header.kind), int(devsim::MediaKey));
    QCOMPARE(int(header.codec), codec);
    QCOMPARE(int(header.width), size.width());
    QCOMPARE(int(header.height), size.height());
    QCOMPARE(int(header.channel), channel);
    QCOMPARE(int(header.stream), servedStream);
    // Key frames start on even seconds of the device clock, the newest one
    // at or before the open (the clock runs as local time without zone): the
    // device takes the open somewhere between the request and the first frame.
    QCOMPARE(header.timestampUs % 2000000, qint64(0));
    // The device stamps local time as if it were UTC, so the offset has to be added to the UTC
    // times measured here: two hours east of UTC adds 7,200,000,000 microseconds.
    const qint64 localOffsetUs = qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000000;
    QVERIFY(header.timestampUs <= receivedUs + localOffsetUs + 1000000);
    // The newest key frame can be up to two seconds older than the open; the third second is
    // tolerance.
    QVERIFY(header.timestampUs > openedUs + localOffsetUs - 3000000);

    // The header could be right over the wrong picture, so the picture is decoded and the code
    // painted into it is read as well.
    const QImage picture = TestMedia::keyFramePicture(codec, payload);
    QCOMPARE(picture.size(), size);
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(picture, &code));
    QCOMPARE(code.device, deviceIndex);
    QCOMPARE(code.channel, channel);
    QCOMPARE(code.stream, servedStream);
    // Second 1700000006 is second 2 of a four second loop. In a two second loop the result is
    // always 0, as key frames start on even seconds.
    QCOMPARE(qint64(code.second), (header.timestampUs / 1000000) % loopSeconds);
    // Smaller, as a tile of a grid shows it.
    QVERIFY(BlockStripReader::read(picture.scaled(size / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), &code));
    QCOMPARE(code.channel, channel);
}

// Follows a stream frame by frame for two and a half seconds of its own time, and compares that
// time with the wall clock just once, at the end. A slow machine therefore makes the test longer
// but does not fail it.
void tst_MediaSession::streamRunsInRealTimeWithTone()
{
    MediaClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    // From the open: the stream starts at the newest key frame before it,
    // however long its first frame takes to come.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(client.open(1, 1).value("status").toInt(), int(devsim::MediaAccepted));
    devsim::MediaFrameHeader header;
    QByteArray payload;
    QVERIFY(client.readMedia(header, payload));
    const qint64 firstUs = header.timestampUs;
    qint64 lastVideoUs = firstUs;
    quint32 lastSequence = header.sequence;
    // Pictures and tone share one sequence that starts at 0, so the loop below notices a lost or
    // doubled frame of either kind.
    QCOMPARE(header.sequence, 0u);
    int video = 1;
    int audio = 0;
    // Two and a half seconds of the stream, however long they take to come.
    while (lastVideoUs - firstUs < 2500000) {
        QVERIFY(client.readMedia(header, payload));
        QCOMPARE(header.sequence, lastSequence + 1);
        lastSequence = header.sequence;
        if (header.kind == devsim::MediaAudio) {
            QCOMPARE(int(header.codec), int(devsim::CodecG711A));
            QCOMPARE(payload.size(), 320); // 40 ms at 8 kHz
            // A piece of tone carries the time of the picture sent before it, so it does not move
            // lastVideoUs on.
            QCOMPARE(header.timestampUs, lastVideoUs);
            ++audio;
            continue;
        }
        // 40000 microseconds between pictures is 25 a second, and so every 50th picture falls on
        // an even second and must be the key frame.
        QCOMPARE(header.timestampUs, lastVideoUs + 40000);
        QCOMPARE(header.kind == devsim::MediaKey, header.timestampUs % 2000000 == 0);
        lastVideoUs = header.timestampUs;
        ++video;
    }
    // The loop ends on a picture whose tone has not been read yet, hence the one less. The loop
    // stops at 2,520,000 microseconds, after 64 pictures, and then at least 63 pieces of tone must
    // have come.
    QVERIFY(audio >= video - 1);
    // After the first GOP's catch-up the pictures come when their time comes:
    // never ahead of the clock by more than that GOP (up to the picture whose
    // time has just come, and one more picture interval of timer slack). A
    // busy machine only makes them later.
    const qint64 streamedUs = lastVideoUs - firstUs;
    const qint64 elapsedUs = clock.elapsed() * 1000;
    // With 2,520,000 microseconds streamed, at least 440,000 must have passed since before the
    // open. A stream sent as fast as the link carries it would break this bound.
    QVERIFY2(streamedUs <= elapsedUs + 2000000 + 2 * 40000, qPrintable(QString::number(streamedUs - elapsedUs)));
}

void tst_MediaSession::refusedOpens_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stream");
    QTest::newRow("channel 0") << 0 << 0;
    // The nvr has two channels, numbered from 1, so 3 is the first one past the end.
    QTest::newRow("channel beyond the device's") << 3 << 0;
    QTest::newRow("zero stream") << 1 << 4;
}

void tst_MediaSession::refusedOpens()
{
    QFETCH(int, channel);
    QFETCH(int, stream);
    MediaClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.open(channel, stream).value("status").toInt(), int(devsim::MediaRefused));
    // The device also closes the link after a refusal; a client cannot try another stream over the
    // same one.
    QVERIFY(client.waitClosed());
}

// An ordinary login gets an error under the type of the open reply, so a client waiting for that
// reply is answered rather than left to time out. No session may be counted for it.
void tst_MediaSession::streamsOpenOnMediaLinksOnly()
{
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.login("admin", kPassword).value("status").toInt(), int(devsim::LoginOk));
    client.send(devsim::MsgMediaOpen, devsim::FrameJson, 4, R"({"channel": 1, "stream": 0})");
    devsim::Frame frame;
    QVERIFY(client.readAnswer(frame));
    QCOMPARE(frame.type, quint16(devsim::MsgMediaOpenReply));
    QVERIFY(frame.isError());
    QCOMPARE(m_devsim.mediaSessions("nvr"), 0);
}

void tst_MediaSession::videoLossEndsAndRefusesStreams()
{
    MediaClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(client.open(2, 0).value("status").toInt(), int(devsim::MediaAccepted));
    devsim::MediaFrameHeader header;
    QByteArray payload;
    QVERIFY(client.readMedia(header, payload));
    // An exact count, so sessions of earlier tests must have ended by now; a test added before
    // this one has to leave none behind.
    QCOMPARE(m_devsim.mediaSessions("nvr"), 1);

    // setVideo counts channels from 0, so 1 means the channel opened as 2 above. It gives 1 after
    // the loss and 0 once the video is back; for index 5, which the device does not have, it gives
    // -1.
    QCOMPARE(m_devsim.setVideo("nvr", 1, false), 1);
    // Frames sent before the loss may still be on their way and are read off first. A timeout ends
    // this loop too, which is why the status is checked next.
    while (client.readMedia(header, payload)) {
    }
    QCOMPARE(client.status().value("status").toInt(), int(devsim::MediaEndedByDevice));
    QVERIFY(client.waitClosed());
    // Read without a retry: once the link is closed, the device must already have given up the
    // session.
    QCOMPARE(m_devsim.mediaSessions("nvr"), 0);

    MediaClient lost;
    QVERIFY(lost.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(lost.open(2, 0).value("status").toInt(), int(devsim::MediaRefused));
    // The other channel still has its video.
    MediaClient other;
    QVERIFY(other.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(other.open(1, 0).value("status").toInt(), int(devsim::MediaAccepted));
    // Nobody waits for this link to end. Even if it still counts when the next stream opens, the
    // two together stay within the limit of 2.
    other.close();

    QCOMPARE(m_devsim.setVideo("nvr", 1, true), 0);
    MediaClient back;
    QVERIFY(back.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(back.open(2, 0).value("status").toInt(), int(devsim::MediaAccepted));
    QVERIFY(back.readMedia(header, payload));
    QCOMPARE(int(header.kind), int(devsim::MediaKey));
    back.close();
    QVERIFY(back.waitClosed());
    QCOMPARE(m_devsim.setVideo("nvr", 5, false), -1);
}

void tst_MediaSession::previewLimit()
{
    // Links closed by earlier tests may take a moment to be counted out, and a single one left
    // over would make the second open below go over the limit.
    QTRY_COMPARE(m_devsim.mediaSessions("nvr"), 0);
    MediaClient first;
    MediaClient second;
    MediaClient third;
    QVERIFY(first.connectTo(m_devsim.devicePort("nvr")));
    QVERIFY(second.connectTo(m_devsim.devicePort("nvr")));
    QVERIFY(third.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(first.open(1, 0).value("status").toInt(), int(devsim::MediaAccepted));
    QCOMPARE(second.open(1, 1).value("status").toInt(), int(devsim::MediaAccepted));
    QCOMPARE(m_devsim.mediaSessions("nvr"), 2);
    // The two places are taken by the main and sub stream of channel 1, and the third asks for
    // channel 2: the limit counts for the whole device, not for a channel or a stream.
    QCOMPARE(third.open(2, 1).value("status").toInt(), int(devsim::MediaOverLimit));
    QVERIFY(third.waitClosed());
    // Media links are no logins.
    QCOMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0);

    first.close();
    QVERIFY(first.waitClosed());
    // A place is free only when the device has counted the session out, so the count is awaited
    // before the next open takes it.
    QTRY_COMPARE(m_devsim.mediaSessions("nvr"), 1);
    MediaClient again;
    QVERIFY(again.connectTo(m_devsim.devicePort("nvr")));
    QCOMPARE(again.open(2, 1).value("status").toInt(), int(devsim::MediaAccepted));
}

namespace {

// Modification times of the coded GOPs under a folder, by path.
QHash<QString, QDateTime> cachedGops(const QString &folder)
{
    QHash<QString, QDateTime> gops;
    // The search goes through all subfolders, so it does not depend on how the cache sorts its
    // files into them.
    QDirIterator it(folder, {QStringLiteral("gop-*.bin")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        gops.insert(it.filePath(), it.fileInfo().lastModified());
    }
    return gops;
}

} // namespace

void tst_MediaSession::codedVideoStaysInTheCache()
{
    // devsim runs in this test's cache folder: the streams opened above left
    // their GOPs there.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                               .filePath(QStringLiteral("devsim/media"));
    const QHash<QString, QDateTime> before = cachedGops(folder);
    QVERIFY2(before.size() >= 5, qPrintable(folder));

    // A later run serves them from there: the sub stream of channel 1 played
    // through its whole loop above, so nothing is coded again.
    DevsimProcess later;
    QVERIFY2(later.start(mediaTestConfig()), qPrintable(later.errorText()));
    MediaClient client;
    QVERIFY(client.connectTo(later.devicePort("nvr")));
    QCOMPARE(client.open(1, 1).value("status").toInt(), int(devsim::MediaAccepted));
    devsim::MediaFrameHeader header;
    QByteArray payload;
    QVERIFY(client.readMedia(header, payload));
    QCOMPARE(int(header.kind), int(devsim::MediaKey));
    // Stopped before the second listing, so that nothing is still writing to the folder while the
    // times are read.
    later.stop();
    const QHash<QString, QDateTime> after = cachedGops(folder);
    // A file coded again has a newer time, and one that is gone gives an invalid QDateTime; both
    // differ from the noted time. Files that are new are not looked at.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
}

void tst_MediaSession::preencodeCodesEveryGop()
{
    QTemporaryDir cache;
    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--media-cache"), cache.path(), QStringLiteral("--preencode")});
    // The files are counted straight after the start, without a retry, so all the coding must be
    // done by the time start() returns. That is why it gets up to two minutes.
    QVERIFY2(devsim.start(mediaTestConfig(), 120000), qPrintable(devsim.errorText()));
    // nvr: 2 channels x 2 streams x 2 GOPs; cam and hd: 1 channel x 2 streams x 1 GOP.
    QCOMPARE(cachedGops(cache.path()).size(), 2 * 2 * 2 + 2 + 2);
}

void tst_MediaSession::badMediaSettingsStopTheStart_data()
{
    QTest::addColumn<QJsonObject>("media");
    // 60 is not a multiple of 7, so the loop would not come out even with the minute.
    QTest::newRow("loop not dividing a minute") << QJsonObject{{"loop_seconds", 7}};
    // 3 does divide 60, so this row can be refused only for being odd: key frames two seconds
    // apart do not fit into it.
    QTest::newRow("odd loop") << QJsonObject{{"loop_seconds", 3}};
    QTest::newRow("odd width") << QJsonObject{{"main", QJsonObject{{"width", 321}}}};
    QTest::newRow("unknown codec") << QJsonObject{{"sub", QJsonObject{{"codec", "vp9"}}}};
    QTest::newRow("unknown audio") << QJsonObject{{"audio", "aac"}};
}

void tst_MediaSession::badMediaSettingsStopTheStart()
{
    QFETCH(QJsonObject, media);
    DevsimProcess devsim;
    const QJsonObject config{{"devices", QJsonArray{QJsonObject{{"id", "bad"}, {"http_port", -1}, {"media", media}}}}};
    // Each row has a single bad setting in an otherwise small configuration, and start() has to
    // report failure rather than run with some other value.
    QVERIFY(!devsim.start(config));
}

// No GUI application is needed: the pictures are handled as QImage, which works without one.
QTEST_GUILESS_MAIN(tst_MediaSession)
#include "tst_mediasession.moc"
