// Local recording of a play instance's stream into record files, and the time
// range of record files.
#include <ktplay/ktplay.h>
#include <ktrecfile/recordfileformat.h>
#include <ktrecfile/recordfilereader.h>
#include <mediaframe.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <string>

namespace {

// Times are in microseconds, as they go into timestampUs. A step of 40000 is 40 ms, so frame i of
// a test carries kStart + i * kStep, a stream of 25 frames a second.
constexpr int64_t kStart = 1700000000000000;
constexpr int64_t kStep = 40000;

std::string jpegBytes(const QColor &colour)
{
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

// Wraps a payload in a header that claims JPEG at 160 by 90 on channel 2. The payload isn't
// checked against that claim, which lets the size limit test pass plain filler bytes.
std::string videoFrame(uint8_t kind, int64_t time, const std::string &payload)
{
    devsim::MediaFrameHeader header;
    header.codec = devsim::CodecJpeg;
    header.kind = kind;
    header.timestampUs = time;
    header.width = 160;
    header.height = 90;
    header.channel = 2;
    return devsim::encodeMediaFrame(header, payload);
}

std::string audioFrame(int64_t time)
{
    devsim::MediaFrameHeader header;
    header.codec = devsim::CodecG711A;
    header.kind = devsim::MediaAudio;
    header.timestampUs = time;
    header.channel = 2;
    // One G.711 byte is one sample, so 320 bytes at 8000 Hz last 40 ms, the same as kStep. 0xd5 is
    // the A-law code nearest to silence on the positive side.
    return devsim::encodeMediaFrame(header, std::string(320, char(0xd5)));
}

int32_t feed(KTPlayHandle play, const std::string &frame)
{
    return KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()));
}

// Goes through the request structure, with its unnamed fields zeroed. The default arguments ask
// for no picture and pass a size limit of 0.
int32_t startRecording(KTPlayHandle play, const QByteArray &file, const QByteArray &picture = QByteArray(),
                       int maxMegabytes = 0)
{
    KTPlayLocalRecordRequest request{};
    // A null QByteArray becomes a null pointer, while QByteArray("") is empty but not null and
    // becomes a pointer to an empty string. The refusals test relies on this to try both cases.
    request.FileName = file.isNull() ? nullptr : file.constData();
    request.PictureName = picture.isNull() ? nullptr : picture.constData();
    request.MaxSingleFileSize = maxMegabytes;
    return KTPlayStartlocalrecordFileEx(play, &request);
}

// The time range through a play instance of kind 0, as the wrapper reads it.
struct FileRange
{
    int32_t result = 0;
    KTPlayTime begin = 0;
    KTPlayTime end = 0;
};

FileRange fileRange(const QByteArray &path)
{
    // Opens the file in an instance of its own, apart from the one that recorded it. When the open
    // fails, both times keep their 0 and only the open's code is handed back.
    FileRange range;
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    range.result = KTPlayOpenPlayFile(play, path.constData());
    if (range.result == 0) {
        // A range query that fails after a good open is reported as 99, so a caller expecting 0
        // sees the failure. The file is closed in either case.
        if (KTPlayGetPlayFileTimeRange(play, &range.begin, &range.end) != 0)
            range.result = 99;
        KTPlayClosePlayFile(play);
    }
    KTPlayDestroyPlayInstance(play);
    return range;
}

} // namespace

class tst_KTPlayRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsFromFirstKeyFrame();
    void switchMovesAtNextKeyFrame();
    void clipOfAPlayedFile();
    void fileStaysWithinSizeLimit();
    void refusals();
    void openPlayFileResults_data();
    void openPlayFileResults();

private:
    // Shared by every test and deleted with its contents when the test object goes. Tests must
    // therefore pick different file names, unless they mean to record over an earlier file.
    QTemporaryDir m_dir;
};

