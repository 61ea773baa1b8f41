// The local record container: the fixtures of make_fixture.py (written with
// Python's struct from the layout table), cut and damaged copies of them, and
// files our writer makes.
#include <ktrecfile/recordfilereader.h>
#include <ktrecfile/recordfilewriter.h>
#include <mediaframe.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Reader = ktrec::RecordFileReader;

// The source tree comes from the ZELVO_SOURCE_DIR environment variable. When it is unset, the path
// is relative to the working directory, so the fixtures are found only when the test runs from the
// source root.
QString fixturePath(const char *name)
{
    return QDir(qEnvironmentVariable("ZELVO_SOURCE_DIR")).filePath(QStringLiteral("tests/ktrecfile/") + QLatin1String(name));
}

// Returns an empty array when the fixture cannot be opened. The tests then fail on the status or
// counts they expect, not here.
QByteArray fixtureBytes(const char *name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Builds one encoded media frame with a filler payload, which is enough because these tests check
// only the container and the frame header. Audio frames get G.711A and a zero picture size, the
// other kinds H.264 and 320x180. payloadSize must not be negative, since it is cast to an unsigned
// length.
std::string mediaFrame(std::uint8_t kind, std::int64_t timestampUs, int payloadSize, std::uint32_t sequence = 0)
{
    devsim::MediaFrameHeader header;
    header.kind = kind;
    header.codec = kind == devsim::MediaAudio ? devsim::CodecG711A : devsim::CodecH264;
    header.timestampUs = timestampUs;
    header.width = kind == devsim::MediaAudio ? 0 : 320;
    header.height = kind == devsim::MediaAudio ? 0 : 180;
    header.sequence = sequence;
    header.channel = 1;
    // The fill byte is the low seven bits of the sequence number, so frames 0 to 127 each carry a
    // different payload.
    return devsim::encodeMediaFrame(header, std::string(std::size_t(payloadSize), char(sequence & 0x7f)));
}

// Two parallel lists: entry i of both belongs to the i-th frame read.
struct ReadBack
{
    QList<qint64> timestamps;
    QList<int> kinds;
};

// Reads on from the reader's current position and does not rewind, so a caller that has already
// read must rewind or seek first. The loop ends at the first false from readFrame(), which may
// mean the end of the file, a damaged record or the end of a set time range; the caller tells them
// apart by what came back.
ReadBack readAll(Reader &reader)
{
    ReadBack back;
    ktrec::RecordFrame frame;
    while (reader.readFrame(frame)) {
        back.timestamps.append(frame.timestampUs);
        back.kinds.append(frame.kind);
    }
    return back;
}

// Takes the times from the reader's key frame table, so the reading position stays where it was.
QList<qint64> keyTimes(const Reader &reader)
{
    QList<qint64> times;
    for (const ktrec::KeyFrameEntry &entry : reader.keyFrames())
        times.append(entry.timestampUs);
    return times;
}

} // namespace

// Each test makes its own reader, writer and temporary folder, so no state passes from one to the
// next. A test with a _data twin runs once for each row.
class tst_RecordFile : public QObject
{
    Q_OBJECT
private slots:
    void fixtureReads();
    void cutFilePlaysToItsLastWholeRecord_data();
    void cutFilePlaysToItsLastWholeRecord();
    void refusedFiles_data();
    void refusedFiles();
    void damagedRecordEndsReading();
    void writtenFileReadsBack();
    void fileStillBeingWrittenReadsToItsLastFrame_data();
    void fileStillBeingWrittenReadsToItsLastFrame();
    void seekAndTimeRange_data();
    void seekAndTimeRange();
    void sizeLimitStopsTheFile();
    void badFrameIsRefused();
};

