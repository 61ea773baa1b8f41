// The attendance personnel page against a simulated AI recorder: Obtain asks
// once for the face ids of every group and once for every face, and the rows
// land in the person model and its table; the checked rows export as a
// workbook; a name changed in the face dialog reaches the recorder, the row
// and its stored row; a deleted face leaves the recorder and the list is read
// again; and what refusals, failures, an offline or deleted device and
// another device's persons leave behind.
#include "ai/attendance/attendance_personnelmanagementwidget.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/library/ktfaceconfigaddfacedialog.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/shownnotice.h"
#include "support/testtimescale.h"

namespace PersonnelDevsimTest {

// Used on both sides: recorder() gives it to the simulated admin user and logIn() sends it, so the
// two must stay the same constant.
const char password[] = "Staff#6060";
// An upper limit, not a delay: the waits that use it return as soon as their condition holds.
const int waitMs = TestTimeScale::ms(20000);

// Face ids run on across both groups instead of starting again. With facesPerGroup 20, group 1
// holds 1 to 20 and group 2 holds 21 to 40; with 2 they hold 1, 2 and 3, 4; with 0 both groups
// exist but the face list is empty. Ids and names therefore overlap between recorders, and only
// the device id tells such persons apart.
QJsonObject recorder(const char *id, const char *name, int facesPerGroup)
{
    // Each value follows from the running number: face 7 is "Person 7", Sex 1, Age 27, Phone
    // 555-0107. Tests can thus work out what a row must show.
    QJsonArray faces;
    int next = 1;
    for (int group = 1; group <= 2; ++group) {
        for (int n = 0; n < facesPerGroup; ++n, ++next)
            faces.append(QJsonObject{{"Id", next},
                                     {"GrpId", group},
                                     {"Name", QStringLiteral("Person %1").arg(next)},
                                     {"Sex", next % 2},
                                     {"Age", 20 + next},
                                     {"Phone", QStringLiteral("555-01%1").arg(next, 2, 10, QLatin1Char('0'))}});
    }
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                                              QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}}}},
                         {"faces", faces}};
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}},
                       {"ai", ai}};
}

} // namespace PersonnelDevsimTest

// The simulator, the sessions and the stores live for the whole run, while the page is built anew
// for each test. A rename or a deletion on recorder B therefore stays visible to the tests that
// run later, so expected row counts for B are mostly read from the simulator.
class tst_AttendancePersonnelDevsim : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() and cleanupTestCase() once, and init() and cleanup() around each
    // test function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void obtainAsksOnceAndStoresTheRows();
    void exportWritesTheCheckedRows();
    void modifyReachesRecorderRowAndStore();
    void deleteRemovesTheFaceAndReloads();
    void refusedDeleteKeepsTheList();
    void failedRequestEndsTheWaitAtOnce();
    void silentOrLostRecorderEndsTheWait_data();
    void silentOrLostRecorderEndsTheWait();
    void recorderWithoutFaces();
    void handOverLoadsAnotherDevicesFaces();
    void offlineAndDeletedDevices();
    void offlineRecorderStaysListedWithItsMark();

private:
    DeviceIteminfo *logIn(const char *id, const QString &name, qulonglong deviceId);
    // Reading also empties the recorder's request log, so a call is often made just to drop
    // earlier traffic.
    QJsonArray requests(const char *device);
    QStringList msgTypes(const QJsonArray &list) const;
    // A negative row count means as many rows as the recorder holds at that moment.
    void obtain(DeviceIteminfo *device, int rows);
    QJsonArray storeFaces(const char *device);
    QString toast() const;

    // Declared first so that it is destroyed last: the database files lie in this folder.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    DeviceIteminfo *m_a = nullptr;
    DeviceIteminfo *m_b = nullptr;
    DeviceIteminfo *m_empty = nullptr;
    // What the page's device source returns on each call. Tests edit it to make a device vanish
    // and must put it back, because it outlives the single test.
    QList<DeviceIteminfo *> m_devices;
    std::unique_ptr<Attendance_PersonnelManagementWidget> m_page;
    QStringList m_notices;
    // Counts how often the page started a wait; the waiting dialog itself is not run.
    int m_waits = 0;
    // Stands in for the page's modal dialogs. While it is empty, each dialog counts as cancelled.
    DialogRunner m_runner;
};

