// A face-capable recorder of the simulator: its session opens the face alarm
// report after the login (with the face report switch on), and the device's
// snapshot reports come up as event 1033 to the services' handleFaceReport:
// the faces text with pictures that decode to the device's own JPEGs, then
// the objects text with the background picture. Without the switch no report
// opens; a second report on the same device object gives none.
#include "support/testtimescale.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "storage/databasewrap.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/facereportbuilder.h"
#include "support/devsimprocess.h"
#include "support/recordingsessionlistener.h"

namespace {

const char kPassword[] = "Faces#2024";
// An upper bound, not a delay: the QTRY macros return as soon as their condition holds, so a long
// wait costs time only when a case fails.
const int kWaitMs = TestTimeScale::ms(60000);

// Keeps what each face report brought besides the call itself.
class FaceReportListener : public RecordingSessionListener
{
public:
    // The base class is called first so that its record of calls, which countOf and countStarting
    // search, stays complete. A null data pointer is kept as an empty text.
    void handleFaceReport(DeviceIteminfo *device, const char *data, const QString &name) override
    {
        RecordingSessionListener::handleFaceReport(device, data, name);
        reports.append({QByteArray(data ? data : ""), name});
    }
    // In call order: first is the JSON text with the faces or objects, second the short JSON head
    // that tells the report type and version.
    QList<QPair<QByteArray, QString>> reports;
};

// Apart from id and name, the only difference between a capable and a plain recorder is 0x40 in
// the first of the eight control values.
QJsonObject faceRecorder(const QString &id, bool faceCapable)
{
    QJsonArray controlBits{faceCapable ? 0x40 : 0, 0, 0, 0, 0, 0, 0, 0};
    return QJsonObject{{"id", id},
                       {"name", id.toUpper() + " recorder"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"http_port", -1},
                       {"capabilities", QJsonObject{{"ControlBitArray", controlBits}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

QJsonObject jsonOf(const QByteArray &text)
{
    // Text that is no JSON object yields an empty object, so a bad report shows up as a failed
    // comparison.
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// One simulator process and one set of databases serve all cases, while the session and its
// listener are made anew by logIn and removed by cleanup. The face report switch is shared through
// LocalConfig, so a case that changes it relies on cleanup to turn it on again.
class tst_FaceReportDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void snapshotReportsReachTheServices();
    void noReportWithoutTheSwitchOrTheAbility_data();
    void noReportWithoutTheSwitchOrTheAbility();
    void secondReportOnOneConnectionGivesNone();
    void deviceWithAnHttpSideOpensByItsFlag();
    void hostileReportsGiveNothing_data();
    void hostileReportsGiveNothing();

private:
    // To be called at most once in a case or data row: it overwrites m_listener and m_session,
    // which cleanup deletes.
    DeviceIteminfo *logIn(const QString &device);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    FaceReportListener *m_listener = nullptr;
    DeviceIteminfo *m_session = nullptr;
};

// The SQLCipher driver is registered before the three databases are started. They live in the
// temporary directory, so a run leaves the templates' contents alone.
void tst_FaceReportDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The source directory comes from the environment; the language file is looked for below it.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    // A recorder with an HTTP side tells its face ability by its device information.
    QJsonObject api = faceRecorder("api", false);
    // Built with all control values 0, so only the device information set in the next line can
    // make this recorder count as face-capable.
    api.remove("http_port");
    api.insert("device_info", QJsonObject{{"support_face_config", true}});
    // The cases pick their recorder by these ids: "face" and "plain" differ in the control bit,
    // "api" has the HTTP side.
    const QJsonObject config{
        {"devices", QJsonArray{faceRecorder("face", true), faceRecorder("plain", false), api}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
}

// Runs after a failed case too, so a session left open by an early return is still logged out. The
// session goes before the listener, which therefore still exists during the logout. The pointers
// are set back to null so that nothing is deleted twice.
void tst_FaceReportDevsim::cleanup()
{
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    delete m_listener;
    m_listener = nullptr;
    // The setting belongs to a singleton that outlives the case; left off, it would keep reports
    // from opening in the cases that follow.
    LocalConfig::instance()->faceReportSwitch = true;
}

// The databases are closed while their directory still exists: m_dir removes it only when the test
// object is destroyed.
void tst_FaceReportDevsim::cleanupTestCase()
{
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Only starts the login and returns at once; the caller waits for m_LoginStatus to become 1. The
// listener is created before the session, so it is there before the first message can come up.
DeviceIteminfo *tst_FaceReportDevsim::logIn(const QString &device)
{
    m_listener = new FaceReportListener;
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 21;
    m_session->Name = device;
    m_session->Address = QStringLiteral("127.0.0.1");
    // The port is known only once the simulator runs, so it is asked for by device id.
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(device));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(kPassword);
    m_session->login(0, 1, QString());
    return m_session;
}

void tst_FaceReportDevsim::snapshotReportsReachTheServices()
{
    DeviceIteminfo *session = logIn(QStringLiteral("face"));
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, kWaitMs);
    QVERIFY(session->m_FaceAlarmSession != nullptr);
    // The device serves the report channel before it is asked for a report.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", "face"}}).value("report_channels").toInt(), 1,
        kWaitMs);

    // The simulator answers with the pictures and features it put into the report, and the checks
    // below compare against these instead of fixed data.
    const QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"}, {"device", "face"}, {"faces", 2}, {"objects", 1}, {"background", true}});
    QCOMPARE(sent.value("sent").toInt(), 1);
    // One report on the wire becomes two calls, because it carries both faces and objects.
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->reports.size(), 2, kWaitMs);
    // The base class's record must hold the same call exactly once, with the head text as its last
    // part.
    QCOMPARE(m_listener->countOf(QStringLiteral("handleFaceReport ") + m_listener->reports.at(0).second), 1);

    const QJsonObject facesHead = jsonOf(m_listener->reports.at(0).second.toUtf8());
    QCOMPARE(facesHead, (QJsonObject{{"report type", 1}, {"version", 4}}));
    const QJsonArray faces = jsonOf(m_listener->reports.at(0).first).value("FaceInfo").toArray();
    const QJsonArray sentFaces = sent.value("faces").toArray();
    QCOMPARE(faces.size(), 2);
    const QByteArray background = QByteArray::fromBase64(sent.value("background").toString().toLatin1());
    for (int i = 0; i < 2; ++i) {
        const QJsonObject face = faces.at(i).toObject();
        const QJsonObject drawn = sentFaces.at(i).toObject();
        const QByteArray picture = QByteArray::fromBase64(face.value("Image2").toString().toLatin1());
        // The bytes are compared after decoding, then read as JPEG: equal bytes prove the
        // transport, the image proves that they are a whole picture.
        QCOMPARE(picture, QByteArray::fromBase64(drawn.value("picture1").toString().toLatin1()));
        QVERIFY(!QImage::fromData(picture, "JPEG").isNull());
        QCOMPARE(face.value("Image3").toString(), drawn.value("picture2").toString());
        QCOMPARE(face.value("Feature").toString(), drawn.value("feature").toString());
        // No picture 3 of its own: the background stands in.
        QCOMPARE(QByteArray::fromBase64(face.value("Image4").toString().toLatin1()), background);
        // The snapshot ids run on from 1000, so the two faces must come up as 1000 and 1001, in
        // the order they were sent.
        QCOMPARE(face.value("SnapId").toInt(), 1000 + i);
    }

    // The second call describes the same device report, this time its objects: type 2 in the head
    // and SnapedObjInfo in the body.
    const QJsonObject objectsHead = jsonOf(m_listener->reports.at(1).second.toUtf8());
    QCOMPARE(objectsHead, (QJsonObject{{"report type", 2}, {"version", 4}}));
    const QJsonArray objects = jsonOf(m_listener->reports.at(1).first).value("SnapedObjInfo").toArray();
    QCOMPARE(objects.size(), 1);
    const QJsonObject person = objects.at(0).toObject();
    QCOMPARE(person.value("Type").toInt(), 1);
    QCOMPARE(person.value("ObjectImage").toString(),
             sent.value("objects").toArray().at(0).toObject().value("picture1").toString());
    const QByteArray shownBackground = QByteArray::fromBase64(person.value("Background").toString().toLatin1());
    QCOMPARE(shownBackground, background);
    QVERIFY(!QImage::fromData(shownBackground, "JPEG").isNull());

    // The logout ends the device's report channel.
    session->logout(false);
    // The device notices the closed channel a little later, hence the wait. cleanup logs the same
    // session out again, so logout has to bear a second call.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", "face"}}).value("report_channels").toInt(), 0,
        kWaitMs);
}

void tst_FaceReportDevsim::noReportWithoutTheSwitchOrTheAbility_data()
{
    QTest::addColumn<QString>("device");
    // Each row takes away just one of the two conditions: a capable device with the switch off,
    // then a device without the ability with the switch on.
    QTest::addColumn<bool>("reportSwitch");
    QTest::newRow("switch off") << "face" << false;
    QTest::newRow("no face ability") << "plain" << true;
}

void tst_FaceReportDevsim::noReportWithoutTheSwitchOrTheAbility()
{
    QFETCH(QString, device);
    QFETCH(bool, reportSwitch);
    // Has to be set before logIn, since the session decides about the report as part of its login.
    LocalConfig::instance()->faceReportSwitch = reportSwitch;
    DeviceIteminfo *session = logIn(device);
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, kWaitMs);
    // This and the next check read once without waiting, so the decision must have been made by
    // the time m_LoginStatus is 1.
    QVERIFY(session->m_FaceAlarmSession == nullptr);
    QCOMPARE(m_devsim.control({{"cmd", "face_param_log"}, {"device", device}}).value("report_channels").toInt(), 0);
}

void tst_FaceReportDevsim::secondReportOnOneConnectionGivesNone()
{
    DeviceIteminfo *session = logIn(QStringLiteral("face"));
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, kWaitMs);
    QVERIFY(session->m_FaceAlarmSession != nullptr);
    // The report opened by the login is still running, so the same connection refuses another one
    // with a null handle.
    QCOMPARE(session->m_conn->startFaceAlarmReport(session), nullptr);
    // Released, a new one starts.
    QCOMPARE(session->m_conn->stopFaceAlarmReport(session->m_FaceAlarmSession), 0);
    // The handle has been released, so the session must not keep it: the logout in cleanup would
    // otherwise meet a handle that is already stopped.
    session->m_FaceAlarmSession = nullptr;
    // Waits until the device has seen the old channel close; the count of 1 checked further down
    // can then only come from the new one.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", "face"}}).value("report_channels").toInt(), 0,
        kWaitMs);
    void *again = session->m_conn->startFaceAlarmReport(session);
    QVERIFY(again != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", "face"}}).value("report_channels").toInt(), 1,
        kWaitMs);
    // Given to the session, which owned the first handle too, so that the logout in cleanup finds
    // the new report.
    session->m_FaceAlarmSession = again;
}

