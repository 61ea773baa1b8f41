// The live face alarm list fed by a simulated AI recorder without an HTTP
// side: the snapshots its face alarm report pushes travel through the
// application-wide hub and the face picture store and become cards, newest
// on top, coloured by group, showing the pushed pictures; deleting the device
// takes its cards at once.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/previewfacelist.h"
#include "ai/faces/previewfacelistitem.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/testtimescale.h"

// A session logs in to the simulated recorder, one report of five snapshots is pushed through it,
// and the cards that reach the list are checked row by row. initTestCase sets up the databases,
// the services and the recorder that the single test relies on, and cleanupTestCase takes them
// down again. Whatever depends on the recorder is awaited with a limit, while the removal of the
// cards at the end is checked without a wait.
class tst_PreViewFaceListDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pushedSnapshotsBecomeCards();

private:
    // Holds the three database files. QTemporaryDir deletes them when the test object is
    // destroyed, by which time cleanupTestCase has closed the databases.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
};

namespace PreViewFaceListDevsimTest {

const char password[] = "Faces#2051";
// An upper limit only: the waits return as soon as their condition holds, so a large value costs
// time just in failing runs.
const int waitMs = TestTimeScale::ms(20000);

// Ada (101) sits in Guests and Dale (201) in Barred, so the two matched faces bring different
// policies and with them different border colours. No face belongs to Staff.
QJsonObject recorder()
{
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                              QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}},
                              QJsonObject{{"Id", 3}, {"Name", "Barred"}, {"Policy", 2}}}},
        {"faces", QJsonArray{QJsonObject{{"Id", 101}, {"GrpId", 2}, {"Name", "Ada"}},
                             QJsonObject{{"Id", 201}, {"GrpId", 3}, {"Name", "Dale"}}}}};
    return QJsonObject{{"id", "sdk"},
                       {"name", "SDK recorder"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", ai},
                       {"http_port", -1},
                       // Face alarms (bit 6) and the face functions over the SDK (bit 7).
                       {"capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0, 0, 0, 0, 0, 0, 0}}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

// Cuts the colour out of the style sheet: "solid " is six characters long, so the seven from at +
// 6 are the value, as in "solid #e43333" giving "#e43333". Without a "solid " the result is empty
// and the comparison fails.
QString borderColour(PreViewFaceListItem *card)
{
    const QString style = card->styleSheet();
    const int at = style.indexOf(QLatin1String("solid "));
    return at < 0 ? QString() : style.mid(at + 6, 7);
}

} // namespace PreViewFaceListDevsimTest

void tst_PreViewFaceListDevsim::initTestCase()
{
    using namespace PreViewFaceListDevsimTest;
    QVERIFY(m_dir.isValid());
    // Qt needs the pointer type registered before it can carry it in a queued signal.
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    // QDir::entryList also returns an empty list for a directory that does not exist. Creating it
    // here keeps the closing check on leftover files from passing for that reason.
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));
}