// The order matters: the databases are in place before the service objects are created, and the
// simulator runs before logIn() asks it for a port.
void tst_AttendancePersonnelDevsim::initTestCase()
{
    using namespace PersonnelDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name), m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    // The copied templates are brought up to the current schema before any object reads them.
    upgradeBaseSchema();
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getPersonManagementModel() != nullptr);
    // Notices stay up far longer than a test waits, so their text can still be read after the
    // event that raised them.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    DeviceIteminfo::setTimerIntervals(TestTimeScale::ms(200), 3000, 1000);
    DeviceSessionServices::install();
    // A holds 40 faces, B holds 4 and E none: a large list, a small one that tests may change, and
    // the empty case.
    const QJsonObject config{{"devices", QJsonArray{recorder("a", "Recorder A", 20), recorder("b", "Recorder B", 2),
                                                    recorder("e", "Recorder E", 0)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    m_a = logIn("a", QStringLiteral("Recorder A"), 41);
    m_b = logIn("b", QStringLiteral("Recorder B"), 42);
    m_empty = logIn("e", QStringLiteral("Recorder E"), 43);
    // logIn() reports a failed login as null, and the check has to be here because a helper cannot
    // end the calling function.
    QVERIFY(m_a && m_b && m_empty);
    // Deliberately not in id order (42, 43, 41), so that a sorted device list proves the page did
    // the sorting.
    m_devices = {m_b, m_empty, m_a};
}

// Returns null if the session is not fully usable within waitMs. Online alone is not enough: the
// face operations must exist and the groups must be loaded, since Obtain asks by group id and the
// table shows group names.
DeviceIteminfo *tst_AttendancePersonnelDevsim::logIn(const char *id, const QString &name, qulonglong deviceId)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = deviceId;
    session->Name = name;
    session->ChannelNum = 4;
    session->Address = QStringLiteral("127.0.0.1");
    // The simulator hands out the port, so this works only once it has started.
    session->Port = static_cast<quint16>(m_devsim.devicePort(QLatin1String(id)));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(PersonnelDevsimTest::password);
    session->login(0, 1, QString());
    if (!QTest::qWaitFor([session] { return session->isOnline() && session->m_FaceOperate != nullptr
                                            && session->faceGroupsLoaded && session->SupportFaceOP; },
                         PersonnelDevsimTest::waitMs)) {
        // Prints each part of the condition separately, so that the log shows which one was not
        // met.
        qWarning() << "login" << id << session->isOnline() << (session->m_FaceOperate != nullptr)
                   << session->faceGroupsLoaded << session->SupportFaceOP;
        return nullptr;
    }
    return session;
}

// Puts back what an earlier test may have changed: the captured notices, the counters, the dialog
// runner, the loaded flag and the shared person model. Then it builds a new page.
void tst_AttendancePersonnelDevsim::init()
{
    m_notices.clear();
    m_waits = 0;
    m_runner = DialogRunner();
    personModelLoaded = false;
    Model_ServiceLocator::getPersonManagementModel()->clearPersons();
    // Called only to empty the three request logs, so that a test counts its own requests.
    for (const char *id : {"a", "b", "e"})
        requests(id);
    m_page = std::make_unique<Attendance_PersonnelManagementWidget>();
    m_page->setDeviceSource([this] { return m_devices; });
    m_page->setNoticeSink([this](const QString &text) { m_notices << text; });
    // Returns at once instead of blocking, so the test code goes on while the page is still
    // waiting and can check isWaiting().
    m_page->setWaitRunner([this](WaitingDialog *) { ++m_waits; });
    // m_runner is looked up when a dialog opens, not now, so a test may assign it after init().
    m_page->setDialogRunner([this](QWidget *content, const QString &title) {
        return m_runner ? m_runner(content, title) : int(ResultCancelled);
    });
    // Comes after the device source is set, because the list is filled from that source.
    m_page->updataDevLogin();
}

// Qt Test calls this after a failed test too, so a scripted refusal on recorder A cannot reach the
// next test. The popup is hidden because its long show time would let the next test read an old
// notice.
void tst_AttendancePersonnelDevsim::cleanup()
{
    m_page.reset();
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "a"}, {"clear", true}});
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->hide();
}

