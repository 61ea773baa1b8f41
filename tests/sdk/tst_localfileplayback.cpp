// Local playback and local groups through the real play library, on record
// files written here: a file plays to "file play end", seeks by time text and
// by key frame land where asked, refused files give their start results and
// log words, and a group of two "sync play" files runs on one clock to the
// group's end.

#include "sdk/maker/local_playback.h"
#include "sdk/maker/sync_playback.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/testtimescale.h"
#include "tests/support/testmediastream.h"

#include <ktplay/ktplay.h>
#include <mediaframe.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
// 2024-03-01 10:05:00 UTC, 25 frames a second, a key frame every second.
constexpr int64_t kFirstTime = 1709287500000000;
constexpr int64_t kFrameStep = TestMediaStream::kFrameStep;
constexpr int kGop = 25;

struct Received
{
    std::mutex mutex;
    QByteArrayList texts;

    QStringList words()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        QStringList words;
        for (const QByteArray &text : texts)
            words << QJsonDocument::fromJson(text).object().value("status").toString();
        return words;
    }
    QByteArrayList all()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return texts;
    }
};

void statusReceived(const char *json, void *user)
{
    auto *received = static_cast<Received *>(user);
    const std::lock_guard<std::mutex> guard(received->mutex);
    received->texts.append(QByteArray(json));
}

// count pictures of channel from first on, as whole media frames.
std::vector<std::string> encodeFrames(int count, int64_t first, uint16_t channel)
{
    return TestMediaStream::encode(devsim::CodecH264, TestMediaStream::colourPictures(count, kSide), first, kGop,
                                   channel)
        .frames;
}

bool writeRecordFile(const QString &path, const std::vector<std::string> &frames, uint16_t channel)
{
    return TestMediaStream::writeRecordFile(path, frames, kSide, kSide, channel);
}

// The played time once it is at or after time (bounded wait); 0 if it never gets there.
KTPlayTime waitForPlayedTime(void *session, KTPlayTime time)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        const KTPlayTime played = KTPlayGetCurPlayedTime(static_cast<base_instance *>(session)->playHandle());
        if (played >= time)
            return played;
        QTest::qWait(5);
    }
    return 0;
}

struct ShownPictures
{
    std::mutex mutex;
    std::vector<int64_t> times;

    // The first time stamp shown at or after time; 0 when none was.
    int64_t firstFrom(int64_t time)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        for (int64_t shown : times) {
            if (shown >= time)
                return shown;
        }
        return 0;
    }
};

void pictureShown(const uint8_t *, int32_t, int64_t time, void *user)
{
    auto *shown = static_cast<ShownPictures *>(user);
    const std::lock_guard<std::mutex> guard(shown->mutex);
    shown->times.push_back(time);
}

QByteArray logLines()
{
    QFile log(wrapperlog::path());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

QByteArray fileRequest(const QString &path, bool syncPlay = false)
{
    QJsonObject request{{"file name", path}};
    if (syncPlay)
        request.insert("sync play", true);
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_LocalFilePlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void playsToTheEnd();
    void refusedFiles_data();
    void refusedFiles();
    void seeksLandWhereAsked_data();
    void seeksLandWhereAsked();
    void groupOfTwoFiles();

private:
    QTemporaryDir m_dir;
    QString m_first;    // channel 1, 3 s from kFirstTime
    QString m_second;   // channel 2, the same 3 s
};

void tst_LocalFilePlayback::initTestCase()
{
    QFile ini(QDir(m_dir.path()).filePath("KTNet.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("log_path=" + QFile::encodeName(m_dir.path()) + "/x\n");
    ini.close();
    QVERIFY(wrapperlog::openFromIni(m_dir.path(), m_dir.path()));
    av_log_set_level(AV_LOG_ERROR);
    KTPlayInitPlayLib(4, 0, 0);
    m_first = m_dir.filePath("first.alkt");
    m_second = m_dir.filePath("second.alkt");
    QVERIFY(writeRecordFile(m_first, encodeFrames(75, kFirstTime, 1), 1));
    QVERIFY(writeRecordFile(m_second, encodeFrames(75, kFirstTime, 2), 2));
}

void tst_LocalFilePlayback::init()
{
    QFile::resize(wrapperlog::path(), 0);
}

void tst_LocalFilePlayback::playsToTheEnd()
{
    Received received;
    const QByteArray request = fileRequest(m_first);
    LocalPlaybackRecord record{};
    record.request = request.constData();
    record.statusCallback = statusReceived;
    record.user = &received;
    void *session = wrapperOpenLocalPlayback(&record);
    QVERIFY(session);
    auto *instance = static_cast<local_playback *>(session);
    QCOMPARE(instance->setOperation(R"({"operation type":"8 times faster"})"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(received.words().contains("file play end"), TestTimeScale::ms(60000));
    QCOMPARE(KTPlayGetCurPlayedTime(instance->playHandle()), kFirstTime + 74 * kFrameStep);
    QCOMPARE(wrapperDeleteInstance(session), 0);
}

void tst_LocalFilePlayback::refusedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("logWord");

    QTest::newRow("not found") << QStringLiteral("nowhere.alkt") << QByteArray("kt_file_not_found");
    QTest::newRow("password needed") << QStringLiteral("protected") << QByteArray("kt_need_input_password");
    QTest::newRow("not a record file") << QStringLiteral("text.bin") << QByteArray("kt_unknown_error");
}

void tst_LocalFilePlayback::refusedFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, logWord);

    if (path == QLatin1String("protected")) {
        path = qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/ktrecfile/protected.alkt");
        QVERIFY2(QFile::exists(path), qPrintable(path));
    } else {
        path = m_dir.filePath(path);
        if (path.endsWith(QLatin1String(".bin"))) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(300, 't'));
        }
    }
    const QByteArray request = fileRequest(path);
    LocalPlaybackRecord record{};
    record.request = request.constData();
    QVERIFY(wrapperOpenLocalPlayback(&record) == nullptr);
    QVERIFY(logLines().contains("[:] call <local_playback start> error:" + logWord + "\n"));
}

