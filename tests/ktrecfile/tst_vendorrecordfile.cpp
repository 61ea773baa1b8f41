// The other makers' record files: written by the recorder the vendors'
// adapters save with, from devsim's coded pictures; read back by libavformat
// on its own (the check that they are what those makers' tools read), by our
// reader, and played to their end by the two play libraries.
#include <ktrecfile/recordfilereader.h>
#include <ktrecfile/streamfilerecorder.h>
#include <ktrecfile/vendorrecordfile.h>
#include <mediaframe.h>

#include <dhplay/dhplay.h>
#include <playctrl/playctrl.h>

#include <tools/devsim/media/mediaencoder.h>
#include <tools/devsim/media/mediapicture.h>
#include <tools/devsim/media/mediasource.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {

// Builds record files for the IMKH and DHAV formats out of encoded test pictures, then checks that
// independent readers agree on what is in them. initTestCase() encodes one H.264 set that later
// tests share. recorded() copies that set or encodes another, and passes it through record() into
// a new file in the temporary folder. The tests then compare libavformat's view, from demux(), and
// RecordFileReader's view with the pictures that went in, or damage the bytes first and check that
// reading still ends. The last test plays a file through the play library that matches its magic.
struct Written
{
    bool key = false;
    // A device time in microseconds for pictures to be recorded, but in what demux() returns it
    // counts from the first video packet. Subtract kStartUs before comparing the two.
    qint64 timestampUs = 0;
    QByteArray payload;
};

// 2026-12-30 10:00:00 UTC, with 7 ms of the second gone.
constexpr qint64 kStartUs = 1798624800007000LL;
// Both sides are multiples of 16, the H.264 macroblock size, so the coded size equals the picture
// size and no cropping enters the width and height checks.
constexpr int kWidth = 320;
constexpr int kHeight = 192;

std::string mediaFrame(std::uint8_t codec, std::uint8_t kind, qint64 timestampUs, const QByteArray &payload)
{
    devsim::MediaFrameHeader header;
    header.codec = codec;
    header.kind = kind;
    header.timestampUs = timestampUs;
    // Sound frames carry no picture size, so both sides are zero for any codec that is not a video
    // codec.
    header.width = devsim::isVideoCodec(codec) ? kWidth : 0;
    header.height = devsim::isVideoCodec(codec) ? kHeight : 0;
    header.channel = 1;
    return devsim::encodeMediaFrame(header, payload.constData(), std::size_t(payload.size()));
}

// Two GOPs of devsim's pictures, 25 per second.
bool encodePictures(const QString &codec, QVector<Written> &out)
{
    // The settings give 25 pictures a second over a loop of 4 seconds. initTestCase() relies on
    // two GOPs making up exactly 100 pictures, with the second key picture at index 50.
    MediaSource source;
    source.deviceName = QStringLiteral("vendorfiles");
    source.encoding.codec = codec;
    source.encoding.width = kWidth;
    source.encoding.height = kHeight;
    source.encoding.bitRate = 300000;
    source.encoding.framesPerSecond = 25;
    source.encoding.loopSeconds = 4;
    const MediaPicture picture(source);
    // Counts across both GOPs, so that times keep rising by 40000 us: picture 50, the first of the
    // second GOP, gets kStartUs + 2000000.
    int n = 0;
    for (int gop = 0; gop < 2; ++gop) {
        EncodedGop coded;
        QString error;
        if (!MediaEncoder::encodeGop(picture, source.encoding, gop, coded, error))
            return false;
        for (const EncodedFrame &frame : coded.frames)
            out.append(Written{frame.key, kStartUs + qint64(n++) * 40000, frame.data});
    }
    return true;
}

// The sound recorded after picture i, half-way to the next.
QByteArray soundOf(int i)
{
    // 320 bytes are 40 ms of G.711 at its 8000 samples a second, as long as one picture lasts. The
    // fill byte runs from 0x40 to 0x7f and repeats after 64 frames, so neighbouring frames differ
    // and a dropped or swapped one shows up.
    return QByteArray(320, char(0x40 + i % 64));
}

