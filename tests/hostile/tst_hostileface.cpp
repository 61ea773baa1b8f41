// Face snapshot reports from a device that sends what no camera sends: a
// report of thousands of empty items behind one large background picture,
// and a report whose few dozen items would each repeat that picture as text.
// Parsed on the network library's thread as the face alarm report session
// does; the thread lives on, memory stays bounded, the report is dropped with
// one warning line, and a sound report after it still arrives whole.
#include "hostiledevice.h"
#include "statusrecorder.h"

#include "sdk/maker/face_snapshot_report.h"
#include "support/facereportbuilder.h"
#include "support/testtimescale.h"

#include <facewire.h>
#include <ktnet/ktnet.h>
#include <messages.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <mutex>
#include <string>
#include <vector>

namespace {

const char kUser[] = "admin";
const char kPassword[] = "Hostile2024!";
const int kWaitMs = TestTimeScale::ms(60000);

// What reached the caller's report callback, and the warnings of the session.
struct Received
{
    std::mutex mutex;
    QList<QPair<QByteArray, QByteArray>> texts; // (text, head text)
    QStringList warnings;

    static void onText(const uint8_t *data, int32_t length, const char *head, void *user)
    {
        auto *received = static_cast<Received *>(user);
        const std::lock_guard<std::mutex> lock(received->mutex);
        received->texts.append({QByteArray(reinterpret_cast<const char *>(data), length), QByteArray(head)});
    }
    // The face alarm report session's own callback, without the session.
    static void onReport(const uint8_t *data, uint32_t length, const uint8_t *head, void *user)
    {
        facesnapshot::handleReport(data, length, head, &Received::onText, user);
    }
    int count()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return texts.size();
    }
    QPair<QByteArray, QByteArray> at(int i)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return texts.value(i);
    }
    QStringList allWarnings()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return warnings;
    }
};

Received *g_received = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && g_received && qstrcmp(context.category, "zelvo.sdk") == 0) {
        const std::lock_guard<std::mutex> lock(g_received->mutex);
        g_received->warnings.append(message);
    }
    g_previousHandler(type, context, message);
}

// kB of a "/proc/self/status" line.
qint64 statusKb(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak of the resident memory again from what is resident now.
bool resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// Bytes that do not repeat in short runs, as coded pictures do not.
QByteArray pictureBytes(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    quint32 state = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// A version 4 report: items faces without a third picture of their own, each
// picture of pictureSize bytes (none for 0), and the background picture.
QByteArray reportOf(int items, int pictureSize, const QByteArray &background, quint32 headerSize = 112)
{
    QByteArray bytes = facereportbuilder::reportHeader(16, quint32(items + 1), 4, true);
    for (int i = 0; i < items; ++i) {
        facereportbuilder::Item item;
        item.headerSize = headerSize;
        item.snapId = quint32(100 + i);
        if (pictureSize > 0) {
            item.picture1 = pictureBytes(pictureSize, quint32(2 * i));
            item.picture2 = pictureBytes(pictureSize, quint32(2 * i + 1));
        }
        bytes += facereportbuilder::itemBytes(item);
    }
    return bytes + facereportbuilder::backgroundBlock(background);
}

std::string facePayload(const QByteArray &report)
{
    const char head[devsim::kFaceReportHeadSize] = {0, 4};
    return std::string(head, sizeof head) + report.toStdString();
}

} // namespace

class tst_HostileFace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void oversizedReportIsDroppedAndTheChannelLivesOn_data();
    void oversizedReportIsDroppedAndTheChannelLivesOn();

private:
    Received m_received;
};

void tst_HostileFace::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
}

void tst_HostileFace::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
}

void tst_HostileFace::init()
{
    {
        const std::lock_guard<std::mutex> lock(m_received.mutex);
        m_received.texts.clear();
        m_received.warnings.clear();
    }
    g_received = &m_received;
    g_previousHandler = qInstallMessageHandler(keepWarnings);
}

void tst_HostileFace::cleanup()
{
    qInstallMessageHandler(g_previousHandler);
    g_received = nullptr;
}

void tst_HostileFace::oversizedReportIsDroppedAndTheChannelLivesOn_data()
{
    QTest::addColumn<QByteArray>("hostile");
    // The warning after "face snapshot report of <size> bytes dropped: ".
    QTest::addColumn<QString>("warning");
    const QByteArray background = pictureBytes(1024 * 1024, 7);
    // Without the bounds: 5,000 copies of the background's text (0.9 GB here;
    // a 1 MiB background asks for 6.7 GB and aborts the client), and 64
    // copies of 1.4 MB (90 MB) for the second.
    QTest::newRow("5,000 empty items behind a 128 KiB background")
        << reportOf(5000, 0, background.left(128 * 1024), 60) << QStringLiteral("5000 items, at most 64");
    QTest::newRow("64 items that each show a 1 MiB background")
        << reportOf(64, 0, background) << QStringLiteral("its \"FaceInfo\" text needs \\d{8} bytes, at most 16777216");
}