// The page goes first because it works with the person model that the locator provides.
void tst_AttendancePersonnelDevsim::cleanupTestCase()
{
    m_page.reset();
    m_devsim.stop();
    m_locator.reset();
}

// Returns what the recorder received since the last call. Two calls in a row give the traffic once
// and then only what came in between.
QJsonArray tst_AttendancePersonnelDevsim::requests(const char *device)
{
    return m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}}).value("requests").toArray();
}

// Keeps order and repeats, so comparing with an exact list also proves that nothing was sent
// twice.
QStringList tst_AttendancePersonnelDevsim::msgTypes(const QJsonArray &list) const
{
    QStringList types;
    for (const QJsonValue &request : list) {
        const QString type = request.toObject().value("msgType").toString();
        // The session's own group reads are not the page's.
        if (type != QLatin1String("AI_getGroupConfig"))
            types << type;
    }
    return types;
}

// Reads the simulator's current faces without changing them: the reference for what a rename or a
// deletion did on the recorder.
QJsonArray tst_AttendancePersonnelDevsim::storeFaces(const char *device)
{
    return m_devsim.control({{"cmd", "ai_store"}, {"device", device}}).value("faces").toArray();
}

// Gives an empty string if there is no popup or it is hidden, so a comparison fails cleanly
// instead of reading a stale text.
QString tst_AttendancePersonnelDevsim::toast() const
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr || !notices->popupWindow()->isVisible())
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

// Presses the real button and returns once the answer has been merged into the model. A failed
// check in here leaves only this helper; the calling test is marked as failed but runs on.
void tst_AttendancePersonnelDevsim::obtain(DeviceIteminfo *device, int rows)
{
    // The recorder's own count keeps the callers independent of which tests ran before: B has 4
    // faces at first and 3 after the delete test.
    if (rows < 0)
        rows = storeFaces(device == m_a ? "a" : (device == m_b ? "b" : "e")).size();
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    QComboBox *list = m_page->deviceList();
    // The items carry the device id as qulonglong, so the lookup value is built with the same
    // type.
    list->setCurrentIndex(list->findData(QVariant::fromValue<qulonglong>(device->ID)));
    // Set up before the click, so that a signal sent early is not missed.
    QSignalSpy merged(model, &KTPersonManagementModel::SaveFaceInfoFinished);
    m_page->findChild<QPushButton *>(QStringLiteral("btnObtain"))->click();
    QVERIFY(QTest::qWaitFor([&] { return merged.count() > 0; }, PersonnelDevsimTest::waitMs));
    QCOMPARE(model->rowCount(), rows);
    QVERIFY(!m_page->isWaiting());
}

void tst_AttendancePersonnelDevsim::obtainAsksOnceAndStoresTheRows()
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    // Online AI devices in ascending id.
    QComboBox *list = m_page->deviceList();
    QCOMPARE(list->count(), 3);
    // The source lists B, E, A, yet A with id 41 comes first.
    QCOMPARE(list->itemText(0), QStringLiteral("Recorder A"));
    obtain(m_a, 40);
    const QJsonArray sent = requests("a");
    // Exactly one request of each kind, ids first, because the second request is built from the
    // ids that the first one returns.
    QCOMPARE(msgTypes(sent), (QStringList{"AI_getAddedFacesId", "AI_getAddedFacesById"}));
    QJsonObject ids;
    QJsonObject faces;
    for (const QJsonValue &request : sent) {
        const QJsonObject object = request.toObject();
        if (object.value("msgType") == QLatin1String("AI_getAddedFacesId"))
            ids = object.value("data").toObject();
        else if (object.value("msgType") == QLatin1String("AI_getAddedFacesById"))
            faces = object.value("data").toObject();
    }
    QCOMPARE(ids.value("GrpId").toArray(), (QJsonArray{1, 2}));
    // All 40 ids travel in one request, not one request per face or per group.
    QCOMPARE(faces.value("FacesId").toArray().size(), 40);
    // Features are asked for with the list, pictures are not.
    QCOMPARE(faces.value("WithFeature").toInt(), 1);
    QCOMPARE(faces.value("WithImage").toInt(), 0);
    QCOMPARE(m_waits, 1);
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Person 1"));
    // Face 1 has Sex 1 and face 2 has Sex 0, so the first two rows cover both texts of this
    // column.
    QCOMPARE(model->index(0, 4).data().toString(), LanguageTable::text(1018));
    QCOMPARE(model->index(1, 4).data().toString(), LanguageTable::text(1017));
    // The group column names the device's group, not its id.
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("Staff"));
    // The last row is face 40, which belongs to group 2.
    QCOMPARE(model->index(model->rowCount() - 1, 3).data().toString(), QStringLiteral("Guests"));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TPersonnelManagement WHERE DeviceID = 41"))
                 .value(0)
                 .toInt(),
             40);
    // Every person got its row id.
    for (int row = 0; row < model->rowCount(); ++row)
        QVERIFY(model->personAt(row)->id > 0);
}