// Records the pictures with the recorder the adapters use, each followed by
// a sound frame: a picture before the first key picture is not stored, nor
// sound in a Hikvision file.
bool record(const QString &path, const char *magic, std::uint8_t codec, const QVector<Written> &pictures)
{
    ktrec::StreamFileRecorder recorder(magic);
    if (!recorder.start(path.toStdString()))
        return false;
    // A delta picture one interval before the start, which borrows the payload of picture 1, so at
    // least two pictures are needed. The recorder has to accept it without storing it; the tests
    // notice a stored one because the first time read back must be kStartUs.
    const std::string early = mediaFrame(codec, devsim::MediaDelta, kStartUs - 40000, pictures.at(1).payload);
    if (!recorder.take(early.data(), early.size()))
        return false;
    for (int i = 0; i < pictures.size(); ++i) {
        const Written &picture = pictures.at(i);
        const std::string frame =
            mediaFrame(codec, picture.key ? devsim::MediaKey : devsim::MediaDelta, picture.timestampUs, picture.payload);
        const std::string sound =
            mediaFrame(devsim::CodecG711A, devsim::MediaAudio, picture.timestampUs + 20000, soundOf(i));
        if (!recorder.take(frame.data(), frame.size()) || !recorder.take(sound.data(), sound.size()))
            return false;
    }
    // The result of stop() counts as well: a recording that cannot be finished is reported like
    // one that could not be written.
    return recorder.stop();
}

struct Demuxed
{
    // Packets of the chosen video and sound streams, in the order the demuxer delivers them.
    QVector<Written> frames;
    QVector<QByteArray> sound;
    AVCodecID soundCodec = AV_CODEC_ID_NONE;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    // Counts every stream in the container, not just the two chosen ones, so that a stray extra
    // stream fails the test.
    int streams = 0;
};