void tst_HostileFace::oversizedReportIsDroppedAndTheChannelLivesOn()
{
    QFETCH(QByteArray, hostile);
    QFETCH(QString, warning);
    // A report within the bounds: eight faces with their own pictures, all
    // showing one background.
    const QByteArray background = pictureBytes(64 * 1024, 9);
    const QByteArray sound = reportOf(8, 4096, background);

    HostileDevice device(kUser, kPassword);
    QVERIFY(device.start([&](HostileDevice::Link &link) {
        if (link.purpose() != "media") {
            link.serveUntilClosed();
            return;
        }
        devsim::Frame open;
        if (!link.receive(open, kWaitMs) || open.type != devsim::MsgFaceReportOpen
            || !link.sendJson(devsim::MsgFaceReportOpenReply, open.requestId, "{\"status\":1}"))
            return;
        if (link.send(devsim::MsgFaceReport, 0, 0, facePayload(hostile))
            && link.send(devsim::MsgFaceReport, 0, 0, facePayload(sound)))
            link.serveUntilClosed();
    }));
    StatusRecorder statuses;
    KTNetHandle login = startLoginAndWait(device.port(), kUser, kPassword, statuses, kWaitMs);
    QVERIFY(login != 0);
    statuses.endsWithRecorder(login);
    struct StopLogin
    {
        KTNetHandle &handle;
        ~StopLogin() { KTNetConnectionStop(&handle); }
    } stopLogin{login};

    QVERIFY(resetPeakMemory());
    const qint64 residentKb = statusKb("VmRSS:");
    AlarmSessionRecord request{};
    request.ReportCallback = &Received::onReport;
    request.User = &m_received;
    KTNetHandle session = KTNetStartAlarmRequestInfo(login, &request);
    QVERIFY(session != 0);
    struct StopSession
    {
        KTNetHandle &handle;
        ~StopSession() { KTNetStopAlarmRequestInfo(&handle); }
    } stopSession{session};

    // The sound report comes after the hostile one on the same thread: once
    // it is here, the hostile one has been dealt with.
    QTRY_VERIFY_WITH_TIMEOUT(m_received.count() >= 1, kWaitMs);
    KTNetStopAlarmRequestInfo(&session);
    const qint64 peakKb = statusKb("VmHWM:");
    // Everything the hostile report could cost beyond its own bytes: the
    // 1 MiB report is held by the device and the library, and the sound
    // report's text is under 1 MiB. Unbounded, the text alone takes 90 MB.
    QVERIFY2(peakKb - residentKb < 24 * 1024,
             qPrintable(QStringLiteral("resident memory rose by %1 kB").arg(peakKb - residentKb)));

    QCOMPARE(m_received.count(), 1);
    const QStringList warnings = m_received.allWarnings();
    QCOMPARE(warnings.size(), 1);
    const QRegularExpression expected(
        QStringLiteral("^face snapshot report of %1 bytes dropped: %2$").arg(hostile.size()).arg(warning));
    QVERIFY2(expected.match(warnings.first()).hasMatch(), qPrintable(warnings.first()));

    // The sound report whole: its items, their own pictures, and the
    // background each of them shows.
    const QPair<QByteArray, QByteArray> text = m_received.at(0);
    QCOMPARE(QJsonDocument::fromJson(text.second).object(),
             (QJsonObject{{"report type", 1}, {"version", 4}}));
    const QJsonArray faces = QJsonDocument::fromJson(text.first).object().value("FaceInfo").toArray();
    QCOMPARE(faces.size(), 8);
    const QString backgroundText = QString::fromLatin1(background.toBase64());
    for (int i = 0; i < faces.size(); ++i) {
        const QJsonObject face = faces.at(i).toObject();
        QCOMPARE(face.value("SnapId").toInt(), 100 + i);
        QCOMPARE(face.value("Image2").toString(), QString::fromLatin1(pictureBytes(4096, quint32(2 * i)).toBase64()));
        QCOMPARE(face.value("Image3").toString(),
                 QString::fromLatin1(pictureBytes(4096, quint32(2 * i + 1)).toBase64()));
        QCOMPARE(face.value("Image4").toString(), backgroundText);
    }
}

QTEST_GUILESS_MAIN(tst_HostileFace)
#include "tst_hostileface.moc"