// Checks the reader against a file our writer did not make, so an error shared by reader and
// writer cannot hide here.
void tst_RecordFile::fixtureReads()
{
    Reader reader;
    QCOMPARE(reader.open(fixturePath("fixture.alkt").toStdString()), Reader::Ok);
    QCOMPARE(int(reader.streamInfo().videoCodec), int(devsim::CodecH264));
    QCOMPARE(int(reader.streamInfo().audioCodec), int(devsim::CodecG711A));
    QCOMPARE(int(reader.streamInfo().width), 160);
    QCOMPARE(int(reader.streamInfo().height), 90);
    QCOMPARE(int(reader.streamInfo().channel), 2);
    QCOMPARE(int(reader.streamInfo().stream), 1);
    QCOMPARE(int(reader.streamInfo().framesPerSecond), 25);
    // False means the stored index was used, so the two offsets below are the ones the fixture
    // itself carries.
    QVERIFY(!reader.indexRebuilt());
    QVERIFY(reader.hasFrames());
    QCOMPARE(reader.firstTimestampUs(), qint64(1000000));
    QCOMPARE(reader.lastTimestampUs(), qint64(3040000));
    QCOMPARE(reader.keyFrames().size(), size_t(2));
    QCOMPARE(reader.keyFrames().at(0).offset, quint64(128));
    QCOMPARE(reader.keyFrames().at(1).offset, quint64(480));

    ktrec::RecordFrame frame;
    QVERIFY(reader.readFrame(frame));
    devsim::MediaFrameHeader media;
    const char *payload = nullptr;
    QVERIFY(devsim::parseMediaFrame(frame.bytes.data(), frame.bytes.size(), &media, &payload));
    QCOMPARE(int(media.width), 160);
    // The first record runs from 128 to 200, which is 72 bytes: a 24-byte record header, a 32-byte
    // media header and these 16 bytes of payload.
    QCOMPARE(media.payloadLength, 16u);
    // An H.264 start code and the first byte of an IDR slice. The length is given because the
    // bytes contain zeros, which would end a plain C string.
    QCOMPARE(QByteArray(payload, 5), QByteArray("\x00\x00\x00\x01\x65", 5));

    // One frame has been read above; without this the list below would lack 1000000.
    reader.rewind();
    const ReadBack back = readAll(reader);
    QCOMPARE(back.timestamps, (QList<qint64>{1000000, 1020000, 1040000, 3000000, 3040000}));
    QCOMPARE(back.kinds, (QList<int>{devsim::MediaKey, devsim::MediaAudio, devsim::MediaDelta, devsim::MediaKey,
                                     devsim::MediaDelta}));
}

void tst_RecordFile::cutFilePlaysToItsLastWholeRecord_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("frames");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("keyFrames");
    // Records start at 128, 200, 416, 480, 552; the index at 616; 660 bytes.
    QTest::newRow("index cut in half") << 640 << 5 << qint64(3040000) << 2;
    // Cut exactly where the index would start: all five records are whole, but nothing tells where
    // the key frames are.
    QTest::newRow("index missing") << 616 << 5 << qint64(3040000) << 2;
    // The fifth record spans 552 to 616, so at 600 it is incomplete and dropped; the last whole
    // one is the key frame at 3000000.
    QTest::newRow("last record cut") << 600 << 4 << qint64(3000000) << 2;
    // The fourth record's header spans 480 to 504. Cut at 490, not even its length can be relied
    // on, so three frames and one key frame remain.
    QTest::newRow("cut inside the second key frame's header") << 490 << 3 << qint64(1040000) << 1;
    QTest::newRow("cut right after the first record") << 200 << 1 << qint64(1000000) << 1;
    // Only the file header is left. Such a file still opens, has no frames and gives 0 as its last
    // time.
    QTest::newRow("cut before any record") << 128 << 0 << qint64(0) << 0;
}

// In every row the index is missing or incomplete, so open() must succeed by scanning the records
// and building the key frame table anew.
void tst_RecordFile::cutFilePlaysToItsLastWholeRecord()
{
    QFETCH(int, length);
    QFETCH(int, frames);
    QFETCH(qint64, last);
    QFETCH(int, keyFrames);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.alkt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixtureBytes("fixture.alkt").left(length));
    // Closing flushes QFile's buffer; the reader opens the file by path and would otherwise miss
    // bytes.
    file.close();

    Reader reader;
    QCOMPARE(reader.open(path.toStdString()), Reader::Ok);
    QVERIFY(reader.indexRebuilt());
    QCOMPARE(reader.hasFrames(), frames > 0);
    QCOMPARE(reader.lastTimestampUs(), last);
    QCOMPARE(int(reader.keyFrames().size()), keyFrames);
    QCOMPARE(readAll(reader).timestamps.size(), frames);
    // Seeking is checked where both key frames survived. 3500000 lies past the last frame, and the
    // seek must land on the nearest key frame before it, at 3000000.
    if (keyFrames == 2) {
        QVERIFY(reader.seekToKeyFrame(3500000));
        ktrec::RecordFrame frame;
        QVERIFY(reader.readFrame(frame));
        QCOMPARE(frame.timestampUs, qint64(3000000));
    }
}