void tst_AttendancePersonnelDevsim::exportWritesTheCheckedRows()
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    obtain(m_b, -1);
    // Nothing is checked yet, so the export ends with a notice and asks for no file.
    m_page->exportFaceInfo();
    QCOMPARE(m_notices, QStringList{LanguageTable::text(1765)});
    m_notices.clear();
    // The value 2 is Qt::Checked. Rows 1 and 3 are faces 2 and 4, one from each group, so both
    // group names must turn up in the workbook.
    model->setData(model->index(1, 0), 2, Qt::CheckStateRole);
    model->setData(model->index(3, 0), 2, Qt::CheckStateRole);
    // Dots in both the folder and the file name: "v1.0/staff.2024.csv" has to become
    // "v1.0/staff.xlsx". The file name is cut at its first dot, while the dot in the folder name
    // stays.
    const QString chosen = m_dir.filePath(QStringLiteral("v1.0/staff.2024.csv"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("v1.0"))));
    m_page->setSavePathChooser([chosen] { return chosen; });
    // What the operator is shown: the notices themselves, not the sink.
    m_page->setNoticeSink({});
    // Clears an earlier notice, so that the one read below comes from this export.
    ShownNotice::dismiss();
    m_page->exportFaceInfo();
    const QString written = m_dir.filePath(QStringLiteral("v1.0/staff.xlsx"));
    QCOMPARE(ShownNotice::now(), ShownNotice::savedFile(written));
    QProcess unzip;
    // An xlsx file is a zip archive. The -p option writes both parts to standard output, one after
    // the other: the shared strings hold the texts and the sheet holds the cell references. The
    // unzip program must be installed.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), written, QStringLiteral("xl/sharedStrings.xml"),
                                          QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    QCOMPARE(model->groupNameOf(model->personAt(3)), QStringLiteral("Guests"));
    for (const QString &text : {LanguageTable::text(1752), LanguageTable::text(1040), model->personAt(1)->name,
                                model->personAt(3)->name, model->personAt(3)->phone, QStringLiteral("Staff"),
                                QStringLiteral("Guests")})
        QVERIFY2(xml.contains(text), qPrintable(text));
    // Row 2 was not checked, so its person must be absent.
    QVERIFY(!xml.contains(model->personAt(2)->name));
    // Three rows (the titles and two persons), seven columns: G is the last.
    QVERIFY(xml.contains(QStringLiteral("r=\"G3\"")));
    // H1 would be an eighth column, and A4 below would be a third person.
    QVERIFY(!xml.contains(QStringLiteral("r=\"H1\"")));
    QVERIFY(!xml.contains(QStringLiteral("r=\"A4\"")));

    // A file that cannot be written: a folder holds its name.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("taken.xlsx"))));
    ShownNotice::dismiss();
    // The chosen name has no ending, so the export adds .xlsx and meets the folder of that name.
    m_page->setSavePathChooser([this] { return m_dir.filePath(QStringLiteral("taken")); });
    m_page->exportFaceInfo();
    QCOMPARE(ShownNotice::now(), ShownNotice::failure(LanguageTable::text(481)));
}