// libavformat on its own, by file name and demuxer name.
bool demux(const QString &path, const char *format, Demuxed &out)
{
    AVFormatContext *context = nullptr;
    // On failure libavformat frees the context itself, so the early return has nothing to close.
    if (avformat_open_input(&context, path.toUtf8().constData(), av_find_input_format(format), nullptr) < 0)
        return false;
    bool ok = avformat_find_stream_info(context, nullptr) >= 0;
    const int video = ok ? av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    // A negative index means there is no sound stream. That is a valid result and leaves
    // soundCodec at AV_CODEC_ID_NONE, while a missing video stream makes the whole call fail
    // below.
    const int audio = ok ? av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (audio >= 0)
        out.soundCodec = context->streams[audio]->codecpar->codec_id;
    ok = ok && video >= 0;
    if (ok) {
        out.streams = int(context->nb_streams);
        const AVStream *stream = context->streams[video];
        out.codec = stream->codecpar->codec_id;
        out.width = stream->codecpar->width;
        out.height = stream->codecpar->height;
        AVPacket *packet = av_packet_alloc();
        qint64 firstPts = AV_NOPTS_VALUE;
        // Packets that avformat_find_stream_info() read while probing are buffered and delivered
        // again here, so the loop starts with the first packet of the file.
        while (av_read_frame(context, packet) >= 0) {
            if (packet->stream_index == video) {
                if (firstPts == AV_NOPTS_VALUE)
                    firstPts = packet->pts;
                // Takes the first video time as zero and converts from the stream's own time base:
                // at 1/90000 a difference of 3600 ticks becomes 40000 us.
                out.frames.append(Written{(packet->flags & AV_PKT_FLAG_KEY) != 0,
                                          av_rescale_q(packet->pts - firstPts, stream->time_base, AVRational{1, 1000000}),
                                          QByteArray(reinterpret_cast<const char *>(packet->data), packet->size)});
            } else if (packet->stream_index == audio) {
                out.sound.append(QByteArray(reinterpret_cast<const char *>(packet->data), packet->size));
            }
            // Each packet's data has to be released before the next read, for packets of other
            // streams too. The bytes kept above are deep copies and outlive it.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&context);
    return ok;
}

// The next picture of the reader; sound frames on the way are counted.
bool readPicture(ktrec::RecordFileReader &reader, ktrec::RecordFrame &frame, int *sounds = nullptr)
{
    // Sound frames that follow the last picture are consumed and counted as well before the call
    // returns false. The count is added to *sounds, never reset, so a caller can sum over many
    // calls.
    while (reader.readFrame(frame)) {
        if (frame.kind != devsim::MediaAudio)
            return true;
        if (sounds)
            ++*sounds;
    }
    return false;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file; callers notice
    // through their checks on the content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Where the last video packet of a program stream begins; -1 without one.
int lastVideoPacket(const QByteArray &bytes)
{
    for (int at = bytes.lastIndexOf(QByteArray("\x00\x00\x01", 3)); at >= 0;
         at = bytes.lastIndexOf(QByteArray("\x00\x00\x01", 3), at - 1)) {
        // Stream ids 0xe0 to 0xef are video, hence the mask: 0xe5 & 0xf0 is 0xe0. Start codes
        // inside the coded pictures do not match, because the byte after them is a NAL header,
        // whose top bit is zero in H.264 and H.265.
        if (at + 3 < bytes.size() && (quint8(bytes.at(at + 3)) & 0xf0) == 0xe0)
            return at;
    }
    return -1;
}

// The NAL units of a picture: zero bytes before its first start code and
// after its last unit are stuffing, which the H.265 parser moves between
// neighbouring pictures.
QByteArray units(QByteArray payload)
{
    // Removes one zero at a time while three lead, so 00 00 00 01 67 becomes 00 00 01 67 and the
    // three-byte start code itself stays whole.
    while (payload.startsWith(QByteArray("\x00\x00\x00", 3)))
        payload.remove(0, 1);
    // A NAL unit never ends in a zero byte, so this takes away padding only and no picture data.
    while (payload.endsWith('\0'))
        payload.chop(1);
    return payload;
}

quint32 le(const QByteArray &bytes, int at, int size)
{
    // Goes from the highest byte down: the bytes 00 01 give 1 first, then 0x0100. The result holds
    // 32 bits, so size may be at most 4 and longer fields are read in two halves.
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase() first, and calls a test
// once for each row of its _data() slot. The files of all rows stay in m_dir until the object is
// destroyed.
class tst_VendorRecordFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void librariesReadWhatIsWritten_data();
    void librariesReadWhatIsWritten();
    void ourReaderPlaysAndSeeks_data();
    void ourReaderPlaysAndSeeks();
    void damagedFilesEndCleanly_data();
    void damagedFilesEndCleanly();
    void randomDamageIsSurvived_data();
    void randomDamageIsSurvived();
    void playLibrariesPlayToTheEnd_data();
    void playLibrariesPlayToTheEnd();

private:
    void addFormats();
    QString recorded(const char *magic, const QString &codec, QVector<Written> &pictures);

    QTemporaryDir m_dir;
    QVector<Written> m_h264;
    int m_files = 0;
};

void tst_VendorRecordFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The decoders' complaints about the damaged files are expected.
    av_log_set_level(AV_LOG_FATAL);
    // A skip in initTestCase() skips every test in the class. The H.264 set is needed even by the
    // tests that also have H.265 rows.
    if (MediaEncoder::encoderName(QStringLiteral("h264")).isEmpty())
        QSKIP("no H.264 encoder on this machine");
    QVERIFY(encodePictures(QStringLiteral("h264"), m_h264));
    // The tests index these pictures directly, at 50, 60 and 70 among others, so the layout is
    // pinned here, where a change in the encoder fails with a clear cause.
    QCOMPARE(m_h264.size(), 100);
    QVERIFY(m_h264.at(0).key && m_h264.at(50).key && !m_h264.at(1).key);
}

void tst_VendorRecordFile::addFormats()
{
    // The codec column is a name for recorded(), which also understands the spaced-out variants
    // that librariesReadWhatIsWritten_data() adds to these rows.
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<QString>("codec");
    QTest::newRow("IMKH, H.264") << QByteArray("IMKH") << QStringLiteral("h264");
    QTest::newRow("DHAV, H.264") << QByteArray("DHAV") << QStringLiteral("h264");
    QTest::newRow("IMKH, H.265") << QByteArray("IMKH") << QStringLiteral("h265");
    QTest::newRow("DHAV, H.265") << QByteArray("DHAV") << QStringLiteral("h265");
}

// Returns the path of the new file and fills pictures with what was fed to the recorder. An empty
// path stands both for a missing encoder and for a failed recording; callers ask encoderName()
// again to tell a skip from a failure.
QString tst_VendorRecordFile::recorded(const char *magic, const QString &name, QVector<Written> &pictures)
{
    QString codec = name;
    qint64 stepUs = 0;
    if (name == QLatin1String("h264 spread") || name == QLatin1String("h264 1.3s")) {
        codec = QStringLiteral("h264");
        // At 600 s a step the last of 100 pictures lies 99 * 600 = 59400 s after the first. That
        // is 5346000000 ticks of a 90 kHz clock, more than 32 bits hold but within the 33 bits of
        // a program stream time.
        stepUs = name == QLatin1String("h264 1.3s") ? 1300000 : 600000000LL;
    }
    if (codec == QLatin1String("h264")) {
        // Writing to pictures below detaches it from m_h264, so the shared set keeps its 40 ms
        // times for later rows. With stepUs at zero the loop does not run.
        pictures = m_h264;
        for (int i = 0; stepUs && i < pictures.size(); ++i)
            pictures[i].timestampUs = kStartUs + i * stepUs;
    } else {
        if (MediaEncoder::encoderName(codec).isEmpty())
            return QString();
        if (!encodePictures(codec, pictures))
            return QString();
    }
    // The running number keeps the names apart, as in IMKH_1.mp4 and DHAV_2.mp4, so no row
    // overwrites or reads the file of another.
    const QString path = m_dir.filePath(QStringLiteral("%1_%2.mp4").arg(QLatin1String(magic)).arg(++m_files));
    const std::uint8_t mediaCodec = codec == QLatin1String("h265") ? devsim::CodecH265 : devsim::CodecH264;
    return record(path, magic, mediaCodec, pictures) ? path : QString();
}

void tst_VendorRecordFile::librariesReadWhatIsWritten_data()
{
    addFormats();
    // Pictures far apart: past the 16-bit milliseconds of the Dahua frame
    // header, and over 16 hours of the program stream's clock.
    QTest::newRow("IMKH, a picture every 10 minutes") << QByteArray("IMKH") << QStringLiteral("h264 spread");
    QTest::newRow("DHAV, a picture every 10 minutes") << QByteArray("DHAV") << QStringLiteral("h264 spread");
    QTest::newRow("DHAV, a picture every 1.3 s") << QByteArray("DHAV") << QStringLiteral("h264 1.3s");
}

void tst_VendorRecordFile::librariesReadWhatIsWritten()
{
    QFETCH(QByteArray, magic);
    QFETCH(QString, codec);
    QVector<Written> pictures;
    const QString path = recorded(magic.constData(), codec, pictures);
    // The codec name ends at the first space, so "h264 spread" asks for the h264 encoder. Only a
    // missing encoder skips the row; an empty path for any other reason fails in the next check.
    if (path.isEmpty() && MediaEncoder::encoderName(codec.section(QLatin1Char(' '), 0, 0)).isEmpty())
        QSKIP("no encoder for this codec here");
    QVERIFY(!path.isEmpty());
    const QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes.left(4), magic);
    QString demuxPath = path;
    const char *demuxer = "dhav";
    if (magic == "IMKH") {
        // The header as that maker's players read it.
        QVERIFY(bytes.size() > 40);
        QCOMPARE(le(bytes, 4, 2), 0x0101u);
        QCOMPARE(le(bytes, 8, 2), 2u); // MPEG-2 program stream
        QCOMPARE(le(bytes, 10, 2), codec == QLatin1String("h265") ? 0x0005u : 0x0100u);
        QCOMPARE(le(bytes, 12, 2), 0u); // no sound stored
        // The start time is 64 bits wide, low half first, so the halves at 24 and 28 are put
        // together with the second one shifted up.
        QCOMPARE(quint64(le(bytes, 24, 4)) | quint64(le(bytes, 28, 4)) << 32, quint64(kStartUs));
        // Byte 40 on is a program stream: a pack header.
        QCOMPARE(bytes.mid(40, 4), QByteArray("\x00\x00\x01\xba", 4));
        // The generic MPEG demuxer gets a copy without the 40 header bytes, so that it is tested
        // on the plain program stream.
        demuxPath = path + QStringLiteral(".ps");
        QVERIFY(writeBytes(demuxPath, bytes.mid(40)));
        demuxer = "mpeg";
    }
    Demuxed read;
    QVERIFY(demux(demuxPath, demuxer, read));
    if (magic == "DHAV") {
        // Each sound frame as it was given.
        QCOMPARE(read.streams, 2);
        QCOMPARE(int(read.soundCodec), int(AV_CODEC_ID_PCM_ALAW));
        QCOMPARE(read.sound.size(), pictures.size());
        for (int i = 0; i < pictures.size(); ++i)
            QCOMPARE(read.sound.at(i), soundOf(i));
    } else {
        QCOMPARE(read.streams, 1);
    }
    QCOMPARE(int(read.codec), int(codec == QLatin1String("h265") ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264));
    // Our reader gives the device times back whole.
    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    // The file ends with the last picture, or in a Dahua file its sound.
    QCOMPARE(reader.lastTimestampUs(), pictures.last().timestampUs + (magic == "DHAV" ? 20000 : 0));
    ktrec::RecordFrame frame;
    for (int i = 0; i < pictures.size(); ++i) {
        // A DHAV file has to alternate strictly between picture and sound, so here the sound is
        // read right after its picture. In an IMKH file picture follows picture.
        QVERIFY(readPicture(reader, frame));
        QCOMPARE(frame.timestampUs, pictures.at(i).timestampUs);
        if (magic == "DHAV") {
            QVERIFY(reader.readFrame(frame));
            QCOMPARE(int(frame.kind), int(devsim::MediaAudio));
            QCOMPARE(int(frame.codec), int(devsim::CodecG711A));
            QCOMPARE(frame.timestampUs, pictures.at(i).timestampUs + 20000);
            QCOMPARE(QByteArray::fromStdString(frame.bytes).mid(int(devsim::kMediaHeaderSize)), soundOf(i));
        }
    }
    QCOMPARE(read.width, kWidth);
    QCOMPARE(read.height, kHeight);
    QCOMPARE(read.frames.size(), pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        QCOMPARE(read.frames.at(i).key, pictures.at(i).key);
        // demux() reports times from the first picture, so the expected time is made relative too.
        const qint64 written = pictures.at(i).timestampUs - kStartUs;
        if (magic == "DHAV") {
            // The Dahua demuxer takes whole seconds from the date where it
            // changes, milliseconds from the header within a second.
            QVERIFY2(qAbs(read.frames.at(i).timestampUs - written) < 1000000,
                     qPrintable(QStringLiteral("%1: %2").arg(i).arg(read.frames.at(i).timestampUs)));
            // With steps of 1.3 s the millisecond part changes from picture to picture and only
            // the bound of one second holds. The other rows, 40 ms or whole minutes apart, must
            // match exactly.
            if (codec != QLatin1String("h264 1.3s"))
                QCOMPARE(read.frames.at(i).timestampUs, written);
        } else {
            QCOMPARE(read.frames.at(i).timestampUs, written);
        }
        // Sizes are compared first, since two differing numbers say more in a failure message than
        // two long byte dumps.
        QCOMPARE(units(read.frames.at(i).payload).size(), units(pictures.at(i).payload).size());
        QCOMPARE(units(read.frames.at(i).payload), units(pictures.at(i).payload));
    }
}

void tst_VendorRecordFile::ourReaderPlaysAndSeeks_data()
{
    addFormats();
}

void tst_VendorRecordFile::ourReaderPlaysAndSeeks()
{
    QFETCH(QByteArray, magic);
    QFETCH(QString, codec);
    QVector<Written> pictures;
    const QString path = recorded(magic.constData(), codec, pictures);
    if (path.isEmpty() && MediaEncoder::encoderName(codec.section(QLatin1Char(' '), 0, 0)).isEmpty())
        QSKIP("no encoder for this codec here");
    QVERIFY(!path.isEmpty());
    ktrec::RecordFileReader reader;
    QCOMPARE(int(reader.open(path.toStdString())), int(ktrec::RecordFileReader::Ok));
    QCOMPARE(QByteArray::fromStdString(reader.magic()), magic);
    QCOMPARE(int(reader.streamInfo().width), kWidth);
    QCOMPARE(int(reader.streamInfo().height), kHeight);
    QCOMPARE(reader.firstTimestampUs(), kStartUs);
    // The file ends with the last picture, or in a Dahua file its sound.
    QCOMPARE(reader.lastTimestampUs(), pictures.last().timestampUs + (magic == "DHAV" ? 20000 : 0));
    QCOMPARE(int(reader.keyFrames().size()), 2);
    // Key pictures stand at 0 and 50, so the second entry must carry the time of picture 50, which
    // is 2 s after the start.
    QCOMPARE(reader.keyFrames().at(1).timestampUs, pictures.at(50).timestampUs);
    ktrec::RecordFrame frame;
    int sounds = 0;
    for (int i = 0; i < pictures.size(); ++i) {
        QVERIFY2(readPicture(reader, frame, &sounds), qPrintable(QString::number(i)));
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        QVERIFY(devsim::parseMediaFrame(frame.bytes.data(), frame.bytes.size(), &header, &payload));
        QCOMPARE(frame.timestampUs, pictures.at(i).timestampUs);
        QCOMPARE(header.kind == devsim::MediaKey, pictures.at(i).key);
        QCOMPARE(units(QByteArray(payload, int(header.payloadLength))), units(pictures.at(i).payload));
    }
    // The last sound comes after the last picture, so in a DHAV file the loop above has counted
    // only 99. This call reads the 100th before it reports the end, and the count below depends on
    // it.
    QVERIFY(!readPicture(reader, frame, &sounds));
    QCOMPARE(sounds, magic == "DHAV" ? pictures.size() : 0);
    // A seek lands on the key picture at or before the time, a range ends
    // after its last picture.
    QVERIFY(reader.setTimeRange(pictures.at(60).timestampUs, pictures.at(70).timestampUs));
    // The range asks for pictures 60 to 70, but decoding has to start at the key picture 50. Both
    // ends are included, which gives 70 - 50 + 1 = 21 pictures.
    int count = 0;
    while (readPicture(reader, frame))
        QCOMPARE(frame.timestampUs, pictures.at(50 + count++).timestampUs);
    QCOMPARE(count, 21);
    // Goes back to the start of the file, not to the start of the range set above: the next frame
    // is the very first one.
    reader.rewind();
    QVERIFY(reader.readFrame(frame));
    QCOMPARE(frame.timestampUs, kStartUs);
}

void tst_VendorRecordFile::damagedFilesEndCleanly_data()
{
    // The opens column is true for damage that leaves the first picture whole; open() must refuse
    // the rest.
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("opens");
    for (const char *magic : {"IMKH", "DHAV"}) {
        QTest::addRow("%s cut in the middle", magic) << QByteArray(magic) << QStringLiteral("cut") << true;
        QTest::addRow("%s frame length past the end", magic) << QByteArray(magic) << QStringLiteral("length") << true;
        QTest::addRow("%s noise after the first picture", magic) << QByteArray(magic) << QStringLiteral("noise") << true;
        QTest::addRow("%s header only", magic) << QByteArray(magic) << QStringLiteral("header") << false;
        QTest::addRow("%s bad header", magic) << QByteArray(magic) << QStringLiteral("bad header") << false;
        QTest::addRow("%s magic and noise", magic) << QByteArray(magic) << QStringLiteral("all noise") << false;
        QTest::addRow("%s header and noise", magic) << QByteArray(magic) << QStringLiteral("header noise") << false;
    }
}

void tst_VendorRecordFile::damagedFilesEndCleanly()
{
    QFETCH(QByteArray, magic);
    QFETCH(QString, damage);
    QFETCH(bool, opens);
    QVector<Written> pictures;
    const QString path = recorded(magic.constData(), QStringLiteral("h264"), pictures);
    QVERIFY(!path.isEmpty());
    QByteArray bytes = fileBytes(path);
    // A DHAV file starts with its first frame, whose length stands at byte 12, so that value is
    // also where the second frame begins. For IMKH the end is an estimate: the header, the
    // payload, and 64 bytes of room for what the program stream adds.
    const int firstEnd = magic == "IMKH" ? 40 + pictures.at(0).payload.size() + 64
                                         : int(le(bytes, 12, 4));
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    auto noise = [&random](int size) {
        QByteArray out(size, '\0');
        for (char &c : out)
            c = char(random.generate());
        return out;
    };
    if (damage == QLatin1String("cut")) {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("length")) {
        // A frame claims far more than the file holds: the last packet in
        // the program stream, the second frame in the other.
        const int second = magic == "IMKH" ? lastVideoPacket(bytes) + 4 : firstEnd + 12;
        // Without a video packet lastVideoPacket() gives -1 and second becomes 3, which stops the
        // test here before it changes bytes of the header.
        QVERIFY(second > 4);
        bytes[second] = char(0xff);
        bytes[second + 1] = char(0xff);
        if (magic == "DHAV")
            bytes[second + 3] = char(0x7f);
    } else if (damage == QLatin1String("noise")) {
        bytes = bytes.left(firstEnd) + noise(200000);
    } else if (damage == QLatin1String("header")) {
        bytes = bytes.left(magic == "IMKH" ? 40 : 24);
    } else if (damage == QLatin1String("bad header")) {
        if (magic == "IMKH")
            bytes[8] = char(0x7f); // no system format of that maker
        else
            bytes[16] = bytes[17] = bytes[18] = bytes[19] = char(0xff); // no date
    } else if (damage == QLatin1String("header noise")) {
        // A sound header, then nothing of a stream.
        bytes = bytes.left(magic == "IMKH" ? 40 : 24) + noise(300000);
    } else {
        bytes = magic + noise(300000);
    }
    const QString damaged = path + QStringLiteral(".damaged");
    QVERIFY(writeBytes(damaged, bytes));
    ktrec::RecordFileReader reader;
    const int status = int(reader.open(damaged.toStdString()));
    if (!opens) {
        // A refusal needs this exact status, and the reader must be left closed, not half open.
        QCOMPARE(status, int(ktrec::RecordFileReader::NotARecordFile));
        QVERIFY(!reader.isOpen());
        return;
    }
    QCOMPARE(status, int(ktrec::RecordFileReader::Ok));
    // What is read is the start of what was written, and ends.
    ktrec::RecordFrame frame;
    int count = 0;
    // The bound lets a reader that never reports an end fail the checks below and not hang the
    // test.
    while (count <= pictures.size() && readPicture(reader, frame)) {
        if (count == 0)
            QCOMPARE(frame.timestampUs, kStartUs);
        ++count;
    }
    QVERIFY(count >= 1);
    // Cut and noisy files must lose at least one of the 100 pictures. A wrong length may leave all
    // of them readable, so there 100 is allowed too.
    QVERIFY(count < pictures.size() + (damage == QLatin1String("length") ? 1 : 0));
    // The end has to hold: another read after it still gives nothing, until rewind() starts over.
    QVERIFY(!reader.readFrame(frame));
    reader.rewind();
    QVERIFY(reader.readFrame(frame));
}

void tst_VendorRecordFile::randomDamageIsSurvived_data()
{
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("IMKH") << QByteArray("IMKH");
    QTest::newRow("DHAV") << QByteArray("DHAV");
}

void tst_VendorRecordFile::randomDamageIsSurvived()
{
    QFETCH(QByteArray, magic);
    QVector<Written> pictures;
    const QString path = recorded(magic.constData(), QStringLiteral("h264"), pictures);
    QVERIFY(!path.isEmpty());
    const QByteArray whole = fileBytes(path);
    QRandomGenerator random(11);
    const QString damaged = path + QStringLiteral(".damaged");
    for (int round = 0; round < 30; ++round) {
        // Bytes changed anywhere past the magic, and the end cut off.
        QByteArray bytes = whole.left(4 + int(random.bounded(quint32(whole.size() - 4))) + 1);
        for (int i = 0; i < 12; ++i) {
            const int at = 4 + int(random.bounded(quint32(qMax(1, bytes.size() - 4))));
            if (at < bytes.size())
                bytes[at] = char(random.generate());
        }
        QVERIFY(writeBytes(damaged, bytes));
        ktrec::RecordFileReader reader;
        // Being refused is a valid outcome for random damage, so the round just ends.
        if (reader.open(damaged.toStdString()) != ktrec::RecordFileReader::Ok)
            continue;
        ktrec::RecordFrame frame;
        int count = 0;
        // Sound counts here too, so an undamaged DHAV file has 200 frames. The limit of 400 leaves
        // room for misread ones and still catches a reader that goes round in circles.
        while (count <= 4 * pictures.size() && reader.readFrame(frame)) {
            devsim::MediaFrameHeader header;
            // However damaged the file is, a frame the reader hands out must still have a header
            // that parses.
            QVERIFY(devsim::parseMediaFrame(frame.bytes.data(), frame.bytes.size(), &header, nullptr));
            ++count;
        }
        QVERIFY(count <= 4 * pictures.size());
        // Seeks into the damage may fail, never more than that.
        for (const ktrec::KeyFrameEntry &key : reader.keyFrames()) {
            // The outcome of the read is ignored on purpose: an indexed key picture may itself be
            // damaged, and only getting through it matters.
            if (reader.seekToKeyFrame(key.timestampUs))
                reader.readFrame(frame);
        }
        reader.rewind();
    }
}

void tst_VendorRecordFile::playLibrariesPlayToTheEnd_data()
{
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("IMKH through PlayCtrl") << QByteArray("IMKH");
    QTest::newRow("DHAV through dhplay") << QByteArray("DHAV");
}

void tst_VendorRecordFile::playLibrariesPlayToTheEnd()
{
    QFETCH(QByteArray, magic);
    QVector<Written> pictures;
    const QString path = recorded(magic.constData(), QStringLiteral("h264"), pictures);
    QVERIFY(!path.isEmpty());
    QByteArray name = path.toUtf8();
    // Static, so that the lambda needs no capture and converts to the plain function pointer the
    // libraries take, and atomic, so that the count is sound whichever thread makes the call. It
    // outlives a row, hence the reset.
    static std::atomic<int> ends{0};
    ends = 0;
    auto onEnd = [](int32_t, void *) { ++ends; };
    int32_t port = -1;
    const bool hik = magic == "IMKH";
    QCOMPARE(hik ? PlayM4_GetPort(&port) : dhplay_get_free_port(&port), 1);
    // Set before the file is opened and played, so that the end cannot come while no callback is
    // in place.
    QCOMPARE(hik ? PlayM4_SetFileEndCallback(port, onEnd, nullptr) : dhplay_set_file_end_callback(port, onEnd, nullptr),
             1);
    QCOMPARE(hik ? PlayM4_OpenFile(port, name.data()) : dhplay_open_file(port, name.constData()), 1);
    const quint32 length = hik ? PlayM4_GetFileTime(port) : dhplay_get_file_time(port);
    // Whole seconds, a part second counting as one.
    QCOMPARE(qint64(length), ((pictures.last().timestampUs + (hik ? 0 : 20000) - kStartUs) / 1000 + 999) / 1000);
    QCOMPARE(hik ? PlayM4_Play(port, nullptr) : dhplay_play(port, nullptr), 1);
    // Four steps faster, then to the end.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(hik ? PlayM4_Fast(port) : dhplay_fast(port), 1);
    // Keeps the event loop running while it waits, up to 60 seconds, for the end callback.
    QTRY_COMPARE_WITH_TIMEOUT(ends.load(), 1, 60000);
    // Asked before the stop, while the port still has its file. With a length of 4 the played time
    // must be at least 3, a loose bound that shows playback really moved on.
    QVERIFY((hik ? PlayM4_GetPlayedTimeEx(port) : dhplay_get_played_time(port)) > length / 2);
    QCOMPARE(hik ? PlayM4_Stop(port) : dhplay_stop(port), 1);
    QCOMPARE(hik ? PlayM4_FreePort(port) : dhplay_release_port(port), 1);
}

QTEST_MAIN(tst_VendorRecordFile)
#include "tst_vendorrecordfile.moc"