void tst_LocalFilePlayback::seeksLandWhereAsked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<qint64>("landed");

    QTest::newRow("time inside a second") << "time" << QByteArray("2024-03-01 10:05:01") << qint64(kFirstTime + 1000000);
    QTest::newRow("time of the last second") << "time" << QByteArray("2024-03-01 10:05:02")
                                             << qint64(kFirstTime + 2000000);
    QTest::newRow("second key frame") << "key" << QByteArray("1") << qint64(kFirstTime + kGop * kFrameStep);
    QTest::newRow("third key frame") << "key" << QByteArray("2") << qint64(kFirstTime + 2 * kGop * kFrameStep);
}

void tst_LocalFilePlayback::seeksLandWhereAsked()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, target);
    QFETCH(qint64, landed);

    const QByteArray request = fileRequest(m_first);
    LocalPlaybackRecord record{};
    record.request = request.constData();
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    // The pictures shown, by time stamp (in place of the window).
    ShownPictures shown;
    KTPlayPictureCallbackRecord pictures{};
    pictures.Callback = pictureShown;
    pictures.User = &shown;
    KTPlayRegisterPictureCallback(instance->playHandle(), &pictures);
    QVERIFY(waitForPlayedTime(instance, kFirstTime) != 0);
    if (how == QLatin1String("time"))
        QCOMPARE(instance->seekTime(target.constData()), 0);
    else
        QCOMPARE(instance->seekKeyFrame(target.toInt()), 0);
    // Pictures of the old position may still come; the first one at or after
    // the target is the target's.
    QTRY_VERIFY_WITH_TIMEOUT(shown.firstFrom(landed) != 0, TestTimeScale::ms(60000));
    QCOMPARE(shown.firstFrom(landed), landed);
    QCOMPARE(wrapperDeleteInstance(instance), 0);
}

void tst_LocalFilePlayback::groupOfTwoFiles()
{
    Received groupReports;
    const QByteArray firstRequest = fileRequest(m_first, true);
    const QByteArray secondRequest = fileRequest(m_second, true);
    LocalPlaybackRecord record{};
    record.request = firstRequest.constData();
    void *first = wrapperOpenLocalPlayback(&record);
    record.request = secondRequest.constData();
    void *second = wrapperOpenLocalPlayback(&record);
    QVERIFY(first && second);
    // Loaded, not started.
    QTest::qWait(200);
    QCOMPARE(KTPlayGetCurPlayedTime(static_cast<base_instance *>(first)->playHandle()), KTPlayTime(0));

    void *members[] = {first, second};
    SyncPlaybackRecord groupRecord{};
    groupRecord.members = members;
    groupRecord.count = 2;
    groupRecord.statusCallback = statusReceived;
    groupRecord.user = &groupReports;
    auto *group = static_cast<sync_playback *>(wrapperStartSyncPlayback(&groupRecord));
    QVERIFY(group);

    // One clock: both members reach the same moment together.
    QVERIFY(waitForPlayedTime(first, kFirstTime + 1000000) != 0);
    QCOMPARE(group->setOperation(R"({"operation type":"pause"})"), 0);
    QTest::qWait(200);
    const KTPlayTime firstTime = KTPlayGetCurPlayedTime(static_cast<base_instance *>(first)->playHandle());
    const KTPlayTime secondTime = KTPlayGetCurPlayedTime(static_cast<base_instance *>(second)->playHandle());
    QVERIFY2(qAbs(firstTime - secondTime) <= 2 * kFrameStep,
             qPrintable(QStringLiteral("%1 against %2").arg(firstTime).arg(secondTime)));

    // The members are the group's.
    QCOMPARE(wrapperCloseSyncMember(first, first), -5);

    QCOMPARE(group->setOperation(R"({"operation type":"16 times faster"})"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(groupReports.words().contains("file play end"), TestTimeScale::ms(60000));
    const QJsonObject end = QJsonDocument::fromJson(groupReports.all().last()).object();
    QCOMPARE(end.value("channel").toDouble(), 4294967295.0);
    // Releasing the group deletes its members.
    QCOMPARE(wrapperDeleteInstance(group), 0);
}

QTEST_MAIN(tst_LocalFilePlayback)
#include "tst_localfileplayback.moc"