// Follows one rename through four places: the dialog, the recorder's store, the model row and the
// database row.
void tst_AttendancePersonnelDevsim::modifyReachesRecorderRowAndStore()
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    obtain(m_b, -1);
    requests("b");
    // The face id is kept because it still finds the person if the row is read again or moves.
    const int faceId = model->personAt(2)->faceId;
    bool opened = false;
    // Plays the operator inside the page's dialog call. Any other dialog or title is cancelled,
    // which leaves opened false and fails the test below.
    m_runner = [&opened](QWidget *content, const QString &title) {
        auto *dialog = qobject_cast<KTFaceConfigAddFaceDialog *>(content);
        if (dialog == nullptr || title != LanguageTable::text(1010))
            return int(ResultCancelled);
        opened = true;
        dialog->setWaitRunner([](WaitingDialog *) {});
        dialog->findChild<QLineEdit *>(QStringLiteral("m_pLineNameEditPage"))->setText(QStringLiteral("Renamed"));
        // A start value that means no result yet; the wait below ends when doneRequest replaces
        // it.
        int result = -2;
        // Connected before the click, so that a quick result is not lost. The dialog is the
        // context object, so the connection ends with it.
        QObject::connect(dialog, &Widget_DialogBase::doneRequest, dialog,
                         [&result](ResultType r, QObject *) { result = r; });
        dialog->findChild<QPushButton *>(QStringLiteral("m_pBtnSaveEditPage"))->click();
        // Saving goes over the network, so the event loop has to run here until the dialog reports
        // its end.
        if (!QTest::qWaitFor([&result] { return result != -2; }, PersonnelDevsimTest::waitMs))
            return int(ResultCancelled);
        return result;
    };
    m_page->ModifyInfo(2);
    QVERIFY(QTest::qWaitFor([&opened] { return opened; }, PersonnelDevsimTest::waitMs));
    QTRY_COMPARE_WITH_TIMEOUT(model->personByFaceId(faceId)->name, QStringLiteral("Renamed"), PersonnelDevsimTest::waitMs);
    // Stays false if the face is missing from the store, so a lost face fails the test just as an
    // old name does.
    bool onRecorder = false;
    for (const QJsonValue &face : storeFaces("b")) {
        if (face.toObject().value("Id").toInt() == faceId)
            onRecorder = face.toObject().value("Name").toString() == QLatin1String("Renamed");
    }
    QVERIFY(onRecorder);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT FACENAME FROM TPersonnelManagement WHERE DeviceID = 42 AND "
                                                "FACEID = %1")
                                     .arg(faceId))
                 .value(0)
                 .toString(),
             QStringLiteral("Renamed"));
    // The one-face read carries the version and asks for the picture.
    const QJsonArray sent = requests("b");
    // Checked with contains() because saving may send other requests around the modify.
    QVERIFY(msgTypes(sent).contains(QStringLiteral("AI_modifyFaces")));
}

void tst_AttendancePersonnelDevsim::deleteRemovesTheFaceAndReloads()
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    obtain(m_b, -1);
    const int faceId = model->personAt(0)->faceId;
    // Created after obtain(), so it counts only the merge that follows the deletion.
    QSignalSpy merged(model, &KTPersonManagementModel::SaveFaceInfoFinished);
    m_page->deleteInfo(0);
    QVERIFY(QTest::qWaitFor([&merged] { return merged.count() > 0; }, PersonnelDevsimTest::waitMs));
    // B starts with four faces and loses one here, both in the table and in the simulator's store
    // for the rest of the run.
    QCOMPARE(model->rowCount(), 3);
    QVERIFY(model->personByFaceId(faceId) == nullptr);
    for (const QJsonValue &face : storeFaces("b"))
        QVERIFY(face.toObject().value("Id").toInt() != faceId);
    QVERIFY(m_notices.isEmpty());
    QVERIFY(!m_page->isWaiting());
}

void tst_AttendancePersonnelDevsim::refusedDeleteKeepsTheList()
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    obtain(m_a, 40);
    requests("a");
    // The failure is scripted for this message type only; recorder A answers its other requests as
    // usual.
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "a"}, {"msgType", "AI_deleteFaces"}, {"Result", QJsonArray{0, 1}}});
    m_page->deleteInfo(5);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{LanguageTable::text(1549)}, PersonnelDevsimTest::waitMs);
    QVERIFY(!m_page->isWaiting());
    QCOMPARE(model->rowCount(), 40);
    // No id request follows the refused delete, so the list was kept and not merely read again
    // with the same result.
    QCOMPARE(msgTypes(requests("a")), QStringList{"AI_deleteFaces"});
}