void tst_RecordFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    const QByteArray fixture = fixtureBytes("fixture.alkt");
    QByteArray badHeaderSum = fixture;
    badHeaderSum[20] = char(91); // height, not covered by a new checksum
    // The checksum is left as it was here too, so this row expects the version to be reported and
    // not a damaged header.
    QByteArray otherVersion = fixture;
    otherVersion[8] = 2;
    QByteArray otherMaker = fixture;
    otherMaker.replace(0, 8, "IMKH\0\0\0\0");
    QTest::newRow("header checksum fails") << badHeaderSum << int(Reader::DamagedHeader);
    QTest::newRow("later version") << otherVersion << int(Reader::UnsupportedVersion);
    QTest::newRow("another maker's file") << otherMaker << int(Reader::NotARecordFile);
    // The header takes 128 bytes, as the first record starts there; 100 bytes cannot hold it.
    QTest::newRow("shorter than the header") << fixture.left(100) << int(Reader::NotARecordFile);
    QTest::newRow("empty") << QByteArray() << int(Reader::NotARecordFile);
    // open() is called with a path alone, so a protected file must ask for its password instead of
    // opening or passing for damaged.
    QTest::newRow("protected: password needed") << fixtureBytes("protected.alkt") << int(Reader::PasswordNeeded);
}

void tst_RecordFile::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.alkt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Reader reader;
    QCOMPARE(int(reader.open(path.toStdString())), status);
    // A refused file must leave the reader closed, and the same reader must then still report a
    // missing file correctly.
    QVERIFY(!reader.isOpen());
    QCOMPARE(int(reader.open(dir.filePath(QStringLiteral("missing.alkt")).toStdString())), int(Reader::CannotOpen));
}

// Damage inside a record does not keep the file from opening; it shows when that record is read.
// Reading stops there, and a seek gets past it.
void tst_RecordFile::damagedRecordEndsReading()
{
    // A flipped payload byte of the third record, in a closed file.
    QByteArray bytes = fixtureBytes("fixture.alkt");
    // The record starts at 416 and its payload at 416 + 24 + 32 = 472, so this flips one bit of
    // byte 474, the third payload byte. Lengths and headers stay intact, so only a check over the
    // payload can notice.
    bytes[416 + 24 + 32 + 2] = char(bytes[416 + 24 + 32 + 2] ^ 0x40);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.alkt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Reader reader;
    QCOMPARE(reader.open(path.toStdString()), Reader::Ok);
    QCOMPARE(readAll(reader).timestamps, (QList<qint64>{1000000, 1020000}));
    // The next key frame past the damage still plays.
    QVERIFY(reader.seekToKeyFrame(3000000));
    QCOMPARE(readAll(reader).timestamps, (QList<qint64>{3000000, 3040000}));
}

void tst_RecordFile::writtenFileReadsBack()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("written.alkt")).toStdString();
    ktrec::RecordFileWriter writer;
    ktrec::StreamInfo info;
    info.videoCodec = devsim::CodecH264;
    info.width = 320;
    info.height = 180;
    info.channel = 7;
    info.framesPerSecond = 25;
    QVERIFY(writer.open(path, info));
    // Frames 0, 50 and 100 are key frames, which puts them at 5, 7 and 9 s. Each payload is one
    // byte longer than the last, so a record read with its neighbour's length shows up.
    for (int i = 0; i < 125; ++i) {
        const std::string frame = mediaFrame(i % 50 == 0 ? devsim::MediaKey : devsim::MediaDelta,
                                             5000000 + i * 40000, 100 + i, std::uint32_t(i));
        QCOMPARE(writer.writeFrame(frame.data(), frame.size()), ktrec::RecordFileWriter::Written);
    }
    // The index is in place only after close(); that is why indexRebuilt() is expected to be false
    // below.
    QVERIFY(writer.close());
    QVERIFY(!writer.isOpen());

    Reader reader;
    QCOMPARE(reader.open(path), Reader::Ok);
    QVERIFY(!reader.indexRebuilt());
    QCOMPARE(int(reader.streamInfo().channel), 7);
    QCOMPARE(reader.firstTimestampUs(), qint64(5000000));
    QCOMPARE(reader.lastTimestampUs(), qint64(5000000 + 124 * 40000));
    QCOMPARE(keyTimes(reader), (QList<qint64>{5000000, 7000000, 9000000}));
    ktrec::RecordFrame frame;
    int count = 0;
    while (reader.readFrame(frame)) {
        devsim::MediaFrameHeader media;
        QVERIFY(devsim::parseMediaFrame(frame.bytes.data(), frame.bytes.size(), &media, nullptr));
        QCOMPARE(media.sequence, std::uint32_t(count));
        QCOMPARE(media.payloadLength, std::uint32_t(100 + count));
        ++count;
    }
    QCOMPARE(count, 125);
}