void tst_FaceReportDevsim::deviceWithAnHttpSideOpensByItsFlag()
{
    DeviceIteminfo *session = logIn(QStringLiteral("api"));
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, kWaitMs);
    QVERIFY(session->m_FaceAlarmSession != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", "api"}}).value("report_channels").toInt(), 1,
        kWaitMs);
    QCOMPARE(m_devsim.control({{"cmd", "face_report"}, {"device", "api"}, {"faces", 1}}).value("sent").toInt(), 1);
    // One face without objects or background makes a single call, where the full snapshot case
    // gets two.
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->reports.size(), 1, kWaitMs);
}

void tst_FaceReportDevsim::hostileReportsGiveNothing_data()
{
    using facereportbuilder::Item;
    QTest::addColumn<QByteArray>("bytes");
    Item face;
    face.picture1 = QByteArray(40, 'a');
    // The count in the header is given apart from the items, so a row can announce more or fewer
    // items than really follow.
    const auto reportOf = [](quint16 version, quint32 count, bool flag, const QList<Item> &items) {
        QByteArray bytes = facereportbuilder::reportHeader(16, count, version, flag);
        for (const Item &item : items)
            bytes += facereportbuilder::itemBytes(item);
        return bytes;
    };
    // The item itself is well-formed; only the version differs from the 2 used in the other rows.
    QTest::newRow("version 1") << reportOf(1, 1, false, {face});
    Item pastEnd = face;
    // Claims 41 bytes where 40 follow. As the last item, its picture would end one byte behind the
    // report. The good face before it must not come up either: the report is refused as a whole.
    pastEnd.picture1Length = 41;
    QTest::newRow("an item past the end") << reportOf(2, 2, false, {face, pastEnd});
    Item sizeZero = face;
    // A size of 0 gives no way forward from this item to the next. The good face behind it does
    // not come up.
    sizeZero.headerSize = 0;
    QTest::newRow("item header size 0") << reportOf(2, 2, false, {sizeZero, face});
    QTest::newRow("count 0 with the background flag") << reportOf(2, 0, true, {});
    // 0x80000000 is 2,147,483,648, one more than a signed 32-bit number can hold, while only two
    // items follow.
    QTest::newRow("count of 2^31") << reportOf(2, 0x80000000u, false, {face, face});
}