// Three ways for the id request to fail: an error result, a body that cannot be parsed and no
// answer. Each must end the wait and show the same notice.
void tst_AttendancePersonnelDevsim::failedRequestEndsTheWaitAtOnce()
{
    // Far longer than waitMs, so the page's own timeout cannot be what ends the wait in this test.
    m_page->setWaitTimeoutMs(600000);
    QComboBox *list = m_page->deviceList();
    list->setCurrentIndex(list->findData(QVariant::fromValue<qulonglong>(m_a->ID)));
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "a"}, {"msgType", "AI_getAddedFacesId"}, {"Result", 3}});
    m_page->RecvDevFaceInfo();
    QVERIFY(m_page->isWaiting());
    // The hub shows the failure; the page's wait ends with it.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isWaiting(), PersonnelDevsimTest::waitMs);
    QCOMPARE(toast(), LanguageTable::text(1312));
    QCOMPARE(Model_ServiceLocator::getPersonManagementModel()->rowCount(), 0);

    // A body that is not JSON.
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "a"}, {"clear", true}});
    // Status 200 with an HTML body: the transfer succeeds and only the parsing can fail.
    QVERIFY(m_devsim.scriptHttp("a", QStringLiteral("/API/AI/AddedFaces/GetId"), 200, QStringLiteral("<html>busy")));
    // The three cases show the same text, so the old popup is hidden; otherwise toast() could
    // match the notice of the case before.
    Model_MsgHelper::instance()->popupWindow()->hide();
    m_page->RecvDevFaceInfo();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isWaiting(), PersonnelDevsimTest::waitMs);
    QCOMPARE(toast(), LanguageTable::text(1312));
    m_devsim.clearHttpScript("a", QStringLiteral("/API/AI/AddedFaces/GetId"));

    // No answer: the client's clock past the request's 20 s.
    QDateTime now = QDateTime::currentDateTime();
    // The clock reads the local variable by reference, so moving now moves the client's time. It
    // has to be taken off again before this function ends.
    m_a->m_httpObj->setClock([&now] { return now; });
    QVERIFY(m_devsim.scriptHttpNoAnswer("a", QStringLiteral("/API/AI/AddedFaces/GetId")));
    Model_MsgHelper::instance()->popupWindow()->hide();
    m_page->RecvDevFaceInfo();
    // The request must be under way before the clock jumps, or it would be stamped with the later
    // time and not expire.
    QTRY_COMPARE_WITH_TIMEOUT(m_a->m_httpObj->pendingCount(), 1, PersonnelDevsimTest::waitMs);
    QVERIFY(m_page->isWaiting());
    now = now.addSecs(21);
    // Runs the expiry check by hand: 21 simulated seconds exceed the 20 s limit with no real
    // waiting.
    m_a->m_httpObj->httpTimeout();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isWaiting(), PersonnelDevsimTest::waitMs);
    QCOMPARE(toast(), LanguageTable::text(1312));
    m_devsim.clearHttpScript("a", QStringLiteral("/API/AI/AddedFaces/GetId"));
    m_a->m_httpObj->setClock({});
}

void tst_AttendancePersonnelDevsim::silentOrLostRecorderEndsTheWait_data()
{
    QTest::addColumn<bool>("lost");
    QTest::newRow("silent") << false;
    QTest::newRow("lost") << true;
}