void tst_RecordFile::fileStillBeingWrittenReadsToItsLastFrame_data()
{
    // Frames written before the reader opens the file, one every 40 ms from
    // 5 s, a key frame every 50; the last ones are small pictures that a
    // stream buffer would still hold.
    QTest::addColumn<int>("framesWritten");
    QTest::newRow("first key frame only") << 1;
    QTest::newRow("pictures after the first key frame") << 7;
    // 51 frames are numbers 0 to 50, so the last one written is the second key frame itself.
    QTest::newRow("just past the second key frame") << 51;
    QTest::newRow("pictures after the third key frame") << 113;
}

// Local playback opens a recording that the recorder still writes: the
// reader sees every frame written so far and nothing half-written, and the
// writer goes on and closes a whole file.
void tst_RecordFile::fileStillBeingWrittenReadsToItsLastFrame()
{
    QFETCH(int, framesWritten);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("running.alkt")).toStdString();
    ktrec::RecordFileWriter writer;
    ktrec::StreamInfo info;
    info.videoCodec = devsim::CodecH264;
    info.width = 320;
    info.height = 180;
    info.channel = 2;
    QVERIFY(writer.open(path, info));
    // Key frames carry 3000 bytes and the others 20, so the newest small frames reach the reader
    // only if the writer flushes them.
    const auto write = [&writer](int i) {
        const std::string frame = mediaFrame(i % 50 == 0 ? devsim::MediaKey : devsim::MediaDelta,
                                             5000000 + i * 40000, i % 50 == 0 ? 3000 : 20, std::uint32_t(i));
        return writer.writeFrame(frame.data(), frame.size()) == ktrec::RecordFileWriter::Written;
    };
    for (int i = 0; i < framesWritten; ++i)
        QVERIFY(write(i));
    const qint64 sizeBefore = QFileInfo(QString::fromStdString(path)).size();

    Reader reader;
    QCOMPARE(reader.open(path), Reader::Ok);
    // The writer has not been closed, so there is no index yet and the reader has to scan the
    // records.
    QVERIFY(reader.indexRebuilt());
    QVERIFY(reader.hasFrames());
    QCOMPARE(reader.firstTimestampUs(), qint64(5000000));
    QCOMPARE(reader.lastTimestampUs(), qint64(5000000 + (framesWritten - 1) * 40000));
    // Rounds up to one key frame for each started group of 50: 1 and 7 frames give 1, 51 gives 2,
    // 113 gives 3.
    QCOMPARE(reader.keyFrames().size(), std::size_t((framesWritten + 49) / 50));
    QCOMPARE(readAll(reader).timestamps.size(), framesWritten);
    // Reading left the file as it was.
    QCOMPARE(QFileInfo(QString::fromStdString(path)).size(), sizeBefore);

    // The recorder goes on while the reader holds the file.
    for (int i = framesWritten; i < framesWritten + 30; ++i)
        QVERIFY(write(i));
    // The reader keeps the extent it found at open(): even after a rewind it must not run into the
    // 30 frames added since.
    reader.rewind();
    QCOMPARE(readAll(reader).timestamps.size(), framesWritten);
    QVERIFY(writer.close());

    // A fresh reader is needed to see the added frames and the index that close() wrote.
    Reader closed;
    QCOMPARE(closed.open(path), Reader::Ok);
    QVERIFY(!closed.indexRebuilt());
    QCOMPARE(closed.lastTimestampUs(), qint64(5000000 + (framesWritten + 29) * 40000));
    QCOMPARE(readAll(closed).timestamps.size(), framesWritten + 30);
}

void tst_RecordFile::seekAndTimeRange_data()
{
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    // The time of the key frame reading starts from, which may lie before begin: a begin of 2.6 s
    // goes back to 2.0 s, since the pictures between cannot be decoded without it.
    QTest::addColumn<qint64>("firstRead");
    // Counts from that key frame up to end: with an end of 3.6 s these are 2.0, 2.5, 3.0 and 3.5
    // s.
    QTest::addColumn<int>("frames");
    // Key frames at 0, 2 and 4 s; a frame every 0.5 s up to 5.5 s.
    QTest::newRow("inside the second GOP") << qint64(2600000) << qint64(3600000) << qint64(2000000) << 4;
    QTest::newRow("on a key frame") << qint64(4000000) << qint64(9000000) << qint64(4000000) << 4;
    // Only the frame at 0 fits, because the next one, at 0.5 s, is past the end of 0.4 s.
    QTest::newRow("before the first frame") << qint64(-5000000) << qint64(400000) << qint64(0) << 1;
    // A range wholly behind the recording is not refused: it plays the last group, 4.0 to 5.5 s.
    QTest::newRow("after the last frame") << qint64(9000000) << qint64(9900000) << qint64(4000000) << 4;
}