void tst_PreViewFaceListDevsim::cleanupTestCase()
{
    // The source is static and would outlive the test, so the test's lambda is replaced by an
    // empty function.
    PreViewFaceListItem::setDeviceSource({});
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

void tst_PreViewFaceListDevsim::pushedSnapshotsBecomeCards()
{
    using namespace PreViewFaceListDevsimTest;
    // A guarded pointer, because the test deletes the session itself: afterwards the device source
    // below finds it null and reports no devices instead of a dangling one.
    QPointer<DeviceIteminfo> session = new DeviceIteminfo(true, nullptr);
    session->ID = 31;
    session->Name = QStringLiteral("sdk");
    session->ChannelNum = 4;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("sdk")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(password);
    PreViewFaceListItem::setDeviceSource([session] {
        return session ? QList<DeviceIteminfo *>{session.data()} : QList<DeviceIteminfo *>();
    });
    PreViewFaceList list;
    list.resize(262, 800);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    session->login(0, 1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, waitMs);
    bool changed = false;
    session->queryDevInfo(changed);
    // The report must be subscribed before anything is pushed. The recorder's own log is asked,
    // since a completed login alone does not show that the subscription has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control({{"cmd", "face_param_log"}, {"device", "sdk"}}).value("report_channels").toInt(), 1, waitMs);
    // The group names of the cards come from the session's group cache.
    if (!QTest::qWaitFor([&] { return session->faceGroupsLoaded; }, waitMs)) {
        const QJsonObject log = m_devsim.control({{"cmd", "face_param_log"}, {"device", "sdk"}});
        QFAIL(qPrintable(QStringLiteral("no face groups; the recorder received: ")
                         + QString::fromUtf8(QJsonDocument(log).toJson(QJsonDocument::Compact))));
    }

    // One report carries all five snapshots: library faces 101 and 201, a face without a match
    // (-1) and two objects. That is why one report is counted as sent while five cards are
    // expected.
    const QJsonObject sent = m_devsim.control(
        {{"cmd", "face_report"},
         {"device", "sdk"},
         {"store", QJsonObject{{"channel", 2}, {"faces", QJsonArray{101, 201, -1}}, {"objects", QJsonArray{1, 5}}}}});
    QCOMPARE(sent.value("sent").toInt(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(list.count(), 5, waitMs);
    // Newest on top: the objects came after the faces.
    const struct
    {
        // Expected rows from the top down, the reverse of the order in the report. Policy 1
        // (Guests) gives the green border and policy 2 (Barred) the red one; unmatched faces and
        // objects share the dark one. For object rows libraryId is not compared.
        int kind;
        qint64 libraryId;
        const char *border;
        const char *group;
        int pictureKind;
    } expected[] = {{PreViewFaceListItem::ObjectSnapshot, 0, "#16191e", "", FacePictureCode::Object},
                    {PreViewFaceListItem::ObjectSnapshot, 0, "#16191e", "", FacePictureCode::Object},
                    {PreViewFaceListItem::UnmatchedFace, -1, "#16191e", "", FacePictureCode::SnapshotFace},
                    {PreViewFaceListItem::MatchedFace, 201, "#e43333", "Barred", FacePictureCode::SnapshotFace},
                    {PreViewFaceListItem::MatchedFace, 101, "#33e433", "Guests", FacePictureCode::SnapshotFace}};
    for (int row = 0; row < 5; ++row) {
        PreViewFaceListItem *card = list.cardAt(row);
        QVERIFY(card != nullptr);
        const auto &want = expected[row];
        QCOMPARE(card->kind(), want.kind);
        QCOMPARE(card->device(), session.data());
        QCOMPARE(borderColour(card), QString::fromLatin1(want.border));
        QCOMPARE(card->findChild<QLabel *>("m_pLabCh")->text(), QStringLiteral("CH2"));
        if (want.kind != PreViewFaceListItem::ObjectSnapshot)
            QCOMPARE(card->record().value("Id").toVariant().toLongLong(), want.libraryId);
        if (want.kind == PreViewFaceListItem::MatchedFace)
            QCOMPARE(card->findChild<QLabel *>("m_pLabGroupValue")->text(), QString::fromLatin1(want.group));
        // The card shows the picture of its own pushed record.
        list.scrollToItem(list.item(row));
        auto *capture = card->findChild<KTFacePicWidget *>("m_pFaceCapture");
        // Object records carry their picture under another key than face records, so the key
        // follows the expected kind.
        const QByteArray pushed = card->record()
                                      .value(want.kind == PreViewFaceListItem::ObjectSnapshot ? "ObjectImage" : "Image2")
                                      .toString()
                                      .toLatin1();
        const FacePictureCode sentCode = FacePictureCodeReader::fromBytes(pushed);
        QCOMPARE(sentCode.kind, want.pictureKind);
        FacePictureCode shownCode;
        // The code is read back from the rendered pixels and compared whole with the pushed one.
        // The kind alone would not do: both object rows have the same kind, so swapped pictures
        // would go unnoticed.
        QVERIFY(FacePictureCodeReader::read(capture->grab().toImage(), &shownCode));
        QCOMPARE(shownCode, sentCode);
    }
    // Once the pictures are on the cards, no .face file may stay behind in the cache directory.
    // The files may go a little later than the cards appear, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(
        QDir(LocalConfig::instance()->faceCacheDir).entryList({QStringLiteral("*.face")}, QDir::Files), QStringList(),
        waitMs);

    // The device goes: its cards with it.
    session->logout(false);
    // The count is compared right after the delete, with no event loop in between, so the list has
    // to drop the cards while the session is being destroyed.
    delete session.data();
    QCOMPARE(list.count(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_PreViewFaceListDevsim)
#include "tst_previewfacelistdevsim.moc"