void tst_AttendancePersonnelDevsim::silentOrLostRecorderEndsTheWait()
{
    QFETCH(bool, lost);
    const QString path = QStringLiteral("/API/AI/AddedFaces/GetId");
    // Silent: the wait's 60 s become 3 s, well before the request's own 20 s.
    // Lost: at its full 60 s only the device's loss can end it in time.
    DeviceReplyWait::setTimeoutPercent(lost ? 100 : 5);
    QDateTime now = QDateTime::currentDateTime();
    m_b->m_httpObj->setClock([&now] { return now; });
    QVERIFY(m_devsim.scriptHttpNoAnswer("b", path));
    QComboBox *list = m_page->deviceList();
    list->setCurrentIndex(list->findData(QVariant::fromValue<qulonglong>(m_b->ID)));
    m_page->RecvDevFaceInfo();
    QVERIFY(m_page->isWaiting());
    QTRY_COMPARE_WITH_TIMEOUT(m_b->m_httpObj->pendingCount(), 1, PersonnelDevsimTest::waitMs);
    if (lost) {
        // Refusing new connections comes before the drop; the other way round the session could
        // reconnect in between.
        m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", true}});
        m_devsim.control({{"cmd", "drop"}, {"device", "b"}});
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isWaiting(), PersonnelDevsimTest::waitMs);
    // The notice names the reason: a lost device reads as offline, a silent one as not answering.
    const QStringList failure{deviceFailureText(lost ? DeviceFailure::Offline : DeviceFailure::NoAnswer,
                                                LanguageTable::text(2043))};
    QCOMPARE(m_notices, failure);
    QCOMPARE(Model_ServiceLocator::getPersonManagementModel()->rowCount(), 0);
    // Obtain is usable again, so the operator can retry after either failure.
    QVERIFY(m_page->findChild<QPushButton *>(QStringLiteral("btnObtain"))->isEnabled());

    // The request's own end afterwards adds no notice of the page's.
    now = now.addSecs(21);
    m_b->m_httpObj->httpTimeout();
    QTRY_COMPARE_WITH_TIMEOUT(m_b->m_httpObj->pendingCount(), 0, PersonnelDevsimTest::waitMs);
    QCOMPARE(m_notices, failure);
    m_devsim.clearHttpScript("b", path);
    m_b->m_httpObj->setClock({});
    DeviceReplyWait::setTimeoutPercent(100);
    // Recorder B must be back with its face operations before the next test uses it.
    if (lost) {
        m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", false}});
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_b) && m_b->m_FaceOperate != nullptr,
                                 PersonnelDevsimTest::waitMs);
    }
}

void tst_AttendancePersonnelDevsim::recorderWithoutFaces()
{
    QComboBox *list = m_page->deviceList();
    list->setCurrentIndex(list->findData(QVariant::fromValue<qulonglong>(m_empty->ID)));
    m_page->RecvDevFaceInfo();
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{LanguageTable::text(1312)}, PersonnelDevsimTest::waitMs);
    QVERIFY(!m_page->isWaiting());
    // With no ids returned there is nothing to ask details for, so the second request is not sent.
    QCOMPARE(msgTypes(requests("e")), QStringList{"AI_getAddedFacesId"});
}

void tst_AttendancePersonnelDevsim::handOverLoadsAnotherDevicesFaces()
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    obtain(m_a, 40);
    // Set by hand to stand for a model that is already loaded; the hand-over must still notice
    // that the loaded faces belong to another device.
    personModelLoaded = true;
    requests("a");
    // The model holds A's faces: handing B over loads B's, so no row of B
    // carries one of A's face ids.
    QSignalSpy merged(model, &KTPersonManagementModel::SaveFaceInfoFinished);
    m_page->requestDeviceFaces(m_b);
    QCOMPARE(m_page->deviceList()->currentText(), QStringLiteral("Recorder B"));
    QVERIFY(QTest::qWaitFor([&merged] { return merged.count() > 0; }, PersonnelDevsimTest::waitMs));
    QCOMPARE(model->rowCount(), storeFaces("b").size());
    // A and B both have a face 1 named "Person 1", so the device id is what proves the rows are
    // B's.
    QCOMPARE(model->personAt(0)->deviceId, 42);
    // Handing B over again while loaded sends nothing and keeps the table.
    requests("b");
    const int waits = m_waits;
    m_page->requestDeviceFaces(m_b);
    // The same device with its faces loaded starts no new wait either.
    QCOMPARE(m_waits, waits);
    QVERIFY(msgTypes(requests("b")).isEmpty());
    QCOMPARE(model->rowCount(), storeFaces("b").size());
    // No device: the list is refreshed and nothing else happens.
    m_page->requestDeviceFaces(nullptr);
    QVERIFY(msgTypes(requests("a")).isEmpty());
    QVERIFY(msgTypes(requests("b")).isEmpty());
}