void tst_RecordFile::seekAndTimeRange()
{
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(qint64, firstRead);
    QFETCH(int, frames);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("range.alkt")).toStdString();
    ktrec::RecordFileWriter writer;
    QVERIFY(writer.open(path, ktrec::StreamInfo()));
    for (int i = 0; i < 12; ++i) {
        const std::string frame = mediaFrame(i % 4 == 0 ? devsim::MediaKey : devsim::MediaDelta, i * 500000, 10);
        QCOMPARE(writer.writeFrame(frame.data(), frame.size()), ktrec::RecordFileWriter::Written);
    }
    QVERIFY(writer.close());
    Reader reader;
    QCOMPARE(reader.open(path), Reader::Ok);
    QVERIFY(reader.setTimeRange(begin, end));
    const ReadBack back = readAll(reader);
    // value(0) gives 0 for an empty list instead of failing an assertion. Where firstRead is 0
    // that would pass, and the count on the next line catches it.
    QCOMPARE(back.timestamps.value(0), firstRead);
    QCOMPARE(back.timestamps.size(), frames);
    // In every row begin is less than end, so the swapped call is a reversed range and must be
    // refused.
    QVERIFY(!reader.setTimeRange(end, begin));
}

// The limit must hold for the closed file, index included, so the writer has to stop early enough
// to leave room for it.
void tst_RecordFile::sizeLimitStopsTheFile()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("limited.alkt")).toStdString();
    ktrec::RecordFileWriter writer;
    QVERIFY(writer.open(path, ktrec::StreamInfo()));
    const quint64 limit = 10000;
    QList<quint64> reported;
    writer.setSizeLimit(limit, [&reported](std::uint64_t bytes) { reported.append(bytes); });
    int written = 0;
    ktrec::RecordFileWriter::Result result = ktrec::RecordFileWriter::Written;
    // A record takes 24 + 32 + 400 = 456 bytes. After the 128-byte header, 21 records end at 9704
    // and a 22nd would end at 10160, past the limit, so the loop stops long before 100.
    for (int i = 0; i < 100 && result == ktrec::RecordFileWriter::Written; ++i) {
        const std::string frame = mediaFrame(i % 10 == 0 ? devsim::MediaKey : devsim::MediaDelta, i * 40000, 400);
        result = writer.writeFrame(frame.data(), frame.size());
        written += result == ktrec::RecordFileWriter::Written ? 1 : 0;
    }
    QCOMPARE(result, ktrec::RecordFileWriter::LimitReached);
    QCOMPARE(reported.size(), 1);
    // Compared before close(), which still adds the index to the file.
    QCOMPARE(reported.first(), writer.bytesWritten());
    QVERIFY(writer.close());
    QVERIFY(quint64(QFileInfo(QString::fromStdString(path)).size()) <= limit);
    // 500 is a little more than one record, so a writer that gave up a whole frame too early would
    // fail here.
    QVERIFY(quint64(QFileInfo(QString::fromStdString(path)).size()) > limit - 500);
    Reader reader;
    QCOMPARE(reader.open(path), Reader::Ok);
    QVERIFY(!reader.indexRebuilt());
    // The frame that met the limit was not counted in written, so this also shows that no part of
    // it went into the file.
    QCOMPARE(readAll(reader).timestamps.size(), written);
}

void tst_RecordFile::badFrameIsRefused()
{
    // Declared before the writer and therefore destroyed after it, so the folder is removed last.
    QTemporaryDir dir;
    ktrec::RecordFileWriter writer;
    const std::string frame = mediaFrame(devsim::MediaKey, 0, 10);
    QCOMPARE(writer.writeFrame(frame.data(), frame.size()), ktrec::RecordFileWriter::NotOpen);
    QVERIFY(writer.open(dir.filePath(QStringLiteral("bad.alkt")).toStdString(), ktrec::StreamInfo()));
    // One byte short: the header announces a 10-byte payload, but only 9 bytes follow it.
    QCOMPARE(writer.writeFrame(frame.data(), frame.size() - 1), ktrec::RecordFileWriter::BadFrame);
    // Four bytes cannot hold a media header, so the length must be checked before any field is
    // read.
    QCOMPARE(writer.writeFrame("ZMF1", 4), ktrec::RecordFileWriter::BadFrame);
    QCOMPARE(writer.frameCount(), quint64(0));
    // The folder does not exist, and open() must report failure rather than create it.
    QVERIFY(!writer.open(dir.filePath(QStringLiteral("no/such/folder.alkt")).toStdString(), ktrec::StreamInfo()));
}

// Needs no window system: the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(tst_RecordFile)
#include "tst_recordfile.moc"