void tst_KTPlayRecord::initTestCase()
{
    // A failure here keeps the test functions from running, since each of them that writes a file
    // needs the folder and the instances come from the library set up next.
    QVERIFY(m_dir.isValid());
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
}

// Feeds a delta and a sound frame too early, then a key frame, four deltas, a sound frame and
// another key frame. The result is checked three ways: the times returned by the stop, the range
// read by a second instance, and the frames read one by one.
void tst_KTPlayRecord::recordsFromFirstKeyFrame()
{
    const QByteArray file = m_dir.filePath("ch2.rf").toUtf8();
    const QByteArray picture = m_dir.filePath("ch2.jpg").toUtf8();
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QCOMPARE(startRecording(play, file, picture), 0);
    const std::string jpeg = jpegBytes(Qt::red);
    // Nothing before the first key frame goes into the file.
    QCOMPARE(feed(play, videoFrame(devsim::MediaDelta, kStart - kStep, jpeg)), 0);
    QCOMPARE(feed(play, audioFrame(kStart - kStep)), 0);
    QCOMPARE(feed(play, videoFrame(devsim::MediaKey, kStart, jpeg)), 0);
    for (int i = 1; i < 5; ++i)
        QCOMPARE(feed(play, videoFrame(devsim::MediaDelta, kStart + i * kStep, jpeg)), 0);
    // This sound frame is stamped two steps after the start, yet arrives after the delta stamped
    // four steps after it. The list of kinds checked below shows that records keep the order of
    // arrival, not of time.
    QCOMPARE(feed(play, audioFrame(kStart + 2 * kStep)), 0);
    QCOMPARE(feed(play, videoFrame(devsim::MediaKey, kStart + 5 * kStep, jpeg)), 0);
    // The picture path gets the first picture, at the stream's size.
    QTRY_VERIFY(QFile::exists(QString::fromUtf8(picture)));
    QCOMPARE(QImageReader(QString::fromUtf8(picture)).size(), QSize(160, 90));

    int64_t first = -1, last = -1;
    // The times are those of the first and last recorded frames. The two early frames at kStart -
    // kStep must not pull the first time back. A second stop finds no recording and gives -1.
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), 0);
    QCOMPARE(first, kStart);
    QCOMPARE(last, kStart + 5 * kStep);
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), -1);

    QFile recorded(QString::fromUtf8(file));
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    // The stop has completed the file: it can be read from here on although the instance that
    // recorded it still exists.
    QCOMPARE(recorded.read(8), QByteArray("ALKTFile"));
    const FileRange range = fileRange(file);
    QCOMPARE(range.result, 0);
    QCOMPARE(range.begin, kStart);
    QCOMPARE(range.end, kStart + 5 * kStep);

    ktrec::RecordFileReader reader;
    QCOMPARE(reader.open(file.toStdString()), ktrec::RecordFileReader::Ok);
    QCOMPARE(int(reader.streamInfo().videoCodec), int(devsim::CodecJpeg));
    QCOMPARE(int(reader.streamInfo().channel), 2);
    ktrec::RecordFrame frame;
    std::vector<int> kinds;
    while (reader.readFrame(frame))
        kinds.push_back(frame.kind);
    // Seven of the nine frames fed are left, as the two early ones were dropped. The parentheses
    // around the vector keep its commas from being taken as separate macro arguments.
    QCOMPARE(kinds, (std::vector<int>{devsim::MediaKey, devsim::MediaDelta, devsim::MediaDelta, devsim::MediaDelta,
                                      devsim::MediaDelta, devsim::MediaAudio, devsim::MediaKey}));
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlayRecord::switchMovesAtNextKeyFrame()
{
    const QByteArray fileA = m_dir.filePath("a.rf").toUtf8();
    const QByteArray fileB = m_dir.filePath("b.rf").toUtf8();
    // The instance is never started: recording needs only the frames fed in, not playback.
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    const std::string jpeg = jpegBytes(Qt::green);
    QCOMPARE(startRecording(play, fileA), 0);
    QCOMPARE(feed(play, videoFrame(devsim::MediaKey, kStart, jpeg)), 0);
    QCOMPARE(feed(play, videoFrame(devsim::MediaDelta, kStart + kStep, jpeg)), 0);
    // The switch is only requested here. File A goes on taking frames until a key frame arrives,
    // so that file B can begin with a picture that decodes on its own.
    QCOMPARE(KTPlaySwitchRecordFile(play, fileB.constData(), 0, 0), 0);
    // Still the first file until a key frame comes.
    QCOMPARE(feed(play, videoFrame(devsim::MediaDelta, kStart + 2 * kStep, jpeg)), 0);
    QCOMPARE(feed(play, videoFrame(devsim::MediaKey, kStart + 3 * kStep, jpeg)), 0);
    QCOMPARE(feed(play, videoFrame(devsim::MediaDelta, kStart + 4 * kStep, jpeg)), 0);
    int64_t first = 0, last = 0;
    // The stop reports the file being written at that moment, here B, which holds steps 3 and 4. A
    // was finished at the switch and keeps steps 0 to 2, with no frame in both.
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), 0);
    QCOMPARE(first, kStart + 3 * kStep);
    QCOMPARE(last, kStart + 4 * kStep);
    const FileRange a = fileRange(fileA);
    QCOMPARE(a.result, 0);
    QCOMPARE(a.begin, kStart);
    QCOMPARE(a.end, kStart + 2 * kStep);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlayRecord::clipOfAPlayedFile()
{
    // The file played: six frames, recorded as a live stream records them.
    const QByteArray source = m_dir.filePath("played.rf").toUtf8();
    const std::string jpeg = jpegBytes(Qt::blue);
    KTPlayHandle live = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    QCOMPARE(startRecording(live, source), 0);
    // Key frames fall on i = 0 and 3, the rest are deltas. The last of the six frames is stamped
    // kStart + 5 * kStep.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(feed(live, videoFrame(i % 3 == 0 ? devsim::MediaKey : devsim::MediaDelta, kStart + i * kStep, jpeg)), 0);
    // Both time pointers may be null when the caller has no use for the times.
    QCOMPARE(KTPlayStoplocalrecord(live, nullptr, nullptr), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(live), 0);

    // A clip started while the file plays holds the frames played.
    std::atomic<int> ended{0};
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    // A lambda without captures converts to a plain function pointer, so the counter travels
    // through the user pointer instead. It is atomic in case the message comes on another thread,
    // and it must outlive the instance.
    QCOMPARE(KTPlaySetCallbackMessageEx(play, [](int32_t code, void *user, int64_t, int64_t) {
        if (code == KTPLAY_MSG_FILE_PLAY_END)
            static_cast<std::atomic<int> *>(user)->fetch_add(1);
    }, &ended), 0);
    KTPlayFileRecord file{};
    // qstrncpy ends the text with a zero even when it has to cut it, so a path longer than the
    // field would be shortened rather than run past it.
    qstrncpy(file.Path, source.constData(), sizeof file.Path);
    KTPlayFileListRecord list{};
    list.Files = &file;
    list.Count = 1;
    QCOMPARE(KTPlayNewOpenPlayFileListExV1(play, &list), 0);
    const QByteArray clip = m_dir.filePath("clip.rf").toUtf8();
    // Recording starts before playback, otherwise the first frames could pass before the clip is
    // open. The stop waits for the end message for the same reason at the other end: all six
    // frames must have gone by.
    QCOMPARE(startRecording(play, clip), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_VERIFY(ended.load() > 0);
    int64_t first = -1, last = -1;
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), 0);
    QCOMPARE(first, kStart);
    QCOMPARE(last, kStart + 5 * kStep);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);

    ktrec::RecordFileReader reader;
    QCOMPARE(reader.open(clip.toStdString()), ktrec::RecordFileReader::Ok);
    QCOMPARE(int(reader.streamInfo().videoCodec), int(devsim::CodecJpeg));
    QCOMPARE(int(reader.streamInfo().channel), 2);
    ktrec::RecordFrame frame;
    int frames = 0;
    while (reader.readFrame(frame))
        ++frames;
    QCOMPARE(frames, 6);
}