void tst_AttendancePersonnelDevsim::offlineAndDeletedDevices()
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    obtain(m_b, -1);
    requests("b");
    // Obtain for a device the list does not name (gone offline since): the
    // table empties and nothing is sent.
    m_devices = {m_a, m_empty};
    m_page->deviceList()->clear();
    // The list is filled by hand with id 42, which the source no longer offers, so the page has a
    // chosen id but finds no device for it.
    m_page->deviceList()->addItem(QStringLiteral("Gone"), QVariant::fromValue<qulonglong>(42));
    m_page->deviceList()->setCurrentIndex(0);
    m_page->RecvDevFaceInfo();
    QCOMPARE(model->rowCount(), 0);
    // The one wait is from obtain() above; the second attempt starts none.
    QCOMPARE(m_waits, 1);
    QVERIFY(msgTypes(requests("b")).isEmpty());
    m_devices = {m_b, m_empty, m_a};

    // The shown device deleted: the page forgets it and acts on nothing.
    auto *doomed = new DeviceIteminfo(true, nullptr);
    doomed->ID = 77;
    doomed->Name = QStringLiteral("Doomed");
    m_page->requestDeviceFaces(doomed);
    QCOMPARE(m_page->device(), doomed);
    delete doomed;
    // The page does not own the device and must drop its pointer when the device is destroyed
    // elsewhere.
    QVERIFY(m_page->device() == nullptr);
    // With no device and an empty model, row 0 does not exist; these calls must return without a
    // wait or a dialog.
    m_page->ModifyInfo(0);
    m_page->deleteInfo(0);
    m_page->FillCheckSetting(0);
    QCOMPARE(m_waits, 1);
}

void tst_AttendancePersonnelDevsim::offlineRecorderStaysListedWithItsMark()
{
    QComboBox *list = m_page->deviceList();
    const QVariant emptyId = QVariant::fromValue<qulonglong>(m_empty->ID);
    const QStringList online{QStringLiteral("Recorder A"), QStringLiteral("Recorder B"), QStringLiteral("Recorder E")};
    // Reads the list anew at each call, so the timed comparisons below see each change.
    const auto texts = [list] {
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->itemText(row);
        return shown;
    };
    QCOMPARE(texts(), online);
    list->setCurrentIndex(list->findData(emptyId));

    // The recorder goes away: the list follows its session on its own.
    struct Accept {
        DevsimProcess &devsim;
        // The checks below leave the function when they fail. The destructor makes recorder E
        // accept connections again on each of those ways out.
        ~Accept() { devsim.control({{"cmd", "refuse"}, {"device", "e"}, {"on", false}}); }
    } accept{m_devsim};
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "e"}, {"on", true}}).isEmpty());
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "e"}}).isEmpty());
    const QString marked = QStringLiteral("Recorder E ") + LanguageTable::text(2221);
    // The marked item keeps its place as third; going offline neither removes nor moves it.
    QTRY_COMPARE_WITH_TIMEOUT(texts(), (QStringList{online.at(0), online.at(1), marked}), PersonnelDevsimTest::waitMs);
    QCOMPARE(list->currentData(), emptyId);
    QCOMPARE(list->currentText(), marked);

    // Obtain says why nothing comes, in a failure notice, and asks nothing.
    requests("e");
    // Without the sink the notice goes to the real popup, whose text and kind are checked below.
    m_page->setNoticeSink({});
    m_page->findChild<QPushButton *>(QStringLiteral("btnObtain"))->click();
    // No wait was started at all, so the page knew the device was offline before sending anything.
    QCOMPARE(m_waits, 0);
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    QVERIFY(popup != nullptr && popup->isVisible());
    QCOMPARE(popup->textLabel()->text(), LanguageTable::text(984));
    QCOMPARE(popup->shownKind(), NoticeKind::Failure);

    // Back again: the mark goes and the same item stays chosen.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "e"}, {"on", false}}).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(texts(), online, PersonnelDevsimTest::waitMs);
    QCOMPARE(list->currentData(), emptyId);
    // Waits for the full session, not just the list text, so that the recorder is usable again
    // when the test ends.
    QTRY_VERIFY_WITH_TIMEOUT(m_empty->isOnline() && m_empty->m_FaceOperate != nullptr, PersonnelDevsimTest::waitMs);
}

// QTEST_MAIN provides the application object that the widgets need. The class with Q_OBJECT is
// defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(tst_AttendancePersonnelDevsim)
#include "tst_attendancepersonneldevsim.moc"