void tst_FaceReportDevsim::hostileReportsGiveNothing()
{
    QFETCH(QByteArray, bytes);
    DeviceIteminfo *session = logIn(QStringLiteral("face"));
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, kWaitMs);
    // The channel must be open before the bytes are sent; without it, the silence of the listener
    // would prove nothing about how they are read.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", "face"}}).value("report_channels").toInt(), 1,
        kWaitMs);
    // The row's bytes travel as hex in the control command. A "sent" of 1 confirms that the report
    // really left the device.
    QCOMPARE(m_devsim
                 .control({{"cmd", "face_report"}, {"device", "face"}, {"kind", 0}, {"version", 2},
                           {"hex", QString::fromLatin1(bytes.toHex())}})
                 .value("sent")
                 .toInt(),
             1);
    // A sound report sent after it arrives alone: the hostile one, ahead of
    // it on the same link, gave nothing.
    QCOMPARE(m_devsim.control({{"cmd", "face_report"}, {"device", "face"}, {"faces", 1}}).value("sent").toInt(), 1);
    // Waiting for a report that must arrive avoids a fixed pause for one that must not: reports
    // keep their order on the link, so the first one would have been heard by now.
    QTRY_COMPARE_WITH_TIMEOUT(m_listener->reports.size(), 1, kWaitMs);
    QCOMPARE(jsonOf(m_listener->reports.at(0).first).value("FaceInfo").toArray().size(), 1);
    // The count covers calls with whatever name, so a call for the refused report could not hide
    // behind a different head.
    QCOMPARE(m_listener->countStarting(QStringLiteral("handleFaceReport")), 1);
}

QTEST_MAIN(tst_FaceReportDevsim)
#include "tst_facereportdevsim.moc"