void tst_KTPlayRecord::fileStaysWithinSizeLimit()
{
    const QByteArray file = m_dir.filePath("limited.rf").toUtf8();
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    // The limit is given in megabytes: 1 means 1024 * 1024 = 1048576 bytes. Ten frames of this
    // size come to about twice that.
    QCOMPARE(startRecording(play, file, QByteArray(), 1), 0);
    // Not started: the frames are only recorded. 200 000 bytes each.
    const std::string payload(200000, 'x');
    for (int i = 0; i < 10; ++i)
        QCOMPARE(feed(play, videoFrame(i % 3 == 0 ? devsim::MediaKey : devsim::MediaDelta, kStart + i * kStep, payload)), 0);
    int64_t first = 0, last = 0;
    // Each record adds 24 bytes to its frame, making 200056. With the 128 byte file header, five
    // records take 1000408 bytes, while a sixth would bring 1200464 and pass the limit. Later
    // frames are still accepted with 0 but not recorded, even the key frames at i = 6 and 9.
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), 0);
    QVERIFY(QFileInfo(QString::fromUtf8(file)).size() <= 1024 * 1024);
    QCOMPARE(first, kStart);
    // Five frames of 200 032 bytes fit in a megabyte with the header, records and index.
    QCOMPARE(last, kStart + 4 * kStep);
    const FileRange range = fileRange(file);
    QCOMPARE(range.end, kStart + 4 * kStep);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlayRecord::refusals()
{
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    // Set to 5 so that the zeros expected after the empty recording prove that the stop wrote
    // them.
    int64_t first = 5, last = 5;
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), -1);
    QCOMPARE(KTPlaySwitchRecordFile(play, m_dir.filePath("x.rf").toUtf8().constData(), 0, 0), -1);
    QCOMPARE(startRecording(play, QByteArray()), -1);
    QCOMPARE(startRecording(play, QByteArray("")), -1);
    // A folder that doesn't exist is not created; the start is refused and leaves no recording
    // behind, as the later start on a good path succeeds.
    QCOMPARE(startRecording(play, m_dir.filePath("no such folder/x.rf").toUtf8()), -1);
    QCOMPARE(KTPlayStartlocalrecordFileEx(play, nullptr), -1);
    const QByteArray file = m_dir.filePath("twice.rf").toUtf8();
    QCOMPARE(startRecording(play, file), 0);
    // A refused second start or switch leaves the running recording alone: the stop below still
    // finds it and returns 0.
    QCOMPARE(startRecording(play, m_dir.filePath("second.rf").toUtf8()), -1);
    QCOMPARE(KTPlaySwitchRecordFile(play, nullptr, 0, 0), -1);
    QCOMPARE(KTPlaySwitchRecordFile(play, m_dir.filePath("no such folder/y.rf").toUtf8().constData(), 0, 0), -1);
    // Without a frame the file is empty of records; both times are 0.
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), 0);
    QCOMPARE(first, int64_t(0));
    QCOMPARE(last, int64_t(0));
    // Stopping the instance ends a recording as well.
    QCOMPARE(startRecording(play, file), 0);
    QCOMPARE(KTPlayStopPlay(play), 0);
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), -1);
    QCOMPARE(startRecording(play, file), -1);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
    QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), -1);
    QCOMPARE(KTPlayOpenPlayFile(play, file.constData()), -1);

    KTPlayHandle local = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    KTPlayTime begin = 0, end = 0;
    // With no file open there is neither a range to read nor anything to close.
    QCOMPARE(KTPlayGetPlayFileTimeRange(local, &begin, &end), -1);
    QCOMPARE(KTPlayClosePlayFile(local), -1);
    QCOMPARE(KTPlayDestroyPlayInstance(local), 0);
}

void tst_KTPlayRecord::openPlayFileResults_data()
{
    // fileKind selects how the test prepares the file and also names it. The end column counts
    // only in rows whose result is 0.
    QTest::addColumn<QString>("fileKind");
    QTest::addColumn<int>("result");
    QTest::addColumn<qint64>("end");
    QTest::newRow("whole file") << "whole" << 0 << qint64(kStart + 3 * kStep);
    QTest::newRow("cut file plays to its last whole record") << "cut" << 0 << qint64(kStart + 2 * kStep);
    QTest::newRow("missing") << "missing" << int(KTPLAY_OPEN_NOT_FOUND) << qint64(0);
    QTest::newRow("not a record file") << "text" << -1 << qint64(0);
    QTest::newRow("password needed") << "protected" << int(KTPLAY_OPEN_PASSWORD_NEEDED) << qint64(0);
}

void tst_KTPlayRecord::openPlayFileResults()
{
    QFETCH(QString, fileKind);
    QFETCH(int, result);
    QFETCH(qint64, end);
    const QString path = m_dir.filePath(fileKind + QStringLiteral(".rf"));
    // These three kinds start from the same good recording, a key frame and three deltas ending at
    // kStart + 3 * kStep. A missing file is simply never made.
    if (fileKind == QLatin1String("whole") || fileKind == QLatin1String("cut")
        || fileKind == QLatin1String("protected")) {
        KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
        QCOMPARE(startRecording(play, path.toUtf8()), 0);
        const std::string jpeg = jpegBytes(Qt::blue);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(feed(play, videoFrame(i == 0 ? devsim::MediaKey : devsim::MediaDelta, kStart + i * kStep, jpeg)), 0);
        int64_t first = 0, last = 0;
        QCOMPARE(KTPlayStoplocalrecord(play, &first, &last), 0);
        QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
    }
    QFile file(path);
    if (fileKind == QLatin1String("cut")) {
        // Cut inside the last record: its index and the end of that record are gone.
        const qint64 jpegRecord = 24 + 32 + qint64(jpegBytes(Qt::blue).size());
        // Keeps the 128 byte header, three whole records and 10 bytes of the fourth. The range
        // must then end at the third frame, kStart + 2 * kStep. Encoding the same picture again
        // gives the record size, as every frame carried that JPEG.
        QVERIFY(file.resize(128 + 3 * jpegRecord + 10));
    }
    if (fileKind == QLatin1String("text")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a record file, only a text that is long enough to pass for a header ...........");
        file.close();
    }
    if (fileKind == QLatin1String("protected")) {
        // Protection method 1 at offset 68, the block's checksum at 124 mended.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The block is bytes 64 to 127 of the file, so block[4] is offset 68 and block[60] is
        // offset 124.
        QByteArray block = file.read(128).mid(64);
        block[4] = 1;
        // The checksum covers the block's first 60 bytes and is stored lowest byte first:
        // 0x11223344 would be written as 44 33 22 11. Without the new value the changed block
        // would no longer match its checksum, and the password case would not be what is tested.
        const uint32_t crc = ktrec::recordCrc32(block.constData(), 60);
        for (int i = 0; i < 4; ++i)
            block[60 + i] = char((crc >> (8 * i)) & 0xff);
        // Reading left the position at 128, so it has to go back before the block is written over
        // itself.
        file.seek(64);
        file.write(block);
        file.close();
    }
    const FileRange range = fileRange(path.toUtf8());
    QCOMPARE(range.result, result);
    if (result == 0) {
        QCOMPARE(range.begin, kStart);
        QCOMPARE(range.end, end);
    }
}

QTEST_MAIN(tst_KTPlayRecord)
#include "tst_ktplayrecord.moc"
